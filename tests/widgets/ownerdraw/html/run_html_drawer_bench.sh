#!/bin/bash
# HTML drawer benchmark, run by hand: every case at two sizes, each in a process of its own, under
# Wine in a virtual display (see HtmlDrawerBench.cpp).
# Usage: run_html_drawer_bench.sh ["<case> <size>" ...]   (default: every case at both sizes)
here="$(cd "$(dirname "$0")/../../../../scripts" && pwd)"
source "$here/common.sh"
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_display || exit 1
export WINEPREFIX="$REELMILL_BUILD_DIR/bench-prefix"
reelmill_init_prefix "$WINEPREFIX"
reelmill_boot_wine "$WINEPREFIX"
bench="$REELMILL_BUILD_DIR/tests-bin/html_drawer_bench.exe"
runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=("noise 7" "noise 14" "wrap 131072" "wrap 262144" "table 2000" "table 4000"
                               "bold 524288" "bold 1048576")
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086
  "$WINE64" "$bench" $run
done
uptime
