#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: plain, and under
# AddressSanitizer + UndefinedBehaviorSanitizer. Each time the GUI tests run on the offscreen
# platform and again on X11 (xcb) in a private Xvfb with the openbox window manager, where window
# frames, focus and key bindings are those of a real desktop. A Release build with tests and
# benchmarks is built too; then the fuzzing corpus is replayed briefly. Last, the real program is
# driven through a real input method and through a real sync engine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)
# The tests answer Qt's own dialogs: no desktop theme may bring in its native ones.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION

# --- The private X display ------------------------------------------------------------------------
x11_dir=
x11_server=
x11_wm=
stop_x11() {
  local pid
  for pid in $x11_wm $x11_server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n "$x11_dir" ]]; then rm -rf "$x11_dir"; fi
  x11_wm= x11_server= x11_dir=
}
trap stop_x11 EXIT

# Starts Xvfb on a display number it picks itself (never one a user has) with a cookie of its
# own, and openbox on it; exports DISPLAY and XAUTHORITY for what follows. The screen is that of a
# small laptop, lower than the help viewer: what the program places must fit onto it.
start_x11() {
  x11_dir=$(mktemp -d)
  export XAUTHORITY=$x11_dir/Xauthority
  local cookie
  cookie=$(mcookie)
  # The server takes every cookie of its file, whatever display the entry names.
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1024x576x24 \
    3>"$x11_dir/display" 2>"$x11_dir/xvfb.log" &
  x11_server=$!
  local i
  for ((i = 0; i < 100; ++i)); do
    [[ -s "$x11_dir/display" ]] && break
    sleep 0.1
  done
  [[ -s "$x11_dir/display" ]] || { cat "$x11_dir/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n 1 "$x11_dir/display")
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  # An input method chosen for the user's desktop has no place in the tests.
  env -u XMODIFIERS -u QT_IM_MODULE openbox >"$x11_dir/openbox.log" 2>&1 &
  x11_wm=$!
  for ((i = 0; i < 100; ++i)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  cat "$x11_dir/openbox.log" >&2
  echo "openbox did not start" >&2
  exit 1
}

# --- The suite ------------------------------------------------------------------------------------
# Configured every time with the options it needs, so that a folder that scripts/start.sh set up
# for the program alone gains its tests; with nothing changed this is quick.
build_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DQEL_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Everything on offscreen, then the GUI tests on xcb. The windows of one X display take the focus
# from each other, so the xcb run goes one test at a time.
run_suite() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  QT_QPA_PLATFORM=xcb ctest --test-dir "$dir" --output-on-failure -L gui
}

start_x11
build_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_BENCH=ON
run_suite build
build_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan
stop_x11

# The optimiser of a Release build sees further (and warns about other things): it must build,
# tests and benchmarks included; its tests would only repeat the runs above.
build_suite build-release -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON

if [[ -f fuzz/CMakeLists.txt ]] && grep -q add_executable fuzz/CMakeLists.txt; then
  [[ -f build-fuzz/build.ninja ]] || cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  fuzz/run-corpus.sh build-fuzz
fi
scripts/ime-check.sh build
scripts/sync-check.sh build
