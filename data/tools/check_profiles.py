#!/usr/bin/env python3
"""Checks that ffmpeg can produce every setting the shipped profiles offer.

For each profile of make_profiles.py it encodes a short synthetic clip with ffmpeg:
  - every audio codec x sample rate x channels, at the lowest and highest audio bit-rate;
  - every video codec with each size, with each frame rate and at the lowest and highest video
    bit-rate, with the default audio;
into the profile's container. Prints the combinations ffmpeg refuses; exit status 1 if any.

Usage: data/tools/check_profiles.py [-j JOBS] [profile slug ...]
"""
import argparse
import itertools
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_profiles as mp  # noqa: E402

VIDEO_ENCODERS = {"h264": ["-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"],
                  "hevc": ["-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p"],
                  "mpeg4": ["-c:v", "mpeg4"], "xvid": ["-c:v", "libxvid"],
                  "mpeg1video": ["-c:v", "mpeg1video"], "mpeg2video": ["-c:v", "mpeg2video"],
                  "wmv2": ["-c:v", "wmv2"], "flv1": ["-c:v", "flv"], "h263": ["-c:v", "h263"],
                  "vp8": ["-c:v", "libvpx", "-deadline", "realtime"],
                  "vp9": ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"],
                  "mjpeg": ["-c:v", "mjpeg", "-pix_fmt", "yuvj420p"]}
AUDIO_ENCODERS = {"aac": "aac", "mp3": "libmp3lame", "ac3": "ac3", "mp2": "mp2", "wmav2": "wmav2",
                  "vorbis": "libvorbis", "opus": "libopus", "flac": "flac", "pcm_s16le": "pcm_s16le"}
LOSSLESS = {"flac", "pcm_s16le"}
CHANNELS = {"Mono": "1", "Stereo": "2", "5.1": "6"}
RATES = {"23.976": "24000/1001", "29.97": "30000/1001", "59.94": "60000/1001"}


def audio_args(codec, bitrate, sample_rate, channels):
    args = ["-c:a", AUDIO_ENCODERS[codec], "-ar", sample_rate, "-ac", CHANNELS[channels]]
    if codec not in LOSSLESS:
        args += ["-b:a", bitrate + "k"]
    return args


def video_args(codec, size, rate, bitrate):
    args = list(VIDEO_ENCODERS[codec])
    if size != "Original":
        args += ["-s", size]
    if rate != "Original":
        args += ["-r", RATES.get(rate, rate)]
    return args + ["-b:v", bitrate + "k"]


def run(args, out):
    cmd = ["ffmpeg", "-v", "error", "-nostdin", "-y"] + args + [out]
    result = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    ok = result.returncode == 0 and os.path.exists(out) and os.path.getsize(out) > 0
    if os.path.exists(out):
        os.remove(out)
    return ok, result.stderr.strip().splitlines()[-1:] if not ok else []


def extremes(rows):
    ordered = sorted(rows, key=int)
    return sorted({ordered[0], ordered[-1]}, key=int)


def jobs_for(profile, workdir):
    lists = {k: rows for k, (rows, _) in profile.lists.items()}
    d = {k: v for k, (_, v) in profile.lists.items()}
    out = os.path.join(workdir, "%s.%s" % (profile.slug, profile.ext))
    src_audio = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.2"]
    src_video = ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=0.2"]
    layouts = {"Mono": "mono", "Stereo": "stereo", "5.1": "5.1"}
    # Audio: every codec, sample rate and channel count at the lowest and highest bit-rate.
    # (with the default video where the profile has video: some containers need both).
    audio_only = d["vcodec"] == "None"
    for codec, sr, ch in itertools.product(lists["acodec"], lists["sr"], lists["ch"]):
        for ab in extremes(lists["ab"]):
            if audio_only:
                args = src_audio + ["-vn"]
            else:
                args = src_video + src_audio + ["-map", "0:v", "-map", "1:a"]
                args += video_args(d["vcodec"], d["size"], d["fr"], d["vb"])
            args += ["-af", "aformat=channel_layouts=" + layouts[ch]]
            args += audio_args(codec, ab, sr, ch) + ["-f", profile.fmt]
            yield ("audio %s %s %s %s" % (codec, ab, sr, ch), args, out)
    if audio_only:
        return
    # Video: every codec with every size and with every frame rate, and the bit-rate extremes.
    settings = set()
    for codec in lists["vcodec"]:
        settings |= {(codec, size, d["fr"], max(lists["vb"], key=int)) for size in lists["size"]}
        settings |= {(codec, d["size"], rate, d["vb"]) for rate in lists["fr"]}
        settings |= {(codec, d["size"], d["fr"], vb) for vb in extremes(lists["vb"])}
    for codec, size, rate, vb in sorted(settings):
        args = src_video + src_audio + ["-map", "0:v", "-map", "1:a"]
        args += video_args(codec, size, rate, vb)
        args += audio_args(d["acodec"], d["ab"], d["sr"], d["ch"])
        args += ["-f", profile.fmt]
        yield ("video %s %s %s %s" % (codec, size, rate, vb), args, out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-j", type=int, default=os.cpu_count() or 4)
    parser.add_argument("slugs", nargs="*")
    options = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as workdir, ThreadPoolExecutor(options.j) as pool:
        for category, profiles in mp.C.items():
            for profile in profiles:
                if options.slugs and profile.slug not in options.slugs:
                    continue
                jobs = list(jobs_for(profile, workdir))
                outs = [os.path.join(workdir, "%s_%d%s" % (profile.slug, i, os.path.splitext(o)[1] or ".out"))
                        for i, (_, _, o) in enumerate(jobs)]
                results = list(pool.map(lambda j: run(j[0][1], j[1]), zip(jobs, outs)))
                bad = [(j[0], r[1]) for j, r in zip(jobs, results) if not r[0]]
                print("%-16s %-14s %4d settings, %d refused" % (category, profile.slug, len(jobs), len(bad)))
                for what, error in bad[:20]:
                    print("    refused: %s  %s" % (what, error))
                failures += len(bad)
    print("%d refused settings" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
