#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: plain, and under
# AddressSanitizer + UndefinedBehaviorSanitizer; then replays the fuzzing corpus briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)

# Configured every time with the options it needs, so that a folder that scripts/start.sh set up
# for the program alone gains its tests; with nothing changed this is quick.
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DQEL_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF

if [[ -f fuzz/CMakeLists.txt ]] && grep -q add_executable fuzz/CMakeLists.txt; then
  [[ -f build-fuzz/build.ninja ]] || cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  fuzz/run-corpus.sh build-fuzz
fi
scripts/ime-check.sh build
