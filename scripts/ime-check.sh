#!/usr/bin/env bash
# Types Japanese into QEL through a real input method (ibus with the Mozc engine) on a virtual X
# server and checks what arrives: "nihongo" Space Return puts 日本語 into the text area and the
# title field, and an emoji candidate, which CP932 cannot hold, gives exactly one message box in
# the text area, the title field and the find dialog, with nothing inserted and the program going
# on. Then the notebook is saved and its bytes are compared. Then, in the Japanese locale, what
# the input method must not write: a composition left by a click into another control (title to
# text area, text area to title, find field to text area) or ended by a click in its own control
# goes in once, where it was composed;
# reconversion of a selection with Return or Escape replaces exactly the selection; an emoji left
# by a click gives one message box; a paste of an emoji into each field of the find, replace and
# find-all windows gives one message box. After each the saved notebook and the message boxes
# are checked.
#
#   scripts/ime-check.sh [build folder] [folder for screenshots]
#
# Skips (and exits 0) when the input method or the X tools are not installed. Mozc refuses to run
# as root: as root, the input method and QEL run as nobody (65534), each run with its own home,
# configuration and runtime folders in a temporary folder that goes when the check ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=${2:-}

say() { echo "ime-check: $*"; }

missing=()
for tool in Xvfb openbox ibus-daemon ibus xdotool xprop xclip; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/lib/ibus-mozc/ibus-engine-mozc ]] || missing+=(ibus-mozc)
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
  echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[[ -f $qt_plugins/platforminputcontexts/libibusplatforminputcontextplugin.so ]] ||
  missing+=("Qt's ibus plugin")
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || missing+=(setpriv)
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' ||
  missing+=("the ja_JP.UTF-8 locale (scripts/install-deps.sh --test makes it)")
if [[ ${#missing[@]} -gt 0 ]]; then
  say "skipped: not installed: ${missing[*]}"
  exit 0
fi
if [[ ! -x $build/qel ]]; then
  say "no program at $build/qel: build it first"
  exit 1
fi

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# Whether none of these processes runs any more (an exited child that is not yet waited for
# counts as gone).
all_gone() {
  local pid stat
  for pid; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    [[ ${stat:0:1} == Z ]] || return 1
  done
  return 0
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  local stray=()
  for env in /proc/[0-9]*/environ; do
    if grep -qzxF "$marker" "$env" 2>/dev/null; then
      stray+=("$(basename "$(dirname "$env")")")
    fi
  done
  local all=("${pids[@]}" "${stray[@]}")
  if [[ ${#all[@]} -gt 0 ]]; then
    kill "${all[@]}" 2>/dev/null || true
    wait_for 5 all_gone "${all[@]}" || kill -KILL "${all[@]}" 2>/dev/null || true
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  fi
  rm -rf "$work"
  exit "$status"
}

fail() {
  trap - ERR
  say "FAILED: $*"
  for log in "$work"/*.log; do
    [[ -s $log ]] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}

shot() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  import -display "$display" -window root "$shots/$1.png" 2>/dev/null ||
    say "no screenshot $1 (ImageMagick's import is missing)"
}

# Under /tmp when root: nobody must reach it, and root's own temporary folder may be closed.
if [[ ${#as_user[@]} -gt 0 ]]; then
  work=$(mktemp -d /tmp/qel-ime.XXXXXX)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/qel-ime.XXXXXX")
fi
# Every process of the run carries this in its environment, also those that the input method
# starts and leaves behind (mozc_server detaches itself): the cleanup finds them by it.
marker="QEL_IME_CHECK=$work"
pids=()
trap cleanup EXIT
trap 'exit 130' INT TERM
set -E
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR
# A run takes about 80 seconds; whatever hangs ends it.
(
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep 300 </dev/null >/dev/null 2>&1 &
  sleeper=$!
  wait "$sleeper"
  say "FAILED: no end after 300 seconds"
  kill -TERM $$
) &
pids+=($!)

chmod 755 "$work"
user=$work/user
home=$user/home
mkdir -p "$home" "$user/config/mozc" "$user/cache" "$user/data" "$user/run" "$user/note"
chmod 700 "$user/run"

# Mozc starts in hiragana input, not in direct input.
cat >"$user/config/mozc/ibus_config.textproto" <<'EOF'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
EOF
note=$user/note/ime.qel
printf 'QEL@010\r\n$Title@1@@0\r\n' >"$note"
install -m 755 "$build/qel" "$user/qel"
[[ ${#as_user[@]} -eq 0 ]] || chown -R 65534:65534 "$user"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
display=:$(<"$work/display")

ibus_address=unix:path=$user/run/ibus
user_env=(env -i "$marker" PATH=/usr/bin:/bin HOME="$home" LANG=ja_JP.UTF-8
  XDG_CONFIG_HOME="$user/config" XDG_CACHE_HOME="$user/cache" XDG_DATA_HOME="$user/data"
  XDG_RUNTIME_DIR="$user/run" DISPLAY="$display" IBUS_ADDRESS="$ibus_address")
run() { "${as_user[@]}" "${user_env[@]}" "$@"; }
# Starts a program in the background with its output in the log named first.
start() {
  local log=$1
  shift
  "${as_user[@]}" "${user_env[@]}" "$@" >"$work/$log" 2>&1 &
  pids+=($!)
}
xdo() { DISPLAY=$display timeout 20 xdotool "$@"; }

# The window manager without XMODIFIERS: it would connect to the input method itself.
start openbox.log openbox
wm_up() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
wait_for 10 wm_up || fail "openbox did not start"

run ibus write-cache >"$work/ibus-cache.log" 2>&1 || fail "ibus write-cache failed"
start ibus.log ibus-daemon --panel=disable --emoji-extension=disable --config=disable \
  --address="$ibus_address"
wait_for 20 run ibus list-engine >/dev/null 2>&1 || fail "ibus-daemon did not start"
# Its exit status tells of the keyboard layout it could not switch to: ask which engine is set.
run ibus engine mozc-jp >>"$work/ibus.log" 2>&1 || true
[[ $(run ibus engine 2>/dev/null) == mozc-jp ]] || fail "ibus has no Mozc engine"

start qel.log QT_IM_MODULE=ibus XMODIFIERS=@im=ibus QT_QPA_PLATFORM=xcb "$user/qel" "$note"
qel=${pids[-1]}
main=$(xdo search --all --sync --onlyvisible --pid "$qel" --name '^QEL -\[' | head -n 1) ||
  fail "QEL's window did not appear"
xdo windowactivate --sync "$main" || fail "QEL's window did not become active"

# QEL's message boxes that stand: its windows with the caption "QEL" alone. A window that goes
# while xdotool looks at it ends the search early: what it found until then is still listed.
boxes() {
  DISPLAY=$display timeout 5 xdotool search --all --onlyvisible --pid "$qel" --name '^QEL$' \
    2>/dev/null || true
}
has_box() { [[ -n $(boxes) ]]; }
no_box() { ! has_box; }

# Keys one by one, each given time to travel through the input method.
keys() {
  for key in "$@"; do
    xdo key "$key"
    sleep 0.4
  done
}
compose() {
  xdo type --delay 100 "$1"
  sleep 0.4
}
click() {
  xdo mousemove --window "$main" "$1" "$2" click 1
  sleep 0.4
}
nihongo() {
  compose nihongo
  keys space Return
}
# The seventh candidate of these readings is an emoji for a fresh Mozc profile, once per run
# (Mozc moves a chosen candidate up): Space converts, Space opens the list, 7 picks, Return
# commits.
emoji() {
  compose "$1"
  keys space space 7
  shot "$2-candidate"
  xdo key Return
}

# The refused emoji's one box: for 3 seconds after it opened no other box may stand (the endless
# stack of boxes opened some 20 a second). Return closes it; none may follow.
expect_one_box() {
  local what=$1
  wait_for 10 has_box || fail "$what: no message box (is candidate 7 still an emoji?)"
  local box now end=$((SECONDS + 3))
  box=$(boxes | head -n 1)
  while ((SECONDS < end)); do
    now=$(boxes)
    [[ -z $now || $now == "$box" ]] || fail "$what: more than one message box"
    sleep 0.1
  done
  shot "$what-box"
  xdo windowactivate --sync "$box" key Return
  wait_for 5 no_box || fail "$what: the message box did not close"
  sleep 1
  if has_box; then fail "$what: another message box after the first one"; fi
  if all_gone "$qel"; then fail "$what: QEL is gone"; fi
}

# The text area (it has the focus at start), then the title field.
click 200 150
nihongo
emoji sushi text-area
expect_one_box text-area
nihongo
click 150 55
emoji ringo title
expect_one_box title
nihongo
# The find dialog's field; Escape closes the dialog again.
keys ctrl+f
emoji kuruma find
expect_one_box find
keys Escape
wait_for 5 sh -c "[ \"\$(DISPLAY=$display xdotool getactivewindow)\" = $main ]" ||
  fail "QEL's window did not come back after the find dialog"

keys ctrl+s
expected=$work/expected.qel
nihongo_bytes=$'\x93\xfa\x96\x7b\x8c\xea'
# A saved page text always ends with CR LF.
printf 'QEL@010\r\n$Title@1@%s@14\r\n%s\r\n' "$nihongo_bytes" "$nihongo_bytes$nihongo_bytes" \
  >"$expected"
saved() { cmp -s "$expected" "$note"; }
wait_for 5 saved || {
  echo "saved:"
  od -c "$note"
  echo "expected:"
  od -c "$expected"
  fail "the notebook does not hold what was typed"
}

# Saves and compares the notebook with one page of this title and text (CP932, without the
# final CR LF); no message box may stand.
expect_saved() {
  local what=$1
  if has_box; then fail "$what: a message box stands"; fi
  keys ctrl+s
  local LC_ALL=C # the length in bytes
  printf 'QEL@010\r\n$Title@1@%s@%d\r\n%s\r\n' "$2" $((${#3} + 2)) "$3" >"$expected"
  wait_for 5 saved || {
    echo "saved:"
    od -c "$note"
    echo "expected:"
    od -c "$expected"
    fail "$what: the notebook does not hold what was typed"
  }
  if has_box; then fail "$what: a message box after saving"; fi
}
window_named() {
  DISPLAY=$display timeout 5 xdotool search --all --onlyvisible --pid "$qel" --name "$1" \
    2>/dev/null | head -n 1
}
sakura=$'\x82\xb3\x82\xad\x82\xe7'
title=$nihongo_bytes
text=$nihongo_bytes$nihongo_bytes

# A composition left by a click stays where it was composed; the input method's repeat of it
# goes nowhere.
click 150 55
keys End
compose sakura
shot title-composing
click 200 150
shot title-left
title+=$sakura
expect_saved "title to text area" "$title" "$text"
compose sakura
click 150 55
shot text-left
text+=$sakura
expect_saved "text area to title" "$title" "$text"
# A click in the composing control itself: the composition goes in once, where it was.
keys End
compose sakura
click 20 55
shot title-clicked
title+=$sakura
expect_saved "click in the title" "$title" "$text"
click 200 150
compose sakura
click 20 95
shot text-clicked
text+=$sakura
expect_saved "click in the text area" "$title" "$text"
keys ctrl+f
find=$(window_named '^検索$')
[[ -n $find ]] || fail "no find window"
compose sakura
# Below the find window, which stands over the top of the text area.
click 200 300
shot find-left
expect_saved "find field to text area" "$title" "$text"
xdo windowactivate --sync "$find" key Escape
sleep 0.4

# Reconversion of the second 日本語 in the text area, then of さくら in the title: Escape twice
# gives back what was selected, Return commits the candidate shown first (the same text).
click 200 150
for end in Escape Return; do
  keys ctrl+Home Right Right Right shift+Right shift+Right shift+Right Henkan
  shot "reconversion-$end"
  if [[ $end == Escape ]]; then keys Escape Escape; else keys Return; fi
  expect_saved "reconversion in the text area, $end" "$title" "$text"
done
click 150 55
keys Home Right Right Right shift+Right shift+Right shift+Right Henkan Escape Escape
expect_saved "reconversion in the title, Escape" "$title" "$text"

# The emoji chosen above is the first candidate now: composed and left by a click, one box.
click 200 150
compose sushi
keys space
shot emoji-composing
click 150 55
expect_one_box emoji-left
expect_saved "emoji left by a click" "$title" "$text"

# A paste of an emoji into each field of the find, replace and find-all windows: one box each.
DISPLAY=$display "${as_user[@]}" "${user_env[@]}" sh -c 'printf 🍣 | xclip -selection clipboard'
paste_into() {
  local what=$1 name=$2
  shift 2
  keys "$@"
  local window
  window=$(window_named "$name")
  [[ -n $window ]] || fail "$what: no window"
  keys ctrl+v
  expect_one_box "$what"
  xdo windowactivate --sync "$window" key Escape
  sleep 0.4
}
paste_into "paste into the find field" '^検索$' ctrl+f
paste_into "paste into the replace window's find field" '^置換$' alt+e Up Return
paste_into "paste into the replace field" '^置換$' alt+e Up Return Tab
paste_into "paste into the find-all field" '^すべて検索$' ctrl+shift+f
expect_saved "pastes into the dialogs" "$title" "$text"

# No unsaved change: the window closes without a question.
xdo windowactivate --sync "$main" key alt+F4
wait_for 10 all_gone "$qel" || fail "QEL did not close"
say "passed: 日本語 in the text area and the title field, one message box for an emoji in each of" \
  "the text area, the title field and the find dialog; compositions left by a click," \
  "reconversion, an emoji left by a click, emoji pastes into the dialogs"
