#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine in test lanes: each lane is a
# virtual display, a Wine prefix and a wineserver of its own, and ctest gives every test a lane of
# its own, so no two tests ever share a desktop, a cursor or an activation. No test is retried.
# Exit status: non-zero on any failure. The last lines are the lanes used, ctest's summary and, when
# a check failed, a line for each of the first failed checks (where, and what it expected), so that
# a report that keeps only the end of the output still tells which check failed.
# Arguments go to ctest (for example `scripts/test.sh -R Settings`). REELMILL_TEST_LANES sets the
# number of lanes (default: two per processor core).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" || exit 1
# shellcheck source=common.sh
source "$here/common.sh"
reelmill_build || exit 1

lanes="${REELMILL_TEST_LANES:-$(( $(nproc) * 2 ))}"
trap 'reelmill_stop_lanes; reelmill_stop_display' EXIT
started=$(date +%s)
reelmill_start_lanes "$lanes" || { echo "could not start the test lanes" >&2; exit 1; }
echo "started $lanes test lanes in $(( $(date +%s) - started )) s"
# Tests that ctest runs outside a lane (the listing of GoogleTest cases) use lane 0's display.
DISPLAY="$(sed -n 's/^DISPLAY=//p' "$REELMILL_LANES_DIR/0/env")"
WINEPREFIX="$REELMILL_LANES_DIR/0/prefix"
export DISPLAY WINEPREFIX
# Test processes keep Wine's error channel (see wine-exec).
export WINEDEBUG=-all,err+all

ctest --test-dir "$REELMILL_BUILD_DIR" -j "$lanes" --resource-spec-file "$REELMILL_LANES_DIR/resources.json" \
  --timeout 600 --output-on-failure "$@" > "$REELMILL_BUILD_DIR/ctest.log" 2>&1
status=$?
# Failures first, then the lanes and the summary as the last lines.
grep -v -E '^ *(Start|[0-9]+/[0-9]+ Test) ' "$REELMILL_BUILD_DIR/ctest.log" | grep -v -E 'Passed +[0-9.]+ sec$' |
  sed '/^$/N;/^\n$/D' > "$REELMILL_BUILD_DIR/ctest-summary.log"
summary_start=$(grep -n -E '^[0-9]+% tests passed' "$REELMILL_BUILD_DIR/ctest-summary.log" | tail -1 | cut -d: -f1)
if [ -n "$summary_start" ]; then
  head -n $((summary_start - 1)) "$REELMILL_BUILD_DIR/ctest-summary.log"
  reelmill_lane_summary
  tail -n +"$summary_start" "$REELMILL_BUILD_DIR/ctest-summary.log"
else
  cat "$REELMILL_BUILD_DIR/ctest-summary.log"
  reelmill_lane_summary
fi
if [ "$status" -ne 0 ]; then
  # GoogleTest writes "<file>:<line>: Failure" and then what the check expected, on one or more lines;
  # five of them hold both sides of a comparison, what was expected and what came.
  awk -v root="$(cd "$here/.." && pwd)/" '
    function flush() { if (where != "") { print "failed check: " where ": " substr(what, 1, 480); shown++ } where = "" }
    shown >= 8 { exit }
    /:[0-9]+: Failure$/ { flush(); where = $0; sub(/: Failure$/, "", where); sub(root, "", where); what = ""; taken = 0; next }
    where != "" && taken < 5 && $0 != "" { what = what (taken ? " | " : "") $0; taken++; next }
    where != "" { flush() }
    END { flush() }' "$REELMILL_BUILD_DIR/ctest.log"
fi
exit $status
