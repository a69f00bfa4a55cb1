#!/usr/bin/env bash
# End to end on real encoder output: ffmpeg makes small PAL and NTSC DVD program streams, the
# authoring engine (under Wine) makes VIDEO_TS folders, and lsdvd (libdvdread, which no one here
# wrote) must read them back with the right titles, lengths, chapters, cells and streams.
# Usage: real_streams_test.sh <wine-exec> <DvdAuthorTool.exe>
set -uo pipefail
wine_exec=$1
tool=$2
work=$(mktemp -d /tmp/reelmill-dvd-real-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # expect <description> <file> <extended regex>
  checks=$((checks + 1))
  grep -Eq -- "$3" "$2" || fail "$1: no line matching /$3/ in $(basename "$2")"
}
ff() { ffmpeg -hide_banner -loglevel error -y "$@" || fail "ffmpeg $*"; }
author() { # author <folder> <args...>: runs the engine; its stderr goes to <folder>.err
  local folder=$1; shift
  "$wine_exec" "$tool" author "Z:$folder" "$@" > "$folder.out" 2> "$folder.err"
}
check_folder() { # the engine's own consistency checks, then lsdvd
  local folder=$1
  checks=$((checks + 1))
  "$wine_exec" "$tool" check "Z:$folder" > "$folder.check" 2>&1 || fail "consistency of $(basename "$folder"): $(head -5 "$folder.check")"
  lsdvd -x "$folder" > "$folder.lsdvd" 2> "$folder.lsdvd.err"
  checks=$((checks + 1))
  if grep -q "CHECK_VALUE failed" "$folder.lsdvd" "$folder.lsdvd.err"; then
    fail "libdvdread CHECK_VALUE failed on $(basename "$folder"): $(grep -h CHECK_VALUE "$folder.lsdvd" "$folder.lsdvd.err" | head -3)"
  fi
}

cd "$work" || exit 1
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=f=440:r=48000 -t 5 -target pal-dvd -aspect 4:3 pal5.mpg
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=f=660:r=48000 -t 3 -target pal-dvd -aspect 4:3 pal3.mpg
ff -f lavfi -i testsrc2=size=720x480:rate=30000/1001 -f lavfi -i "sine=f=440:r=48000,aformat=channel_layouts=stereo" -t 4 \
   -target ntsc-dvd -aspect 16:9 -acodec mp2 -b:a 224k ntsc4.mpg
ff -f lavfi -i testsrc2=size=720x480:rate=30000/1001 -f lavfi -i "sine=f=330:r=48000,aformat=channel_layouts=stereo" -t 2 \
   -target ntsc-dvd -aspect 16:9 -acodec mp2 -b:a 224k ntsc2.mpg
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i "sine=f=550:r=48000,aformat=channel_layouts=stereo" -t 3 \
   -target pal-dvd -aspect 16:9 -acodec pcm_dvd lpcm3.mpg
# Without -aspect ffmpeg writes aspect code 1 (square pixels), which DVD-Video does not know.
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=f=440:r=48000 -t 3 -target pal-dvd square3.mpg
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=f=440:r=48000 -t 3 -target pal-dvd -aspect 16:9 wide3.mpg
ff -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i "sine=f=440:r=48000,aformat=channel_layouts=stereo" -t 3 \
   -target pal-dvd -aspect 4:3 -acodec mp2 -b:a 224k mp2pal3.mpg
ff -f lavfi -i testsrc2=size=352x288:rate=25 -t 2 -c:v mpeg1video -f mpeg mpeg1.mpg
ff -f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -f mp4 movie.mp4

# PAL 4:3 with AC-3: three titles (one file used twice), chapters every 2 seconds.
author "$work/pal" --chapters 2 "$work/pal5.mpg:5" "$work/pal3.mpg:3" "$work/pal5.mpg:5" || fail "PAL authoring: $(cat "$work/pal.err")"
check_folder "$work/pal"
L=$work/pal.lsdvd
expect "PAL title count" "$L" '^Title: 03, '
expect "PAL title 1" "$L" '^Title: 01, Length: 00:00:05\.000 Chapters: 02, Cells: 02, Audio streams: 01, Subpictures: 00'
expect "PAL title 2 (3 s: one chapter)" "$L" '^Title: 02, Length: 00:00:03\.000 Chapters: 01, Cells: 01, Audio streams: 01'
expect "PAL title 3" "$L" '^Title: 03, Length: 00:00:05\.000 Chapters: 02, Cells: 02, Audio streams: 01'
expect "PAL video" "$L" 'VTS: 01, TTN: 01, FPS: 25\.00, Format: PAL, Aspect ratio: 4/3, Width: 720, Height: 576'
expect "PAL video title 3" "$L" 'VTS: 01, TTN: 03, FPS: 25\.00, Format: PAL, Aspect ratio: 4/3'
expect "PAL audio" "$L" 'Audio: 1, .*Format: ac3, Frequency: 48000, .*Channels: 1, .*Stream id: 0x80'
expect "PAL chapter 1" "$L" 'Chapter: 01, Length: 00:00:01\.800, Start Cell: 01'
expect "PAL chapter 2" "$L" 'Chapter: 02, Length: 00:00:03\.200, Start Cell: 02'
expect "PAL cell 2" "$L" 'Cell: 02, Length: 00:00:03\.200'
checks=$((checks + 1))
[ "$(grep -c '^Title:' "$L")" = 3 ] || fail "PAL: lsdvd lists $(grep -c '^Title:' "$L") titles, expected 3"

# NTSC 16:9 with MPEG audio: two titles, chapters every 300 seconds (one chapter each).
author "$work/ntsc" "$work/ntsc4.mpg:4" "$work/ntsc2.mpg:2" || fail "NTSC authoring: $(cat "$work/ntsc.err")"
check_folder "$work/ntsc"
L=$work/ntsc.lsdvd
expect "NTSC title 1" "$L" '^Title: 01, Length: 00:00:04\.0[0-9]0 Chapters: 01, Cells: 01, Audio streams: 01, Subpictures: 00'
expect "NTSC title 2" "$L" '^Title: 02, Length: 00:00:02\.0[0-9]0 Chapters: 01, Cells: 01, Audio streams: 01'
expect "NTSC video" "$L" 'FPS: 29\.97, Format: NTSC, Aspect ratio: 16/9, Width: 720, Height: 480'
expect "NTSC audio" "$L" 'Audio: 1, .*Format: mpeg1, Frequency: 48000, .*Channels: 2, .*Stream id: 0xc0'
checks=$((checks + 1))
[ "$(grep -c '^Title:' "$L")" = 2 ] || fail "NTSC: lsdvd lists $(grep -c '^Title:' "$L") titles, expected 2"

# PAL 16:9 with LPCM audio.
author "$work/lpcm" "$work/lpcm3.mpg:3" || fail "LPCM authoring: $(cat "$work/lpcm.err")"
check_folder "$work/lpcm"
L=$work/lpcm.lsdvd
expect "LPCM title" "$L" '^Title: 01, Length: 00:00:03\.000 Chapters: 01, Cells: 01, Audio streams: 01'
expect "LPCM video" "$L" 'FPS: 25\.00, Format: PAL, Aspect ratio: 16/9, Width: 720, Height: 576'
expect "LPCM audio" "$L" 'Audio: 1, .*Format: lpcm *, Frequency: 48000, Quantization: 16bit, Channels: 2, .*Stream id: 0xa0'

# Sequence headers and IFO agree on the aspect (the checker reads every header back), with and
# without -aspect, and lsdvd reports the same aspect.
for case in "square3:4/3:2" "wide3:16/9:3" "pal3:4/3:2"; do
  IFS=: read -r name ratio code <<< "$case"
  author "$work/aspect_$name" "$work/$name.mpg:3" || fail "$name authoring: $(cat "$work/aspect_$name.err")"
  check_folder "$work/aspect_$name"
  expect "$name: headers and IFO agree" "$work/aspect_$name.check" "sequence headers with aspect code $code([^0-9]|$)"
  expect "$name: lsdvd aspect" "$work/aspect_$name.lsdvd" "Format: PAL, Aspect ratio: $ratio"
done

# A title set holds one TV system, one aspect and one audio format: a mix is refused with both
# inputs named, and no IFO is written.
for mix in "pal5:ntsc4:TV system" "pal3:wide3:aspect ratio" "pal3:mp2pal3:audio format"; do
  IFS=: read -r first second what <<< "$mix"
  checks=$((checks + 1))
  if author "$work/mix_$second" "$work/$first.mpg:3" "$work/$second.mpg:3"; then
    fail "$first + $second: the run reported success"
  elif ! grep -q "^ERR:  .*$first\.mpg.*$second\.mpg.*holds one $what" "$work/mix_$second.err"; then
    fail "$first + $second: no error naming both inputs (got: $(head -3 "$work/mix_$second.err"))"
  fi
  checks=$((checks + 1))
  ls "$work/mix_$second/VIDEO_TS/"*.IFO > /dev/null 2>&1 && fail "$first + $second: an IFO was written"
done

# Authoring again into the same folder with a shorter input leaves only the new run's files.
author "$work/again" --vob-limit 700 "$work/pal5.mpg:5" || fail "first run: $(cat "$work/again.err")"
author "$work/again" --vob-limit 700 "$work/pal3.mpg:3" || fail "second run: $(cat "$work/again.err")"
check_folder "$work/again"
author "$work/again_fresh" --vob-limit 700 "$work/pal3.mpg:3" || fail "fresh run: $(cat "$work/again_fresh.err")"
checks=$((checks + 1))
[ "$(cd "$work/again/VIDEO_TS" && ls)" = "$(cd "$work/again_fresh/VIDEO_TS" && ls)" ] ||
  fail "a second run left other files: $(cd "$work/again/VIDEO_TS" && ls | tr '\n' ' ')"
expect "second run: one title of 3 s" "$work/again.lsdvd" '^Title: 01, Length: 00:00:03\.000'

# Split input: the same stream cut at sector boundaries into .part1 and .part2 gives the same VOB.
sectors=$(( $(stat -c %s pal5.mpg) / 2048 ))
mkdir -p split
dd if=pal5.mpg of=split/t.mpg bs=2048 count=$((sectors / 3)) status=none
dd if=pal5.mpg of=split/t.mpg.part1 bs=2048 skip=$((sectors / 3)) count=$((sectors / 3)) status=none
dd if=pal5.mpg of=split/t.mpg.part2 bs=2048 skip=$((2 * (sectors / 3))) status=none
author "$work/whole" "$work/pal5.mpg:5" || fail "whole authoring: $(cat "$work/whole.err")"
author "$work/parts" --split "$work/split/t.mpg:5" || fail "split authoring: $(cat "$work/parts.err")"
check_folder "$work/parts"
checks=$((checks + 1))
cmp -s "$work/whole/VIDEO_TS/VTS_01_1.VOB" "$work/parts/VIDEO_TS/VTS_01_1.VOB" || fail "split input gives a different VOB"
checks=$((checks + 1))
cmp -s "$work/whole/VIDEO_TS/VTS_01_0.IFO" "$work/parts/VIDEO_TS/VTS_01_0.IFO" || fail "split input gives a different IFO"
expect "split lsdvd" "$work/parts.lsdvd" '^Title: 01, Length: 00:00:05\.000'

# VOB files split at a (small) sector limit: still one consistent title set for libdvdread.
author "$work/limited" --vob-limit 700 --chapters 2 "$work/pal5.mpg:5" "$work/pal3.mpg:3" || fail "limited authoring: $(cat "$work/limited.err")"
check_folder "$work/limited"
checks=$((checks + 1))
[ -f "$work/limited/VIDEO_TS/VTS_01_4.VOB" ] || fail "the VOB split at 700 sectors made no VTS_01_4.VOB"
expect "limited title 1" "$work/limited.lsdvd" '^Title: 01, Length: 00:00:05\.000 Chapters: 02, Cells: 02'
expect "limited title 2" "$work/limited.lsdvd" '^Title: 02, Length: 00:00:03\.000 Chapters: 01, Cells: 01'

# Broken inputs end the run with an "ERR:" line and a failed exit status.
head -c 1000000 pal5.mpg > cut.mpg
head -c 1500 pal5.mpg > tiny.mpg
: > empty.mpg
head -c 300000 /dev/urandom > random.mpg
for broken in cut tiny empty random; do
  checks=$((checks + 1))
  if author "$work/bad_$broken" "$work/$broken.mpg:5"; then
    fail "$broken input: the run reported success"
  elif ! grep -q '^ERR:' "$work/bad_$broken.err"; then
    fail "$broken input: no ERR: line (got: $(head -3 "$work/bad_$broken.err"))"
  fi
done
# Files of other kinds are named for what they are not.
cp movie.mp4 movie_mp4.mpg
ff -i pal3.mpg -c copy -f vob nonav.mpg
for other in "movie_mp4:is not an MPEG-2 program stream" "mpeg1:is an MPEG-1 system stream, not an MPEG-2 program stream" \
             "random:is not an MPEG-2 program stream" "empty:is empty" "nonav:is a program stream without navigation packs"; do
  IFS=: read -r name text <<< "$other"
  checks=$((checks + 1))
  if author "$work/other_$name" "$work/$name.mpg:3"; then
    fail "$name: the run reported success"
  elif ! grep -q "^ERR:  .*$name\.mpg $text" "$work/other_$name.err"; then
    fail "$name: expected \"$text\" (got: $(head -3 "$work/other_$name.err"))"
  fi
done

echo "dvd real streams: $checks checks, $failures failed"
[ "$failures" -eq 0 ] && echo "$checks passed, 0 failed" || echo "$((checks - failures)) passed, $failures failed"
exit $(( failures > 0 ))
