# A virtual X display for the tests that need real windows; they read VIRNAK_TEST_DISPLAY.
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    _virnak_xvfb_pid=$!
    local i
    for i in $(seq 1 50); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      sleep 0.1
    done
    export VIRNAK_TEST_DISPLAY=":$n"
    echo "[services] Xvfb on :$n"
    return 0
  done
  echo "[services] no free X display" >&2
  return 1
}

stop_xvfb() {
  [[ -n "${_virnak_xvfb_pid:-}" ]] && kill "$_virnak_xvfb_pid" 2>/dev/null
  unset VIRNAK_TEST_DISPLAY
}
