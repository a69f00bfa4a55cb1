#!/bin/bash
# Close benchmark, run by hand: Reelmill.exe brought into each idle state (untouched, after a
# preview, after the movie editor, after a finished and a stopped job, after a DVD job and after
# a DVD job with a burn), then WM_CLOSE posted from outside; prints the time to the end of its
# process and the companion processes still alive 1 s later, per round, per state and overall.
# Usage: run_close_benchmark.sh [rounds] [state...]
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
# A prefix set like the test lanes' (see run_convert_benchmark.sh): Xvfb runs no window manager,
# and Wine would wait two seconds for one whenever the program hides a top-level window.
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
rounds="${1:-3}"
shift
uptime
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/close_bench.exe" "$rounds" "$@"
uptime
