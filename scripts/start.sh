#!/usr/bin/env bash
# Installs what is missing, builds QEL and starts it (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
cmake --build build --target qel
exec build/qel "$@"
