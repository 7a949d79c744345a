#!/usr/bin/env bash
# `quorbles --prepare --game SET.zip` beside `unzip -t SET.zip`, side by side
# on the same stand-in set of about 7 MB: both read the whole archive and
# inflate and check every member; --prepare also builds the pack, writes it
# (flushed to the disk) and loads it back. The target is at most twice the
# time of unzip -t.
#
# Usage: bench/prepare_vs_unzip.sh [BUILD_FOLDER] [RUNS]
#   BUILD_FOLDER  holds the built quorbles (default: build)
#   RUNS          timed runs of each, taken in turn after one warm-up (default: 9)
# Needs python3 (to make the stand-in set) and unzip.
set -euo pipefail

build=${1:-build}
runs=${2:-9}
program_binary="$build/quorbles"
[ -x "$program_binary" ] || { echo "no quorbles in $build: build it first" >&2; exit 1; }
command -v unzip > /dev/null || { echo "unzip is not installed" >&2; exit 1; }
command -v python3 > /dev/null || { echo "python3 is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/program"
cp "$program_binary" "$work/program/quorbles"

# The stand-in set: fourteen files of the set's sizes, made-up bytes (runs
# of noise, repeated rows and empty stretches, so that they deflate about as
# a ROM does), each with its last four bytes chosen to give the set's CRC-32.
python3 - "$work/set.zip" <<'PYTHON'
import random, struct, sys, zipfile, zlib

rows = [(0x580CE1D6, 0x20000), (0x9F843DEF, 0x20000), (0xAADE2ABD, 0x20000), (0x479E12F2, 0x20000),
        (0x866B7A35, 0x20000), (0xBA1EC910, 0x80000), (0xCF2BBCAB, 0x80000), (0x7DE500AD, 0x100000),
        (0xAA085093, 0x100000), (0x577DBD53, 0x100000), (0x55FAB05D, 0x100000), (0x1397A73B, 0x100000),
        (0x78778013, 0x40000), (0xEC3F0449, 0x80)]

table = []
for i in range(256):
    c = i
    for _ in range(8):
        c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    table.append(c)
top_byte_index = {table[i] >> 24: i for i in range(256)}

def steer(prefix, target):
    """The four bytes that, after prefix, give the CRC-32 target."""
    start = zlib.crc32(prefix) ^ 0xFFFFFFFF
    register = target ^ 0xFFFFFFFF
    for _ in range(4):
        k = top_byte_index[register >> 24]
        register = ((register ^ table[k]) << 8 | k) & 0xFFFFFFFF
    return struct.pack('<I', register ^ start)

random.seed(1991)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:
    for number, (crc, size) in enumerate(rows):
        data = bytearray()
        while len(data) < size - 4:
            pick = random.randrange(8)
            run = random.randrange(64, 1024)
            if pick < 5:
                data += random.randbytes(run)
            elif pick < 7:
                row = random.randbytes(random.randrange(2, 32))
                data += (row * (run // len(row) + 1))[:run]
            else:
                data += b'\xff' * run
        data = bytes(data[:size - 4])
        data += steer(data, crc)
        assert zlib.crc32(data) == crc
        archive.writestr('part_%02d.bin' % number, data)
PYTHON

zip_size=$(stat -c %s "$work/set.zip")
echo "set: $zip_size bytes zipped"

now_ns() { date +%s%N; }

prepare() { "$work/program/quorbles" --prepare --game "$work/set.zip" > "$work/prepare.out" 2> "$work/prepare.log"; }
unzip_test() { unzip -tqq "$work/set.zip" > /dev/null; }

# The warm-up, which also checks that both work.
prepare || { echo "--prepare failed:" >&2; cat "$work/prepare.out" "$work/prepare.log" >&2; exit 1; }
unzip_test || { echo "unzip -t failed" >&2; exit 1; }

prepare_times=()
unzip_times=()
for ((i = 0; i < runs; ++i)); do
    start=$(now_ns); prepare; prepare_times+=($(( $(now_ns) - start )))
    start=$(now_ns); unzip_test; unzip_times+=($(( $(now_ns) - start )))
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
prepare_median=$(median "${prepare_times[@]}")
unzip_median=$(median "${unzip_times[@]}")
awk -v p="$prepare_median" -v u="$unzip_median" -v n="$runs" 'BEGIN {
    printf "runs: %d of each, in turn\n", n
    printf "quorbles --prepare: median %.1f ms\n", p / 1e6
    printf "unzip -t:           median %.1f ms\n", u / 1e6
    printf "ratio: %.2f (target at most 2)\n", p / u
}'
