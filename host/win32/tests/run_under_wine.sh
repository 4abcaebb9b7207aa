#!/usr/bin/env bash
# Cross-builds the Windows program with its test engine and tests (preset "win32"), then runs the
# tests under Wine on the test display. Arguments: source folder, win32 build folder, and the
# program icon of the main build (used when it exists). VIRNAK_WIN32_NO_BUILD=1 runs what is built.
set -euo pipefail
source_dir="$1"
build_dir="$2"
icon="${3:-}"

if [[ -z "${VIRNAK_TEST_DISPLAY:-}" ]]; then
  echo "VIRNAK_TEST_DISPLAY is not set: the Windows program's tests need a display"
  exit 77
fi
for tool in x86_64-w64-mingw32-g++ wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

mkdir -p "$build_dir"
# One build and one Wine prefix per build folder, however many runs start at once.
exec 9>"$build_dir/.win32-test.lock"
flock 9

if [[ "${VIRNAK_WIN32_NO_BUILD:-}" != 1 ]]; then
  log="$build_dir/win32-build.log"
  if ! { (cd "$source_dir" && cmake --preset win32 -DVIRNAK_PROGRAM_ICON="$icon") &&
         cmake --build "$build_dir" --parallel "${VIRNAK_WIN32_JOBS:-2}"; } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "the Windows build failed (log: $log)" >&2
    exit 1
  fi
fi

export WINEPREFIX="$build_dir/wine"
export WINEDEBUG=-all
export DISPLAY="$VIRNAK_TEST_DISPLAY"
# Set up once per build folder; no runtimes of other languages are wanted.
if [[ ! -f "$WINEPREFIX/.virnak-ready" ]]; then
  rm -rf "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  # The test display has no window manager: windows are not to wait for one when shown.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver --wait
  touch "$WINEPREFIX/.virnak-ready"
fi

# The tests read the title-bar attributes from the window-manager stand-in beside them.
status=0
WINEDLLOVERRIDES="dwmapi=n,b" wine "$build_dir/test_bin/win32_host_tests.exe" "${@:4}" || status=$?
wineserver --wait
exit "$status"
