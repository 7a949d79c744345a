#!/usr/bin/env bash
# Real play against the idle board, headless, on one core: the made-up
# game's four-player run (four credits, the four players walk to the wave
# of goons together, three fight on to frame 3999 while the fourth loses his
# last life and lets his continue time run out; sound on) and the idle board
# (the same pack, power-on and the attract sequence with nothing pressed,
# for the same number of frames).
#
# For each program (quorbles as the play tests run it, then quorbles-arcade)
# and each scenario: frames a second in --fast with the three hash files and
# without them, by wall time and by CPU time (user + system), the best of
# RUNS runs, beside real time (59.19 frames a second); then the start to the
# first frame (a run that ends after it, best of RUNS) and the peak resident
# memory of the run without hash files.
#
# Usage: bench/real_play_run.sh [BUILD_FOLDER] [RUNS] [CORE]
#   BUILD_FOLDER  holds quorbles, quorbles-arcade and tools/make_made_up_set,
#                 best a Release build (default: build-release)
#   RUNS          runs of each measurement (default: 3)
#   CORE          the core the runs are pinned to (default: 2)
# Needs GNU time (/usr/bin/time) and taskset.
set -euo pipefail

build=${1:-build-release}
runs=${2:-3}
core=${3:-2}
frames=4000
edition="$build/quorbles"
arcade="$build/quorbles-arcade"
maker="$build/tools/make_made_up_set"
for binary in "$edition" "$arcade" "$maker"; do
    [ -x "$binary" ] || { echo "no $binary: build it first" >&2; exit 1; }
done
command -v taskset > /dev/null || { echo "taskset is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
edition=$(realpath "$edition")
arcade=$(realpath "$arcade")
maker=$(realpath "$maker")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/set" > /dev/null
pack="$work/set/quorbles.assets"
printf "difficulty=very difficult\nlives=3\ndemo_sound=1\nscreen=normal\n" > "$work/factory.ini"

# The four-player script: coins and starts, attack presses through the
# opening, the walk to the wave, player 4's walk back and the pokes that
# leave him on his last life without vitality, players 1-3 fighting.
{
    for p in 1 2 3 4; do
        printf "100 press coin%d\n130 press coin%d\n%d press start%d\n" "$p" "$p" $((200 + 4 * p)) "$p"
    done
    for ((frame = 220; frame < 1100; frame += 16)); do
        for p in 1 2 3 4; do printf "%d press attack%d 1\n" "$frame" "$p"; done
    done
    for p in 1 2 3 4; do printf "1100 hold right%d\n1280 release right%d\n" "$p" "$p"; done
    printf "1284 hold left4\n1390 release left4\n1500 poke 49E9 01\n1500 poke 4C9B 00\n1500 poke 4CB0 15\n"
    for p in 1 2 3; do
        for ((frame = 1284; frame < 4000; frame += 12)); do
            if (((frame / 48 + p) % 2)); then side=right; else side=left; fi
            printf "%d press %s%d 2\n%d press attack%d 1\n" "$frame" "$side" "$p" "$frame" "$p"
        done
    done
    echo "$((frames - 1)) end"
} > "$work/play.txt"
echo "$((frames - 1)) end" > "$work/idle.txt"
echo "0 end" > "$work/first.txt"

# One pinned run from the work folder: "wall cpu peak_kib" on stdout.
timed() {
    local start end
    start=$(date +%s%N)
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        /usr/bin/time -f "%U %S %M" -o time.txt taskset -c "$core" "$@" > /dev/null 2>> "$work/log") ||
        { echo "the run failed: $*" >&2; tail -3 "$work/log" >&2; exit 1; }
    end=$(date +%s%N)
    awk -v wall="$(((end - start) / 1000))" '{ printf "%.6f %.3f %s\n", wall / 1e6, $1 + $2, $3 }' "$work/time.txt"
}

# The best of the runs: "wall cpu peak_kib" (least wall, least CPU, most memory).
best() {
    local wall="" cpu="" peak=0 w c m
    for ((i = 0; i < runs; ++i)); do
        read -r w c m < <(timed "$@")
        if [ -z "$wall" ] || (($(echo "$w < $wall" | bc -l))); then wall=$w; fi
        if [ -z "$cpu" ] || (($(echo "$c < $cpu" | bc -l))); then cpu=$c; fi
        ((m > peak)) && peak=$m
    done
    echo "$wall $cpu $peak"
}

rate() {
    if (($(echo "$2 <= 0" | bc -l))); then echo "-"; else printf "%.0f" "$(echo "$1 / $2" | bc -l)"; fi
}

hashes=(--hashes h.txt --video-hashes v.txt --sound-hashes s.txt)
measure() {
    local name=$1 script=$2
    shift 2
    local with without first
    with=$(best "$@" --assets "$pack" --script "$script" --fast "${hashes[@]}")
    without=$(best "$@" --assets "$pack" --script "$script" --fast)
    read -r ww wc _ <<< "$with"
    read -r ow oc om <<< "$without"
    printf "%-28s %8s %8s %8s %8s %10s\n" "$name" "$(rate $frames "$ow")" "$(rate $frames "$oc")" \
        "$(rate $frames "$ww")" "$(rate $frames "$wc")" "$om"
}

echo "frames a second (real time 59.19), best of $runs runs on core $core, $frames frames:"
printf "%-28s %8s %8s %8s %8s %10s\n" "" "no hash" "" "hashes" "" "peak"
printf "%-28s %8s %8s %8s %8s %10s\n" "" "wall" "CPU" "wall" "CPU" "KiB"
edition_args=("$edition" --arcade-start --settings factory.ini --wide off)
measure "quorbles real play" play.txt "${edition_args[@]}"
measure "quorbles idle board" idle.txt "${edition_args[@]}"
measure "quorbles-arcade real play" play.txt "$arcade"
measure "quorbles-arcade idle board" idle.txt "$arcade"

echo "start to the first frame (the whole run that ends after it), best of $runs:"
for program in "${edition_args[*]}" "$arcade"; do
    # shellcheck disable=SC2086
    read -r fw fc fm < <(best $program --assets "$pack" --script first.txt --fast)
    printf "%-28s %6.0f ms wall %6.0f ms CPU %8s KiB\n" "$(basename "${program%% *}")" \
        "$(echo "$fw * 1000" | bc -l)" "$(echo "$fc * 1000" | bc -l)" "$fm"
done
