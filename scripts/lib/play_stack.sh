# The local stack's run files, shared by scripts/play and scripts/play --second-player. Each stack has a
# folder of its own, build/play/net-<n>/, named for the network namespace it runs in (its loopback): two
# stacks of one checkout in two namespaces never touch each other's files. In it, the first scripts/play
# writes play-stack.env once its stack runs (it tells a second client where that stack is) and the
# client's program folder (program/, whose data/deployment.json names this stack's ports). The record is
# removed when the stack stops, and only by the run that wrote it.
# play-stack.env has one "key=value" a line; it is read line by line, never run.
# Needs: $root (the checkout).
play_stack_dir="$root/build/play/net-$(stat -L -c %i /proc/self/ns/net 2>/dev/null || echo 0)"
play_state_file="$play_stack_dir/play-stack.env"

# Writes the state file; the arguments are its "key=value" lines.
write_stack_state() {
  mkdir -p "$play_stack_dir"
  printf '%s\n' "$@" >"$play_state_file.tmp.$$"
  mv "$play_state_file.tmp.$$" "$play_state_file"
  play_state_written=1
}

# Removes the state file when it is still the one this run wrote (its pid is ours).
remove_stack_state() {
  [[ -n "${play_state_written:-}" && "$(stack_value pid)" == "$$" ]] && rm -f "$play_state_file"
  return 0
}

# One value of the state file, or nothing.
stack_value() { sed -n "s/^$1=//p" "$play_state_file" 2>/dev/null | head -n 1; }

# Whether the stack the state file describes still runs: its scripts/play lives (the pid is a bash
# running scripts/play, not a process that took the number since) and its game server answers on its port.
stack_running() {
  [[ -f "$play_state_file" ]] || return 1
  local pid port
  pid="$(stack_value pid)" port="$(stack_value game_port)"
  [[ -n "$pid" && -n "$port" ]] || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'scripts/play' || return 1
  (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# Makes this stack's program folder: the program and the files beside it linked from the build (hard
# links, since the program finds its data beside its own path), and a data/ folder whose entries link to
# the build's, but for deployment.json, which is this stack's own. Prints the program's path.
make_stack_program() {
  local bin="$1" folder="$play_stack_dir/program" entry name
  rm -rf "$folder"
  mkdir -p "$folder/data"
  for entry in "$bin"/*; do
    name="$(basename "$entry")"
    [[ "$name" == data ]] && continue
    ln "$entry" "$folder/$name" 2>/dev/null || cp -a "$entry" "$folder/$name"
  done
  for entry in "$bin"/data/*; do
    name="$(basename "$entry")"
    [[ "$name" == deployment.json ]] && continue
    ln -s "$(cd "$(dirname "$entry")" && pwd)/$name" "$folder/data/$name"
  done
  echo "$folder/virnak"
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

# Takes the passwords of local play out of the environment, so that neither the local servers nor the
# client inherit them: each stays in a shell variable of this script, and the client gets its own through
# VIRNAK_PASSWORD for its start only (it reads it and removes it from its environment).
keep_passwords_private() {
  own_password="${VIRNAK_PASSWORD:-}"
  play_password="${VIRNAK_PLAY_PASSWORD:-virnak-play}"
  play_second_password="${VIRNAK_PLAY_SECOND_PASSWORD:-virnak-play-2}"
  unset VIRNAK_PASSWORD VIRNAK_PLAY_PASSWORD VIRNAK_PLAY_SECOND_PASSWORD
}

# Runs the client with its arguments and, when given, the password in $1 through VIRNAK_PASSWORD.
# With VIRNAK_HEAPTRACK_OUTPUT set, the client runs under heaptrack, which records its heap there.
run_client() {
  local password="$1" program="$2"
  shift 2
  local wrap=()
  [[ -n "${VIRNAK_HEAPTRACK_OUTPUT:-}" ]] && wrap=(heaptrack -o "$VIRNAK_HEAPTRACK_OUTPUT")
  if [[ -n "$password" ]]; then
    VIRNAK_PASSWORD="$password" "${wrap[@]}" "$program" "$@"
  else
    "${wrap[@]}" "$program" "$@"
  fi
}

# Reads the client arguments that name the account: sets account, password and character_given.
# A password written after "--password", or attached to it with "=", is refused (the client refuses it
# too): every user of the machine can read a command line. Fails with a message then.
read_account_args() {
  local args=("$@") i given=""
  account="" password="" character_given=""
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [[ "${args[i]}" == "--account" ]] && account="${args[i + 1]}"
    [[ "${args[i]}" == "--password" && "${args[i + 1]}" != "-" ]] && given=1
    [[ "${args[i]}" == "--password" ]] && password="${args[i + 1]}"
    [[ "${args[i]}" == "--character" ]] && character_given=1
  done
  # "--password=..." is no option the client reads, but the password stands in its command line all the same.
  for ((i = 0; i < ${#args[@]}; i++)); do
    [[ "${args[i]}" == --password=* ]] && given=1
  done
  if [[ -n "$given" ]]; then
    log "a password after \"--password\" is refused: give \"--password -\" and the password on standard input, or set VIRNAK_PASSWORD"
    return 1
  fi
  return 0
}
