#!/bin/bash
# Start-up benchmark, run by hand: time from starting Reelmill.exe (with the shipped profiles) to a
# visible main window that answers a message, median of several runs, next to a bare dialog
# program of the MFC layer started the same way. Usage: run_startup_benchmark.sh [runs]
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
runs="${1:-9}"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
folder=$(mktemp -d)
trap 'reelmill_stop_wine; reelmill_stop_display; rm -rf "$folder"' EXIT
cp -r "$REELMILL_BUILD_DIR/bin/." "$folder/"
cp "$REELMILL_BUILD_DIR/tests-bin/BareDialog.exe" "$folder/"
reelmill_start_display || exit 1
reelmill_start_wine
to_windows_path() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
bench="$REELMILL_BUILD_DIR/tests-bin/startup_bench.exe"
echo "Reelmill.exe:"
"$WINE64" "$bench" "$(to_windows_path "$folder/Reelmill.exe")" "Reelmill" "$runs"
echo "BareDialog.exe:"
"$WINE64" "$bench" "$(to_windows_path "$folder/BareDialog.exe")" "Bare Dialog" "$runs"
