#!/usr/bin/env bash
# scripts/play twice on the test display, with the built client and peers, on a loopback of its own
# when the system gives one, and without a desktop session (so with scripts/play's private keyring):
#   - in the first run the player opens the sound settings from the game's menu and moves the master
#     volume, and 0.1 s later Ctrl+C reaches scripts/play's process group as a terminal sends it: the
#     client ends, and the keyring kept in the stack's folder holds the new volume (written within the
#     settings' save delay, on the way out);
#   - the second run starts with that volume and the keyring still holds it after a second Ctrl+C.
# A picture of the sheet's master row before the change goes to <build>/tests/scripts/play-settings/.
# Usage: play_settings_test.sh <checkout> <build tree whose bin/ holds the client and the peers>
set -euo pipefail
source_root="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"

missing() {
  if [[ "${CI:-}" == true ]]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
[[ -n "${VIRNAK_TEST_DISPLAY:-}" ]] || missing "VIRNAK_TEST_DISPLAY is not set: no display to play on"
tools="${VIRNAK_NPM_PREFIX:-$HOME/.cache/virnak/npm}/node_modules/firebase-tools"
[[ -d "$tools" ]] || missing "firebase-tools is not installed under $tools (scripts/setup installs it)"
for program in xdotool secret-tool dbus-daemon gnome-keyring-daemon setsid; do
  command -v "$program" >/dev/null || missing "$program is missing (scripts/setup installs it)"
done
for program in virnak zone_server virnak_game_server; do
  [[ -x "$build/bin/$program" ]] || missing "$build/bin/$program is not built"
done

# The stack's ports are fixed: a loopback of its own keeps it from meeting a stack that runs beside it.
if [[ -z "${VIRNAK_PLAY_SETTINGS_OWN_NET:-}" ]] && unshare -rn true 2>/dev/null; then
  exec env VIRNAK_PLAY_SETTINGS_OWN_NET=1 unshare -rn bash -c 'ip link set lo up && exec bash "$@"' \
    bash "$0" "$@"
fi

work="$(mktemp -d "$build/play-settings-test.XXXXXX")"
shots="$build/tests/scripts/play-settings"
mkdir -p "$shots" "$work/tmp"
play_pid="" play_group=""
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  local status=$?
  [[ -n "$play_pid" ]] && kill -KILL -- "-$play_group" 2>/dev/null
  if ((status != 0 || failures)); then
    echo "the runs' output and logs stay in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

# A checkout of the scripts, whose dev build is the build tree under test.
checkout="$work/checkout"
mkdir -p "$checkout/app/core" "$checkout/testpeers/auth" "$checkout/build"
cp -r "$source_root/scripts" "$checkout/scripts"
cp "$source_root/app/core/deployment.local.json" "$checkout/app/core/"
cp "$source_root/testpeers/auth/auth_emulator.js" "$checkout/testpeers/auth/"
ln -s "$build" "$checkout/build/dev"
home="$work/home"
mkdir -p "$home/data" "$home/state" "$home/config" "$home/cache"
display="$VIRNAK_TEST_DISPLAY"

# Starts scripts/play in a process group of its own, as a terminal runs a command; $1 names the run.
start_play() {
  rm -f "$checkout"/build/play/net-*/play-stack.env
  (cd "$checkout" && exec setsid env -u DBUS_SESSION_BUS_ADDRESS -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
    LANG=C.UTF-8 DISPLAY="$display" TMPDIR="$work/tmp" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" VIRNAK_PLAY_PRESET=dev VIRNAK_PLAY_SKIP_BUILD=1 \
    VIRNAK_PLAY_KEEP_LOGS=1 scripts/play) >"$work/$1.log" 2>&1 &
  started=$!
  # scripts/play's own pid, from its stack record (setsid may have started it apart from $!).
  local until=$((SECONDS + ceiling))
  play_pid=""
  while [[ -z "$play_pid" ]] && ((SECONDS < until)); do
    play_pid="$(sed -n 's/^pid=//p' "$checkout"/build/play/net-*/play-stack.env 2>/dev/null | head -n 1 || true)"
    [[ -n "$play_pid" ]] && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.2
  done
  [[ -n "$play_pid" ]] || { tail -n 30 "$work/$1.log" >&2; fail "$1 run: the local stack did not start"; exit 1; }
  play_group="$(ps -o pgid= "$play_pid" | tr -d ' ')"
}

# Waits until `$@` succeeds, scripts/play still running, up to $ceiling seconds; false otherwise.
ceiling=300
wait_until() {
  local until=$((SECONDS + ceiling))
  while ((SECONDS < until)); do
    "$@" && return 0
    kill -0 "$play_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

in_zone() { grep -qs ' joined as session ' "$work"/tmp/virnak-play.*/zone.log; }
client_pid() { ps -o pid=,args= --ppid "$play_pid" | awk '$2 ~ /\/virnak$/ { print $1 }' | head -n 1; }
client_window() {
  local pid; pid="$(client_pid)"
  [[ -n "$pid" ]] && DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1
}
# Clicks at a point of the client's window (its 1280 x 720 logical pixels, at 10, 10 on the display).
click_at() { DISPLAY="$display" xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Writes the part of the window at X Y WIDTH HEIGHT (window pixels) to the file $1.
grab() { DISPLAY="$display" "$build/tools/screengrab/screengrab" "$1" $(($2 + 10)) $(($3 + 10)) "$4" "$5" 2>/dev/null; }
# Whether the window's part at X Y WIDTH HEIGHT shows the colour $1: white (a pixel of the HUD's
# icons), dark (every pixel: the menu's panel) or blue (a pixel of a volume slider's filled track).
shows() {
  local colour="$1" picture="$work/look.ppm"
  shift
  grab "$picture" "$@" || return 1
  # The pixels follow the header's three lines: three bytes each, red, green, blue.
  tail -c $(($3 * $4 * 3)) "$picture" | od -An -v -tu1 | tr -s ' \n' '\n' | sed '/^$/d' |
    awk -v colour="$colour" '{ c[NR % 3] = $1 }
      NR % 3 == 0 {
        r = c[1]; g = c[2]; b = c[0]
        if (colour == "white" && r > 200 && g > 200 && b > 200) found = 1
        if (colour == "dark" && !(r < 70 && g < 70 && b < 70)) other = 1
        if (colour == "blue" && b > 200 && r < 150) found = 1
      }
      END { exit (colour == "dark" ? !other && NR : found) ? 0 : 1 }'
}
# Waits until the window's part shows that colour (arguments as for shows).
wait_to_show() { wait_until shows "$@"; }
# Whether the window's part at X Y WIDTH HEIGHT looks the same twice, 0.3 s apart (it came to rest).
at_rest() {
  grab "$work/rest-1.png" "$@" && sleep 0.3 && grab "$work/rest-2.png" "$@" && cmp -s "$work/rest-1.png" "$work/rest-2.png"
}

# What the keyring kept in the stack's folder holds for the sound settings; it runs for the look only.
stored_sound_settings() {
  (
    # shellcheck source=/dev/null
    source "$checkout/scripts/lib/services.d/20-keyring.sh"
    start_keyring "$(ls -d "$checkout"/build/play/net-*/keyring | head -n 1)" >/dev/null || exit 1
    DBUS_SESSION_BUS_ADDRESS="$VIRNAK_TEST_KEYRING_BUS" secret-tool lookup user sound_settings_v1 || true
    stop_keyring
  )
}

# Ctrl+C as a terminal sends it, to scripts/play's process group; scripts/play must end, and the
# client without a sanitizer's report.
interrupt_and_wait() {
  local started_at=$SECONDS until=$((SECONDS + 60))
  kill -INT -- "-$play_group"
  while kill -0 "$play_pid" 2>/dev/null && ((SECONDS < until)); do sleep 0.1; done
  if kill -0 "$play_pid" 2>/dev/null; then
    fail "$1 run: scripts/play still runs a minute after Ctrl+C"
    kill -KILL -- "-$play_group" 2>/dev/null
  fi
  echo "$1 run: scripts/play ended $((SECONDS - started_at)) s after Ctrl+C"
  play_pid=""
  grep -q 'ERROR: \(Leak\|Address\)Sanitizer' "$work/$1.log" &&
    fail "$1 run: the client's sanitizer report: $(grep -m 3 -A 6 'ERROR: ' "$work/$1.log")"
  return 0
}

# A failure in a run, with a picture of the window then.
failed_in() {
  grab "$shots/$1-failed.png" 0 0 1280 720 || true
  fail "$1 run: $2 (the window then: $shots/$1-failed.png)"
  exit 1
}

# Into the zone, and the sound settings opened from the game's menu, as a player does; $1 names the run.
open_sound_settings() {
  wait_until in_zone || { tail -n 30 "$work/$1.log" >&2; fail "$1 run: no player reached the zone"; exit 1; }
  wait_until client_window >/dev/null || { fail "$1 run: the client has no window"; exit 1; }
  window="$(client_window)"
  wait_to_show white "${menu_icon[@]}" || failed_in "$1" "the game's top bar did not show"
  click_at "${menu[@]}"
  wait_to_show dark "${menu_panel[@]}" || failed_in "$1" "the game's menu did not open"
  click_at "${sound_row[@]}"
  wait_to_show blue "${master_track[@]}" || failed_in "$1" "the sound settings did not open"
  wait_until at_rest "${master_row[@]}" || failed_in "$1" "the sound settings do not come to rest"
  wait_to_show blue "${master_track[@]}" || failed_in "$1" "the sound settings went"
  grab "$shots/$1-master-row.png" "${master_row[@]}"
}

# Where things are in the window, in English: the top bar's menu button and a strip across its icon; a
# strip of the menu's panel and its sound settings row; the start of the master slider's track and its
# row (X Y WIDTH HEIGHT); a point on the master slider at about 80 %.
menu=(1249 28)
menu_icon=(1249 22 1 13)
menu_panel=(856 120 1 40)
sound_row=(951 362)
master_track=(486 522 4 5)
master_row=(340 510 600 30)
slider=(804 524)

# --- The first run: the volume moved, Ctrl+C 0.1 s later. ---------------------------------------------
start_play first
open_sound_settings first
click_at "${slider[@]}"
sleep 0.1
interrupt_and_wait first
stored="$(stored_sound_settings)"
echo "after the first run the keyring holds: $stored"
[[ "$stored" == *'"master":0.8'* ]] || fail "the volume changed 0.1 s before Ctrl+C was not written: '$stored'"

# --- The second run: it starts with the volume of the first and keeps it. ----------------------------------
start_play second
wait_until in_zone || { tail -n 30 "$work/second.log" >&2; fail "second run: no player reached the zone"; exit 1; }
interrupt_and_wait second
stored="$(stored_sound_settings)"
[[ "$stored" == *'"master":0.8'* ]] || fail "after the second run the keyring holds '$stored'"

if ((failures)); then exit 1; fi
echo "scripts/play keeps a sound setting changed 0.1 s before Ctrl+C over a second run"
