#!/usr/bin/env bash
# Installs what is missing, builds, and starts Reelmill.exe under Wine from build/run, a copy of
# the program folder build/bin that keeps what the program writes beside itself (settings, log,
# temporary files) between runs, so build/bin stays as the build made it for the tests.
# With a display ($DISPLAY) the program runs there until you close it. Without one, it runs in a
# virtual display: once the main window shows, the screen is saved to build/screenshot.png
# (or the file given as the first argument) and the program is closed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" || exit 1
# shellcheck source=common.sh
source "$here/common.sh"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
case "$WINEDLLOVERRIDES" in
  *mshtml=*) echo "Wine Gecko ($(reelmill_gecko_name)) is not installed: help pages stay blank (README.md, Help pages)" >&2 ;;
esac
run_folder="$REELMILL_BUILD_DIR/run"
mkdir -p "$run_folder"
# Newer built files replace older copies; files the program created stay.
cp -ru "$REELMILL_BUILD_DIR/bin/." "$run_folder/"
program="$run_folder/Reelmill.exe"

if [ -n "${DISPLAY:-}" ]; then
  reelmill_start_wine
  "$WINE64" "$program"
  exit $?
fi

to_windows_path() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
shot="${1:-$REELMILL_BUILD_DIR/screenshot.png}"
reelmill_start_display || exit 1
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_wine
flags="$REELMILL_BUILD_DIR/run-flags"
rm -rf "$flags"; mkdir -p "$flags"
# WindowControl starts the program, reports when its main window shows, waits for the
# screenshot and closes the program the way a user does.
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/WindowControl.exe" showcase "$(to_windows_path "$program")" \
  "$(to_windows_path "$flags")" &
control=$!
for _ in $(seq 1 600); do
  [ -e "$flags/shown" ] && break
  kill -0 "$control" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$flags/shown" ]; then
  echo "the main window did not show" >&2
  exit 1
fi
sleep 1
import -window root "$shot"
touch "$flags/shot"
wait "$control"
status=$?
echo "screenshot saved to $shot"
exit $status
