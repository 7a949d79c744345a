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

configure() {  # folder, extra cmake arguments...
  local folder=$1
  shift
  cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null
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
    # The tests compare the long runs with their kept references; they never
    # renew them here.
    unset QUORBLES_RENEW_REFERENCES
    install_missing
    # Line tables are all the tests' failures and stack traces need; full
    # debug information nearly doubles the compile time. Each test program
    # runs as one test, in one process, but the long ones, whose cases are
    # tests of their own (see the sanitizer build below): some 2,000 short
    # cases each in a process of its own cost about a minute on two cores.
    configure_normal_build
    cmake --build "$root/build" -j "$jobs"
    (cd "$root/build" && ctest -j "$jobs" --timeout 600 --output-on-failure)
    # The sanitizer build is clang's: it compiles the tests several times
    # faster than g++ does with the sanitizers on, and adds its warnings to
    # g++'s. Each test program runs as one test, in one process, except the
    # long ones: each of their cases is a test, so that the cores share them.
    asan_compiler=()
    asan_cxx=c++
    if command -v clang++ >/dev/null && command -v clang >/dev/null; then
      asan_compiler=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
      asan_cxx=clang++
    fi
    # A folder configured for another compiler starts afresh: CMake would
    # otherwise drop the options below when it sees the compiler change.
    asan_cache="$root/build-asan/CMakeCache.txt"
    if [ -f "$asan_cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$asan_cxx\$" "$asan_cache"; then
      rm -rf "$asan_cache" "$root/build-asan/CMakeFiles"
    fi
    configure build-asan "${asan_compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DQUORBLES_SANITIZE=ON -DQUORBLES_BENCH=OFF -DQUORBLES_TEST_EACH_CASE=OFF \
      -DQUORBLES_WERROR=ON
    cmake --build "$root/build-asan" -j "$jobs"
    (cd "$root/build-asan" &&
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest -j "$jobs" --timeout 900 --output-on-failure)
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
