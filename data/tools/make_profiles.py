#!/usr/bin/env python3
"""Writes the shipped output profiles: data/program/profile/ProfileConfig.xml and one sub-folder
per category holding one XML file per profile (UTF-16 little-endian with a byte-order mark).

Run it from anywhere after editing the tables below; commit the XML files it writes.

Value vocabulary the encoder process maps to its own options (keep new profiles within it):
  format:       ffmpeg muxer names (mp4, mov, avi, matroska, webm, asf, flv, swf, mpeg, dvd, vcd,
                svcd, mpegts, 3gp, 3g2, ipod, psp, adts, ac3, mp3, mp2, ogg, wav, flac, opus)
  video codec:  ffmpeg codec names (h264, hevc, mpeg4, xvid, mpeg1video, mpeg2video, wmv2, flv1,
                h263, vp8, vp9, mjpeg) or "None" (no video stream, audio profiles)
  audio codec:  aac, mp3, ac3, mp2, wmav2, vorbis, opus, flac, pcm_s16le
  size:         "Original" or "WxH"
  bit-rates:    kbit/s as a decimal number (ignored for flac and pcm_s16le; "0" in audio profiles'
                video lists)
  frame rate:   "Original" or frames per second (23.976, 29.97 and 59.94 are the 1001 rates)
  sample rate:  Hz as a decimal number
  channels:     "Mono", "Stereo", "5.1"
  aspect:       "Keep original aspect rate", "16:9", "4:3"
  TV mode:      "NTSC", "PAL" (the DVD, VCD and SVCD profiles), "Auto" elsewhere
"""
import os
import shutil
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "program", "profile"))

# Categories in id order: (name, profileIDStart). The icon index equals the id. IDs of 300 and
# above mean audio-only formats, so every video category starts below 300.
CATEGORIES = [
    ("Recent", 0),
    ("Common Video", 0),
    ("Common Audio", 300),
    ("Apple TV", 40),
    ("HD Video", 20),
    ("iPod", 50),
    ("iPad", 60),
    ("iPhone", 70),
    ("Mobile Phone", 80),
    ("Animation", 100),
    ("PMP", 110),
    ("PS3", 120),
    ("PSP", 130),
    ("Wii and DS", 140),
    ("Xbox", 150),
    ("Zune", 160),
    ("User Defined", 200),
    ("All Profiles", 0),
]

# Profile menu icons (35 x 35 pictures, index into the program's profile icon table).
ICON = {name: i for i, name in enumerate([
    "video", "mp4", "avi", "wmv", "mov", "mkv", "flv", "mpeg", "dvd", "vcd", "svcd", "webm", "ts",
    "3gp", "3g2", "hd_mp4", "hd_mkv", "hd_mov", "hd_avi", "hd_wmv", "hd_ts", "hevc", "hd_webm",
    "appletv", "ipod_classic", "ipod_touch", "ipod_nano", "ipad", "iphone", "android", "blackberry",
    "windows_phone", "nokia", "mobile", "swf", "f4v", "archos", "creative_zen", "iriver", "sansa",
    "cowon", "pmp", "ps3", "psp", "wii", "ds", "xbox", "zune", "zune_hd", "user", "mp3", "aac",
    "m4a", "wma", "ogg", "ac3", "mp2", "wav", "flac", "opus", "m4r", "mp3_id3", "3ds", "xbox_one",
])}
assert len(ICON) <= 72

# Reusable row lists.
KEEP, WIDE, FULL = "Keep original aspect rate", "16:9", "4:3"
ASPECTS = [KEEP, WIDE, FULL]
FR_ANY = ["Original", "12", "15", "20", "23.976", "24", "25", "29.97", "30"]
FR_MPEG = ["23.976", "24", "25", "29.97", "30"]
FR_HD = ["Original", "23.976", "24", "25", "29.97", "30", "50", "59.94", "60"]
FR_DEV = ["15", "23.976", "24", "25", "29.97", "30"]
VB_SD = ["256", "384", "512", "768", "1000", "1200", "1500", "2000", "2500", "3000", "4000",
         "5000", "6000", "8000"]
VB_HD = ["2000", "3000", "4000", "5000", "6000", "8000", "10000", "12000", "15000", "20000"]
VB_MID = ["768", "1000", "1500", "2000", "2500", "3000", "4000", "5000", "6000", "8000"]
VB_DEV = ["128", "192", "256", "384", "512", "768", "1000", "1200", "1500", "2000", "2500"]
AB = ["32", "48", "64", "96", "128", "160", "192", "256", "320"]
AB_AC3 = ["128", "160", "192", "224", "256", "320", "384", "448", "640"]
AB_MP2 = ["96", "128", "160", "192", "224", "256", "320", "384"]
AB_WMA = ["32", "48", "64", "96", "128", "160", "192"]
SR = ["22050", "32000", "44100", "48000"]
# libvorbis refuses high bit-rates at low sample rates and above 224 kbit/s in mono.
AB_VORBIS = ["64", "96", "128", "160", "192", "224"]
SR_VORBIS = ["44100", "48000"]
SR_AC3 = ["32000", "44100", "48000"]
CH = ["Mono", "Stereo"]
CH51 = ["Mono", "Stereo", "5.1"]
SIZES_SD = ["Original", "320x240", "480x272", "640x360", "640x480", "720x480", "720x576",
            "854x480", "1024x576", "1280x720"]
SIZES_HD = ["1280x720", "1920x1080"]
PRESET_NAMES = ["Low quality, small file", "Normal quality", "High quality",
                "Best quality, large file"]


class P:
    """One profile; lists are (rows, default value); a single row is fixed, more are selectable."""

    def __init__(self, slug, desc_s, desc_l, fmt, ext, icon, vcodec, size, vb, fr, acodec, ab, sr,
                 ch, presets, aspect=(ASPECTS, KEEP), tv=(["Auto"], "Auto"), styles=None):
        self.slug, self.desc_s, self.desc_l = slug, desc_s, desc_l
        self.fmt, self.ext, self.icon = fmt, ext, ICON[icon]
        self.lists = {"vcodec": vcodec, "size": size, "vb": vb, "fr": fr, "tv": tv,
                      "acodec": acodec, "ab": ab, "sr": sr, "ch": ch, "aspect": aspect}
        self.presets = presets  # [(vb, ab) per preset], default is the one marked by "*"
        self.styles = styles or {}


def fixed(value):
    return ([value], value)


def pick(rows, default):
    assert default in rows, (default, rows)
    return (rows, default)


# AC-3 and MPEG layer 2 (at these bit-rates) need 32 kHz or more: a profile offering either codec
# offers only the sample rates every one of its codecs can use.
LOW_RATE_REFUSERS = {"ac3", "mp2"}


def check_audio(slug, acodecs, abs_, srs, chs):
    """Combinations the audio encoders refuse; every row of every list must combine."""
    kbps = [int(ab) for ab in abs_]
    if {"mp2", "mp3"} & set(acodecs):
        assert "5.1" not in chs, (slug, "MPEG audio has at most two channels")
    if "mp2" in acodecs:
        assert max(kbps) <= 384, (slug, "MPEG layer 2 tops at 384 kbit/s")
    if "vorbis" in acodecs:
        assert max(kbps) <= 224 and min(int(r) for r in srs) >= 44100, (slug, "libvorbis limits")
    if "ac3" in acodecs and "5.1" in chs:
        assert min(kbps) >= 128, (slug, "AC-3 5.1 needs 128 kbit/s")


def usable_rates(acodecs, srs, sr):
    if LOW_RATE_REFUSERS & set(acodecs):
        srs = [r for r in srs if int(r) >= 32000]
    assert sr in srs, (acodecs, sr)
    return srs


def video(slug, desc_s, desc_l, fmt, ext, icon, vcodecs, sizes, size, vbs, frs, fr, acodecs,
          abs_, srs, sr, chs, ch, presets, **kw):
    srs = usable_rates(acodecs, srs, sr)
    check_audio(slug, acodecs, abs_, srs, chs)
    return P(slug, desc_s, desc_l, fmt, ext, icon,
             pick(vcodecs, vcodecs[0]), pick(sizes, size), pick(vbs, presets_default(presets)[0]),
             pick(frs, fr), pick(acodecs, acodecs[0]), pick(abs_, presets_default(presets)[1]),
             pick(srs, sr), pick(chs, ch), presets, **kw)


def audio(slug, desc_s, desc_l, fmt, ext, icon, acodecs, abs_, srs, sr, chs, ch, presets):
    # Audio presets name only the audio bit-rate; the video list holds the single row "0".
    presets = [("0*", ab[:-1]) if ab.endswith("*") else ("0", ab) for ab in presets]
    srs = usable_rates(acodecs, srs, sr)
    check_audio(slug, acodecs, abs_, srs, chs)
    return P(slug, desc_s, desc_l, fmt, ext, icon,
             fixed("None"), fixed("Original"), fixed("0"), fixed("Original"),
             pick(acodecs, acodecs[0]), pick(abs_, presets_default(presets)[1]),
             pick(srs, sr), pick(chs, ch), presets, aspect=fixed(KEEP))


def presets_default(presets):
    marked = [(vb.rstrip("*"), ab) for vb, ab in presets if vb.endswith("*")]
    assert len(marked) == 1, presets
    return marked[0]


# Quick presets: (video kbit/s, audio kbit/s); "*" marks the preset the profile starts with.
Q_SD = [("768", "96"), ("1500*", "128"), ("2500", "160"), ("4000", "192")]
Q_HD = [("4000", "128"), ("6000*", "160"), ("10000", "192"), ("15000", "256")]
Q_DEV = [("384", "96"), ("768*", "128"), ("1200", "128"), ("1500", "160")]
Q_DEV_HD = [("1500", "128"), ("2500*", "128"), ("4000", "160"), ("6000", "192")]

C = {}  # category name -> profiles in list_index order

C["Common Video"] = [
    video("MP4_H264", "MP4 - MPEG-4 Video (H.264)",
          "H.264 video with AAC audio in MP4: small files that play on almost any player.",
          "mp4", "mp4", "mp4", ["h264", "mpeg4"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["aac"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("MP4_MPEG4", "MP4 - MPEG-4 Video (MPEG-4)",
          "MPEG-4 Part 2 video with AAC audio in MP4, for older players.",
          "mp4", "mp4", "mp4", ["mpeg4", "h264"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["aac"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("AVI_XviD", "XviD AVI - DivX compatible",
          "XviD video with MP3 audio in AVI, for DVD players with DivX support.",
          "avi", "avi", "avi", ["xvid"], SIZES_SD, "640x480", VB_SD, FR_ANY, "Original",
          ["mp3"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("WMV", "WMV - Windows Media Video",
          "Windows Media Video 8 with Windows Media Audio, for Windows Media Player.",
          "asf", "wmv", "wmv", ["wmv2"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["wmav2"], AB_WMA, SR, "44100", CH, "Stereo",
          [("768", "96"), ("1500*", "128"), ("2500", "160"), ("4000", "192")]),
    video("MOV", "MOV - QuickTime Video",
          "H.264 video with AAC audio in a QuickTime movie, for QuickTime Player and Mac.",
          "mov", "mov", "mov", ["h264", "mpeg4"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["aac"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("MKV", "MKV - Matroska Video",
          "H.264 video with AAC audio in Matroska, an open container many players read.",
          "matroska", "mkv", "mkv", ["h264", "mpeg4", "vp8"], SIZES_SD, "Original", VB_SD, FR_ANY,
          "Original", ["aac", "mp3", "ac3"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("AVI", "AVI - Audio Video Interleaved",
          "AVI with a choice of video codec, audio codec and picture aspect.",
          "avi", "avi", "avi", ["mpeg4", "xvid", "h264", "mjpeg"], SIZES_SD, "Original", VB_SD,
          FR_ANY, "Original", ["mp3", "ac3"], AB, SR, "44100", CH, "Stereo", Q_SD),
    video("FLV", "FLV - Flash Video",
          "Sorenson Spark video with MP3 audio for Flash players and web pages.",
          "flv", "flv", "flv", ["flv1", "h264"], SIZES_SD, "480x272", VB_SD, FR_ANY, "Original",
          ["mp3"], AB, ["22050", "44100"], "44100", CH, "Stereo",
          [("384", "64"), ("768*", "96"), ("1200", "128"), ("2000", "160")]),
    video("MPEG1", "MPEG-1 Video",
          "MPEG-1 video with MPEG audio layer 2, readable by nearly every program.",
          "mpeg", "mpg", "mpeg", ["mpeg1video"], SIZES_SD, "Original", VB_SD, FR_MPEG, "29.97",
          ["mp2"], AB_MP2, SR, "44100", CH, "Stereo",
          [("1000", "128"), ("1500*", "192"), ("2500", "224"), ("4000", "256")]),
    video("MPEG2", "MPEG-2 Video",
          "MPEG-2 video in a program stream, the format of DVD and digital TV.",
          "mpeg", "mpg", "mpeg", ["mpeg2video"], SIZES_SD, "Original", VB_SD, FR_MPEG, "29.97",
          ["mp2", "ac3"], AB_MP2, SR_AC3, "48000", CH, "Stereo",
          [("2000", "128"), ("4000*", "192"), ("6000", "224"), ("8000", "256")]),
    video("DVD", "DVD - DVD-Video Disc",
          "MPEG-2 for a DVD-Video disc: authored into a VIDEO_TS folder and burned if wished.",
          "dvd", "mpg", "dvd", ["mpeg2video"], ["720x480", "720x576"], "720x480",
          ["2000", "3000", "4000", "5000", "6000", "7000", "8000"], ["25", "29.97"], "29.97",
          ["ac3", "mp2"], ["128", "192", "224", "256", "320", "384"], ["48000"], "48000", CH,
          "Stereo", [("3000", "192"), ("5000*", "224"), ("6000", "256"), ("8000", "384")],
          tv=(["NTSC", "PAL"], "NTSC"), styles={"size": 1, "fr": 1}),
    video("VCD", "VCD - Video CD",
          "MPEG-1 at the fixed Video CD rates (352x240 for NTSC, 352x288 for PAL).",
          "vcd", "mpg", "vcd", ["mpeg1video"], ["352x240", "352x288"], "352x240", ["1150"],
          ["25", "29.97"], "29.97", ["mp2"], ["224"], ["44100"], "44100", ["Stereo"], "Stereo",
          [("1150*", "224")], tv=(["NTSC", "PAL"], "NTSC")),
    video("SVCD", "SVCD - Super Video CD",
          "MPEG-2 at Super Video CD sizes (480x480 for NTSC, 480x576 for PAL).",
          "svcd", "mpg", "svcd", ["mpeg2video"], ["480x480", "480x576"], "480x480",
          ["1500", "2000", "2300"], ["25", "29.97"], "29.97", ["mp2"], ["128", "192", "224"],
          ["44100"], "44100", ["Stereo"], "Stereo",
          [("1500", "128"), ("2000*", "192"), ("2300", "224")], tv=(["NTSC", "PAL"], "NTSC")),
    video("WebM_VP8", "WebM - VP8 Video",
          "VP8 video with Vorbis audio in WebM, for HTML5 web pages.",
          "webm", "webm", "webm", ["vp8"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["vorbis"], AB_VORBIS, SR_VORBIS, "44100", CH, "Stereo",
          [("768", "96"), ("1500*", "128"), ("2500", "160"), ("4000", "192")]),
    video("WebM_VP9", "WebM - VP9 Video",
          "VP9 video with Opus audio in WebM: small files for modern browsers.",
          "webm", "webm", "webm", ["vp9"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original",
          ["opus"], ["48", "64", "96", "128", "160", "192", "256"], ["48000"], "48000", CH,
          "Stereo", [("512", "64"), ("1000*", "96"), ("2000", "128"), ("3000", "160")]),
    video("TS_H264", "TS - MPEG Transport Stream",
          "H.264 video with AAC audio in an MPEG transport stream, for set-top boxes and TVs.",
          "mpegts", "ts", "ts", ["h264", "mpeg2video"], SIZES_SD, "Original", VB_SD, FR_MPEG,
          "29.97", ["aac", "ac3", "mp2"], AB, ["32000", "44100", "48000"], "48000", CH, "Stereo",
          Q_SD),
    video("3GP", "3GP - 3GPP Mobile Video",
          "H.263 video with AAC audio in 3GP for mobile phones.",
          "3gp", "3gp", "3gp", ["h263", "mpeg4"], ["128x96", "176x144", "352x288"], "176x144",
          ["64", "128", "192", "256", "384", "512"], ["10", "12", "15", "25", "29.97"], "15",
          ["aac"], ["16", "24", "32", "48", "64"], ["8000", "16000", "22050"], "22050", CH, "Mono",
          [("64", "16"), ("128*", "24"), ("256", "32"), ("384", "48")]),
]

C["HD Video"] = [
    video("HD_MP4_720p", "HD MP4 - H.264 Video (720p)",
          "High-definition H.264 video with AAC audio in MP4 at 1280x720.",
          "mp4", "mp4", "hd_mp4", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["aac"], AB, SR, "48000", CH51, "Stereo", Q_HD),
    video("HD_MP4_1080p", "HD MP4 - H.264 Video (1080p)",
          "Full HD H.264 video with AAC audio in MP4 at 1920x1080.",
          "mp4", "mp4", "hd_mp4", ["h264"], SIZES_HD, "1920x1080", VB_HD, FR_HD, "Original",
          ["aac"], AB, SR, "48000", CH51, "Stereo",
          [("6000", "128"), ("8000*", "160"), ("12000", "192"), ("20000", "256")]),
    video("HD_MKV", "HD MKV - Matroska Video",
          "High-definition H.264 video with AC-3 or AAC audio in Matroska.",
          "matroska", "mkv", "hd_mkv", ["h264", "hevc"], SIZES_HD, "1920x1080", VB_HD, FR_HD,
          "Original", ["ac3", "aac"], AB_AC3, SR_AC3, "48000", CH51, "Stereo",
          [("6000", "192"), ("8000*", "384"), ("12000", "448"), ("20000", "640")]),
    video("HD_MOV", "HD MOV - QuickTime Video",
          "High-definition H.264 video with AAC audio as a QuickTime movie.",
          "mov", "mov", "hd_mov", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["aac"], AB, SR, "48000", CH, "Stereo", Q_HD),
    video("HD_AVI", "HD AVI - XviD Video",
          "High-definition XviD video with MP3 or AC-3 audio in AVI.",
          "avi", "avi", "hd_avi", ["xvid", "mpeg4"], SIZES_HD, "1280x720", VB_HD, FR_HD,
          "Original", ["mp3", "ac3"], AB, SR, "48000", CH, "Stereo",
          [("4000", "128"), ("6000*", "192"), ("10000", "256"), ("15000", "320")]),
    video("HD_WMV", "HD WMV - Windows Media Video",
          "High-definition Windows Media Video with Windows Media Audio.",
          "asf", "wmv", "hd_wmv", ["wmv2"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["wmav2"], AB_WMA, SR, "48000", CH, "Stereo",
          [("4000", "128"), ("6000*", "160"), ("10000", "192"), ("15000", "192")]),
    video("HD_TS_H264", "HD TS - H.264 Transport Stream",
          "High-definition H.264 with AC-3 audio in an MPEG transport stream (AVCHD style).",
          "mpegts", "ts", "hd_ts", ["h264"], SIZES_HD, "1920x1080", VB_HD,
          ["23.976", "24", "25", "29.97", "30", "50", "59.94", "60"], "29.97", ["ac3", "aac"],
          AB_AC3, SR_AC3, "48000", CH51, "Stereo",
          [("6000", "192"), ("10000*", "384"), ("15000", "448"), ("20000", "640")]),
    video("HD_TS_MPEG2", "HD TS - MPEG-2 Transport Stream",
          "High-definition MPEG-2 with AC-3 audio in a transport stream, as digital TV sends it.",
          "mpegts", "ts", "hd_ts", ["mpeg2video"], SIZES_HD, "1920x1080",
          ["8000", "10000", "12000", "15000", "20000"],
          ["23.976", "24", "25", "29.97", "30", "50", "59.94", "60"], "29.97", ["ac3"],
          AB_AC3, SR_AC3, "48000", CH51, "Stereo",
          [("8000", "192"), ("12000*", "384"), ("15000", "448"), ("20000", "640")]),
    video("HD_HEVC", "HD MP4 - H.265/HEVC Video",
          "High Efficiency Video Coding with AAC audio in MP4: HD at half the size of H.264.",
          "mp4", "mp4", "hevc", ["hevc"], ["1280x720", "1920x1080", "2560x1440", "3840x2160"],
          "1920x1080", VB_HD, FR_HD, "Original", ["aac"], AB, SR, "48000", CH51, "Stereo",
          [("2000", "128"), ("4000*", "160"), ("6000", "192"), ("10000", "256")]),
    video("HD_WebM", "HD WebM - VP9 Video",
          "High-definition VP9 video with Opus audio in WebM.",
          "webm", "webm", "hd_webm", ["vp9"], SIZES_HD, "1920x1080", VB_HD, FR_HD, "Original",
          ["opus"], ["64", "96", "128", "160", "192", "256"], ["48000"], "48000", CH, "Stereo",
          [("2000", "96"), ("4000*", "128"), ("6000", "160"), ("10000", "192")]),
]

C["Apple TV"] = [
    video("AppleTV_720p", "Apple TV H.264 (720p)",
          "H.264 video with AAC audio at 1280x720 for Apple TV.",
          "mp4", "m4v", "appletv", ["h264"], ["960x540", "1280x720"], "1280x720", VB_HD, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_HD),
    video("AppleTV_1080p", "Apple TV H.264 (1080p)",
          "Full HD H.264 video with AAC audio for Apple TV 3 and later.",
          "mp4", "m4v", "appletv", ["h264"], SIZES_HD, "1920x1080", VB_HD, FR_DEV, "29.97",
          ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo",
          [("6000", "128"), ("8000*", "160"), ("12000", "192"), ("15000", "256")]),
    video("AppleTV_MPEG4", "Apple TV MPEG-4 (640x480)",
          "MPEG-4 video with AAC audio for the first Apple TV.",
          "mp4", "m4v", "appletv", ["mpeg4"], ["640x360", "640x480", "720x432"], "640x480",
          VB_SD, FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_SD),
]

C["iPod"] = [
    video("iPod_H264_320", "iPod Video H.264 (320x240)",
          "H.264 video with AAC audio for iPod classic and iPod video.",
          "ipod", "mp4", "ipod_classic", ["h264"], ["320x240"], "320x240", VB_DEV, FR_DEV, "29.97",
          ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPod_MPEG4_320", "iPod Video MPEG-4 (320x240)",
          "MPEG-4 video with AAC audio for iPod classic and iPod video.",
          "ipod", "mp4", "ipod_classic", ["mpeg4"], ["320x240"], "320x240", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPod_H264_640", "iPod Video H.264 (640x480, TV out)",
          "H.264 at 640x480 for watching on a TV through the iPod's video output.",
          "ipod", "mp4", "ipod_classic", ["h264"], ["640x480"], "640x480", VB_DEV, FR_DEV, "29.97",
          ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo",
          [("768", "96"), ("1200*", "128"), ("1500", "128"), ("2500", "160")]),
    video("iPod_nano", "iPod nano H.264 (376x240)",
          "H.264 video with AAC audio for the iPod nano screen.",
          "ipod", "mp4", "ipod_nano", ["h264"], ["320x240", "376x240"], "376x240", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPod_touch", "iPod touch H.264 (480x320)",
          "H.264 video with AAC audio for iPod touch.",
          "mp4", "mp4", "ipod_touch", ["h264", "mpeg4"], ["480x320", "640x480"], "480x320", VB_DEV,
          FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPod_touch_4", "iPod touch 4 H.264 (960x640)",
          "H.264 video with AAC audio for the Retina screen of iPod touch 4 and later.",
          "mp4", "mp4", "ipod_touch", ["h264"], ["960x640", "1136x640", "1280x720"], "960x640",
          VB_MID, FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo",
          [("2000", "128"), ("3000*", "128"), ("4000", "160"), ("5000", "192")]),
]

C["iPad"] = [
    video("iPad_H264", "iPad H.264 (1024x768)",
          "H.264 video with AAC audio filling the iPad screen.",
          "mp4", "m4v", "ipad", ["h264"], ["1024x768", "1024x576"], "1024x768", VB_MID, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_DEV_HD),
    video("iPad_HD_720p", "iPad HD H.264 (720p)",
          "High-definition H.264 video with AAC audio at 1280x720 for iPad.",
          "mp4", "m4v", "ipad", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_HD),
    video("iPad_Retina", "iPad Retina H.264 (1080p)",
          "Full HD H.264 video with AAC audio for iPad with Retina display.",
          "mp4", "m4v", "ipad", ["h264"], ["1920x1080", "2048x1536"], "1920x1080", VB_HD, FR_HD,
          "Original", ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo",
          [("6000", "128"), ("8000*", "160"), ("12000", "192"), ("15000", "256")]),
    video("iPad_MPEG4", "iPad MPEG-4 (640x480)",
          "MPEG-4 video with AAC audio for iPad, quick to convert.",
          "mp4", "mp4", "ipad", ["mpeg4"], ["640x480", "640x360"], "640x480", VB_SD, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_SD),
]

C["iPhone"] = [
    video("iPhone_H264", "iPhone H.264 (480x320)",
          "H.264 video with AAC audio for the first iPhones.",
          "mp4", "mp4", "iphone", ["h264"], ["480x320", "320x240"], "480x320", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPhone_MPEG4", "iPhone MPEG-4 (480x320)",
          "MPEG-4 video with AAC audio for iPhone.",
          "mp4", "mp4", "iphone", ["mpeg4"], ["480x320", "320x240"], "480x320", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("iPhone_4", "iPhone 4 H.264 (960x640)",
          "H.264 video with AAC audio for the Retina screen of iPhone 4 and 4S.",
          "mp4", "mp4", "iphone", ["h264"], ["960x640", "640x480"], "960x640", VB_MID, FR_DEV,
          "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV_HD),
    video("iPhone_5", "iPhone 5 H.264 (1136x640)",
          "H.264 video with AAC audio filling the wide screen of iPhone 5 and later.",
          "mp4", "mp4", "iphone", ["h264"], ["1136x640", "1280x720"], "1136x640", VB_MID,
          FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV_HD),
    video("iPhone_HD", "iPhone HD H.264 (1080p)",
          "Full HD H.264 video with AAC audio for iPhone 6 and later.",
          "mp4", "mp4", "iphone", ["h264"], SIZES_HD, "1920x1080", VB_HD, FR_HD, "Original",
          ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_HD),
]

C["Mobile Phone"] = [
    video("3GP_H263", "3GP Mobile Video (H.263)",
          "H.263 video with AAC audio in 3GP for most mobile phones.",
          "3gp", "3gp", "3gp", ["h263"], ["128x96", "176x144", "352x288"], "176x144",
          ["64", "128", "192", "256", "384"], ["10", "12", "15", "25", "29.97"], "15", ["aac"],
          ["16", "24", "32", "48", "64"], ["8000", "16000", "22050"], "22050", CH, "Mono",
          [("64", "16"), ("128*", "24"), ("192", "32"), ("384", "48")]),
    video("3G2", "3G2 Mobile Video (MPEG-4)",
          "MPEG-4 video with AAC audio in 3G2 for CDMA phones.",
          "3g2", "3g2", "3g2", ["mpeg4", "h263"], ["176x144", "352x288"], "176x144",
          ["64", "128", "192", "256", "384"], ["10", "12", "15", "25", "29.97"], "15", ["aac"],
          ["16", "24", "32", "48", "64"], ["8000", "16000", "22050"], "22050", CH, "Mono",
          [("64", "16"), ("128*", "24"), ("192", "32"), ("384", "48")]),
    video("Android", "Android Phone H.264 (800x480)",
          "H.264 video with AAC audio in MP4 for Android phones.",
          "mp4", "mp4", "android", ["h264", "mpeg4"], ["480x320", "800x480", "854x480"], "800x480",
          VB_DEV, FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo",
          [("512", "96"), ("1000*", "128"), ("1500", "128"), ("2000", "160")]),
    video("Android_HD", "Android Phone HD H.264 (720p)",
          "High-definition H.264 video with AAC audio for Android phones and tablets.",
          "mp4", "mp4", "android", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["aac"], AB, ["44100", "48000"], "48000", CH, "Stereo",
          [("2000", "128"), ("3000*", "128"), ("5000", "160"), ("8000", "192")]),
    video("BlackBerry", "BlackBerry MP4 (480x360)",
          "MPEG-4 video with AAC audio for BlackBerry smartphones.",
          "mp4", "mp4", "blackberry", ["mpeg4", "h264"], ["320x240", "480x360"], "480x360", VB_DEV,
          FR_DEV, "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("WindowsPhone", "Windows Phone H.264 (800x480)",
          "H.264 video with AAC audio in MP4 for Windows Phone.",
          "mp4", "mp4", "windows_phone", ["h264"], ["800x480", "1280x720"], "800x480", VB_DEV,
          FR_DEV, "29.97", ["aac"], AB, ["44100", "48000"], "44100", CH, "Stereo",
          [("512", "96"), ("1000*", "128"), ("1500", "128"), ("2000", "160")]),
    video("Nokia", "Nokia MP4 (640x360)",
          "H.264 video with AAC audio for Nokia smartphones.",
          "mp4", "mp4", "nokia", ["h264", "mpeg4"], ["320x240", "640x360"], "640x360", VB_DEV,
          FR_DEV, "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
]

C["Animation"] = [
    video("SWF", "SWF - Flash Animation",
          "Flash video with MP3 audio in a Shockwave Flash file for web pages.",
          "swf", "swf", "swf", ["flv1"], ["320x240", "480x360", "640x480"], "480x360", VB_DEV,
          ["12", "15", "24", "25", "29.97"], "24", ["mp3"], AB[:7], ["22050", "44100"], "44100",
          CH, "Stereo", Q_DEV),
    video("FLV_Sorenson", "FLV - Flash Video (Sorenson Spark)",
          "Sorenson Spark video with MP3 audio in FLV for Flash animations.",
          "flv", "flv", "flv", ["flv1"], SIZES_SD, "640x480", VB_SD,
          FR_ANY, "Original", ["mp3"], AB, ["22050", "44100"], "44100", CH, "Stereo",
          [("384", "64"), ("768*", "96"), ("1200", "128"), ("2000", "160")]),
    video("FLV_H264", "FLV - Flash Video (H.264)",
          "H.264 video with AAC audio in FLV for Flash Player 9 and later.",
          "flv", "flv", "flv", ["h264"], SIZES_SD, "640x480", VB_SD, FR_ANY, "Original", ["aac"],
          AB, ["22050", "44100"], "44100", CH, "Stereo", Q_SD),
    video("F4V", "F4V - Flash MP4 Video",
          "H.264 video with AAC audio in the Flash MP4 format.",
          "mp4", "f4v", "f4v", ["h264"], SIZES_SD, "Original", VB_SD, FR_ANY, "Original", ["aac"],
          AB, ["22050", "44100", "48000"], "44100", CH, "Stereo", Q_SD),
]

C["PMP"] = [
    video("Archos", "Archos AVI (XviD, 720x480)",
          "XviD video with MP3 audio for Archos media players.",
          "avi", "avi", "archos", ["xvid"], ["640x480", "720x480", "800x480"], "720x480", VB_SD,
          FR_DEV, "29.97", ["mp3"], AB, ["44100", "48000"], "44100", CH, "Stereo", Q_SD),
    video("CreativeZen", "Creative Zen WMV (320x240)",
          "Windows Media Video for Creative Zen players.",
          "asf", "wmv", "creative_zen", ["wmv2"], ["320x240"], "320x240", VB_DEV, FR_DEV, "29.97",
          ["wmav2"], AB_WMA, ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("iRiver", "iRiver AVI (XviD, 320x240)",
          "XviD video with MP3 audio for iRiver players.",
          "avi", "avi", "iriver", ["xvid"], ["320x240", "480x272"], "320x240", VB_DEV, FR_DEV,
          "29.97", ["mp3"], AB[:7], ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("Sansa", "SanDisk Sansa MP4 (320x240)",
          "MPEG-4 video with AAC audio for SanDisk Sansa players.",
          "mp4", "mp4", "sansa", ["mpeg4"], ["220x176", "320x240"], "320x240", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB[:7], ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("Cowon", "Cowon AVI (XviD, 480x272)",
          "XviD video with MP3 audio for Cowon players.",
          "avi", "avi", "cowon", ["xvid"], ["320x240", "480x272", "800x480"], "480x272", VB_DEV,
          FR_DEV, "29.97", ["mp3"], AB[:7], ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("PMP_MP4", "Generic MP4 Player (H.264, 480x272)",
          "H.264 video with AAC audio in MP4 for portable players with a wide screen.",
          "mp4", "mp4", "pmp", ["h264", "mpeg4"], ["320x240", "480x272", "800x480"], "480x272",
          VB_DEV, FR_DEV, "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo",
          Q_DEV),
    video("PMP_AVI", "Generic AVI Player (XviD, 320x240)",
          "XviD video with MP3 audio in AVI for portable players.",
          "avi", "avi", "pmp", ["xvid", "mpeg4"], ["320x240", "480x272"], "320x240", VB_DEV,
          FR_DEV, "29.97", ["mp3"], AB[:7], ["44100"], "44100", CH, "Stereo", Q_DEV),
]

C["PS3"] = [
    video("PS3_720p", "PS3 H.264 (720p)",
          "H.264 video with AAC audio in MP4 at 1280x720 for PlayStation 3.",
          "mp4", "mp4", "ps3", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original", ["aac"],
          AB, ["44100", "48000"], "48000", CH, "Stereo", Q_HD),
    video("PS3_1080p", "PS3 H.264 (1080p)",
          "Full HD H.264 video with AAC audio in MP4 for PlayStation 3.",
          "mp4", "mp4", "ps3", ["h264"], SIZES_HD, "1920x1080", VB_HD, FR_HD, "Original", ["aac"],
          AB, ["44100", "48000"], "48000", CH, "Stereo",
          [("6000", "128"), ("8000*", "160"), ("12000", "192"), ("20000", "256")]),
    video("PS3_AVI", "PS3 AVI (XviD)",
          "XviD video with MP3 audio in AVI for PlayStation 3.",
          "avi", "avi", "ps3", ["xvid"], ["640x480", "720x480", "1280x720"], "720x480", VB_SD,
          FR_DEV, "29.97", ["mp3", "ac3"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_SD),
    video("PS3_MPEG2", "PS3 MPEG-2 (DVD quality)",
          "MPEG-2 video with AC-3 audio in a program stream for PlayStation 3.",
          "mpeg", "mpg", "ps3", ["mpeg2video"], ["720x480", "720x576"], "720x480",
          ["3000", "4000", "5000", "6000", "8000"], FR_MPEG, "29.97", ["ac3", "mp2"], AB_AC3[:7],
          ["48000"], "48000", CH, "Stereo",
          [("3000", "192"), ("5000*", "224"), ("6000", "256"), ("8000", "384")]),
    video("PS3_TS", "PS3 TS (H.264)",
          "H.264 video with AC-3 audio in a transport stream for PlayStation 3.",
          "mpegts", "ts", "ps3", ["h264"], SIZES_HD, "1920x1080", VB_HD,
          ["23.976", "24", "25", "29.97", "30"], "29.97", ["ac3"], AB_AC3, ["48000"], "48000",
          CH51, "Stereo", [("6000", "192"), ("10000*", "384"), ("15000", "448"), ("20000", "640")]),
]

C["PSP"] = [
    video("PSP_MPEG4_320", "PSP MPEG-4 (320x240)",
          "MPEG-4 video with AAC audio for PSP, every firmware version.",
          "psp", "mp4", "psp", ["mpeg4"], ["320x240"], "320x240", VB_DEV, ["25", "29.97"], "29.97",
          ["aac"], AB[:7], ["24000", "48000"], "48000", CH, "Stereo", Q_DEV),
    video("PSP_MPEG4_368", "PSP MPEG-4 (368x208)",
          "Wide-screen MPEG-4 video with AAC audio for PSP.",
          "psp", "mp4", "psp", ["mpeg4"], ["368x208"], "368x208", VB_DEV, ["25", "29.97"], "29.97",
          ["aac"], AB[:7], ["24000", "48000"], "48000", CH, "Stereo", Q_DEV),
    video("PSP_AVC_480", "PSP AVC (480x272)",
          "H.264 video with AAC audio filling the PSP screen (firmware 2.0 and later).",
          "psp", "mp4", "psp", ["h264"], ["480x272", "320x240"], "480x272", VB_DEV,
          ["25", "29.97"], "29.97", ["aac"], AB[:7], ["24000", "48000"], "48000", CH, "Stereo",
          Q_DEV),
    video("PSP_AVC_720", "PSP AVC (720x480, firmware 3.30+)",
          "H.264 video with AAC audio at 720x480 for PSP firmware 3.30 and later and TV out.",
          "psp", "mp4", "psp", ["h264"], ["720x480", "480x272"], "720x480", VB_DEV,
          ["25", "29.97"], "29.97", ["aac"], AB[:7], ["48000"], "48000", CH, "Stereo",
          [("768", "96"), ("1200*", "128"), ("1500", "128"), ("2000", "160")]),
]

C["Wii and DS"] = [
    video("Wii_AVI", "Wii AVI (Motion JPEG)",
          "Motion JPEG video with PCM audio in AVI for the Wii Photo Channel.",
          "avi", "avi", "wii", ["mjpeg"], ["320x240", "640x480"], "640x480",
          ["2000", "3000", "4000", "5000"], ["15", "25", "29.97", "30"], "30", ["pcm_s16le"],
          ["1411"], ["22050", "32000", "44100"], "32000", CH, "Stereo",
          [("2000", "1411"), ("3000*", "1411"), ("4000", "1411"), ("5000", "1411")]),
    video("Wii_FLV", "Wii FLV (Internet Channel)",
          "Flash video with MP3 audio for the Wii Internet Channel.",
          "flv", "flv", "wii", ["flv1"], ["320x240", "480x360", "640x480"], "480x360", VB_DEV,
          ["15", "24", "25", "29.97", "30"], "29.97", ["mp3"], AB[:7], ["22050", "44100"], "44100",
          CH, "Stereo", Q_DEV),
    video("DS_AVI", "Nintendo DS AVI (Motion JPEG, 256x192)",
          "Motion JPEG video with PCM audio at the DS screen size.",
          "avi", "avi", "ds", ["mjpeg"], ["256x192"], "256x192", ["500", "768", "1000", "1500"],
          ["12", "15", "20", "24"], "15", ["pcm_s16le"], ["1411"], ["22050", "32000"], "22050",
          CH, "Mono", [("500", "1411"), ("768*", "1411"), ("1000", "1411"), ("1500", "1411")]),
    video("3DS_AVI", "Nintendo 3DS AVI (Motion JPEG, 480x240)",
          "Motion JPEG video with PCM audio for the Nintendo 3DS.",
          "avi", "avi", "3ds", ["mjpeg"], ["400x240", "480x240"], "480x240",
          ["1000", "1500", "2000", "3000"], ["15", "20", "24", "29.97"], "20", ["pcm_s16le"],
          ["1411"], ["22050", "32000"], "32000", CH, "Mono",
          [("1000", "1411"), ("1500*", "1411"), ("2000", "1411"), ("3000", "1411")]),
]

C["Xbox"] = [
    video("Xbox360_WMV", "Xbox 360 WMV (640x480)",
          "Windows Media Video with Windows Media Audio for Xbox 360.",
          "asf", "wmv", "xbox", ["wmv2"], ["640x480", "720x480"], "640x480", VB_SD, FR_DEV, "29.97",
          ["wmav2"], AB_WMA, ["44100", "48000"], "48000", CH, "Stereo", Q_SD),
    video("Xbox360_HD_WMV", "Xbox 360 HD WMV (720p)",
          "High-definition Windows Media Video for Xbox 360.",
          "asf", "wmv", "xbox", ["wmv2"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original",
          ["wmav2"], AB_WMA, ["44100", "48000"], "48000", CH, "Stereo",
          [("4000", "128"), ("6000*", "160"), ("10000", "192"), ("15000", "192")]),
    video("Xbox360_AVI", "Xbox 360 AVI (XviD)",
          "XviD video with MP3 or AC-3 audio in AVI for Xbox 360.",
          "avi", "avi", "xbox", ["xvid"], ["640x480", "720x480", "1280x720"], "640x480", VB_SD,
          FR_DEV, "29.97", ["mp3", "ac3"], AB, ["44100", "48000"], "48000", CH, "Stereo", Q_SD),
    video("Xbox360_MP4", "Xbox 360 H.264 (720p)",
          "H.264 video with AAC audio in MP4 for Xbox 360.",
          "mp4", "mp4", "xbox", ["h264"], SIZES_HD, "1280x720", VB_HD, FR_HD, "Original", ["aac"],
          AB, ["44100", "48000"], "48000", CH, "Stereo", Q_HD),
    video("XboxOne_MP4", "Xbox One H.264 (1080p)",
          "Full HD H.264 video with AAC audio in MP4 for Xbox One.",
          "mp4", "mp4", "xbox_one", ["h264", "hevc"], SIZES_HD, "1920x1080", VB_HD, FR_HD,
          "Original", ["aac", "ac3"], AB, ["44100", "48000"], "48000", CH, "Stereo",
          [("6000", "128"), ("8000*", "160"), ("12000", "192"), ("20000", "256")]),
]

C["Zune"] = [
    video("Zune_WMV", "Zune WMV (320x240)",
          "Windows Media Video with Windows Media Audio for Zune.",
          "asf", "wmv", "zune", ["wmv2"], ["320x240"], "320x240", VB_DEV, FR_DEV, "29.97",
          ["wmav2"], AB_WMA, ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("Zune_MP4", "Zune MP4 (H.264, 320x240)",
          "H.264 video with AAC audio in MP4 for Zune.",
          "mp4", "mp4", "zune", ["h264", "mpeg4"], ["320x240"], "320x240", VB_DEV, FR_DEV, "29.97",
          ["aac"], AB[:7], ["44100"], "44100", CH, "Stereo", Q_DEV),
    video("ZuneHD_WMV", "Zune HD WMV (480x272)",
          "Windows Media Video for the wide screen of Zune HD.",
          "asf", "wmv", "zune_hd", ["wmv2"], ["480x272", "720x480"], "480x272", VB_DEV, FR_DEV,
          "29.97", ["wmav2"], AB_WMA, ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
    video("ZuneHD_MP4", "Zune HD MP4 (H.264, 480x272)",
          "H.264 video with AAC audio in MP4 for Zune HD.",
          "mp4", "mp4", "zune_hd", ["h264"], ["480x272", "720x480"], "480x272", VB_DEV, FR_DEV,
          "29.97", ["aac"], AB[:7], ["44100", "48000"], "44100", CH, "Stereo", Q_DEV),
]

C["User Defined"] = [
    video("Custom_MP4", "Customised MP4",
          "MP4 with every video and audio setting open to change.",
          "mp4", "mp4", "user", ["h264", "mpeg4", "hevc"], SIZES_SD + ["1920x1080"], "Original",
          VB_SD + ["10000", "12000", "15000", "20000"], FR_HD, "Original", ["aac", "mp3", "ac3"],
          AB, SR, "44100", CH, "Stereo", Q_SD),
    video("Custom_AVI", "Customised AVI",
          "AVI with every video and audio setting open to change.",
          "avi", "avi", "user", ["xvid", "mpeg4", "h264", "mjpeg", "wmv2"],
          SIZES_SD + ["1920x1080"], "Original", VB_SD + ["10000", "12000", "15000", "20000"],
          FR_HD, "Original", ["mp3", "ac3", "mp2"], AB, SR, "44100", CH, "Stereo", Q_SD),
]

C["Common Audio"] = [
    audio("AAC", "AAC - Advanced Audio Coding",
          "AAC audio: better sound than MP3 at the same size.",
          "adts", "aac", "aac", ["aac"], AB, SR, "44100", CH51, "Stereo",
          ["96", "128*", "192", "256"]),
    audio("AC3", "AC3 - Dolby Digital Audio",
          "Dolby Digital (AC-3) audio, up to 5.1 channels, for home theatre.",
          "ac3", "ac3", "ac3", ["ac3"], AB_AC3, SR_AC3, "48000", CH51, "Stereo",
          ["128", "192*", "384", "640"]),
    audio("MP3", "MP3 - MPEG Layer-3 Audio",
          "MP3 audio with ID3 tags (author, album, genre, year, comment, track).",
          "mp3", "mp3", "mp3_id3", ["mp3"], AB, SR, "44100", CH, "Stereo",
          ["96", "128*", "192", "320"]),
    audio("M4A", "M4A - MPEG-4 Audio",
          "AAC audio in an MPEG-4 file for iTunes, iPod and iPhone.",
          "ipod", "m4a", "m4a", ["aac"], AB, SR, "44100", CH, "Stereo",
          ["96", "128*", "192", "256"]),
    audio("WMA", "WMA - Windows Media Audio",
          "Windows Media Audio for Windows Media Player and Zune.",
          "asf", "wma", "wma", ["wmav2"], AB_WMA, SR, "44100", CH, "Stereo",
          ["64", "128*", "160", "192"]),
    audio("OGG", "OGG - Ogg Vorbis Audio",
          "Vorbis audio in an Ogg file, open and free of patents.",
          "ogg", "ogg", "ogg", ["vorbis"], AB_VORBIS, SR_VORBIS, "44100", CH, "Stereo",
          ["96", "128*", "160", "224"]),
    audio("MP2", "MP2 - MPEG Layer-2 Audio",
          "MPEG audio layer 2, as used by digital radio and video CDs.",
          "mp2", "mp2", "mp2", ["mp2"], AB_MP2, SR, "44100", CH, "Stereo",
          ["128", "192*", "256", "384"]),
    audio("WAV", "WAV - Waveform Audio",
          "Uncompressed PCM audio: the original sound, in large files.",
          "wav", "wav", "wav", ["pcm_s16le"], ["1411"], SR, "44100", CH51, "Stereo", ["1411*"]),
    audio("FLAC", "FLAC - Free Lossless Audio Codec",
          "Lossless compressed audio: the original sound in about half the size of WAV.",
          "flac", "flac", "flac", ["flac"], ["1411"], SR + ["96000"], "44100", CH51, "Stereo",
          ["1411*"]),
    audio("Opus", "Opus - Opus Audio",
          "Opus audio in Ogg: the best quality at low bit-rates.",
          "opus", "opus", "opus", ["opus"], ["32", "48", "64", "96", "128", "160", "192", "256"],
          ["48000"], "48000", CH, "Stereo", ["64", "96*", "128", "192"]),
    audio("M4R", "M4R - iPhone Ringtone",
          "AAC audio as an iPhone ringtone (trim the movie to 40 seconds or less).",
          "ipod", "m4r", "m4r", ["aac"], AB, SR, "44100", CH, "Stereo", ["96", "128*", "192"]),
]


def preset_rows(profile):
    vbs, _ = profile.lists["vb"]
    abs_, _ = profile.lists["ab"]
    rows, default = [], 0
    n = len(profile.presets)
    names = PRESET_NAMES if n == 4 else (["Standard"] if n == 1 else PRESET_NAMES[:n])
    for i, (vb, ab) in enumerate(profile.presets):
        if vb.endswith("*"):
            default, vb = i, vb[:-1]
        assert vb in vbs and ab in abs_, (profile.slug, vb, ab)
        if vbs == ["0"]:
            label = "%s (audio %s KBPS)" % (names[i], ab)
        else:
            label = "%s (video %s KBPS, audio %s KBPS)" % (names[i], vb, ab)
        rows.append((i, label, vbs.index(vb), abs_.index(ab)))
    return rows, default


def attrs(**kw):
    return " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in kw.items())


def param(tag, profile, key, indent):
    rows, default = profile.lists[key]
    style = profile.styles.get(key, 5 if len(rows) > 1 else 1)
    pad = " " * indent
    out = ["%s<%s %s>" % (pad, tag, attrs(value=default, list_index=rows.index(default),
                                          value_list_count=len(rows), style=style))]
    out += ["%s  <value_list %s/>" % (pad, attrs(value=r)) for r in rows]
    out.append("%s</%s>" % (pad, tag))
    return out


def profile_xml(profile, category, index):
    rows, default = preset_rows(profile)
    lines = ['<?xml version="1.0" encoding="UTF-16"?>',
             "<!-- Output profile: %s -->" % profile.desc_s.replace("--", "-"),
             "<output_profile>",
             "  <format %s/>" % attrs(format=profile.fmt, ext=profile.ext, desc_s=profile.desc_s,
                                      desc_l=profile.desc_l, list_index=index,
                                      ProfileType=category, ProfileIcon=profile.icon),
             "  <parameters>",
             "    <quicksettings>",
             "      <quicksetting %s>" % attrs(style=5 if len(rows) > 1 else 1, list_index=default,
                                               value_list_count=len(rows))]
    for i, name, vb, ab in rows:
        lines.append("        <preset %s/>" % attrs(id=i, name=name, vb=vb, ab=ab))
    lines += ["      </quicksetting>", "    </quicksettings>", "    <video>"]
    for tag, key in (("codec", "vcodec"), ("size", "size"), ("bitrate", "vb"),
                     ("framerate", "fr"), ("tvmode", "tv")):
        lines += param(tag, profile, key, 6)
    lines += ["    </video>", "    <audio>"]
    for tag, key in (("codec", "acodec"), ("bitrate", "ab"), ("samplerate", "sr"),
                     ("channel", "ch"), ("aspectrate", "aspect")):
        lines += param(tag, profile, key, 6)
    lines += ["    </audio>", "  </parameters>", "</output_profile>", ""]
    return "\r\n".join(lines)


def config_xml():
    lines = ['<?xml version="1.0" encoding="UTF-16"?>',
             "<!-- Output profile categories, in id order. A profile's ID is its list_index plus "
             "its category's profileIDStart; IDs of 300 and above are audio-only. -->",
             "<profile_config>"]
    for i, (name, start) in enumerate(CATEGORIES):
        lines.append("  <profile_item %s/>" % attrs(id=i, name=name, profileIDStart=start,
                                                    profileIconIndex=i))
    lines += ["</profile_config>", ""]
    return "\r\n".join(lines)


def write_utf16(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def main():
    starts = {name: start for name, start in CATEGORIES}
    ordered = sorted(set(starts.values()))
    ids, special = {}, {}
    for name, profiles in C.items():
        start = starts[name]
        limit = min([s for s in ordered if s > start] + [1000])
        for index, p in enumerate(profiles):
            pid = start + index
            assert pid < limit, (name, p.slug, pid)
            assert pid not in ids, (pid, p.slug, ids.get(pid))
            assert (pid >= 300) == (name == "Common Audio"), (name, p.slug)
            ids[pid] = p.slug
            special[p.slug] = pid
    # IDs other parts of the program give a meaning.
    assert special["DVD"] == 10 and special["MP3"] == 302
    assert special["WAV"] == 307 and special["FLAC"] == 308
    assert special["AVI"] == 6  # the one video profile whose aspect the user may choose

    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    write_utf16(os.path.join(OUT, "ProfileConfig.xml"), config_xml())
    for name, profiles in C.items():
        folder = os.path.join(OUT, name)
        os.makedirs(folder)
        for index, p in enumerate(profiles):
            write_utf16(os.path.join(folder, p.slug + ".xml"), profile_xml(p, name, index))
    print("%d profiles in %d categories written to %s" % (len(ids), len(C), OUT))


if __name__ == "__main__":
    sys.exit(main())
