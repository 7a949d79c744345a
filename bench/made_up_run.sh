#!/usr/bin/env bash
# Headless runs of quorbles-arcade on the made-up game: frames per second in
# --fast with the three hash files and without them, the run's resident
# memory, and the time of a run that ends after its first frame (the start
# with a prepared pack). The long run is a game from power-on: two coins
# (frames 100 and 130), player 1's start press (frame 200), the player
# entry, the whole opening (frames 204-1097) and stage 1 up to FRAMES.
#
# Usage: bench/made_up_run.sh [BUILD_FOLDER] [FRAMES]
#   BUILD_FOLDER  holds the built quorbles-arcade and tools/make_made_up_set
#                 (default: build-release)
#   FRAMES        frames of the long runs (default: 1500)
# Needs GNU time (/usr/bin/time) for the resident memory.
set -euo pipefail

build=${1:-build-release}
frames=${2:-1500}
program="$build/quorbles-arcade"
maker="$build/tools/make_made_up_set"
for binary in "$program" "$maker"; do
    [ -x "$binary" ] || { echo "no $binary: build it first" >&2; exit 1; }
done
program=$(realpath "$program")
maker=$(realpath "$maker")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/set"
pack="$work/set/quorbles.assets"

printf "100 press coin1\n130 press coin1\n200 press start1\n%s end\n" "$frames" > "$work/long.txt"
echo "0 end" > "$work/first.txt"

run() {
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" > /dev/null 2>> "$work/log") ||
        { echo "the run failed:" >&2; tail -3 "$work/log" >&2; exit 1; }
}

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

with=$(seconds run "$program" --assets "$pack" --script long.txt --fast --hashes h --video-hashes v --sound-hashes s)
without=$(seconds run "$program" --assets "$pack" --script long.txt --fast)
first=$(seconds run "$program" --assets "$pack" --script first.txt --fast)
memory=$(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" -o time.txt "$program" \
         --assets "$pack" --script long.txt --fast > /dev/null 2>&1 && cat time.txt)

printf "frames per second with hash lines:    %.0f\n" "$(echo "$frames / $with" | bc -l)"
printf "frames per second without hash lines: %.0f\n" "$(echo "$frames / $without" | bc -l)"
printf "start to the first frame (whole run): %.3f s\n" "$first"
printf "resident memory at most:              %s KiB\n" "$memory"
