#!/bin/bash
# Conversion benchmark, run by hand: eight generated clips of 60 s converted by Reelmill.exe with
# MultiTask 4, next to the same encoder commands run directly four at a time (convert_bench.exe
# does both and prints the two wall times and their ratio). Usage: run_convert_benchmark.sh
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_display || exit 1
reelmill_start_wine
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/convert_bench.exe"
