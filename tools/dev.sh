#!/usr/bin/env bash
# Set-up, build, and then either start quorbles or run every test.
#
#   bash tools/dev.sh run [ARGUMENTS...]   install what is missing, build, start quorbles
#   bash tools/dev.sh test                 install what is missing, build, run all tests
#                                          (a normal build and an AddressSanitizer +
#                                          UndefinedBehaviorSanitizer build, both with
#                                          compiler warnings as errors)
#   bash tools/dev.sh renew-references     build, then renew the kept references of the
#                                          long made-up runs (tests/references) from
#                                          the runs of the tests that pass, saying what
#                                          moved; fails when a test fails. Only after a
#                                          deliberate change (docs/kept_references.md)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

source "$root/tools/dev_common.sh"

# The normal build of the tests.
configure_normal_build() {
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DQUORBLES_TEST_EACH_CASE=OFF -DQUORBLES_WERROR=ON
}

# The sanitizer build of the tests is clang's: it compiles the tests several
# times faster than g++ does with the sanitizers on, and adds its warnings
# to g++'s.
configure_sanitizer_build() {
  local compiler=() cxx=c++
  if command -v clang++ >/dev/null && command -v clang >/dev/null; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
    cxx=clang++
  fi
  # A folder configured for another compiler starts afresh: CMake would
  # otherwise drop the options below when it sees the compiler change.
  local cache="$root/build-asan/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$cxx\$" "$cache"; then
    rm -rf "$cache" "$root/build-asan/CMakeFiles"
  fi
  configure build-asan "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DQUORBLES_SANITIZE=ON -DQUORBLES_BENCH=OFF -DQUORBLES_TEST_EACH_CASE=OFF \
    -DQUORBLES_WERROR=ON
}

configure() {  # folder, extra cmake arguments...
  local folder=$1
  shift
  cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null
}

# What runs beside the paced tests runs at a lower priority (see
# lower_priority); where it is not the idle policy's, the paced tests run
# alone (paced_beside_check).
lower_priority

# A build folder's tests: the paced ones (ctest label `paced`: the LAN
# machines' runs, which run one at a time) or all the others, at the lower
# priority, within the folder's time limit for a test.
run_tests() {  # folder, paced|others, [tests at once]
  local folder=$1 which=$2 parallel=${3:-$jobs} limit=600 select=(-LE paced) priority=("${lower[@]}")
  [ "$folder" = build-asan ] && limit=900
  [ "$which" = paced ] && select=(-L paced) priority=()
  echo "== $folder: the $which tests"
  (cd "$root/$folder" &&
    "${priority[@]}" ctest "${select[@]}" --no-tests=error -j "$parallel" --timeout "$limit" --output-on-failure)
}

# One step at a time runs in the background, beside the steps in front, in
# a process group of its own (stopped when the script ends before it); its
# output is kept in a file until background_end prints it.
background=""
background_log=""
background_start() {  # log file, command...
  background_log=$1
  shift
  set -m
  "$@" </dev/null >"$background_log" 2>&1 &
  background=$!
  set +m
}
background_end() {  # what the step was; returns the step's exit status
  local status=0
  wait "$background" || status=$?
  background=""
  echo "== $1 (in the background), exit status $status:"
  cat "$background_log"
  return "$status"
}
background_stop() {
  if [ -n "$background" ]; then kill -- "-$background" 2>/dev/null || true; fi
}

case "${1:-}" in
  run)
    shift
    install_missing
    # Warnings stay warnings for a player's build.
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBLES_WERROR=OFF
    cmake --build "$root/build" --target quorbles -j "$jobs"
    exec "$root/build/quorbles" "$@"
    ;;
  test)
    # Headless: no window and no sound device unless a test starts its own
    # X server.
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The tests compare the long runs with their kept references; they never
    # renew them here.
    unset QUORBLES_RENEW_REFERENCES
    install_missing
    logs=$(mktemp -d)
    trap 'background_stop; rm -rf "$logs"' EXIT
    # Line tables are all the tests' failures and stack traces need; full
    # debug information nearly doubles the compile time. Each test program
    # runs as one test, in one process, but the long ones, whose cases are
    # tests of their own, so that the cores share them: some 2,000 short
    # cases each in a process of its own cost about a minute on two cores.
    configure_normal_build
    background_start "$logs/configure" configure_sanitizer_build
    cmake --build "$root/build" -j "$jobs"
    background_end "The sanitizer build's configuration"
    # The paced tests (the LAN machines' runs, paced to real time) use
    # about one core, one test at a time. Where that is safe (see
    # paced_beside_check) no core waits: each runs beside a step at the
    # lower priority that takes the rest, the sanitizer build beside the
    # normal build's, the normal build's other tests beside the sanitizer
    # build's. Elsewhere they run alone, with nothing beside them, and the
    # other steps take every core: the normal build's other tests beside
    # the sanitizer build, whose ends each fill the cores the other leaves.
    paced_beside_check
    failed=0
    if [ "$paced_beside" = yes ]; then
      echo "== The paced tests run beside other steps, which run at a lower priority: $paced_why."
      background_start "$logs/sanitizer_build" "${lower[@]}" cmake --build "$root/build-asan" -j "$jobs"
      run_tests build paced || failed=1
      if background_end "The sanitizer build"; then
        background_start "$logs/normal_tests" run_tests build others $((jobs > 1 ? jobs - 1 : 1))
        run_tests build-asan paced || failed=1
        run_tests build-asan others || failed=1
        background_end "The normal build's other tests" || failed=1
      else
        failed=1
        run_tests build others || failed=1
      fi
    else
      echo "== The paced tests run alone, with nothing beside them: $paced_why."
      run_tests build paced || failed=1
      background_start "$logs/sanitizer_build" "${lower[@]}" cmake --build "$root/build-asan" -j "$jobs"
      run_tests build others || failed=1
      if background_end "The sanitizer build"; then
        run_tests build-asan paced || failed=1
        run_tests build-asan others || failed=1
      else
        failed=1
      fi
    fi
    if [ "$failed" -ne 0 ]; then
      echo "Some tests failed, or the sanitizer build did (above)." >&2
      exit 1
    fi
    ;;
  renew-references)
    # Each reference names the test program and the test that make its run;
    # those tests run here, in the normal build, with
    # QUORBLES_RENEW_REFERENCES=1 (ctest's tests always run without it).
    # Each run's lines are kept, and when its test ends having passed every
    # other check its reference is rewritten, with what moved printed; a test
    # that failed leaves its reference as it was, and the renewal then fails
    # naming it.
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    install_missing
    configure_normal_build
    cmake --build "$root/build" -j "$jobs"
    references=("$root"/tests/references/*.txt)
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
    reference_test_commands "${references[@]}" | xargs -P "$jobs" -L 1 sh -c 'cd "$0/build/tests" && QUORBLES_RENEW_REFERENCES=1 "./$2" "$3" > "$1/$2.log" 2>&1;
      echo $? > "$1/$2.status"' "$root" "$logs"
    failed=0
    # What each reference's run did: renewed (with what moved), unchanged,
    # or not renewed (its test failed).
    grep -h -E '^(Renewed|Not renewed) ' "$logs"/*.log | sort || true
    echo "$(cat "$logs"/*.log | grep -c '^Unchanged ' || true) of ${#references[@]} references unchanged."
    for reference in "${references[@]}"; do
      name=$(basename "$reference")
      if ! grep -q -h -E "^(Renewed|Unchanged|Not renewed) $name[.:]" "$logs"/*.log; then
        echo "$name: no run of its test renewed it (its program or test is missing, or the test made no run)." >&2
        failed=1
      fi
    done
    for status in "$logs"/*.status; do
      program=$(basename "$status" .status)
      [ "$(cat "$status")" = 0 ] && continue
      failed=1
      tests=$(sed -n 's/^\[  FAILED  \] \([^ ]*\.[^ ]*\) (.*/\1/p' "$logs/$program.log" | sort -u)
      if [ -n "$tests" ]; then
        echo "$program: failed tests, whose references were left as they were:" >&2
        echo "$tests" | sed 's/^/  /' >&2
        grep -A 6 -E ': Failure$' "$logs/$program.log" | head -40 | sed 's/^/    /' >&2
      else
        echo "$program ended with status $(cat "$status") before its tests ended; its log's end:" >&2
        tail -20 "$logs/$program.log" | sed 's/^/    /' >&2
      fi
    done
    git -C "$root" status --short tests/references
    if [ "$failed" -ne 0 ]; then
      echo "The renewal failed: the references of the tests named above were not renewed." >&2
      exit 1
    fi
    if grep -q -h '^Renewed ' "$logs"/*.log; then
      echo "Commit the renewed references with the change that moved them, saying what moved (above) and why."
    fi
    ;;
  *)
    echo "usage: bash tools/dev.sh run [ARGUMENTS...] | bash tools/dev.sh test | bash tools/dev.sh renew-references" >&2
    exit 2
    ;;
esac
