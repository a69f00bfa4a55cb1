#!/bin/bash
# Profile-loading benchmark, run by hand: the 98 shipped profiles read and parsed under Wine in a
# virtual display (see the profiles_bench program). Usage: run_profiles_bench.sh
here="$(cd "$(dirname "$0")/../../scripts" && pwd)"
source "$here/common.sh"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_display || exit 1
export WINEPREFIX="$REELMILL_BUILD_DIR/bench-prefix"
reelmill_init_prefix "$WINEPREFIX"
reelmill_boot_wine "$WINEPREFIX"
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/profiles_bench.exe"
