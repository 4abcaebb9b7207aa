# shellcheck shell=bash
# shellcheck disable=SC2154  # root, preset and timeout are the sourcing bench's
# The built client over the local stack on a virtual display, for the benches that watch the real program
# from outside (CPU at rest, resident memory). Sourced by a bench after it set `root` (the checkout),
# `preset` (the build) and `timeout` (seconds to arrive); the bench then calls start_local_client with
# scripts/play's arguments, waits with wait_until, and finds the program with client_pid. The stack, the
# display and the run's folder go when the bench exits.
# Environment as for scripts/play: VIRNAK_PLAY_ZONE_PORT / VIRNAK_PLAY_GAME_PORT (to keep apart from another
# local stack), VIRNAK_PLAY_ZONE_ARGS (a busier zone).

lc_log() { echo "[${lc_name:-bench}] $*" >&2; }
lc_fail() { lc_log "$*"; exit 1; }

lc_work="" lc_play_pid="" lc_xvfb_pid="" lc_display=""

# The client program that a scripts/play process runs in the foreground, or nothing.
lc_client_of() { ps -o pid=,args= --ppid "$1" | awk '$2 ~ /\/virnak$/ { print $1 }'; }

lc_cleanup() {
  local pid
  if [[ -n "$lc_play_pid" ]] && kill -0 "$lc_play_pid" 2>/dev/null; then
    for pid in $(lc_client_of "$lc_play_pid"); do kill "$pid" 2>/dev/null || true; done
    for _ in $(seq 1 100); do kill -0 "$lc_play_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$lc_play_pid" 2>/dev/null || true
    wait "$lc_play_pid" 2>/dev/null || true
  fi
  [[ -n "$lc_xvfb_pid" ]] && kill "$lc_xvfb_pid" 2>/dev/null
  [[ -n "$lc_work" ]] && rm -rf "$lc_work"
  return 0
}

# Starts the display and scripts/play with the given arguments, with a data folder, diagnostics and a
# keyring of this run only; scripts/play keeps its logs under TMPDIR.
start_local_client() {
  [[ -x "$root/build/$preset/bin/virnak" ]] || lc_fail "build the client first: cmake --build --preset $preset"
  command -v xdotool >/dev/null || lc_fail "xdotool is missing (scripts/setup installs it)"
  lc_work="$(mktemp -d "${TMPDIR:-/tmp}/virnak-bench.XXXXXX")"
  trap lc_cleanup EXIT
  trap 'exit 130' INT TERM
  # shellcheck source=../../scripts/lib/services.d/10-xvfb.sh
  source "$root/scripts/lib/services.d/10-xvfb.sh"
  start_xvfb >/dev/null
  lc_xvfb_pid="$_virnak_xvfb_pid"
  lc_display="$VIRNAK_TEST_DISPLAY"
  local home="$lc_work/home"
  mkdir -p "$home/data" "$home/state" "$home/config" "$home/cache" "$lc_work/tmp"
  # A loopback of its own where the machine allows it, so that the stack never meets another one.
  local isolate=()
  # shellcheck disable=SC2016  # expanded by the shell inside the namespace
  unshare --net true 2>/dev/null && isolate=(unshare --net sh -c 'ip link set lo up && exec "$0" "$@"')
  (cd "$root" && exec env -u DBUS_SESSION_BUS_ADDRESS -u VIRNAK_PASSWORD DISPLAY="$lc_display" \
    TMPDIR="$lc_work/tmp" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" VIRNAK_PLAY_PRESET="$preset" \
    VIRNAK_PLAY_SKIP_BUILD=1 "${isolate[@]}" scripts/play "$@") >"$lc_work/play.log" 2>&1 &
  lc_play_pid=$!
}

# Waits until the command succeeds; fails when scripts/play ends or the time runs out.
wait_until() {
  local until=$((SECONDS + timeout))
  while (( SECONDS < until )); do
    "$@" && return 0
    kill -0 "$lc_play_pid" 2>/dev/null || { tail -n 30 "$lc_work/play.log" >&2; lc_fail "scripts/play ended"; }
    sleep 0.5
  done
  tail -n 30 "$lc_work/play.log" >&2
  lc_fail "the client did not arrive within ${timeout}s"
}

# The running client program's process id, or nothing.
client_pid() { lc_client_of "$lc_play_pid" | head -n 1; }

# Whether the client's player has joined the zone peer.
in_zone() { grep -q -E ' joined as session ' "$lc_work"/tmp/virnak-play.*/zone.log 2>/dev/null; }

# The client's window on screen, or nothing.
client_window() {
  local client; client="$(client_pid)"
  [[ -n "$client" ]] && DISPLAY="$lc_display" xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -n 1
}
window_shown() { [[ -n "$(client_window)" ]]; }

# Gives the client's window the keyboard focus, as a player's window has it (the display has no window
# manager to do so); fails when the window does not take it.
focus_client_window() {
  local window; window="$(client_window)"
  [[ -n "$window" ]] || return 1
  DISPLAY="$lc_display" xdotool windowfocus --sync "$window" 2>/dev/null || return 1
  [[ "$(DISPLAY="$lc_display" xdotool getwindowfocus 2>/dev/null)" == "$window" ]]
}

# Writes a screenshot of the display to build/<preset>/bench/<what>.png when the screengrab tool is built.
grab_screen() {
  local grab="$root/build/$preset/tools/screengrab/screengrab"
  [[ -x "$grab" ]] || return 0
  mkdir -p "$(dirname "$root/build/$preset/bench/$1.png")"
  DISPLAY="$lc_display" "$grab" "$root/build/$preset/bench/$1.png" >/dev/null 2>&1 || true
}

# Input to the client's window as a player gives it: xdotool with the window's own coordinates (the
# program's logical 1280 x 720 at a scale of 1).
client_input() {
  local window; window="$(client_window)"
  [[ -n "$window" ]] || return 1
  DISPLAY="$lc_display" xdotool "$@" 2>/dev/null
}
click_at() { client_input mousemove --window "$(client_window)" "$1" "$2" click 1; }
# A drag with the left button from (x1, y1) to (x2, y2) in ten steps.
drag_from_to() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  client_input mousemove --window "$(client_window)" "$x1" "$y1" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    client_input mousemove --window "$(client_window)" $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
    sleep 0.03
  done
  client_input mouseup 1
}
# Wheel steps at (x, y): up zooms in, down zooms out.
wheel_at() {
  local x=$1 y=$2 direction=$3 steps=$4 button=4
  [[ "$direction" == down ]] && button=5
  client_input mousemove --window "$(client_window)" "$x" "$y" click --repeat "$steps" --delay 80 "$button"
}

machine_load() { cut -d' ' -f1-3 /proc/loadavg; }
