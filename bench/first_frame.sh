#!/usr/bin/env bash
# Start to the first frame: each program (quorbles with its defaults as the
# arcade game through --arcade-start, and quorbles-arcade) on the made-up
# pack, headless, run to the end of its first frame and timed from before
# the exec to the process's end. With several build folders (say, a build
# before a change and one after it), every build's programs are taken in
# turn in each round, so that the machine's load falls on all alike. Each
# figure is the best of RUNS pinned runs: the wall time, and the process's
# CPU time (user and system, in GNU time's 10 ms steps), which other load
# on the machine disturbs less.
#
# Usage: bench/first_frame.sh [RUNS] [CORE] [BUILD_FOLDER...]
#   RUNS          runs of each program (default: 7)
#   CORE          the core the runs are pinned to (default: 2)
#   BUILD_FOLDER  holds quorbles and quorbles-arcade (one of them also
#                 tools/make_made_up_set), best a Release build
#                 (default: build-release)
# Needs GNU time (/usr/bin/time) and taskset.
set -euo pipefail

runs=${1:-7}
core=${2:-2}
shift $(($# < 2 ? $# : 2))
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build-release)
command -v taskset > /dev/null || { echo "taskset is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }

names=() commands=()
for build in "${builds[@]}"; do
    for binary in quorbles quorbles-arcade; do
        [ -x "$build/$binary" ] || { echo "no $build/$binary: build it first" >&2; exit 1; }
    done
    names+=("$build: quorbles, its defaults" "$build: quorbles-arcade")
    commands+=("$(realpath "$build/quorbles") --arcade-start" "$(realpath "$build/quorbles-arcade")")
done
maker=""
for build in "${builds[@]}"; do
    if [ -z "$maker" ] && [ -x "$build/tools/make_made_up_set" ]; then maker="$build/tools/make_made_up_set"; fi
done
[ -n "$maker" ] || { echo "no tools/make_made_up_set in ${builds[*]}: build it first" >&2; exit 1; }

load_before=$(uptime | sed 's/.*load average: //')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/set" > /dev/null
echo "0 end" > "$work/first.txt"

declare -a wall cpu
for ((round = 0; round < runs; ++round)); do
    for k in "${!names[@]}"; do
        start=$(date +%s%N)
        # shellcheck disable=SC2086
        (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -f "%U %S" -o time.txt \
            taskset -c "$core" ${commands[$k]} --assets set/quorbles.assets --script first.txt --fast \
            > /dev/null 2>> log) || { echo "the run failed: ${commands[$k]}" >&2; tail -3 "$work/log" >&2; exit 1; }
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        used=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time.txt")
        if [ -z "${wall[k]:-}" ] || ((ms < wall[k])); then wall[k]=$ms; fi
        if [ -z "${cpu[k]:-}" ] || ((used < cpu[k])); then cpu[k]=$used; fi
    done
done

echo "Machine: $(nproc) cores, $(lscpu 2> /dev/null | sed -n 's/^Model name: *//p' | head -1); core $core"
echo "Load (uptime's load averages): $load_before at the start, $(uptime | sed 's/.*load average: //') at the end"
echo "Best of $runs runs"
echo
echo "| program | first frame: wall ms | CPU ms |"
echo "|---|---|---|"
for k in "${!names[@]}"; do
    echo "| ${names[$k]} | ${wall[k]} | ${cpu[k]} |"
done
