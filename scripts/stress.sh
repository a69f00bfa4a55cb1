#!/usr/bin/env bash
# The flake hunt: runs chosen tests many times, in more test lanes than processor cores and beside
# a processor load of its own, and prints every failing case with its count and its first failure.
# A test is shown sound under it before it lands.
#
#   scripts/stress.sh [-n RUNS] [-l LANES_PER_CORE] [--no-load] [--seed N] [ctest selection...]
#
# RUNS (default 10) is how many times the whole selection runs; LANES_PER_CORE (default 3) sets the
# lanes; the selection is ctest's (for example `-R 'ToolTipWindow|DefaultHandlers'`, default every
# test). Each process shuffles its cases (GTEST_SHUFFLE) with a seed printed per run. The load is
# one busy loop per core at the lowest priority. Failure outputs are kept in build/stress/, and what
# this prints in build/stress.log.
# Exit status: 0 when nothing failed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs=10
lanes_per_core=3
load=1
seed_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -l) lanes_per_core="$2"; shift 2 ;;
    --no-load) load=0; shift ;;
    --seed) seed_args=(--seed "$2"); shift 2 ;;
    *) break ;;
  esac
done

"$here/setup.sh" || exit 1
# shellcheck source=common.sh
source "$here/common.sh"
reelmill_build || exit 1

lanes=$(( $(nproc) * lanes_per_core ))
load_pids=()
stop_all() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  reelmill_stop_lanes
  reelmill_stop_display
}
trap stop_all EXIT
reelmill_start_lanes "$lanes" || { echo "could not start the test lanes" >&2; exit 1; }
DISPLAY="$(sed -n 's/^DISPLAY=//p' "$REELMILL_LANES_DIR/0/env")"
WINEPREFIX="$REELMILL_LANES_DIR/0/prefix"
export DISPLAY WINEPREFIX
export WINEDEBUG="${REELMILL_STRESS_WINEDEBUG:--all,err+all}"
if [ "$load" -eq 1 ]; then
  for _ in $(seq 1 "$(nproc)"); do
    nice -n 19 bash -c 'while :; do :; done' &
    load_pids+=($!)
  done
fi
echo "stress: $(nproc) cores, $lanes lanes, load $([ "$load" -eq 1 ] && echo on || echo off)"
report_dir="$REELMILL_BUILD_DIR/stress"
rm -rf "$report_dir"
python3 "$here/stress.py" --build-dir "$REELMILL_BUILD_DIR" --lanes "$lanes" --runs "$runs" \
  --report-dir "$report_dir" "${seed_args[@]}" -- "$@" 2>&1 | tee "$REELMILL_BUILD_DIR/stress.log"
exit "${PIPESTATUS[0]}"
