#!/usr/bin/env bash
# Resident memory of the real client in a busy zone: starts the local stack with 99 monsters and 99 other
# players walking about the spawn (as the page bench's busy zone) and the already built client through
# scripts/play on a virtual display, waits until the player joined the zone, then reads the client's
# resident set once a second over 5 minutes. A minute in, it opens the full map with the HUD's map
# button, zooms in and out with the wheel and drags it about for some 20 s, as a player looks for a
# hunting ground, and closes it. Prints the peak of the whole run (the kernel's high-water
# mark, start-up and loading included) against the target, the highest and mean sample over the minutes
# measured, and where the memory lies at the end (by kind of page, and the client's own last account of
# its image caches on the line before), with the machine's load. A screenshot goes to
# build/<preset>/bench/memory/busy_zone.png when the screengrab tool is built.
# Usage: bench/memory/busy_zone_memory.sh
# Environment: VIRNAK_MEMORY_SECONDS (seconds measured, default 300), VIRNAK_MEMORY_TIMEOUT (seconds to
# arrive, default 180), VIRNAK_MEMORY_MAP (0 leaves the map shut, to compare), VIRNAK_PLAY_PRESET (the build, default release), VIRNAK_PLAY_ZONE_PORT /
# VIRNAK_PLAY_GAME_PORT (as for scripts/play, to keep apart from another local stack).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${VIRNAK_MEMORY_SECONDS:-300}"
timeout="${VIRNAK_MEMORY_TIMEOUT:-180}"
preset="${VIRNAK_PLAY_PRESET:-release}"
target_mb=200
lc_name=busy-zone-memory
# shellcheck source=../support/local_client.sh
source "$root/bench/support/local_client.sh"

export VIRNAK_PLAY_ZONE_ARGS="--monsters 99 --wanderers 99 --spread 1200"
# shellcheck disable=SC2119  # scripts/play signs in the local player without arguments
start_local_client
wait_until in_zone
wait_until focus_client_window
client="$(client_pid)"
[[ -n "$client" ]] || lc_fail "the client program is not running"

# A field of /proc/<pid>/status in kB, or nothing once the process is gone.
status_kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$client/status" 2>/dev/null; }
# The full map as a player uses it: opened with the map button of the HUD's top bar, zoomed in and out
# about a few places, dragged across, then closed with Escape. Runs beside the sampling.
look_at_the_map() {
  click_at 1106 29 || return 1
  sleep 1
  grab_screen memory/busy_zone_map
  local round
  for round in 1 2 3; do
    wheel_at 640 360 up 6
    sleep 1
    drag_from_to 900 500 300 200
    drag_from_to 300 200 900 500
    wheel_at 400 300 up 4
    sleep 1
    drag_from_to 200 600 1000 150
    wheel_at 640 360 down 10
    sleep 1
  done
  grab_screen memory/busy_zone_map_moved
  client_input key Escape
}
map_done=0
[[ "${VIRNAK_MEMORY_MAP:-1}" == 0 ]] && map_done=1
load_before="$(machine_load)"
samples="$lc_work/rss.txt"
: >"$samples"
end=$((SECONDS + seconds))
while (( SECONDS < end )); do
  rss="$(status_kb VmRSS)"
  [[ -n "$rss" ]] || lc_fail "the client ended while measured"
  echo "$rss" >>"$samples"
  (( SECONDS == end - seconds + 60 )) && grab_screen memory/busy_zone
  if (( ! map_done && SECONDS >= end - seconds + 60 )); then
    map_done=1
    look_at_the_map &
    map_pid=$!
  fi
  sleep 1
done
[[ -z "${map_pid:-}" ]] || wait "$map_pid" || lc_fail "the map could not be opened and moved"
peak_kb="$(status_kb VmHWM)"
parts="$(awk '$1 ~ /^Rss(Anon|File|Shmem):$/ { printf "%s%s %d MB", sep, tolower(substr($1, 4, length($1) - 4)), $2 / 1024; sep = ", " }' \
  "/proc/$client/status")"
load_after="$(machine_load)"
grab_screen memory/busy_zone
read -r highest mean count < <(awk '{ if ($1 > m) m = $1; s += $1; n++ } END { printf "%.0f %.0f %d\n", m / 1024, s / n / 1024, n }' "$samples")
# The client's own account of its image caches, logged every 5 s, above the summary.
grep -a '\[mem\]' "$lc_work/play.log" | tail -n 1 || true
peak="$(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }')"
verdict="$(awk -v p="$peak" -v t="$target_mb" 'BEGIN { print (p < t) ? "meets" : "misses" }')"
printf 'real client in the busy zone: peak %s MB resident (whole run; target < %s MB, %s); over %ss: highest %s MB, mean %s MB (%s samples); at the end %s; load %s before, %s after; %s cores\n' \
  "$peak" "$target_mb" "$verdict" "$seconds" "$highest" "$mean" "$count" "$parts" "$load_before" "$load_after" "$(nproc)"
