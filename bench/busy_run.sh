#!/usr/bin/env bash
# The busy run, headless, on one core: the made-up game's two-player run
# from power-on through the whole of stage 1 (its story scene, the walk to
# the wave, both groups of goons, the walk to the arena and the boss) and
# bonus stage 1, to stage 2's first frame; the presses are the first legs of
# the long whole-game run (tools/busy_run_script prints them). Sound on.
#
# For each program and setting (quorbles with its defaults, with WIDE off
# and with WIDE 16:9, all as the arcade game through --arcade-start; then
# quorbles-arcade), the best of RUNS runs, the programs taken in turn in
# each round so that the machine's load falls on all alike:
#   run fps       frames a second over the whole run (start-up included),
#                 without and with the three hash files, by wall time
#   frame fps     the same without the start-up: the frames over the run's
#                 time less the start to the first frame
#   compose       the worst frame's compose in microseconds, read from
#                 QUORBLES_COMPOSE_TIMES: the least of the runs' worst, which
#                 a spike of the machine's (another process, the virtual
#                 machine's noise) in any frame of every run still sets
#   frame compose the largest over the frames of each frame's least compose
#                 over the runs, in microseconds, and that frame: what the
#                 costliest frame itself takes, a spike counting only when
#                 it falls on the same frame in every run
#   first         start to the first frame: a run that ends after it, from
#                 the exec to the process's end, in milliseconds
#   peak          the peak resident memory of the run without hash files
#                 (the most of the runs), in MiB
# The table is Markdown, for docs/performance.md; the machine and its load
# come first.
#
# Usage: bench/busy_run.sh [BUILD_FOLDER] [RUNS] [CORE]
#   BUILD_FOLDER  holds quorbles, quorbles-arcade, tools/make_made_up_set and
#                 tools/busy_run_script, best a Release build
#                 (default: build-release)
#   RUNS          runs of each measurement (default: 5)
#   CORE          the core the runs are pinned to (default: 2)
# Needs GNU time (/usr/bin/time), taskset and bc.
set -euo pipefail

build=${1:-build-release}
runs=${2:-5}
core=${3:-2}
edition="$build/quorbles"
arcade="$build/quorbles-arcade"
maker="$build/tools/make_made_up_set"
scripter="$build/tools/busy_run_script"
for binary in "$edition" "$arcade" "$maker" "$scripter"; do
    [ -x "$binary" ] || { echo "no $binary: build it first" >&2; exit 1; }
done
command -v taskset > /dev/null || { echo "taskset is not installed" >&2; exit 1; }
command -v bc > /dev/null || { echo "bc is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
edition=$(realpath "$edition")
arcade=$(realpath "$arcade")

load_before=$(uptime | sed 's/.*load average: //')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/set" > /dev/null
pack="$work/set/quorbles.assets"
"$scripter" > "$work/busy.txt"
echo "0 end" > "$work/first.txt"

names=("quorbles, its defaults" "quorbles, WIDE off" "quorbles, WIDE 16:9" "quorbles-arcade")
commands=("$edition --arcade-start" "$edition --arcade-start --wide off" "$edition --arcade-start --wide 16:9"
          "$arcade")
hashes="--hashes h.txt --video-hashes v.txt --sound-hashes s.txt"

# One pinned run from the work folder: "wall_seconds peak_kib" on stdout.
timed() {
    local start end
    start=$(date +%s%N)
    # shellcheck disable=SC2068
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        /usr/bin/time -f "%M" -o time.txt taskset -c "$core" $@ > /dev/null 2>> "$work/log") ||
        { echo "the run failed: $*" >&2; tail -3 "$work/log" >&2; exit 1; }
    end=$(date +%s%N)
    echo "$(echo "($end - $start) / 1000000000" | bc -l) $(cat "$work/time.txt")"
}

less() { if [ -z "$1" ] || (($(echo "$2 < $1" | bc -l))); then echo "$2"; else echo "$1"; fi; }

declare -a plain with first compose peak
frames=0
for ((round = 0; round < runs; ++round)); do
    for k in "${!names[@]}"; do
        command="${commands[$k]} --assets $pack"
        read -r wall kib < <(QUORBLES_COMPOSE_TIMES="$work/compose.txt" timed "$command --script busy.txt --fast")
        plain[k]=$(less "${plain[k]:-}" "$wall")
        worst=$(awk 'NR == 1 || $2 > most { most = $2 } END { print most }' "$work/compose.txt")
        compose[k]=$(less "${compose[k]:-}" "$worst")
        cat "$work/compose.txt" >> "$work/composes.$k.txt"
        if ((kib > ${peak[k]:-0})); then peak[k]=$kib; fi
        read -r wall _ < <(timed "$command --script busy.txt --fast $hashes")
        with[k]=$(less "${with[k]:-}" "$wall")
        frames=$(wc -l < "$work/h.txt")
        read -r wall _ < <(timed "$command --script first.txt --fast")
        first[k]=$(less "${first[k]:-}" "$wall")
    done
done

rate() { printf "%.0f" "$(echo "$1 / $2" | bc -l)"; }

# Each frame's least compose over the runs, then the largest of those (the
# earliest frame on a tie): "microseconds frame".
costliest_frame() {
    awk '!($1 in least) || $2 + 0 < least[$1] { least[$1] = $2 + 0 }
         END {
             for (f in least)
                 if (frame == "" || least[f] > most || (least[f] == most && f + 0 < frame + 0)) { most = least[f]; frame = f }
             print most, frame
         }' "$1"
}

echo "Machine: $(nproc) cores, $(lscpu 2> /dev/null | sed -n 's/^Model name: *//p' | head -1); core $core"
echo "Load (uptime's load averages): $load_before at the start, $(uptime | sed 's/.*load average: //') at the end"
echo "Run: $frames frames; best of $runs runs; real time is 59.19 frames a second"
echo
echo "| program | run fps | run fps, hashes | frame fps | frame fps, hashes | worst compose µs | frame compose µs (frame) | first frame ms | peak MiB |"
echo "|---|---|---|---|---|---|---|---|---|"
for k in "${!names[@]}"; do
    read -r frame_compose frame_of_it < <(costliest_frame "$work/composes.$k.txt")
    printf "| %s | %s | %s | %s | %s | %.0f | %.0f (%s) | %.0f | %.1f |\n" "${names[$k]}" \
        "$(rate "$frames" "${plain[k]}")" "$(rate "$frames" "${with[k]}")" \
        "$(rate "$frames" "$(echo "${plain[k]} - ${first[k]}" | bc -l)")" \
        "$(rate "$frames" "$(echo "${with[k]} - ${first[k]}" | bc -l)")" \
        "${compose[k]}" "$frame_compose" "$frame_of_it" \
        "$(echo "${first[k]} * 1000" | bc -l)" "$(echo "${peak[k]} / 1024" | bc -l)"
done
