#!/bin/bash
# Start-up benchmark, run by hand: time from starting Reelmill.exe (with the shipped profiles) to a
# visible main window that answers a message, next to a bare dialog program of the MFC layer
# started the same way; the rounds alternate which program starts first. Then a few more starts
# of Reelmill.exe with the start-up trace on give the table of where its time goes (the median
# of each step's own time over those starts). Last, the main window's template alone
# (TemplateDialog.exe: the same controls made and painted, none of the program's work) against the
# bare dialog, in the same alternating rounds: the part of the ratio the window's controls take
# under Wine whatever the program does. Usage: run_startup_benchmark.sh [rounds] [traced]
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
runs="${1:-9}"
traced="${2:-5}"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
folder=$(mktemp -d)
trap 'reelmill_stop_wine; reelmill_stop_display; rm -rf "$folder"' EXIT
cp -r "$REELMILL_BUILD_DIR/bin/." "$folder/"
cp "$REELMILL_BUILD_DIR/tests-bin/BareDialog.exe" "$REELMILL_BUILD_DIR/tests-bin/TemplateDialog.exe" "$folder/"
reelmill_start_display || exit 1
reelmill_start_wine
to_windows_path() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
bench="$REELMILL_BUILD_DIR/tests-bin/startup_bench.exe"
uptime
"$WINE64" "$bench" "$runs" "$(to_windows_path "$folder/Reelmill.exe")" "Reelmill" \
  "$(to_windows_path "$folder/BareDialog.exe")" "Bare Dialog"
uptime
if [ "$traced" -gt 0 ]; then
  rm -f "$folder/Log/VQLog.txt"
  REELMILL_STARTUP_TRACE=1 "$WINE64" "$bench" "$traced" "$(to_windows_path "$folder/Reelmill.exe")" "Reelmill" \
    > /dev/null
  echo "start-up trace, median of $traced starts (ms):"
  awk -f "$(dirname "$0")/startup_trace_table.awk" "$folder/Log/VQLog.txt"
fi
echo "the main window's template alone, against the bare dialog:"
"$WINE64" "$bench" "$runs" "$(to_windows_path "$folder/TemplateDialog.exe")" "Main Window Template" \
  "$(to_windows_path "$folder/BareDialog.exe")" "Bare Dialog" | tail -3
