#!/usr/bin/env bash
# The flake hunt: runs chosen tests many times, in more test lanes than processor cores and beside
# a processor load of its own, and prints every failing case with its count and its first failure.
# A test is shown sound under it before it lands.
#
#   scripts/stress.sh [-n RUNS] [-l LANES_PER_CORE] [-c CORES] [--no-load] [--seed N] [ctest selection...]
#
# RUNS (default 10) is how many times the whole selection runs; LANES_PER_CORE (default 3) sets the
# lanes; CORES (default: every core this script may use) is how many of those cores the run keeps
# to: the lanes' displays and wineservers, the tests and the load are held on them (taskset) once
# the build is done, so that a run on 2 cores is a run on a 2-core machine. The selection is
# ctest's (for example `-R 'ToolTipWindow|DefaultHandlers'`, default every test). Each process
# shuffles its cases (GTEST_SHUFFLE) with a seed printed per run.
# The load makes the run a slower machine: one busy loop per core kept, each held on its core, at
# the tests' own priority, so that it takes about half of each core from them (a load at the
# lowest priority takes almost nothing from a normal process); see stress-load.sh. Each loop ends
# when this script ends, by the trap or, should the script be killed outright, by seeing it gone
# within a fraction of a second. `taskset -c 0,1 scripts/stress.sh ...` picks which cores.
# Failure outputs are kept in build/stress/, and what this prints in build/stress.log.
# Exit status: 0 when nothing failed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs=10
lanes_per_core=3
cores=0
load=1
seed_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -l) lanes_per_core="$2"; shift 2 ;;
    -c) cores="$2"; shift 2 ;;
    --no-load) load=0; shift ;;
    --seed) seed_args=(--seed "$2"); shift 2 ;;
    *) break ;;
  esac
done

"$here/setup.sh" || exit 1
# shellcheck source=common.sh
source "$here/common.sh"
reelmill_build || exit 1

# The cores this script may use, and the first CORES of them kept for the run.
usable=($(python3 -c 'import os; print(" ".join(str(c) for c in sorted(os.sched_getaffinity(0))))')) || exit 1
if ! [[ "$cores" =~ ^[0-9]+$ ]] || [ "$cores" -gt "${#usable[@]}" ]; then
  echo "stress: -c takes a number of cores from 1 to ${#usable[@]}" >&2
  exit 2
fi
[ "$cores" -eq 0 ] && cores=${#usable[@]}
kept=("${usable[@]:0:$cores}")
kept_list="$(IFS=,; echo "${kept[*]}")"
# Everything started from here on (lanes, tests, load) inherits the affinity.
taskset -pc "$kept_list" $$ >/dev/null || { echo "stress: cannot keep the run to cores $kept_list" >&2; exit 1; }
lanes=$(( cores * lanes_per_core ))

# shellcheck source=stress-load.sh
source "$here/stress-load.sh"
stop_all() {
  stress_load_stop
  reelmill_stop_lanes
  reelmill_stop_display
}
trap stop_all EXIT
# A signal ends the script through its EXIT trap (bash runs it on exit, not on a fatal signal).
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
reelmill_start_lanes "$lanes" || { echo "could not start the test lanes" >&2; exit 1; }
DISPLAY="$(sed -n 's/^DISPLAY=//p' "$REELMILL_LANES_DIR/0/env")"
WINEPREFIX="$REELMILL_LANES_DIR/0/prefix"
export DISPLAY WINEPREFIX
export WINEDEBUG="${REELMILL_STRESS_WINEDEBUG:--all,err+all}"
[ "$load" -eq 1 ] && stress_load_start "${kept[@]}"
echo "stress: cores $kept_list, $lanes lanes, load $([ "$load" -eq 1 ] && echo "on (one busy loop per core, normal priority)" || echo off)"
report_dir="$REELMILL_BUILD_DIR/stress"
rm -rf "$report_dir"
python3 "$here/stress.py" --build-dir "$REELMILL_BUILD_DIR" --lanes "$lanes" --runs "$runs" \
  --report-dir "$report_dir" "${seed_args[@]}" -- "$@" 2>&1 | tee "$REELMILL_BUILD_DIR/stress.log"
exit "${PIPESTATUS[0]}"
