# A private D-Bus session bus with an unlocked keyring (gnome-keyring's Secret Service) for the
# secure-storage tests; they read its address from VIRNAK_TEST_KEYRING_BUS. Nothing of it lives
# in the user's home: bus socket and keyring files are in a temporary folder removed at the end.
# With a folder as argument (scripts/play), the keyring's files are kept there instead, from one run
# to the next; only the bus socket and the daemon's runtime folder are temporary.
start_keyring() {
  local kept="${1:-}"
  _virnak_keyring_dir="$(mktemp -d "${TMPDIR:-/tmp}/virnak-keyring.XXXXXX")"
  mkdir -p "$_virnak_keyring_dir/data" "$_virnak_keyring_dir/run"
  chmod 700 "$_virnak_keyring_dir/run"
  local data="$_virnak_keyring_dir/data"
  if [[ -n "$kept" ]]; then
    mkdir -p "$kept"
    chmod 700 "$kept"
    data="$kept"
  fi
  local bus="unix:path=$_virnak_keyring_dir/bus" info
  info="$(dbus-daemon --session --address="$bus" --fork --print-address=1 --print-pid=1)" || {
    echo "[services] no D-Bus session for the keyring" >&2; return 1; }
  _virnak_keyring_bus_pid="$(sed -n 2p <<<"$info")"
  # The keyring is created, or a kept one unlocked, with a fixed password read from standard input.
  printf 'virnak-test' | env DBUS_SESSION_BUS_ADDRESS="$bus" XDG_DATA_HOME="$data" \
    XDG_RUNTIME_DIR="$_virnak_keyring_dir/run" HOME="$_virnak_keyring_dir" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  _virnak_keyring_pid=$!
  local i
  for i in $(seq 1 50); do
    env DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
      | grep -q 'boolean true' && break
    sleep 0.1
  done
  export VIRNAK_TEST_KEYRING_BUS="$bus"
  echo "[services] keyring on a private session bus"
}

stop_keyring() {
  [[ -n "${_virnak_keyring_pid:-}" ]] && kill "$_virnak_keyring_pid" 2>/dev/null
  [[ -n "${_virnak_keyring_bus_pid:-}" ]] && kill "$_virnak_keyring_bus_pid" 2>/dev/null
  [[ -n "${_virnak_keyring_dir:-}" ]] && rm -rf "$_virnak_keyring_dir"
  unset VIRNAK_TEST_KEYRING_BUS _virnak_keyring_pid _virnak_keyring_bus_pid _virnak_keyring_dir
}
