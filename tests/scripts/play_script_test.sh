#!/usr/bin/env bash
# scripts/play against stand-ins: a copy of the checkout's scripts whose "built" client and peers are
# one small script that writes down its arguments and environment (and, as the client, the deployment
# beside it), then stays up as a peer does or ends as a client that is closed. Checks that
#   - no password and no chat-completion key stands on any command line,
#   - the passwords of local play reach no peer, and the client only its own, through VIRNAK_PASSWORD,
#   - the chat peer and the game server share one key, through their environment only,
#   - the client reads the stack's deployment from the stack's own folder, not the build's,
#   - a run removes its stack record when it ends, unless another run has written it since,
#   - the zone peer gets the words of VIRNAK_PLAY_ZONE_ARGS as arguments of their own, and nothing more without,
#   - a password after "--password", or attached to it with "=", stops the run before anything starts,
#   - the identity-service emulator gets the port of the stack's last run again,
#   - without a session bus, the private keyring's files stay in the stack's folder from run to run.
# Usage: play_script_test.sh <checkout>
set -euo pipefail
source_root="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/virnak-play-script-test.XXXXXX")"
mkdir -p "$work/tmp"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The copy of the checkout: its scripts, the local deployment's server key, and a "built" preset.
checkout="$work/checkout"
mkdir -p "$checkout/app/core" "$checkout/build/stand-in/bin/data/speech/webroot"
cp -r "$source_root/scripts" "$checkout/scripts"
cp "$source_root/app/core/deployment.local.json" "$checkout/app/core/"
cat >"$checkout/build/stand-in/bin/stand-in" <<'EOF'
#!/usr/bin/env bash
# Writes down what it got into $STAND_IN_RECORD/<name>.*, then acts as the program it stands for.
name="$(basename "$0")"
printf '%s\n' "$@" >"$STAND_IN_RECORD/$name.args"
tr '\0' '\n' </proc/$$/environ >"$STAND_IN_RECORD/$name.env"
case "$name" in
  virnak)
    folder="$(dirname "$0")"
    cp "$folder/data/deployment.json" "$STAND_IN_RECORD/deployment.json" 2>/dev/null || true
    # Another run of the same stack writes the record meanwhile: this run must leave it be.
    [[ -n "${STAND_IN_REWRITE_RECORD:-}" ]] && printf 'pid=1\n' >"$folder/../play-stack.env"
    exit 0 ;;
  zone_server) echo "[zone_server] listening on 127.0.0.1:8002" ;;
  virnak_chat_completion) echo "[chat_completion] listening on http://127.0.0.1:1" ;;
  *) echo "[$name] listening on 127.0.0.1:1" ;;
esac
exec sleep 300
EOF
chmod +x "$checkout/build/stand-in/bin/stand-in"
for name in virnak zone_server virnak_chat_completion virnak_game_server virnak_web_host; do
  ln "$checkout/build/stand-in/bin/stand-in" "$checkout/build/stand-in/bin/$name"
done
rm "$checkout/build/stand-in/bin/stand-in"
# The identity-service emulator: writes down its arguments and listens on the port it is given, or on
# one of its own choice.
mkdir -p "$checkout/testpeers/auth" "$work/npm/node_modules/firebase-tools"
cat >"$checkout/testpeers/auth/auth_emulator.js" <<'EOF'
const fs = require("fs");
fs.writeFileSync(`${process.env.STAND_IN_RECORD}/auth.args`, process.argv.slice(2).join("\n") + "\n");
const port = Number(process.argv[4] || 0) || 40000 + Math.floor(Math.random() * 20000);
console.log(`port ${port}`);
setTimeout(() => {}, 300000);
process.on("SIGTERM", () => process.exit(0));
EOF

passwords=(play-secret-1 play-secret-2 own-secret-3)
# Runs scripts/play in the copy with the passwords set and the given arguments; its exit status.
play() {
  rm -rf "$work/record"
  mkdir -p "$work/record"
  (cd "$checkout" && env STAND_IN_RECORD="$work/record" VIRNAK_PLAY_PRESET=stand-in VIRNAK_PLAY_SKIP_BUILD=1 \
    DBUS_SESSION_BUS_ADDRESS="${bus-unix:path=/nonexistent}" VIRNAK_NPM_PREFIX="$work/npm" TMPDIR="$work/tmp" \
    VIRNAK_PLAY_PASSWORD="${passwords[0]}" \
    VIRNAK_PLAY_SECOND_PASSWORD="${passwords[1]}" VIRNAK_PASSWORD="${passwords[2]}" \
    timeout 60 scripts/play "$@") >"$work/play.log" 2>&1
}
value_in() { sed -n "s/^$1=//p" "$2" | head -n 1; }
record_file() { ls "$checkout"/build/play/net-*/play-stack.env 2>/dev/null || true; }

# --- Who gets which secret, with the local player and with an account of one's own. ---------------------
check_secrets() {
  local what="$1" client_password="$2" file secret key
  for file in "$work"/record/*.args; do
    for secret in "${passwords[@]}"; do
      grep -qF -- "$secret" "$file" && fail "$what: a password on the command line of $(basename "$file" .args)"
    done
    grep -q 'local-play-' "$file" && fail "$what: the chat key on the command line of $(basename "$file" .args)"
  done
  for file in "$work"/record/*.env; do
    grep -q '^VIRNAK_PLAY_.*PASSWORD=' "$file" && fail "$what: a local play password variable reaches $(basename "$file" .env)"
    [[ "$(basename "$file")" == virnak.env ]] && continue
    for secret in "${passwords[@]}"; do
      grep -qF -- "$secret" "$file" && fail "$what: a password in the environment of $(basename "$file" .env)"
    done
  done
  [[ "$(value_in VIRNAK_PASSWORD "$work/record/virnak.env")" == "$client_password" ]] ||
    fail "$what: the client did not get its password through VIRNAK_PASSWORD"
  for secret in "${passwords[@]}"; do
    [[ "$secret" == "$client_password" ]] && continue
    grep -qF -- "$secret" "$work/record/virnak.env" && fail "$what: the client gets another password ($secret)"
  done
  key="$(value_in VIRNAK_CHAT_KEY "$work/record/virnak_chat_completion.env")"
  [[ -n "$key" ]] || fail "$what: the chat peer got no key"
  [[ "$(value_in VIRNAK_CHAT_KEY "$work/record/virnak_game_server.env")" == "$key" ]] ||
    fail "$what: the game server does not get the chat peer's key"
  for file in virnak zone_server virnak_web_host; do
    grep -q '^VIRNAK_CHAT_KEY=' "$work/record/$file.env" && fail "$what: the chat key reaches $file"
  done
  return 0
}

play || fail "scripts/play with the local player ended with $?: $(cat "$work/play.log")"
check_secrets "local player" "${passwords[0]}"
grep -qx -- '--account' "$work/record/virnak.args" && grep -qx 'player@virnak.test' "$work/record/virnak.args" ||
  fail "the client was not given the local player account: $(cat "$work/record/virnak.args")"
grep -q '"webBaseUrl": "http://127.0.0.1:8088"' "$work/record/deployment.json" ||
  fail "the client found no deployment of its stack beside it"
[[ -e "$checkout/build/stand-in/bin/data/deployment.json" ]] && fail "the stack wrote its deployment into the build"
[[ -z "$(record_file)" ]] || fail "the stack record outlived its run: $(record_file)"

play --account me@example.test || fail "scripts/play with an account of one's own ended with $?: $(cat "$work/play.log")"
check_secrets "own account" "${passwords[2]}"

# --- A busier zone: the words of VIRNAK_PLAY_ZONE_ARGS reach the zone peer, each an argument. ------------
grep -qx -- '--monsters' "$work/record/zone_server.args" && fail "the zone peer got arguments nobody asked for"
VIRNAK_PLAY_ZONE_ARGS="--monsters 99  --spread 1200" play || fail "scripts/play ended with $?: $(cat "$work/play.log")"
[[ "$(tail -n 4 "$work/record/zone_server.args" | tr '\n' ' ')" == "--monsters 99 --spread 1200 " ]] ||
  fail "the zone peer did not get the extra arguments: $(tr '\n' ' ' <"$work/record/zone_server.args")"

# --- A record another run wrote is not this run's to remove. --------------------------------------------
STAND_IN_REWRITE_RECORD=1 play || fail "scripts/play ended with $?: $(cat "$work/play.log")"
[[ -n "$(record_file)" && "$(value_in pid "$(record_file)")" == 1 ]] ||
  fail "a run removed the stack record that another run had written"
rm -f "$(record_file)"

# --- A password on the command line stops the run before any program starts. ---------------------------
for args in "--account me@example.test --password own-secret-3" "--password own-secret-3 --password -" \
  "--account me@example.test --password=own-secret-3" "--password=own-secret-3"; do
  status=0
  # shellcheck disable=SC2086
  play $args || status=$?
  [[ "$status" == 2 ]] || fail "scripts/play $args ended with $status, not 2"
  grep -q 'refused' "$work/play.log" || fail "scripts/play $args did not say why it stopped"
  [[ -z "$(ls "$work/record")" ]] || fail "scripts/play $args started $(ls "$work/record")"
done

# --- A restarted stack's identity emulator keeps its port, so a client still running reaches it. -----------
play || fail "scripts/play ended with $?: $(cat "$work/play.log")"
first_port="$(sed -n 3p "$work/record/auth.args")"
[[ "$first_port" =~ ^[0-9]+$ && "$first_port" != 0 ]] || fail "the identity emulator got no port of a last run: $first_port"
play || fail "scripts/play ended with $?: $(cat "$work/play.log")"
[[ "$(sed -n 3p "$work/record/auth.args")" == "$first_port" ]] ||
  fail "the identity emulator's port changed from $first_port to $(sed -n 3p "$work/record/auth.args")"
grep -q "\"identityEndpoint\": \"http://127.0.0.1:$first_port\"" "$work/record/deployment.json" ||
  fail "the client's deployment does not name the kept port: $(cat "$work/record/deployment.json")"

# --- Without a session bus: a private keyring whose files outlive the run, and no bus left behind. ---------
keyrings() { ls "$checkout"/build/play/net-*/keyring/keyrings/*.keyring 2>/dev/null || true; }
if command -v gnome-keyring-daemon >/dev/null && command -v dbus-daemon >/dev/null; then
  for run in first second; do
    bus="" play || fail "scripts/play without a session bus ended with $?: $(cat "$work/play.log")"
    grep -q '^DBUS_SESSION_BUS_ADDRESS=unix:path=.*/virnak-keyring\.' "$work/record/virnak.env" ||
      fail "$run run without a session bus: the client got no private keyring"
    [[ -n "$(keyrings)" ]] || fail "$run run without a session bus: no keyring kept in the stack's folder"
    # Something of the first run's in the keyring's folder, which the second must find there.
    [[ "$run" == first ]] && touch "$(dirname "$(keyrings | head -n 1)")/left-by-the-first-run"
  done
  ls "$checkout"/build/play/net-*/keyring/keyrings/left-by-the-first-run >/dev/null 2>&1 ||
    fail "the second run did not keep the first run's keyring folder"
  ls -d "$work"/tmp/virnak-keyring.* >/dev/null 2>&1 && fail "a run left its keyring's bus behind"
elif [[ "${CI:-}" == true ]]; then
  fail "dbus-daemon and gnome-keyring-daemon are missing (scripts/setup installs them)"
fi

if ((failures)); then
  echo "$failures check(s) failed; the last run's output:" >&2
  cat "$work/play.log" >&2
  exit 1
fi
echo "scripts/play: every check passed"
