#!/usr/bin/env bash
# Two machines saving one notebook at once through a real sync engine: two Syncthing instances
# on this machine, talking over loopback only, share a folder; a QEL on each side, each on its
# own virtual X display, opens the same notebook, edits another page, and both save within a few
# milliseconds (Ctrl+S through xdotool). Syncthing then keeps one save and puts the other aside as
# a conflict copy on both sides. The check goes on as a user would: it answers QEL's message boxes
# with their default button (the offer to delete a merged copy included) and saves a window that
# shows unsaved changes, until both sides' files hold both edits and no conflict copy is left.
# Several rounds, each on a fresh notebook; what happened in each is told at the end.
#
#   scripts/sync-check.sh [build folder] [folder for screenshots] [rounds]
#
# Skips (and exits 0) when Syncthing or the X tools are not installed. Nothing listens or
# connects anywhere but 127.0.0.1: discovery, relays, NAT traversal, usage reports and upgrades
# are off. Everything lives in a temporary folder that goes when the check ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=${2:-}
rounds=${3:-5}

say() { echo "sync-check: $*"; }

missing=()
for tool in syncthing Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  say "skipped: not installed: ${missing[*]}"
  exit 0
fi
if [[ ! -x $build/qel ]]; then
  say "no program at $build/qel: build it first"
  exit 1
fi

wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# Whether none of these processes runs any more (an exited child not yet waited for counts as
# gone).
all_gone() {
  local pid stat
  for pid; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    [[ ${stat:0:1} == Z ]] || return 1
  done
  return 0
}

stop() {
  [[ $# -gt 0 ]] || return 0
  kill "$@" 2>/dev/null || true
  wait_for 5 all_gone "$@" || kill -KILL "$@" 2>/dev/null || true
  local pid
  for pid; do wait "$pid" 2>/dev/null || true; done
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM ERR
  # Syncthing may start a process of its own: every process of the run carries the marker.
  local stray=()
  for env in /proc/[0-9]*/environ; do
    if grep -qzxF "$marker" "$env" 2>/dev/null; then
      stray+=("$(basename "$(dirname "$env")")")
    fi
  done
  stop "${pids[@]}" "${stray[@]}"
  rm -rf "$work"
  exit "$status"
}

fail() {
  trap - ERR
  say "FAILED: $*"
  for log in "$work"/*.log "$work"/*/*.log; do
    [[ -s $log ]] && { echo "--- ${log#"$work"/}"; tail -n 15 "$log"; }
  done
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-sync.XXXXXX")
marker="QEL_SYNC_CHECK=$work"
pids=()
trap cleanup EXIT
trap 'exit 130' INT TERM
set -E
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR
# A round takes some 15 seconds; whatever hangs ends the run.
limit=$((60 + rounds * 45))
(
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep "$limit" </dev/null >/dev/null 2>&1 &
  sleeper=$!
  wait "$sleeper"
  say "FAILED: no end after $limit seconds"
  kill -TERM $$
) &
pids+=($!)

# Whether something on this machine listens on this TCP port.
listening() {
  local hex
  printf -v hex ':%04X' "$1"
  awk -v hex="$hex" '$4 == "0A" && substr($2, length($2) - 4) == hex { found = 1 }
    END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
taken_ports=()
# Sets port to one that nothing listens on and that this run did not take yet.
next_port() {
  while true; do
    port=$((20000 + RANDOM % 30000))
    [[ " ${taken_ports[*]} " == *" $port "* ]] || listening "$port" || break
  done
  taken_ports+=("$port")
}

sides=(a b)
declare -A id sync_port gui_port display share
for side in "${sides[@]}"; do
  mkdir -p "$work/$side/home" "$work/$side/st" "$work/$side/share/.stfolder" "$work/$side/run"
  chmod 700 "$work/$side/run"
  share[$side]=$work/$side/share
  env -i "$marker" HOME="$work/$side/home" PATH=/usr/bin:/bin syncthing generate \
    --home="$work/$side/st" --no-default-folder --skip-port-probing >"$work/$side/generate.log" 2>&1
  id[$side]=$(env -i "$marker" HOME="$work/$side/home" PATH=/usr/bin:/bin syncthing serve \
    --home="$work/$side/st" --device-id)
  next_port
  sync_port[$side]=$port
  next_port
  gui_port[$side]=$port
done

# The whole configuration, written over the generated one: only the keys stay. A folder field
# left out reads as 0, which for maxConflicts means no conflict copies at all: the save that
# loses is then overwritten without a trace. The GUI and its REST interface are off; their
# address, were they turned on, is on loopback too.
device() {
  cat <<EOF
    <device id="${id[$1]}" name="$1" compression="metadata" introducer="false">
        <address>tcp://127.0.0.1:${sync_port[$1]}</address>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>
EOF
}
for side in "${sides[@]}"; do
  cat >"$work/$side/st/config.xml" <<EOF
<configuration version="36">
    <folder id="qel" label="qel" path="${share[$side]}" type="sendreceive" rescanIntervalS="10" fsWatcherEnabled="true" fsWatcherDelayS="1">
        <device id="${id[a]}"></device>
        <device id="${id[b]}"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>10</maxConflicts>
        <markerName>.stfolder</markerName>
        <order>random</order>
        <weakHashThresholdPct>25</weakHashThresholdPct>
        <maxConcurrentWrites>2</maxConcurrentWrites>
    </folder>
$(device a)
$(device b)
    <gui enabled="false" tls="false">
        <address>127.0.0.1:${gui_port[$side]}</address>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${sync_port[$side]}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <crashReportingEnabled>false</crashReportingEnabled>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <announceLANAddresses>false</announceLANAddresses>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
    </options>
</configuration>
EOF
  env -i "$marker" HOME="$work/$side/home" PATH=/usr/bin:/bin STNOUPGRADE=1 STNODEFAULTFOLDER=1 \
    syncthing serve --home="$work/$side/st" --no-browser --no-restart --no-upgrade \
    >"$work/$side/syncthing.log" 2>&1 &
  pids+=($!)
done
connected() {
  grep -q "Established secure connection to ${id[b]:0:7}" "$work/a/syncthing.log" &&
    grep -q "Established secure connection to ${id[a]:0:7}" "$work/b/syncthing.log"
}
wait_for 30 connected || fail "the two Syncthing instances did not connect"

for side in "${sides[@]}"; do
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/$side/display" \
    >"$work/$side/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -s "$work/$side/display" || fail "Xvfb did not start"
  display[$side]=:$(<"$work/$side/display")
  env -i "$marker" PATH=/usr/bin:/bin HOME="$work/$side/home" DISPLAY="${display[$side]}" \
    openbox >"$work/$side/openbox.log" 2>&1 &
  pids+=($!)
  wm_up() { DISPLAY=${display[$side]} xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
  wait_for 10 wm_up || fail "openbox did not start"
done

xdo() {
  local side=$1
  shift
  DISPLAY=${display[$side]} timeout 20 xdotool "$@"
}
# A screenshot of side $2's display, named $1.
shot() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  import -display "${display[$2]}" -window root "$shots/$1-$2.png" 2>/dev/null ||
    say "no screenshot $1-$2 (ImageMagick's import is missing)"
}

# Pages 1 to 3; side a adds "alpha " before page 1's text, side b "beta " before page 2's.
page() { printf '$Title@%d@%s@%d\r\n%s\r\n' "$1" "$2" $((${#3} + 2)) "$3"; }
start_bytes() { printf 'QEL@010\r\n'; page 1 A one; page 2 B two; page 3 C three; }
both_bytes() { printf 'QEL@010\r\n'; page 1 A "alpha one"; page 2 B "beta two"; page 3 C three; }
both_bytes >"$work/both.qel"

declare -A qel main
copies() { find "${share[a]}" "${share[b]}" -maxdepth 1 -name "$1*conflict*" | sort; }
unsaved() { [[ $(xdo "$1" getwindowname "${main[$1]}" 2>/dev/null) == *'*' ]]; }
# QEL's windows other than the main window: message boxes (caption "QEL") and lists.
others() {
  xdo "$1" search --all --onlyvisible --pid "${qel[$1]}" --name '.' 2>/dev/null |
    grep -vx "${main[$1]}" || true
}
settled() {
  local side
  for side in "${sides[@]}"; do
    cmp -s "$work/both.qel" "${share[$side]}/$name" || return 1
    unsaved "$side" && return 1
    [[ -z $(others "$side") ]] || return 1
  done
  [[ -z $(copies "$stem") ]]
}

# Nanoseconds since the epoch of the file's last change.
mtime() {
  local t
  t=$(stat -c %.9Y "$1" 2>/dev/null) || t=0.0
  echo "${t/./}"
}
# Which side's device made this conflict copy (named for the device whose save lost).
loser() {
  local side
  for side in "${sides[@]}"; do
    [[ $1 == *"-${id[$side]:0:7}.qel" ]] && echo "$side"
  done
  return 0
}

passed=0
declare -A outcomes
for ((round = 1; round <= rounds; ++round)); do
  stem=round$round
  name=$stem.qel
  start_bytes >"${share[a]}/$name.tmp"
  mv "${share[a]}/$name.tmp" "${share[a]}/$name"
  arrived() { cmp -s "${share[a]}/$name" "${share[b]}/$name"; }
  wait_for 30 arrived || fail "round $round: the notebook did not reach the other side"

  for side in "${sides[@]}"; do
    user=$work/$side/user$round
    mkdir -p "$user/config" "$user/state"
    env -i "$marker" PATH=/usr/bin:/bin HOME="$work/$side/home" LANG=C.UTF-8 \
      XDG_CONFIG_HOME="$user/config" XDG_STATE_HOME="$user/state" \
      XDG_RUNTIME_DIR="$work/$side/run" DISPLAY="${display[$side]}" QT_QPA_PLATFORM=xcb \
      "$build/qel" "${share[$side]}/$name" >"$work/$side/qel.log" 2>&1 &
    pids+=($!)
    qel[$side]=$!
  done
  for side in "${sides[@]}"; do
    main[$side]=$(xdo "$side" search --all --sync --onlyvisible --pid "${qel[$side]}" \
      --name '^QEL -\[' | head -n 1) || fail "round $round: QEL's window did not appear on $side"
    xdo "$side" windowactivate --sync "${main[$side]}" mousemove --window "${main[$side]}" 200 150 \
      click 1 || fail "round $round: QEL's window on $side did not become active"
  done
  # a edits page 1, b page 2 (Ctrl+G: the next page).
  sleep 0.3
  xdo b key ctrl+g
  sleep 0.3
  xdo a key ctrl+Home type "alpha "
  xdo b key ctrl+Home type "beta "
  sleep 0.3
  for side in "${sides[@]}"; do
    unsaved "$side" || fail "round $round: what was typed on $side did not arrive"
    shot "$stem-edited" "$side"
  done
  # Both at once: the two keys go out within a few milliseconds.
  before=$(mtime "${share[a]}/$name")
  xdo a key ctrl+s &
  keys=($!)
  xdo b key ctrl+s &
  keys+=($!)
  wait "${keys[@]}"
  saved=$(date +%s%N)
  declare -A written=()
  both_written() {
    local side
    for side in "${sides[@]}"; do
      [[ -n ${written[$side]:-} ]] && continue
      local t
      t=$(mtime "${share[$side]}/$name")
      ((t > before)) && written[$side]=$t
    done
    [[ -n ${written[a]:-} && -n ${written[b]:-} ]]
  }
  wait_for 5 both_written || fail "round $round: the saves did not reach the files"
  apart=$(((written[a] - written[b]) / 1000000))

  # What a user does until both windows rest: a message box gets its default button (the offer
  # to delete a merged copy: はい), a window with unsaved changes is saved.
  lost=
  events=()
  end=$((SECONDS + 40))
  quiet=0
  while ((SECONDS < end)); do
    for copy in $(copies "$stem"); do
      [[ -n $lost ]] || lost=$(loser "$(basename "$copy")")
    done
    acted=
    for side in "${sides[@]}"; do
      all_gone "${qel[$side]}" && fail "round $round: QEL on $side is gone"
      for window in $(others "$side"); do
        caption=$(xdo "$side" getwindowname "$window" 2>/dev/null) || continue
        shot "$stem-window-$((${#events[@]} + 1))" "$side"
        events+=("$side answered \"$caption\"")
        xdo "$side" windowactivate --sync "$window" key Return 2>/dev/null || true
        acted=yes
        sleep 0.3
      done
      if [[ -z $(others "$side") ]] && unsaved "$side"; then
        events+=("$side saved")
        xdo "$side" windowactivate --sync "${main[$side]}" key ctrl+s 2>/dev/null || true
        acted=yes
        sleep 0.3
      fi
    done
    if [[ -z $acted ]] && settled; then
      # Settled for a few seconds: nothing more comes over.
      ((++quiet >= 8)) && break
    else
      quiet=0
    fi
    sleep 0.2
  done
  took=$((($(date +%s%N) - saved) / 1000000000))
  for side in "${sides[@]}"; do shot "$stem-end" "$side"; done

  if settled; then
    outcome="both edits on both sides"
    ((++passed))
  else
    outcome="FAILED"
    for side in "${sides[@]}"; do
      cmp -s "$work/both.qel" "${share[$side]}/$name" || {
        say "round $round: $side holds:"
        od -c "${share[$side]}/$name" | head -n 20
      }
      unsaved "$side" && say "round $round: $side shows unsaved changes"
      [[ -z $(others "$side") ]] || say "round $round: $side shows a window more"
    done
    left=$(copies "$stem")
    [[ -z $left ]] || say "round $round: conflict copies left: $(basename -a $left | tr '\n' ' ')"
  fi
  if [[ -n $lost ]]; then
    outcome+=", $lost's save put aside as a conflict copy"
  else
    outcome+=", no conflict copy"
  fi
  say "round $round: saves ${apart#-} ms apart; $outcome; settled in about $took s; ${events[*]:-nothing to do}"
  outcomes[$outcome]=$((${outcomes[$outcome]:-0} + 1))
  stop "${qel[@]}"
done

for outcome in "${!outcomes[@]}"; do
  say "${outcomes[$outcome]} of $rounds rounds: $outcome"
done
((passed == rounds)) || fail "$((rounds - passed)) of $rounds rounds without both edits on both sides"
say "passed: $rounds rounds of two saves at once through Syncthing"
