# Starting and stopping what the tests need around a ctest run. Sourced by scripts/test.
# Each service registers a start and stop function in scripts/lib/services.d/*.sh;
# start_test_services runs every start_* in file order and stop_test_services undoes them.

_virnak_services_dir="$(dirname "${BASH_SOURCE[0]}")/services.d"
_virnak_started=()

start_test_services() {
  local f name
  for f in "$_virnak_services_dir"/*.sh; do
    [[ -e "$f" ]] || continue
    # shellcheck disable=SC1090
    source "$f"
    name="$(basename "$f" .sh)"; name="${name#*-}"
    "start_$name"
    _virnak_started+=("$name")
  done
}

stop_test_services() {
  local i
  for ((i=${#_virnak_started[@]}-1; i>=0; i--)); do
    "stop_${_virnak_started[$i]}" || true
  done
  _virnak_started=()
}
