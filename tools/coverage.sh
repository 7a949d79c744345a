#!/usr/bin/env bash
# What no test runs and which decisions no test takes both ways: builds the
# tree with clang's source-based coverage, runs the test command's tests
# there, and then, apart, the tests that make the long runs with kept
# references (tests/references), and prints for game/ and sound/ the
# routines that no test runs, the routines that the long runs do not run,
# each folder's share of lines and branches that the tests and the long
# runs run, and, by folder, how many conditions the whole suite takes one
# way only or never: the decisions on a distance, a timer, a count or a
# speed marked apart from the guards. A list to work from: no figure to
# reach.
#
#   bash tools/coverage.sh [--references-only] [--reuse] [-j JOBS] [--folder FOLDER]
#
#   --references-only  run only the long runs' tests (the lists of all the
#                      tests are then read from the profile of an earlier
#                      whole run, when the folder holds one)
#   --reuse            build and run nothing: read the profiles an earlier
#                      run left
#   -j JOBS            build and test jobs (default: every core this
#                      process may use)
#   --folder FOLDER    the build folder (default: build-coverage)
#
# The lists are written in FOLDER/coverage/ too: unrun_by_tests.txt,
# unrun_by_long_runs.txt, shares.txt, one file a folder of the routines no
# test runs (unrun-FOLDER.txt), conditions.txt (the counts by folder), and
# one file a folder of the conditions the whole suite takes one way only or
# never (conditions-FOLDER.txt: file:line, the way not taken, the
# condition, what it is, the routine; decisions-FOLDER.txt: the marked
# decisions alone), and llvm-cov's report of every source file
# (report.txt).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
folder="build-coverage"
references_only=0
reuse=0

usage() {
  echo "usage: bash tools/coverage.sh [--references-only] [--reuse] [-j JOBS] [--folder FOLDER]" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --references-only) references_only=1 ;;
    --reuse) reuse=1 ;;
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    --folder) [ $# -ge 2 ] || usage; folder=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
case "$folder" in
  /*) build=$folder ;;
  *) build=$root/$folder ;;
esac
work=$build/coverage

source "$root/tools/dev_common.sh"

# The profiles' format is that of the clang that wrote them: llvm-profdata
# and llvm-cov come from Debian's llvm of clang's own version (llvm-N for
# clang N), and the profile runtime from its libclang-rt-N-dev.
install_missing
clang_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -1)
[ -n "$clang_version" ] || { echo "coverage: clang --version names no version" >&2; exit 1; }
echo "clang $clang_version: llvm-$clang_version's llvm-profdata and llvm-cov"
install_missing "llvm-$clang_version" "libclang-rt-$clang_version-dev"
profdata=llvm-profdata-$clang_version
cov=llvm-cov-$clang_version
demangler=llvm-cxxfilt-$clang_version

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset QUORBLES_RENEW_REFERENCES

started=$SECONDS
failures=()

if [ "$reuse" -eq 0 ]; then
  # -O1: the long runs stay quick enough and the build is quicker than at
  # -O2; no debug information: the coverage mapping says where each count
  # belongs.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DQUORBLES_COVERAGE=ON -DQUORBLES_BENCH=OFF \
    -DQUORBLES_TEST_EACH_CASE=OFF -DQUORBLES_WERROR=ON >/dev/null
  # The tools that the build runs (the made-up set's maker, the fonts'
  # maker) write profiles too; those are thrown away.
  mkdir -p "$work"
  LLVM_PROFILE_FILE="$work/build-runs/%p-%m.profraw" cmake --build "$build" -j "$jobs"
  rm -rf "$work/build-runs"
fi

# Each process, child processes of the tests included, writes its own
# profile: %p names it by its process, and %m merges a later process that
# gets the same number into the same file instead of writing over it. The
# folder is open to all: a test may run a piece as another user.
fresh_profiles() {  # folder
  rm -rf "$1"
  mkdir -p "$1"
  chmod 1777 "$1"
}

# Merges a folder's raw profiles into one indexed profile.
merge_profiles() {  # folder, output
  local list
  list=$(mktemp)
  find "$1" -name '*.profraw' > "$list"
  if [ ! -s "$list" ]; then
    rm -f "$list"
    echo "coverage: no profile was written in $1" >&2
    return 1
  fi
  echo "Merging $(wc -l < "$list") profiles of $1"
  "$profdata" merge -sparse -j "$jobs" -f "$list" -o "$2"
  rm -f "$list"
}

if [ "$reuse" -eq 0 ] && [ "$references_only" -eq 0 ]; then
  fresh_profiles "$work/tests"
  rm -f "$work/tests.profdata"
  echo "Running the tests under coverage"
  if ! (cd "$build" && LLVM_PROFILE_FILE="$work/tests/%p-%m.profraw" \
        ctest -j "$jobs" --timeout 1800 --output-on-failure > "$work/ctest.log" 2>&1); then
    failures+=("the tests (see $work/ctest.log)")
  fi
  tail -3 "$work/ctest.log"
  merge_profiles "$work/tests" "$work/tests.profdata"
fi

if [ "$reuse" -eq 0 ]; then
  # The long runs' tests run as tools/dev.sh renew-references runs them: each
  # program with a filter of its tests, in the tests' folder.
  fresh_profiles "$work/long_runs"
  rm -rf "$work/long_run_logs" "$work/long_runs.profdata"
  mkdir -p "$work/long_run_logs"
  echo "Running the long runs' tests under coverage"
  reference_test_commands "$root"/tests/references/*.txt |
    xargs -P "$jobs" -L 1 sh -c 'cd "$0/tests" && LLVM_PROFILE_FILE="$1/long_runs/%p-%m.profraw" "./$2" "$3" \
      > "$1/long_run_logs/$2.log" 2>&1; echo $? > "$1/long_run_logs/$2.status"' "$build" "$work"
  for status in "$work"/long_run_logs/*.status; do
    [ "$(cat "$status")" = 0 ] || failures+=("$(basename "$status" .status) (see ${status%.status}.log)")
  done
  merge_profiles "$work/long_runs" "$work/long_runs.profdata"
fi

[ -f "$work/long_runs.profdata" ] || { echo "coverage: $work holds no profile of the long runs yet" >&2; exit 1; }

# Every instrumented program of the build folder: both programs, the test
# programs and the tools.
binaries=()
while IFS= read -r binary; do
  if readelf -S --wide "$binary" 2>/dev/null | grep -q '__llvm_covmap'; then
    binaries+=(-object "$binary")
  fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f -perm -u+x -print | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "coverage: no instrumented program in $build" >&2; exit 1; }

# The sources as the compiler was given them (the coverage mapping's paths).
source_root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
runs=(long_runs)
[ -f "$work/tests.profdata" ] && runs=(tests long_runs)
# llvm-cov's warnings go to llvm-cov.log. The "functions with mismatched
# data" it counts are the records that a program keeps of an inline
# function it never calls (their hash is 0), passed over for the copies
# that ran, and the tools' main functions, one name for several programs.
rm -f "$work/llvm-cov.log"
for run in "${runs[@]}"; do
  echo "Reading the $run profile"
  "$cov" export -format=text -skip-expansions -instr-profile="$work/$run.profdata" "${binaries[@]:1}" \
    "$source_root/game" "$source_root/sound" > "$work/$run.json" 2>> "$work/llvm-cov.log"
done
if [ -f "$work/tests.profdata" ]; then
  "$cov" report -instr-profile="$work/tests.profdata" "${binaries[@]:1}" > "$work/report.txt" 2>> "$work/llvm-cov.log"
fi

lists=(--long-runs "$work/long_runs.json")
[ -f "$work/tests.json" ] && lists+=(--tests "$work/tests.json")
python3 "$root/tools/coverage_lists.py" --source-root "$source_root" --demangler "$demangler" \
  --output "$work" "${lists[@]}"

echo "The lists are in $work ($((SECONDS - started)) s)."
if [ ${#failures[@]} -gt 0 ]; then
  echo "coverage: these failed, so the lists miss what they did not reach:" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
