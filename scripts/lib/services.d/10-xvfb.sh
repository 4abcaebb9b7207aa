# A virtual X display for the tests that need real windows; they read VIRNAK_TEST_DISPLAY.
# VIRNAK_DISPLAYS chooses the display numbers it may take ("FIRST-LAST", default 90-120); it takes the
# first free one, and the next when another program takes that one at the same moment.

# Whether display :$1 belongs to a running server: its lock names a live process, or it has a socket
# without a lock (a server that keeps none). A lock of a process that is gone is left over.
_virnak_display_taken() {
  local lock="/tmp/.X$1-lock" pid
  if [[ ! -e "$lock" ]]; then
    [[ -e /tmp/.X11-unix/X$1 ]]
    return
  fi
  pid="$(tr -dc '0-9' <"$lock" 2>/dev/null)"
  [[ -z "$pid" || -d "/proc/$pid" ]]
}

start_xvfb() {
  local range="${VIRNAK_DISPLAYS:-90-120}" first last n i
  first="${range%-*}" last="${range#*-}"
  if [[ ! "$first" =~ ^[0-9]+$ || ! "$last" =~ ^[0-9]+$ ]]; then
    echo "[services] VIRNAK_DISPLAYS wants FIRST-LAST (display numbers), not \"$range\"" >&2
    return 1
  fi
  for n in $(seq "$first" "$last"); do
    _virnak_display_taken "$n" && continue
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"  # left by a server that was killed
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    _virnak_xvfb_pid=$!
    for i in $(seq 1 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$_virnak_xvfb_pid" 2>/dev/null && break
      kill -0 "$_virnak_xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    # Another Xvfb that took the number first makes this one end: try the next number.
    if ! kill -0 "$_virnak_xvfb_pid" 2>/dev/null || [[ ! -e /tmp/.X11-unix/X$n ]]; then
      kill "$_virnak_xvfb_pid" 2>/dev/null
      wait "$_virnak_xvfb_pid" 2>/dev/null
      continue
    fi
    export VIRNAK_TEST_DISPLAY=":$n"
    echo "[services] Xvfb on :$n"
    return 0
  done
  echo "[services] no free X display in $range (VIRNAK_DISPLAYS chooses them)" >&2
  return 1
}

stop_xvfb() {
  [[ -n "${_virnak_xvfb_pid:-}" ]] && kill "$_virnak_xvfb_pid" 2>/dev/null
  unset VIRNAK_TEST_DISPLAY
}
