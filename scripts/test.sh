#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine in a virtual display.
# Exit status: non-zero on any failure. The last line is ctest's summary.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" || exit 1
# shellcheck source=common.sh
source "$here/common.sh"
reelmill_build || exit 1

reelmill_start_display || exit 1
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_wine

jobs=$(( $(nproc) * 2 ))
ctest --test-dir "$REELMILL_BUILD_DIR" -j "$jobs" --timeout 600 --repeat until-pass:2 --output-on-failure "$@" > "$REELMILL_BUILD_DIR/ctest.log" 2>&1
status=$?
# Failures first, then the summary as the last lines.
grep -v -E '^ *(Start|[0-9]+/[0-9]+ Test) ' "$REELMILL_BUILD_DIR/ctest.log" | grep -v -E 'Passed +[0-9.]+ sec$' | sed '/^$/N;/^\n$/D'
exit $status
