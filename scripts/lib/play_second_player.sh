# scripts/play --second-player: a second client against the stack that a running scripts/play of this
# checkout started on this loopback. It runs that run's program (so the same deployment.json), with a
# data folder of its own in the stack's folder and a private keyring kept there too, so that its session,
# settings and downloads stay apart from the first client's and its settings last from run to run. Needs play_stack.sh (with keep_passwords_private done),
# $root, $here and log.
play_second_player() {
  if ! stack_running; then
    [[ -f "$play_state_file" ]] && log "the local stack recorded in $play_state_file no longer runs"
    log "no local stack is running: start scripts/play in another terminal first, then scripts/play --second-player"
    return 1
  fi
  local program deployment
  program="$(stack_value program)" deployment="$(stack_value deployment)" auth_port="$(stack_value auth_port)"
  if [[ ! -x "$program" ]]; then
    log "the running stack's client program is missing ($program)"
    return 1
  fi
  log "a second client against the running stack: game server on 127.0.0.1:$(stack_value game_port)," \
      "settings from $deployment"

  # Its own data, settings and diagnostics log.
  local home="$play_stack_dir/second-player"
  mkdir -p "$home/data" "$home/state" "$home/config" "$home/cache"
  export XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config" \
         XDG_CACHE_HOME="$home/cache"
  log "its data folder: $home"

  # Its own keyring: its session never replaces the first client's.
  # shellcheck source=services.d/20-keyring.sh
  source "$here/lib/services.d/20-keyring.sh"
  if ! start_keyring "$home/keyring" >/dev/null; then
    log "no private keyring for the second client (dbus-daemon and gnome-keyring come with scripts/setup)"
    return 1
  fi
  trap stop_keyring EXIT
  trap 'exit 130' INT TERM
  export DBUS_SESSION_BUS_ADDRESS="$VIRNAK_TEST_KEYRING_BUS"

  read_account_args "$@" || return 2
  if [[ -n "$account" ]]; then
    if [[ "$password" == "-" ]]; then
      own_password=""
    elif [[ -n "$own_password" ]]; then
      ensure_account "$account" "$own_password" >/dev/null
    fi
    run_client "$own_password" "$program" "$@"
    return $?
  fi
  local second_character character=()
  second_character="$(stack_value second_character)"
  [[ -z "$character_given" && -n "$second_character" ]] && character=(--character "$second_character")
  log "the client signs in with the second local player account"
  run_client "$play_second_password" "$program" "$@" "${character[@]}" --account "$(stack_value second_account)"
}
