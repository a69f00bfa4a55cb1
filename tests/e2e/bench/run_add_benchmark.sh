#!/bin/bash
# Adding benchmark, run by hand: N small clips (default 500) dropped on Reelmill.exe in one go,
# next to the same probes run directly (the encoder stand-in's ffprobe command in a shell loop).
# Prints the total times, the overhead per file and the main window's longest answer to a ping
# every 20 ms while adding. Usage: run_add_benchmark.sh [clips]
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
for i in $(seq -w 1 "$count"); do cp "$clips/template.avi" "$clips/clip_$i.avi"; done
rm "$clips/template.avi"

ffprobe_bin=$(sed -n 's/^ffprobe=//p' "$folder/EncoderProxy.ini" | tr -d '\r')
[ -n "$ffprobe_bin" ] || ffprobe_bin=/usr/bin/ffprobe
[ -x "$ffprobe_bin" ] || ffprobe_bin=/usr/bin/ffprobe
start=$(date +%s.%N)
for f in "$clips"/*.avi; do "$ffprobe_bin" -v error -of flat -show_format -show_streams "$f" >/dev/null; done
end=$(date +%s.%N)
direct_ms=$(echo "($end - $start) * 1000" | bc)
printf 'direct probes: %.0f ms for %d files (%.1f ms per file)\n' "$direct_ms" "$count" "$(echo "$direct_ms / $count" | bc -l)"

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
reelmill_boot_wine "$WINEPREFIX"
to_windows_path() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
"$WINE64" "$REELMILL_BUILD_DIR/tests-bin/add_bench.exe" "$(to_windows_path "$folder/Reelmill.exe")" \
  "$(to_windows_path "$clips")" | tee "$clips/result.txt"
add_ms=$(sed -n 's/^add total: \([0-9]*\) ms.*/\1/p' "$clips/result.txt")
[ -n "$add_ms" ] && printf 'overhead per file: %.1f ms\n' "$(echo "($add_ms - $direct_ms) / $count" | bc -l)"
[ -f "$folder/Log/VQLog.txt" ] && awk -f "$(dirname "$0")/add_log_split.awk" "$folder/Log/VQLog.txt"
uptime
