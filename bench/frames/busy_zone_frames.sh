#!/usr/bin/env bash
# Frame pacing of the real client in a busy zone as it reaches the screen: starts the local stack with
# 99 monsters and 99 other players walking about the spawn (as the memory bench's busy zone) and the
# already built client through scripts/play on a virtual display, waits until the player joined the
# zone, gives the window the focus, lets it settle, then watches the window's frames arrive on the
# display for a minute with the screenframes tool (the X server's damage reports) and prints the frames
# a second and the 95th percentile of the intervals between them against the target, with the
# machine's load.
# Usage: bench/frames/busy_zone_frames.sh
# Environment: VIRNAK_FRAMES_SECONDS (seconds watched, default 60), VIRNAK_FRAMES_SETTLE (seconds between
# arriving and watching, default 10), VIRNAK_FRAMES_TIMEOUT (seconds to arrive, default 180),
# VIRNAK_PLAY_PRESET (the build, default release), VIRNAK_PLAY_ZONE_PORT / VIRNAK_PLAY_GAME_PORT (as for
# scripts/play, to keep apart from another local stack).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${VIRNAK_FRAMES_SECONDS:-60}"
settle="${VIRNAK_FRAMES_SETTLE:-10}"
timeout="${VIRNAK_FRAMES_TIMEOUT:-180}"
preset="${VIRNAK_PLAY_PRESET:-release}"
target_ms=16.7
lc_name=busy-zone-frames
# shellcheck source=../support/local_client.sh
source "$root/bench/support/local_client.sh"

watch="$root/build/$preset/tools/screenframes/screenframes"
[[ -x "$watch" ]] || lc_fail "build the screenframes tool first: cmake --build --preset $preset --target screenframes"
export VIRNAK_PLAY_ZONE_ARGS="--monsters 99 --wanderers 99 --spread 1200"
# shellcheck disable=SC2119  # scripts/play signs in the local player without arguments
start_local_client
wait_until in_zone
wait_until focus_client_window
sleep "$settle"
window="$(client_window)"
[[ -n "$window" ]] || lc_fail "the client's window is gone"
load_before="$(machine_load)"
figures="$(DISPLAY="$lc_display" "$watch" "$window" "$seconds")" || lc_fail "no frames reached the screen"
load_after="$(machine_load)"
focus_client_window || lc_fail "the client's window lost the focus while watched"
grab_screen frames/busy_zone
# "frames N fps F p50_ms A p95_ms B p99_ms C max_ms D"
field() { awk -v k="$1" '{ for (i = 1; i < NF; i += 2) if ($i == k) print $(i + 1) }' <<<"$figures"; }
p95="$(field p95_ms)"
verdict="$(awk -v p="$p95" -v t="$target_ms" 'BEGIN { print (p <= t) ? "meets" : "misses" }')"
printf 'real client in the busy zone, frames on screen: %s fps, p50 %s ms, p95 %s ms (target <= %s ms, %s), p99 %s ms, longest %s ms over %ss; load %s before, %s after; %s cores\n' \
  "$(field fps)" "$(field p50_ms)" "$p95" "$target_ms" "$verdict" "$(field p99_ms)" "$(field max_ms)" "$seconds" \
  "$load_before" "$load_after" "$(nproc)"
