#!/usr/bin/env bash
# The virtual display's choice of a number: a lock and socket left by a server that was killed do not
# keep a number taken, a lock of a live process does, and a server started on a number is the one chosen.
# Usage: xvfb_display_test.sh <checkout>
set -euo pipefail
source_root="$1"
# shellcheck source=../../scripts/lib/services.d/10-xvfb.sh
source "$source_root/scripts/lib/services.d/10-xvfb.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export VIRNAK_DISPLAYS=170-172
mkdir -p /tmp/.X11-unix
for n in 170 171 172; do
  if [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; then
    echo "display :$n is in use here; the test needs 170-172 free" >&2
    exit 1
  fi
done
true &
dead=$!
wait "$dead"
printf '%10d\n' "$dead" >/tmp/.X170-lock  # a server that was killed
: >/tmp/.X11-unix/X170
printf '%10d\n' "$$" >/tmp/.X171-lock  # a live process holds this one
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -f /tmp/.X171-lock
  # The stand-in left-overs, where no server took their place.
  if [[ "$({ tr -dc '0-9' </tmp/.X170-lock; } 2>/dev/null)" == "$dead" ]]; then
    rm -f /tmp/.X170-lock /tmp/.X11-unix/X170
  fi
}
trap cleanup EXIT

start_xvfb >/dev/null
servers+=("$_virnak_xvfb_pid")
[[ "$VIRNAK_TEST_DISPLAY" == ":170" ]] || fail "the number a killed server left was not taken: $VIRNAK_TEST_DISPLAY"
[[ "$(tr -dc '0-9' </tmp/.X170-lock)" == "$_virnak_xvfb_pid" ]] || fail "the lock of :170 is not the new server's"
start_xvfb >/dev/null
servers+=("$_virnak_xvfb_pid")
[[ "$VIRNAK_TEST_DISPLAY" == ":172" ]] || fail "a live lock or a running server did not keep its number: $VIRNAK_TEST_DISPLAY"

((failures == 0)) || exit 1
echo "xvfb display choice: ok"
