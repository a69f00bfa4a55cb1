#!/bin/bash
# File-list benchmark, run by hand: rows appended to the main window's file grid under Wine in a
# virtual display (see FileListBench.cpp). Usage: run_file_list_bench.sh [rows]
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
rows="${1:-500}"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_display || exit 1
export WINEPREFIX="$REELMILL_BUILD_DIR/bench-prefix"
reelmill_init_prefix "$WINEPREFIX"
reelmill_boot_wine "$WINEPREFIX"
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/file_list_bench.exe" "$rows"
uptime
