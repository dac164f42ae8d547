#!/usr/bin/env bash
# Builds qelcore, its tests and the tools on it with Qt out of reach, and runs those tests: CMake
# may not look for Qt at all, and no object may have read a Qt header.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-core}
cmake -S . -B "$build" -G Ninja -DQEL_CORE_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${QEL_JOBS:-$(nproc)}"
if ninja -C "$build" -t deps | grep -i '/qt6\?/'; then
  echo "check-core: the headers above are Qt's" >&2
  exit 1
fi
ctest --test-dir "$build" --output-on-failure -j "${QEL_JOBS:-$(nproc)}"
