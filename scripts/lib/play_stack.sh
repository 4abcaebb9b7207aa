# The local stack's state file, shared by scripts/play and scripts/play --second-player. The first
# scripts/play writes it once its stack runs and removes it when the stack stops; it tells a second
# client where that stack is. One "key=value" a line; it is read line by line, never run.
# Needs: $root (the checkout).
play_state_file="$root/build/play-stack.env"

# Writes the state file; the arguments are its "key=value" lines.
write_stack_state() {
  mkdir -p "$(dirname "$play_state_file")"
  printf '%s\n' "$@" >"$play_state_file.tmp"
  mv "$play_state_file.tmp" "$play_state_file"
  play_state_written=1
}

# Removes the state file when this run wrote it.
remove_stack_state() {
  [[ -n "${play_state_written:-}" ]] && rm -f "$play_state_file"
  return 0
}

# One value of the state file, or nothing.
stack_value() { sed -n "s/^$1=//p" "$play_state_file" 2>/dev/null | head -n 1; }

# Whether the stack the state file describes still runs: its scripts/play lives and its game server
# answers on its port.
stack_running() {
  [[ -f "$play_state_file" ]] || return 1
  local pid port
  pid="$(stack_value pid)" port="$(stack_value game_port)"
  [[ -n "$pid" && -n "$port" ]] || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# Makes sure the account exists in the identity-service emulator on $auth_port (an existing one is
# kept as it is) and prints its user id. The request body goes through standard input, so the password
# never appears in the process list.
ensure_account() {
  [[ -n "$auth_port" ]] || return 0
  local accounts="http://127.0.0.1:$auth_port/identitytoolkit.googleapis.com/v1/accounts" endpoint reply uid
  for endpoint in signUp signInWithPassword; do
    reply="$(printf '{"email":"%s","password":"%s","returnSecureToken":true}' "$1" "$2" |
      curl -s -X POST -H 'Content-Type: application/json' --data-binary @- \
        "$accounts:$endpoint?key=local-emulator-api-key" | tr -d '\n' || true)"
    uid="$(sed -n 's/.*"localId": *"\([^"]*\)".*/\1/p' <<<"$reply")"
    [[ -n "$uid" ]] && { echo "$uid"; return 0; }
  done
  return 0
}

# Reads the client arguments that name the account: sets account, password and character_given.
# A password written after "--password" is refused (the client refuses it too): every user of the
# machine can read a command line. Fails with a message then.
read_account_args() {
  local args=("$@") i given=""
  account="" password="" character_given=""
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [[ "${args[i]}" == "--account" ]] && account="${args[i + 1]}"
    [[ "${args[i]}" == "--password" ]] && password="${args[i + 1]}" given=1
    [[ "${args[i]}" == "--character" ]] && character_given=1
  done
  if [[ -n "$given" && "$password" != "-" ]]; then
    log "a password after \"--password\" is refused: give \"--password -\" and the password on standard input, or set VIRNAK_PASSWORD"
    return 1
  fi
  return 0
}
