#!/usr/bin/env bash
# CPU of the client at rest, as a player leaves it: standing still in the local stack's zone ("zone",
# the default) or on the log-in page with its animated preview scene ("login"). Starts the local stack
# and the already built client through scripts/play on a virtual display, with a data folder and a
# keyring of their own, waits until the client stands there, reads the client's CPU time (user and
# system, all threads) from /proc over 30 s and prints the share of one core beside the target, with
# the machine's load. A screenshot of what was measured goes to build/<preset>/bench/idle/<mode>.png
# when the screengrab tool is built.
# Usage: bench/idle/idle_cpu.sh [zone|login]
# Environment: VIRNAK_IDLE_SECONDS (seconds measured, default 30), VIRNAK_IDLE_SETTLE (seconds between
# arriving and measuring, default 10), VIRNAK_IDLE_TIMEOUT (seconds to arrive, default 180),
# VIRNAK_PLAY_PRESET (the build, default release), VIRNAK_PLAY_ZONE_PORT / VIRNAK_PLAY_GAME_PORT (as
# for scripts/play, to keep apart from another local stack).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mode="${1:-zone}"
seconds="${VIRNAK_IDLE_SECONDS:-30}"
settle="${VIRNAK_IDLE_SETTLE:-10}"
timeout="${VIRNAK_IDLE_TIMEOUT:-180}"
preset="${VIRNAK_PLAY_PRESET:-release}"
target=25

log() { echo "[idle-cpu] $*" >&2; }
fail() { log "$*"; exit 1; }

case "$mode" in
  zone) play_args=() ;;
  # A named account without a password: the client signs out and shows the log-in page.
  login) play_args=(--account idle-bench@virnak.test) ;;
  *) fail "unknown mode $mode (usage: bench/idle/idle_cpu.sh [zone|login])" ;;
esac
[[ -x "$root/build/$preset/bin/virnak" ]] || fail "build the client first: cmake --build --preset $preset"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

work="$(mktemp -d "${TMPDIR:-/tmp}/virnak-idle.XXXXXX")"
play_pid="" xvfb_pid=""
cleanup() {
  local pid
  if [[ -n "$play_pid" ]] && kill -0 "$play_pid" 2>/dev/null; then
    for pid in $(client_of "$play_pid"); do kill "$pid" 2>/dev/null || true; done
    for _ in $(seq 1 100); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$play_pid" 2>/dev/null || true
    wait "$play_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The client program that a scripts/play process runs in the foreground, or nothing.
client_of() { ps -o pid=,args= --ppid "$1" | awk '$2 ~ /\/bin\/virnak$/ { print $1 }'; }

# shellcheck source=../../scripts/lib/services.d/10-xvfb.sh
source "$root/scripts/lib/services.d/10-xvfb.sh"
start_xvfb >/dev/null
xvfb_pid="$_virnak_xvfb_pid"
display="$VIRNAK_TEST_DISPLAY"

# Data, diagnostics and keyring of this run only; scripts/play keeps its logs under TMPDIR.
home="$work/home"
mkdir -p "$home/data" "$home/state" "$home/config" "$home/cache" "$work/tmp"
(cd "$root" && exec env -u DBUS_SESSION_BUS_ADDRESS -u VIRNAK_PASSWORD DISPLAY="$display" TMPDIR="$work/tmp" \
  XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" VIRNAK_PLAY_PRESET="$preset" VIRNAK_PLAY_SKIP_BUILD=1 \
  scripts/play "${play_args[@]}") >"$work/play.log" 2>&1 &
play_pid=$!

# Waits until `check` succeeds; fails when scripts/play ends or the time runs out.
wait_until() {
  local until=$((SECONDS + timeout))
  while (( SECONDS < until )); do
    "$@" && return 0
    kill -0 "$play_pid" 2>/dev/null || { tail -n 30 "$work/play.log" >&2; fail "scripts/play ended"; }
    sleep 0.5
  done
  tail -n 30 "$work/play.log" >&2
  fail "the client did not arrive within ${timeout}s"
}
in_zone() { grep -q -E ' joined as session ' "$work"/tmp/virnak-play.*/zone.log 2>/dev/null; }
window_shown() {
  local client; client="$(client_of "$play_pid" | head -n 1)"
  [[ -n "$client" ]] && DISPLAY="$display" xdotool search --onlyvisible --pid "$client" >/dev/null 2>&1
}
if [[ "$mode" == zone ]]; then wait_until in_zone; else wait_until window_shown; fi
sleep "$settle"
client="$(client_of "$play_pid" | head -n 1)"
[[ -n "$client" ]] || fail "the client program is not running"

grab="$root/build/$preset/tools/screengrab/screengrab"
if [[ -x "$grab" ]]; then
  mkdir -p "$root/build/$preset/bench/idle"
  DISPLAY="$display" "$grab" "$root/build/$preset/bench/idle/$mode.png" >/dev/null 2>&1 || true
fi

# User plus system time of all the process's threads, in clock ticks (fields 14 and 15 of stat).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$client/stat"; }
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
ticks_before="$(cpu_ticks)"
start_ns="$(date +%s%N)"
sleep "$seconds"
ticks_after="$(cpu_ticks)"
end_ns="$(date +%s%N)"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
hz="$(getconf CLK_TCK)"
percent="$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "%.1f", 100 * (t / hz) / (ns / 1e9) }')"
verdict="$(awk -v p="$percent" -v t="$target" 'BEGIN { print (p < t) ? "meets" : "misses" }')"
case "$mode" in
  zone) what="client standing still in the zone" ;;
  login) what="client on the log-in page" ;;
esac
printf '%s: %s %% of a core over %ss (target < %s %%, %s); load %s before, %s after; %s cores\n' \
  "$what" "$percent" "$seconds" "$target" "$verdict" "$load_before" "$load_after" "$(nproc)"
