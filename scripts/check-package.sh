#!/usr/bin/env bash
# Builds the Debian package in a build folder (default: build), installs it, and checks that the
# installed qel starts on the offscreen platform and closes cleanly, that qeltool runs, and that
# its help, icons, launcher entry and MIME type are where the desktop looks for them. Uses sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target qel qeltool
rm -f "$build"/qel_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/qel_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "expected one package, got: ${debs[*]}" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
dpkg-deb --info "$deb"

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --reinstall "$deb"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# The package's version is the one project() gives; the settings file records it times 100.
version=$(dpkg-deb -f "$deb" Version)
[[ "$(dpkg-query -W -f='${Version}' qel)" == "$version" ]] || fail "installed version is not $version"
for f in /usr/bin/qel /usr/bin/qeltool \
  /usr/share/qel/help/index.html \
  /usr/share/applications/qel.desktop \
  /usr/share/icons/hicolor/48x48/apps/qel.png \
  /usr/share/icons/hicolor/256x256/apps/qel.png \
  /usr/share/icons/hicolor/scalable/apps/qel.svg \
  /usr/share/mime/packages/qel.xml \
  /usr/share/man/man1/qel.1 /usr/share/man/man1/qeltool.1 \
  /usr/share/man/ja/man1/qel.1 /usr/share/man/ja/man1/qeltool.1 \
  /usr/share/bash-completion/completions/qeltool; do
  [[ -f "$f" ]] || fail "$f is missing"
done
[[ -x /usr/bin/qel ]] || fail "/usr/bin/qel is not executable"
# The program finds its help relative to itself.
[[ -f "$(dirname "$(realpath /usr/bin/qel)")/../share/qel/help/index.html" ]] || fail "help not beside the program"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/qel.desktop
fi
if command -v update-mime-database >/dev/null; then
  [[ -f /usr/share/mime/application/x-qel.xml ]] || fail "the MIME database does not know application/x-qel"
fi

# Start the installed program with folders of its own, and let it close itself once it is up:
# a clean close writes the settings file.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen QEL_QUIT_AFTER_START=1 \
  timeout 30 /usr/bin/qel || status=$?
[[ $status -eq 0 ]] || fail "qel exited with status $status"
recorded="Version=$((10#${version%%.*} * 100 + 10#${version#*.}))"
tr -d '\r' <"$home/config/qel/qel.ini" | grep -qx "$recorded" ||
  fail "qel did not write its settings on close"
help=$(LANG=ja_JP.UTF-8 /usr/bin/qeltool --help) || fail "qeltool --help exited with an error"
[[ $help == "使い方: qeltool"* ]] || fail "qeltool --help does not speak Japanese in a Japanese locale"
[[ "$(/usr/bin/qeltool --version)" == "qeltool $version" ]] || fail "qeltool --version is not $version"
# The manual pages are found by name, as a user asks for them.
if command -v man >/dev/null; then
  man -P cat qeltool 2>/dev/null | grep -q "qeltool - list, read, search" || fail "man qeltool shows no page"
  man -P cat qel 2>/dev/null | grep -q "qel - Japanese single-file hypertext notebook" || fail "man qel shows no page"
else
  fail "man is not installed (Debian package man-db)"
fi
bash -n /usr/share/bash-completion/completions/qeltool || fail "the bash completion does not parse"
echo "check-package: $(basename "$deb") installs, starts and closes cleanly"
