#!/usr/bin/env bash
# Authoring speed against the operating system's own copy (cp) of the same bytes on the same
# disk. A ~1 GB PAL DVD stream is made once with ffmpeg and cached outside the repository.
# Each round times, in alternating order, `cp` and an authoring run (DvdAuthorBenchmark under
# Wine, timed inside the process so Wine's start-up is not counted), once with their output made
# durable (`sync` of the written files counted in) and once without; the report gives the
# median times and the median of the per-round ratios, and the processor time each took (on a
# machine whose cores are all busy, the wall-clock ratio tends towards that of processor time).
# Usage: tests/dvd/run_benchmark.sh [rounds]   (REELMILL_BUILD_DIR selects the build;
# REELMILL_DVD_EARLY_FLUSH_MIB sets the engine's early-flush step, 0 turns early flushes off)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/common.sh
source "$here/../../scripts/common.sh"
rounds=${1:-7}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/reelmill"
stream="$cache/dvd-bench-pal-1g.mpg"
mkdir -p "$cache"
if [ ! -f "$stream" ]; then
  echo "making $stream (once)"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=720x576:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 1150 -target pal-dvd -aspect 4:3 -b:v 8000k \
    -maxrate 9000k -bufsize 1835k "$stream.tmp.mpg"
  mv "$stream.tmp.mpg" "$stream"
fi
[ -f "$REELMILL_BUILD_DIR/CMakeCache.txt" ] || cmake -S "$REELMILL_ROOT" -B "$REELMILL_BUILD_DIR" -G Ninja >/dev/null
cmake --build "$REELMILL_BUILD_DIR" --target DvdAuthorBenchmark >/dev/null
reelmill_start_display
work="$(mktemp -d "$cache/bench-XXXXXX")"
trap 'rm -rf "$work"; reelmill_stop_wine; reelmill_stop_display' EXIT
reelmill_start_wine
exe="$REELMILL_BUILD_DIR/tests-bin/DvdAuthorBenchmark.exe"
flush_step=()
[ -n "${REELMILL_DVD_EARLY_FLUSH_MIB:-}" ] && flush_step=("$REELMILL_DVD_EARLY_FLUSH_MIB")

now() { date +%s.%N; }
# Every timed run starts from the same state of the page cache: a scratch copy written with
# plain write() calls and removed, then everything synced. (On the virtual machine this was first
# measured on, any writer, dd included, ran three to ten times slower right after the removal of
# a file that cp had made than after one made with write(); without this the order of the two
# runs decided the ratio.)
settle() {
  dd if="$stream" of="$work/scratch.bin" bs=1M status=none
  rm -f "$work/scratch.bin"
  sync
}
# Seconds of `cp`, with the copy fsynced when $1 is "synced"; its processor time goes to
# $work/copy-cpu.$1.
time_copy() {
  local start end
  rm -f "$work/copy.bin"
  settle
  start=$(now)
  /usr/bin/time -f '%U %S' -o "$work/cpu" cp "$stream" "$work/copy.bin"
  [ "$1" = synced ] && sync "$work/copy.bin"
  end=$(now)
  rm -f "$work/copy.bin"
  awk '{ printf "%.4f\n", $1 + $2 }' "$work/cpu" >> "$work/copy-cpu.$1"
  echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }'
}
# Seconds of an authoring run (its own timing), plus the fsync of its files when $1 is "synced";
# the pass times go to $work/passes.
time_author() {
  local line start end
  rm -rf "$work/dvd"
  settle
  line=$("$REELMILL_BUILD_DIR/wine-exec" "$exe" "Z:$stream" "Z:$work/dvd" "${flush_step[@]}" | tr -d '\r')
  start=$(now)
  [ "$1" = synced ] && sync "$work/dvd/VIDEO_TS/"*
  end=$(now)
  rm -rf "$work/dvd"
  echo "$line" >> "$work/passes.$1"
  echo "$line $start $end" | awk '{ printf "%.4f", $1 + $6 - $5 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mib=$(( $(stat -c %s "$stream") / 1048576 ))
echo "stream: $mib MiB, $rounds rounds"
for mode in synced unsynced; do
  : > "$work/copy.$mode"; : > "$work/author.$mode"; : > "$work/ratio.$mode"; : > "$work/passes.$mode"
  : > "$work/copy-cpu.$mode"
done
for round in $(seq 1 "$rounds"); do
  for mode in synced unsynced; do
    if [ $((round % 2)) -eq 1 ]; then
      c=$(time_copy $mode); a=$(time_author $mode)
    else
      a=$(time_author $mode); c=$(time_copy $mode)
    fi
    echo "$c" >> "$work/copy.$mode"
    echo "$a" >> "$work/author.$mode"
    echo "$a $c" | awk '{ printf "%.4f\n", $1 / $2 }' >> "$work/ratio.$mode"
    printf 'round %d %-8s copy %6.2f s  authoring %6.2f s  ratio %.2f\n' "$round" "$mode" "$c" "$a" \
      "$(tail -1 "$work/ratio.$mode")"
  done
done
for mode in synced unsynced; do
  c=$(median < "$work/copy.$mode"); a=$(median < "$work/author.$mode"); r=$(median < "$work/ratio.$mode")
  first=$(awk '{ print $2 }' "$work/passes.$mode" | median); nav=$(awk '{ print $3 }' "$work/passes.$mode" | median)
  ratios=$(sort -g "$work/ratio.$mode" | tr '\n' ' ')
  copy_cpu=$(median < "$work/copy-cpu.$mode"); author_cpu=$(awk '{ print $4 }' "$work/passes.$mode" | median)
  echo "$mode: copy $c s ($(awk -v m="$mib" -v t="$c" 'BEGIN { printf "%.0f", m / t }') MiB/s), authoring $a s" \
       "($(awk -v m="$mib" -v t="$a" 'BEGIN { printf "%.0f", m / t }') MiB/s; first pass $first s, navigation packs $nav s);" \
       "median ratio $r (ratios: $ratios); processor time: copy $copy_cpu s, authoring $author_cpu s"
done
