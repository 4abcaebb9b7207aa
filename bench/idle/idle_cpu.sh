#!/usr/bin/env bash
# CPU of the client at rest, as a player leaves it: standing still in the local stack's zone ("zone",
# the default) or on the log-in page with its animated preview scene ("login"). Starts the local stack
# and the already built client through scripts/play on a virtual display, with a data folder and a
# keyring of their own, waits until the client stands there, gives its window the keyboard focus (as a
# player's window has it: an unfocused client pauses its preview scene), reads the client's CPU time
# (user and system, all threads) from /proc over 60 s and prints the share of one core beside the
# target, with the machine's load. A screenshot of what was measured goes to
# build/<preset>/bench/idle/<mode>.png when the screengrab tool is built.
# Usage: bench/idle/idle_cpu.sh [zone|login]
# Environment: VIRNAK_IDLE_SECONDS (seconds measured, default 60), VIRNAK_IDLE_SETTLE (seconds between
# arriving and measuring, default 10), VIRNAK_IDLE_TIMEOUT (seconds to arrive, default 180),
# VIRNAK_PLAY_PRESET (the build, default release), VIRNAK_PLAY_ZONE_PORT / VIRNAK_PLAY_GAME_PORT (as
# for scripts/play, to keep apart from another local stack).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mode="${1:-zone}"
seconds="${VIRNAK_IDLE_SECONDS:-60}"
settle="${VIRNAK_IDLE_SETTLE:-10}"
timeout="${VIRNAK_IDLE_TIMEOUT:-180}"
preset="${VIRNAK_PLAY_PRESET:-release}"
target=10
lc_name=idle-cpu
# shellcheck source=../support/local_client.sh
source "$root/bench/support/local_client.sh"

case "$mode" in
  zone) play_args=() ;;
  # A named account without a password: the client signs out and shows the log-in page.
  login) play_args=(--account idle-bench@virnak.test) ;;
  *) lc_fail "unknown mode $mode (usage: bench/idle/idle_cpu.sh [zone|login])" ;;
esac
start_local_client "${play_args[@]}"
if [[ "$mode" == zone ]]; then wait_until in_zone; else wait_until window_shown; fi
wait_until focus_client_window
sleep "$settle"
client="$(client_pid)"
[[ -n "$client" ]] || lc_fail "the client program is not running"
grab_screen "idle/$mode"
focus_client_window || lc_fail "the client's window lost the focus"

# User plus system time of all the process's threads, in clock ticks (fields 14 and 15 of stat).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$client/stat"; }
load_before="$(machine_load)"
ticks_before="$(cpu_ticks)"
start_ns="$(date +%s%N)"
sleep "$seconds"
ticks_after="$(cpu_ticks)"
end_ns="$(date +%s%N)"
load_after="$(machine_load)"
focus_client_window || lc_fail "the client's window lost the focus while measured"
hz="$(getconf CLK_TCK)"
percent="$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "%.1f", 100 * (t / hz) / (ns / 1e9) }')"
verdict="$(awk -v p="$percent" -v t="$target" 'BEGIN { print (p < t) ? "meets" : "misses" }')"
case "$mode" in
  zone) what="client standing still in the zone" ;;
  login) what="client on the log-in page" ;;
esac
printf '%s, window focused: %s %% of a core over %ss (target < %s %%, %s); load %s before, %s after; %s cores\n' \
  "$what" "$percent" "$seconds" "$target" "$verdict" "$load_before" "$load_after" "$(nproc)"
