#!/usr/bin/env bash
# Resident memory of the real client entering the zone while the local web host serves a hostile
# narration rule document: starts the local stack with the web host's tree as built, its
# "/config/narration.json" replaced by the document, and the already built client through scripts/play on
# a virtual display; waits until the player joined the zone and 20 s more (the game-entry narration, its
# subtitle and its speech), then prints the client's peak resident set (the kernel's high-water mark,
# start-up and loading included) against the target, what the client did with the document (from its
# diagnostics) and the machine's load.
# Usage: bench/memory/narration_memory.sh [document, default the narration fuzz seed zone_flood.json]
# Environment: VIRNAK_MEMORY_TIMEOUT (seconds to arrive, default 180), VIRNAK_PLAY_PRESET (the build,
# default release), VIRNAK_PLAY_ZONE_PORT / VIRNAK_PLAY_GAME_PORT (as for scripts/play).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
document="$(realpath "${1:-$root/tests/fuzz_seeds/narration_rules_fuzz/zone_flood.json}")"
timeout="${VIRNAK_MEMORY_TIMEOUT:-180}"
preset="${VIRNAK_PLAY_PRESET:-release}"
target_mb=300
lc_name=narration-memory
# shellcheck source=../support/local_client.sh
source "$root/bench/support/local_client.sh"

[[ -f "$document" ]] || lc_fail "no document at $document"
built_webroot="$root/build/$preset/bin/data/speech/webroot"
[[ -d "$built_webroot" ]] || lc_fail "build the client first: cmake --build --preset $preset"

# The built tree by links, with the document in place of the rules that local play serves.
webroot_dir="$(mktemp -d "${TMPDIR:-/tmp}/virnak-narration-web.XXXXXX")"
cp -rs "$built_webroot/." "$webroot_dir/"
rm -f "$webroot_dir/config/narration.json"
cp "$document" "$webroot_dir/config/narration.json"
export VIRNAK_PLAY_WEBROOT="$webroot_dir"

load_before="$(machine_load)"
# shellcheck disable=SC2119  # scripts/play signs in the local player without arguments
start_local_client
trap 'lc_cleanup; rm -rf "$webroot_dir"' EXIT
wait_until in_zone
client="$(client_pid)"
[[ -n "$client" ]] || lc_fail "the client program is not running"
sleep 20
[[ -r "/proc/$client/status" ]] || lc_fail "the client ended after entering the zone"
peak_kb="$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$client/status")"
load_after="$(machine_load)"
grab_screen memory/narration
diag="$lc_work/home/state/virnak/virnak_diag.log"
# What became of the document: taken up, refused, or refused at a rule.
grep -a -E 'Narration: (서버 규칙|로컬 캐시 규칙|줄 길이 초과|발화|set_goal)' "$diag" 2>/dev/null | cut -c1-200 | tail -n 5 || true
peak="$(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }')"
verdict="$(awk -v p="$peak" -v t="$target_mb" 'BEGIN { print (p < t) ? "meets" : "misses" }')"
printf 'real client entering the zone with %s (%s bytes) served as the narration rules: peak %s MB resident (target < %s MB, %s); load %s before, %s after; %s cores\n' \
  "$(basename "$document")" "$(stat -c %s "$document")" "$peak" "$target_mb" "$verdict" "$load_before" "$load_after" "$(nproc)"
