#!/bin/bash
# Adding benchmark, run by hand: N small clips (default 500) dropped on Reelmill.exe, next to the
# same probes run directly (the encoder stand-in's ffprobe command in a shell loop). The clips are
# split into rounds (REELMILL_ADD_BENCH_ROUNDS, default 5), each probed directly and then dropped
# in one go on the program: this machine's speed drifts by 10 ms per probe and more within minutes,
# and alternating lets both sides bear the same drift. Prints the total times, the overhead per
# file (from the totals, and from the medians per file) and the main window's longest answer to a
# ping every 20 ms while adding (REELMILL_ADD_BENCH_CONTROL=1 adds a control window of the bench's
# own, pinged alike). Usage: run_add_benchmark.sh [clips]
here="$(cd "$(dirname "$0")/../../../scripts" && pwd)"
source "$here/common.sh"
count="${1:-500}"
reelmill_build >/dev/null || { echo "build failed" >&2; exit 1; }
folder=$(mktemp -d)
clips=$(mktemp -d)
# REELMILL_ADD_BENCH_LOG=<file> keeps the program's log of the run (its lines carry their times).
keep_log() { [ -n "${REELMILL_ADD_BENCH_LOG:-}" ] && cp "$folder/Log/VQLog.txt" "$REELMILL_ADD_BENCH_LOG" 2>/dev/null; }
trap 'keep_log; reelmill_stop_wine; reelmill_stop_display; rm -rf "$folder" "$clips"' EXIT
cp -r "$REELMILL_BUILD_DIR/bin/." "$folder/"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t 1 \
  -c:v mpeg4 -c:a libmp3lame "$clips/template.avi" || exit 1
rounds="${REELMILL_ADD_BENCH_ROUNDS:-5}"
[ "$rounds" -ge 1 ] && [ "$rounds" -le "$count" ] || rounds=1
for i in $(seq -w 1 "$count"); do
  round=$(( (10#$i - 1) % rounds + 1 ))
  mkdir -p "$clips/round$round"
  cp "$clips/template.avi" "$clips/round$round/clip_$i.avi"
done
rm "$clips/template.avi"

ffprobe_bin=$(sed -n 's/^ffprobe=//p' "$folder/EncoderProxy.ini" | tr -d '\r')
[ -n "$ffprobe_bin" ] || ffprobe_bin=/usr/bin/ffprobe
[ -x "$ffprobe_bin" ] || ffprobe_bin=/usr/bin/ffprobe
# Probes the clips of one round directly; each probe's own time is kept for a median that a few
# slow probes do not move. Only built-ins between the probes: the stamps are worked out afterwards.
direct_run() {
  local f stamps=()
  for f in "$1"/*.avi; do
    stamps+=("$EPOCHREALTIME")
    "$ffprobe_bin" -v error -of flat -show_format -show_streams "$f" >/dev/null
    stamps+=("$EPOCHREALTIME")
  done
  printf '%s %s\n' "${stamps[@]}" >> "$clips/direct.txt"
}

reelmill_start_display || exit 1
# A prefix of its own, set up as the test lanes' are: Xvfb runs no window manager, and Wine's X11
# driver, when it hides a window it leaves to a window manager (the busy window at the end of
# the add), waits two seconds for the manager's "withdrawn" notice that never comes. A real
# desktop's window manager answers at once; the run script's prefix keeps Wine's default for it.
export WINEPREFIX="$REELMILL_BUILD_DIR/bench-prefix"
reelmill_init_prefix "$WINEPREFIX"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n' > "$clips/managed.reg"
"$WINE64" regedit "$clips/managed.reg" >/dev/null 2>&1 || true
reelmill_stop_wine
to_windows_path() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
: > "$clips/direct.txt"
add_ms=0
for round in $(seq 1 "$rounds"); do
  direct_run "$clips/round$round"
  # The program's processes and the wineserver run only while the program adds.
  reelmill_boot_wine "$WINEPREFIX"
  "$WINE64" "$REELMILL_BUILD_DIR/tests-bin/add_bench.exe" "$(to_windows_path "$folder/Reelmill.exe")" \
    "$(to_windows_path "$clips/round$round")" > "$clips/result$round.txt"
  reelmill_stop_wine
  grep -v '^OS:' "$clips/result$round.txt" | sed "s/^/round $round: /"
  round_ms=$(sed -n 's/^add total: \([0-9]*\) ms.*/\1/p' "$clips/result$round.txt")
  [ -n "$round_ms" ] || { echo "round $round: the add did not finish" >&2; exit 1; }
  add_ms=$((add_ms + round_ms))
done
direct_ms=$(awk '{ sum += ($2 - $1) * 1000 } END { printf "%.0f", sum }' "$clips/direct.txt")
direct_median=$(awk '{ print ($2 - $1) * 1000 }' "$clips/direct.txt" | sort -n |
  awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }')
printf 'direct probes: %d ms for %d files (%.1f ms per file, median %.1f ms)\n' "$direct_ms" "$count" \
  "$(echo "$direct_ms / $count" | bc -l)" "$direct_median"
printf 'add total: %d ms for %d files in %d rounds (%.1f ms per file)\n' "$add_ms" "$count" "$rounds" \
  "$(echo "$add_ms / $count" | bc -l)"
cat "$clips"/result*.txt | awk '
  /^main window answers:/ { p += $4; if ($7 > l) l = $7; s += $9 }
  /^control window answers:/ { control = 1; if ($5 > c) c = $5 }
  END {
    printf "main window answers: %d pings, longest %d ms, %d over 100 ms", p, l, s
    if (control) printf " (the control window: longest %d ms)", c
    printf "\n"
  }'
printf 'overhead per file: %.1f ms (totals)\n' "$(echo "($add_ms - $direct_ms) / $count" | bc -l)"
if [ -f "$folder/Log/VQLog.txt" ]; then
  split=$(awk -f "$(dirname "$0")/add_log_split.awk" "$folder/Log/VQLog.txt")
  echo "$split"
  whole=$(echo "$split" | sed -n 's/.*a whole file \([0-9]*\) ms.*/\1/p')
  [ -n "$whole" ] && printf 'overhead per file: %.1f ms (medians: a whole file against a direct probe)\n' \
    "$(echo "$whole - $direct_median" | bc -l)"
fi
uptime
