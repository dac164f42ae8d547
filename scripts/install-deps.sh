#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing QEL need, when they are missing.
# Idempotent: with everything present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libgit2-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n qt6-gtk-platformtheme
  xdg-utils shared-mime-info desktop-file-utils
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libcmark-gfm-dev libcmark-gfm-extensions-dev man-db clang libclang-rt-14-dev dpkg-dev file clang-format)
  # The GUI tests on X11: a private display, its cookie, a window manager, xprop to see it ready;
  # a real input method driven by xdotool, in the Japanese locale, and a clipboard to paste from.
  packages+=(xvfb xauth openbox x11-utils ibus ibus-mozc xdotool locales xclip)
  # Two instances of a real sync engine on loopback, for two machines saving one notebook at once.
  packages+=(syncthing)
fi

missing=()
for p in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done
# The input-method check runs in the Japanese locale, which a fresh system has not generated.
japanese_locale() {
  [[ "${1:-}" == "--test" ]] || return 0
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' && return 0
  local root=()
  [[ $(id -u) -eq 0 ]] || root=(sudo)
  echo "Generating the ja_JP.UTF-8 locale"
  "${root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'ja_JP.UTF-8 UTF-8' | "${root[@]}" tee -a /etc/locale.gen >/dev/null
  "${root[@]}" locale-gen >/dev/null
}

if [[ ${#missing[@]} -eq 0 ]]; then
  japanese_locale "${1:-}"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "QEL needs these Debian packages, and installing them needs root (there is no sudo here):" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
japanese_locale "${1:-}"
