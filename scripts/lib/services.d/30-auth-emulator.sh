# The identity service's local emulator (npm firebase-tools, installed by scripts/setup) for the
# account tests, on loopback and a port chosen by the system; they read "127.0.0.1:<port>" from
# VIRNAK_TEST_AUTH_EMULATOR. It runs offline: no CLI, no update check, no hub.
start_auth-emulator() {
  local root tools
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
  tools="${VIRNAK_NPM_PREFIX:-$HOME/.cache/virnak/npm}/node_modules/firebase-tools"
  if [[ ! -d "$tools" ]]; then
    if [[ "${CI:-}" == true ]]; then
      echo "[services] firebase-tools is not installed under $tools: CI cannot run the identity-service tests" >&2
      return 1
    fi
    echo "[services] firebase-tools is not installed; the identity-service tests will skip" >&2
    return 0
  fi
  _virnak_auth_log="$(mktemp "${TMPDIR:-/tmp}/virnak-auth-emulator.XXXXXX")"
  node "$root/testpeers/auth/auth_emulator.js" "$tools" demo-virnak >"$_virnak_auth_log" 2>&1 &
  _virnak_auth_pid=$!
  local i port=""
  for i in $(seq 1 300); do
    port="$(sed -n 's/^port \([0-9]*\)$/\1/p' "$_virnak_auth_log")"
    [[ -n "$port" ]] && break
    kill -0 "$_virnak_auth_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$port" ]]; then
    echo "[services] the identity-service emulator did not start:" >&2
    cat "$_virnak_auth_log" >&2
    return 1
  fi
  export VIRNAK_TEST_AUTH_EMULATOR="127.0.0.1:$port"
  echo "[services] identity-service emulator on $VIRNAK_TEST_AUTH_EMULATOR"
}

stop_auth-emulator() {
  [[ -n "${_virnak_auth_pid:-}" ]] && kill "$_virnak_auth_pid" 2>/dev/null && wait "$_virnak_auth_pid" 2>/dev/null
  [[ -n "${_virnak_auth_log:-}" ]] && rm -f "$_virnak_auth_log"
  unset VIRNAK_TEST_AUTH_EMULATOR _virnak_auth_pid _virnak_auth_log
  return 0
}
