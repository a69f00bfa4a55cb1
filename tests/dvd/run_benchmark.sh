#!/usr/bin/env bash
# Authoring speed next to a plain copy of the same bytes: a ~1 GB PAL DVD stream is made once
# with ffmpeg and cached outside the repository, then DvdAuthorBenchmark runs under Wine.
# Usage: tests/dvd/run_benchmark.sh [rounds]   (REELMILL_BUILD_DIR selects the build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/common.sh
source "$here/../../scripts/common.sh"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/reelmill"
stream="$cache/dvd-bench-pal-1g.mpg"
mkdir -p "$cache"
if [ ! -f "$stream" ]; then
  echo "making $stream (once)"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=720x576:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 1150 -target pal-dvd -b:v 8000k \
    -maxrate 9000k -bufsize 1835k "$stream.tmp.mpg"
  mv "$stream.tmp.mpg" "$stream"
fi
[ -f "$REELMILL_BUILD_DIR/CMakeCache.txt" ] || cmake -S "$REELMILL_ROOT" -B "$REELMILL_BUILD_DIR" -G Ninja >/dev/null
cmake --build "$REELMILL_BUILD_DIR" --target DvdAuthorBenchmark >/dev/null
reelmill_start_display
trap 'reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_wine
work="$(mktemp -d "$cache/bench-XXXXXX")"
"$REELMILL_BUILD_DIR/wine-exec" "$REELMILL_BUILD_DIR/tests-bin/DvdAuthorBenchmark.exe" "Z:$stream" "Z:$work" "${1:-3}"
rm -rf "$work"
