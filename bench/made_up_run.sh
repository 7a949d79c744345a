#!/usr/bin/env bash
# Headless runs of quorbles-arcade on the made-up game: frames per second in
# --fast with the three hash files and without them, the run's resident
# memory, and the time of a run that ends after its first frame (the start
# with a prepared pack). The long run is a game from power-on: two coins
# (frames 100 and 130) and a start press (frame 200 + 4 p) for each of the
# PLAYERS players p, the player entry, the opening and stage 1 up to FRAMES.
# With one player the whole opening plays (frames 204-1097) and player 1
# stands in stage 1. With more, attack presses every 16 frames skip the
# opening, every player walks right from frame 1100 to 1280 into the wave
# of goons and then fights it (an attack every 12 frames, turning every 48)
# up to FRAMES.
#
# Usage: bench/made_up_run.sh [BUILD_FOLDER] [FRAMES] [PLAYERS]
#   BUILD_FOLDER  holds the built quorbles-arcade and tools/make_made_up_set
#                 (default: build-release)
#   FRAMES        frames of the long runs (default: 1500)
#   PLAYERS       players of the game, 1-4 (default: 1)
# Needs GNU time (/usr/bin/time) for the resident memory.
set -euo pipefail

build=${1:-build-release}
frames=${2:-1500}
players=${3:-1}
[[ "$players" =~ ^[1-4]$ ]] || { echo "PLAYERS is 1-4" >&2; exit 1; }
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

{
    for p in $(seq 1 "$players"); do
        printf "100 press coin%d\n130 press coin%d\n%d press start%d\n" "$p" "$p" $((200 + 4 * p)) "$p"
    done
    if [ "$players" -gt 1 ]; then
        for ((frame = 220; frame < 1100; frame += 16)); do
            for p in $(seq 1 "$players"); do printf "%d press attack%d 1\n" "$frame" "$p"; done
        done
        for p in $(seq 1 "$players"); do
            printf "1100 hold right%d\n1280 release right%d\n" "$p" "$p"
            for ((frame = 1284; frame < frames; frame += 12)); do
                if (((frame / 48 + p) % 2)); then side=right; else side=left; fi
                printf "%d press %s%d 2\n%d press attack%d 1\n" "$frame" "$side" "$p" "$frame" "$p"
            done
        done
    fi
    printf "%s end\n" "$frames"
} > "$work/long.txt"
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
