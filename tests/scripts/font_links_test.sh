#!/usr/bin/env bash
# The scripts' prefixes link a face holding Chinese, Japanese and Greek behind every face the
# program draws with: the test lane's own prefix (copied from the lanes' base prefix), and a prefix
# made before the links (the lane's prefix without them), which gets them at its next set-up and is
# left as it is by the set-up after that. Runs on its test lane's display.
# Usage: font_links_test.sh <scripts/common.sh> <build folder>
set -u
common="$1"
build="$2"
lane_id="${CTEST_RESOURCE_GROUP_0_LANE#id:}"
lane_id="${lane_id%%,*}"
lane_env="$build/lanes/$lane_id/env"
[ -f "$lane_env" ] || { echo "no test lane (run the tests through scripts/test.sh)"; exit 2; }
# shellcheck source=/dev/null
REELMILL_BUILD_DIR="$build" source "$common"
DISPLAY="$(sed -n 's/^DISPLAY=//p' "$lane_env")"
lane_prefix="$(sed -n 's/^WINEPREFIX=//p' "$lane_env")"
export DISPLAY
work=$(mktemp -d "$build/lanes/$lane_id/font-links.XXXXXX")
old="$work/prefix"
trap 'reelmill_end_stale_server "$old"; rm -rf "$work"' EXIT
failures=0
check() {
  if "${@:2}"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}
not() { ! "$@"; }

check "the lane's prefix links the font behind every face of the program" reelmill_fonts_linked "$lane_prefix"

reelmill_copy_prefix "$lane_prefix" "$old"
sed -i '/=str(7):"wqy-microhei\.ttc,WenQuanYi Micro Hei\\0"$/d' "$old/system.reg"
check "the prefix made before the links has none" not reelmill_fonts_linked "$old"
reelmill_init_prefix "$old"
check "its next set-up links the font behind every face of the program" reelmill_fonts_linked "$old"
for face in "${REELMILL_LINKED_FACES[@]}"; do
  check "the link of $face names the font and nothing else" \
    grep -qxF "\"$face\"=str(7):\"wqy-microhei.ttc,WenQuanYi Micro Hei\\0\"" "$old/system.reg"
done

cp "$old/system.reg" "$work/linked.reg"
rm -f "$work/font-links.reg"
reelmill_init_prefix "$old"
check "the set-up after that leaves the registry as it was" cmp -s "$old/system.reg" "$work/linked.reg"
check "and writes no links again" not test -e "$work/font-links.reg"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
