#!/bin/bash
# Conversion benchmark, run by hand: eight generated clips of 60 s converted by Reelmill.exe with
# MultiTask 4, next to the same encoder commands run directly four at a time (convert_bench.exe
# does both, in alternating order over the rounds, and prints the wall times and their ratios).
# Usage: run_convert_benchmark.sh [rounds]
# REELMILL_CONVERT_BENCH_LOG=<path prefix> keeps each round's program log as <prefix><round>.txt
# (its lines carry their times).
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
# A prefix of its own, set like the test lanes': Xvfb runs no window manager, and Wine's X11
# driver would otherwise wait two seconds for the manager whenever the program hides a top-level
# window (the busy window at Start does), holding the main window's thread and with it every
# encoder process's first report.
export WINEPREFIX="$REELMILL_BUILD_DIR/bench-wineprefix"
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_display || exit 1
if [ ! -f "$WINEPREFIX/.reelmill-bench-settings" ]; then
  reelmill_init_prefix "$WINEPREFIX"
  settings="$REELMILL_BUILD_DIR/bench-settings.reg"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n' > "$settings"
  "$WINE64" regedit "$settings" >/dev/null 2>&1 || true
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  touch "$WINEPREFIX/.reelmill-bench-settings"
fi
reelmill_start_wine
if [ -n "${REELMILL_CONVERT_BENCH_LOG:-}" ]; then
  prefix="$(realpath -m "$REELMILL_CONVERT_BENCH_LOG")"
  export REELMILL_CONVERT_BENCH_LOG="Z:${prefix//\//\\}"
fi
uptime
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/convert_bench.exe" "${1:-1}"
uptime
