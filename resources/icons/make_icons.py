#!/usr/bin/env python3
"""Draws the profile chooser's icons as PNG files beside this script.

category_00.png .. category_17.png  16 x 16, one per standard category (id order)
menu_arrow.png                      10 x 10, the arrow at the right of a category row
profile_00.png .. profile_71.png    35 x 35, one per profile icon index

Everything is drawn here from simple shapes (4 x 4 supersampled) and a 5 x 7 pixel font, and
written with zlib, so the script needs nothing beyond Python's standard library. Run it after
changing a drawing and commit the PNG files; resources/ProfileMenu.rc names them.
"""
import math
import os
import re
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # subpixels per pixel along each axis


def hex_colour(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


class Canvas:
    """A straight-alpha RGBA image drawn at SS times its size and reduced when saved."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.W, self.H = width * SS, height * SS
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.W * self.H)]

    # -- compositing ---------------------------------------------------------------------------
    def blend(self, x, y, colour):
        if not (0 <= x < self.W and 0 <= y < self.H):
            return
        p = self.px[y * self.W + x]
        sa = colour[3] / 255.0
        if sa <= 0:
            return
        da = p[3]
        oa = sa + da * (1 - sa)
        for i in range(3):
            p[i] = (colour[i] * sa + p[i] * da * (1 - sa)) / oa
        p[3] = oa

    def fill(self, inside, colour, box=None):
        """Fills every subpixel whose centre satisfies inside(x, y) (pixel units)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for sy in range(max(0, int(y0 * SS)), min(self.H, int(math.ceil(y1 * SS)))):
            fy = (sy + 0.5) / SS
            for sx in range(max(0, int(x0 * SS)), min(self.W, int(math.ceil(x1 * SS)))):
                fx = (sx + 0.5) / SS
                if inside(fx, fy):
                    c = colour(fx, fy) if callable(colour) else colour
                    self.blend(sx, sy, c)

    # -- shapes (pixel units, floats) --------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, colour, (x0, y0, x1, y1))

    def ring_rect(self, x0, y0, x1, y1, width, colour, radius=0.0):
        inner_r = max(radius - width, 0)

        def in_round(x, y, a0, b0, a1, b1, r):
            if not (a0 <= x < a1 and b0 <= y < b1):
                return False
            if r <= 0:
                return True
            cx = min(max(x, a0 + r), a1 - r)
            cy = min(max(y, b0 + r), b1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

        self.fill(lambda x, y: in_round(x, y, x0, y0, x1, y1, radius)
                  and not in_round(x, y, x0 + width, y0 + width, x1 - width, y1 - width, inner_r),
                  colour, (x0, y0, x1, y1))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def ring(self, cx, cy, r, width, colour):
        self.fill(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                  (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result

        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, ax, ay, bx, by, width, colour):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], colour)

    # -- text ------------------------------------------------------------------------------------
    def text(self, x, y, label, colour, scale=1):
        """Draws label in the 5 x 7 font with its top-left corner at pixel (x, y)."""
        for ch in label:
            rows = FONT.get(ch)
            if rows is None:
                x += 3 * scale
                continue
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, colour)
            x += (len(rows[0]) + 1) * scale

    # -- output ----------------------------------------------------------------------------------
    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # filter: none
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        p = self.px[(y * SS + sy) * self.W + x * SS + sx]
                        for i in range(3):
                            acc[i] += p[i] * p[3]
                        acc[3] += p[3]
                alpha = acc[3] / (SS * SS)
                if acc[3] > 0:
                    rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
                else:
                    rgb = [0, 0, 0]
                raw.extend(bytes([min(255, max(0, v)) for v in rgb] + [int(round(alpha * 255))]))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def text_width(label, scale=1):
    width = 0
    for ch in label:
        rows = FONT.get(ch)
        width += (len(rows[0]) + 1) * scale if rows else 3 * scale
    return width - scale if label else 0


# A 5 x 7 pixel font (4 x 7 for narrow letters) of the characters the labels use.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
}

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


# ---------------------------------------------------------------------------------------------
# Category icons, 16 x 16

def cat_recent(c):
    c.ellipse(8, 8, 7.2, 7.2, hex_colour("2D6CC0"))
    c.ellipse(8, 8, 5.8, 5.8, WHITE)
    c.line(8, 8, 8, 3.6, 1.3, hex_colour("1B2B44"))
    c.line(8, 8, 11, 9.6, 1.3, hex_colour("1B2B44"))


def film(c, x0, y0, x1, y1, body, hole, frame=None):
    c.rect(x0, y0, x1, y1, body, radius=1)
    step = (x1 - x0) / 4.0
    for i in range(4):
        hx = x0 + step * i + step * 0.3
        c.rect(hx, y0 + 1, hx + step * 0.45, y0 + 2.2, hole)
        c.rect(hx, y1 - 2.2, hx + step * 0.45, y1 - 1, hole)
    if frame:
        c.rect(x0 + 1.5, y0 + 3.2, x1 - 1.5, y1 - 3.2, frame)


def cat_common_video(c):
    film(c, 1, 3, 15, 13, hex_colour("3A3F47"), WHITE, hex_colour("6FB3E8"))


def note(c, x, y, size, colour):
    """An eighth note whose head's centre is at (x, y)."""
    c.ellipse(x, y, size * 0.32, size * 0.24, colour)
    c.rect(x + size * 0.2, y - size * 0.95, x + size * 0.32, y, colour)
    c.polygon([(x + size * 0.2, y - size * 0.95), (x + size * 0.62, y - size * 0.6),
               (x + size * 0.62, y - size * 0.42), (x + size * 0.2, y - size * 0.72)], colour)


def cat_common_audio(c):
    c.ellipse(8, 8, 7.3, 7.3, hex_colour("7B3FB8"))
    note(c, 7.2, 11, 10, WHITE)


def cat_apple_tv(c):
    c.rect(1, 2, 15, 12, hex_colour("2B2B2B"), radius=1.2)
    c.rect(2.2, 3.2, 13.8, 10.8, hex_colour("7FA8C9"))
    c.rect(6, 12, 10, 13.5, hex_colour("555555"))
    c.rect(4, 13.5, 12, 14.6, hex_colour("2B2B2B"), radius=0.5)


def cat_hd(c):
    c.rect(0.5, 3, 15.5, 13, hex_colour("C8322B"), radius=2)
    # "HD" in 3 x 5 strokes
    col = WHITE
    c.rect(2.5, 5, 3.7, 11, col)
    c.rect(5.8, 5, 7.0, 11, col)
    c.rect(3.7, 7.4, 5.8, 8.6, col)
    c.rect(8.8, 5, 10, 11, col)
    c.polygon([(10, 5), (11.8, 5), (13.6, 6.8), (13.6, 9.2), (11.8, 11), (10, 11), (10, 9.8), (11.3, 9.8),
               (12.4, 8.7), (12.4, 7.3), (11.3, 6.2), (10, 6.2)], col)


def cat_ipod(c):
    c.rect(3.5, 0.8, 12.5, 15.2, hex_colour("B9BEC4"), radius=1.8)
    c.rect(4.8, 2, 11.2, 6.6, hex_colour("3B6EA5"))
    c.ellipse(8, 10.8, 3.2, 3.2, WHITE)
    c.ellipse(8, 10.8, 1.1, 1.1, hex_colour("B9BEC4"))


def cat_ipad(c):
    c.rect(2, 0.8, 14, 15.2, hex_colour("26282B"), radius=1.6)
    c.rect(3.2, 2.2, 12.8, 13.2, hex_colour("6FA8DC"))
    c.ellipse(8, 14.2, 0.55, 0.55, hex_colour("888888"))


def cat_iphone(c):
    c.rect(4, 0.5, 12, 15.5, hex_colour("1E1F22"), radius=1.8)
    c.rect(5, 2.4, 11, 12.8, hex_colour("8CC7F0"))
    c.ellipse(8, 14.1, 0.7, 0.7, hex_colour("9A9A9A"))


def cat_mobile(c):
    c.rect(4.2, 0.8, 11.8, 15.2, hex_colour("2F7D3B"), radius=1.4)
    c.rect(5.2, 2, 10.8, 6.8, hex_colour("D8F0D0"))
    for r in range(3):
        for k in range(3):
            c.rect(5.4 + k * 1.9, 8.2 + r * 2.2, 6.6 + k * 1.9, 9.3 + r * 2.2, WHITE)


def star(c, cx, cy, r_out, r_in, colour, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, colour)


def cat_animation(c):
    star(c, 8, 8.6, 7.6, 3.2, hex_colour("F29A1F"))
    c.ellipse(6.6, 8, 0.8, 1.1, BLACK)
    c.ellipse(9.4, 8, 0.8, 1.1, BLACK)


def cat_pmp(c):
    c.rect(1.5, 3, 14.5, 13, hex_colour("168C8C"), radius=2)
    c.rect(3, 4.4, 10, 11.6, hex_colour("CFEFEF"))
    c.ellipse(12.3, 6.3, 1, 1, WHITE)
    c.ellipse(12.3, 9.7, 1, 1, WHITE)


def gamepad(c, x0, y0, x1, y1, body, marks):
    w, h = x1 - x0, y1 - y0
    c.rect(x0 + w * 0.12, y0, x1 - w * 0.12, y0 + h * 0.62, body, radius=h * 0.3)
    c.ellipse(x0 + w * 0.22, y0 + h * 0.62, w * 0.2, h * 0.36, body)
    c.ellipse(x1 - w * 0.22, y0 + h * 0.62, w * 0.2, h * 0.36, body)
    cx, cy = x0 + w * 0.26, y0 + h * 0.36
    c.rect(cx - w * 0.1, cy - h * 0.05, cx + w * 0.1, cy + h * 0.07, marks)
    c.rect(cx - w * 0.03, cy - h * 0.2, cx + w * 0.03, cy + h * 0.22, marks)
    for dx, dy in ((0.0, -0.14), (0.08, 0.0), (0.0, 0.14), (-0.08, 0.0)):
        c.ellipse(x1 - w * 0.26 + dx * w, cy + dy * h, w * 0.035, w * 0.035, marks)


def cat_ps3(c):
    gamepad(c, 0.5, 3.5, 15.5, 13.5, hex_colour("1F3C88"), WHITE)


def cat_psp(c):
    c.rect(0.5, 4, 15.5, 12, hex_colour("202020"), radius=3.5)
    c.rect(4, 5.2, 12, 10.8, hex_colour("5FA0E0"))
    c.ellipse(2.3, 8, 0.9, 0.9, hex_colour("B0B0B0"))
    c.ellipse(13.7, 8, 0.9, 0.9, hex_colour("B0B0B0"))


def cat_wii_ds(c):
    c.rect(3, 0.8, 13, 7.6, hex_colour("C9CED4"), radius=1)
    c.rect(4.2, 1.9, 11.8, 6.6, hex_colour("4F8FD0"))
    c.rect(3, 8.4, 13, 15.2, hex_colour("C9CED4"), radius=1)
    c.rect(4.2, 9.4, 11.8, 14.2, hex_colour("A7D17A"))


def cat_xbox(c):
    c.ellipse(8, 8, 7.3, 7.3, hex_colour("2E9E3E"))
    c.line(4.6, 4.6, 11.4, 11.4, 2.2, WHITE)
    c.line(11.4, 4.6, 4.6, 11.4, 2.2, WHITE)


def cat_zune(c):
    c.rect(1, 1, 15, 15, hex_colour("E0702A"), radius=4)
    c.rect(4.5, 4, 11.5, 5.6, WHITE)
    c.rect(4.5, 10.4, 11.5, 12, WHITE)
    c.line(11, 5.2, 5, 10.8, 1.7, WHITE)


def person(c, cx, top, size, colour):
    c.ellipse(cx, top + size * 0.22, size * 0.2, size * 0.22, colour)
    c.fill(lambda x, y: ((x - cx) / (size * 0.42)) ** 2 + ((y - (top + size)) / (size * 0.5)) ** 2 <= 1.0
           and y <= top + size, colour, (cx - size * 0.42, top + size * 0.5, cx + size * 0.42, top + size))


def cat_user(c):
    c.ellipse(8, 8, 7.3, 7.3, hex_colour("5A7390"))
    person(c, 8, 2.6, 11.8, WHITE)


def cat_all(c):
    colours = ["2D6CC0", "C8322B", "2E9E3E", "F29A1F"]
    for i, col in enumerate(colours):
        x = 1 + (i % 2) * 7.5
        y = 1 + (i // 2) * 7.5
        c.rect(x, y, x + 6.5, y + 6.5, hex_colour(col), radius=1.2)


CATEGORY_DRAWINGS = [cat_recent, cat_common_video, cat_common_audio, cat_apple_tv, cat_hd, cat_ipod, cat_ipad,
                     cat_iphone, cat_mobile, cat_animation, cat_pmp, cat_ps3, cat_psp, cat_wii_ds, cat_xbox,
                     cat_zune, cat_user, cat_all]


def draw_arrow(c):
    c.polygon([(3, 1), (8, 5), (3, 9)], hex_colour("4A5563"))


# ---------------------------------------------------------------------------------------------
# Profile icons, 35 x 35: a badge in the family's colour, a picture, and a label

FAMILY = {
    "video": ("3A6EA5", "film"),
    "hd": ("B8322A", "hd"),
    "web": ("D9822B", "film"),
    "mobile": ("2F7D3B", "phone"),
    "apple": ("55595F", "apple"),
    "console": ("1F3C88", "pad"),
    "player": ("168C8C", "player"),
    "audio": ("7B3FB8", "note"),
    "user": ("5A7390", "person"),
}

# icon name: (family, label, picture override or None)
PROFILE_ICONS = [
    ("video", "video", "VIDEO", None),
    ("mp4", "video", "MP4", None),
    ("avi", "video", "AVI", None),
    ("wmv", "video", "WMV", None),
    ("mov", "video", "MOV", None),
    ("mkv", "video", "MKV", None),
    ("flv", "web", "FLV", None),
    ("mpeg", "video", "MPEG", None),
    ("dvd", "video", "DVD", "disc"),
    ("vcd", "video", "VCD", "disc"),
    ("svcd", "video", "SVCD", "disc"),
    ("webm", "web", "WEBM", None),
    ("ts", "video", "TS", None),
    ("3gp", "mobile", "3GP", None),
    ("3g2", "mobile", "3G2", None),
    ("hd_mp4", "hd", "MP4", None),
    ("hd_mkv", "hd", "MKV", None),
    ("hd_mov", "hd", "MOV", None),
    ("hd_avi", "hd", "AVI", None),
    ("hd_wmv", "hd", "WMV", None),
    ("hd_ts", "hd", "TS", None),
    ("hevc", "hd", "HEVC", None),
    ("hd_webm", "hd", "WEBM", None),
    ("appletv", "apple", "TV", "tv"),
    ("ipod_classic", "apple", "IPOD", "ipod"),
    ("ipod_touch", "apple", "TOUCH", "phone"),
    ("ipod_nano", "apple", "NANO", "nano"),
    ("ipad", "apple", "IPAD", "tablet"),
    ("iphone", "apple", "PHONE", "phone"),
    ("android", "mobile", "DROID", "phone"),
    ("blackberry", "mobile", "BB", "keypad"),
    ("windows_phone", "mobile", "WP", "phone"),
    ("nokia", "mobile", "NOKIA", "keypad"),
    ("mobile", "mobile", "MOBIL", "keypad"),
    ("swf", "web", "SWF", None),
    ("f4v", "web", "F4V", None),
    ("archos", "player", "ARCH", None),
    ("creative_zen", "player", "ZEN", None),
    ("iriver", "player", "RIVER", None),
    ("sansa", "player", "SANSA", None),
    ("cowon", "player", "COWON", None),
    ("pmp", "player", "PMP", None),
    ("ps3", "console", "PS3", None),
    ("psp", "console", "PSP", "handheld"),
    ("wii", "console", "WII", None),
    ("ds", "console", "DS", "clamshell"),
    ("xbox", "console", "XBOX", "xcircle"),
    ("zune", "player", "ZUNE", None),
    ("zune_hd", "player", "ZUNE", "hd"),
    ("user", "user", "USER", None),
    ("mp3", "audio", "MP3", None),
    ("aac", "audio", "AAC", None),
    ("m4a", "audio", "M4A", None),
    ("wma", "audio", "WMA", None),
    ("ogg", "audio", "OGG", None),
    ("ac3", "audio", "AC3", None),
    ("mp2", "audio", "MP2", None),
    ("wav", "audio", "WAV", None),
    ("flac", "audio", "FLAC", None),
    ("opus", "audio", "OPUS", None),
    ("m4r", "audio", "M4R", None),
    ("mp3_id3", "audio", "ID3", None),
    ("3ds", "console", "3DS", "clamshell"),
    ("xbox_one", "console", "ONE", "xcircle"),
]
PROFILE_ICON_COUNT = 72  # the table's size; the indexes no profile uses get a plain video badge


def picture(c, kind, ink, badge):
    """Draws a picture in the upper part of the badge (about x 7..28, y 4..19)."""
    if kind == "film":
        film(c, 7, 5, 28, 18, ink, badge, mix(badge, WHITE, 0.45))
    elif kind == "hd":
        c.rect(8, 5, 27, 18, ink, radius=2.5)
        c.text(11.5, 8, "HD", badge)
    elif kind == "disc":
        c.ellipse(17.5, 11.5, 7.5, 7.5, ink)
        c.ellipse(17.5, 11.5, 5.6, 5.6, mix(badge, WHITE, 0.55))
        c.ellipse(17.5, 11.5, 2.0, 2.0, badge)
    elif kind == "phone":
        c.rect(13, 3.5, 22, 19.5, ink, radius=1.6)
        c.rect(14.2, 5.2, 20.8, 16.6, mix(badge, WHITE, 0.55))
        c.ellipse(17.5, 18.1, 0.8, 0.8, badge)
    elif kind == "keypad":
        c.rect(13, 3.5, 22, 19.5, ink, radius=1.4)
        c.rect(14.2, 5, 20.8, 10, mix(badge, WHITE, 0.55))
        for r in range(3):
            for k in range(3):
                c.rect(14.4 + k * 2.2, 11.3 + r * 2.6, 15.8 + k * 2.2, 12.5 + r * 2.6, badge)
    elif kind == "apple" or kind == "tv":
        c.rect(8, 4, 27, 16, ink, radius=1.2)
        c.rect(9.4, 5.4, 25.6, 14.6, mix(badge, WHITE, 0.6))
        c.rect(15.5, 16, 19.5, 17.6, ink)
        c.rect(12.5, 17.6, 22.5, 19, ink, radius=0.6)
    elif kind == "ipod":
        c.rect(12.5, 3.5, 22.5, 19.5, ink, radius=1.8)
        c.rect(14, 5, 21, 10, mix(badge, WHITE, 0.55))
        c.ellipse(17.5, 14.8, 3.4, 3.4, badge)
        c.ellipse(17.5, 14.8, 1.2, 1.2, ink)
    elif kind == "nano":
        c.rect(14, 4, 21, 19, ink, radius=1.5)
        c.rect(15.2, 5.2, 19.8, 9.6, mix(badge, WHITE, 0.55))
        c.ellipse(17.5, 14.6, 2.6, 2.6, badge)
    elif kind == "tablet":
        c.rect(10.5, 3.5, 24.5, 19.5, ink, radius=1.6)
        c.rect(11.8, 5, 23.2, 17.2, mix(badge, WHITE, 0.55))
        c.ellipse(17.5, 18.4, 0.6, 0.6, badge)
    elif kind == "pad":
        gamepad(c, 7, 5.5, 28, 18.5, ink, badge)
    elif kind == "handheld":
        c.rect(6.5, 7, 28.5, 17, ink, radius=4.5)
        c.rect(12, 8.4, 23, 15.6, mix(badge, WHITE, 0.55))
        c.ellipse(9.2, 12, 1.2, 1.2, badge)
        c.ellipse(25.8, 12, 1.2, 1.2, badge)
    elif kind == "clamshell":
        c.rect(11, 3.5, 24, 11, ink, radius=1)
        c.rect(12.3, 4.7, 22.7, 9.9, mix(badge, WHITE, 0.55))
        c.rect(11, 12, 24, 19.5, ink, radius=1)
        c.rect(12.3, 13.1, 22.7, 18.4, mix(badge, WHITE, 0.4))
    elif kind == "xcircle":
        c.ellipse(17.5, 11.5, 7.8, 7.8, ink)
        c.line(13.6, 7.6, 21.4, 15.4, 2.6, badge)
        c.line(21.4, 7.6, 13.6, 15.4, 2.6, badge)
    elif kind == "player":
        c.rect(8.5, 4.5, 26.5, 18.5, ink, radius=2.4)
        c.rect(10, 6, 20.5, 17, mix(badge, WHITE, 0.55))
        c.polygon([(13.5, 8.5), (18, 11.5), (13.5, 14.5)], badge)
        c.ellipse(23.5, 8.8, 1.3, 1.3, badge)
        c.ellipse(23.5, 14.2, 1.3, 1.3, badge)
    elif kind == "note":
        note(c, 15.6, 16, 15, ink)
    elif kind == "person":
        person(c, 17.5, 3.5, 16, ink)


def draw_profile_icon(c, family, label, override):
    colour, kind = FAMILY[family]
    badge = hex_colour(colour)
    top = mix(badge, WHITE, 0.25)
    c.rect(1, 1, 34, 34, lambda x, y: mix(top, badge, (y - 1) / 33.0), radius=5)
    c.ring_rect(1, 1, 34, 34, 1.0, mix(badge, BLACK, 0.35), radius=5)
    picture(c, override or kind, WHITE, badge)
    scale = 1
    width = text_width(label, scale)
    c.text(int((35 - width) / 2), 24, label, WHITE, scale)


def shipped_icon_names():
    """The icon names of the profile generator, in index order."""
    path = os.path.join(HERE, "..", "..", "data", "tools", "make_profiles.py")
    with open(path) as f:
        text = f.read()
    start = text.index("ICON = {name: i for i, name in enumerate([")
    body = text[start:text.index("])}", start)]
    return re.findall(r'"([^"]+)"', body)


def main():
    out = HERE
    # Each index draws what the profile generator calls it.
    assert shipped_icon_names() == [name for name, _, _, _ in PROFILE_ICONS], "icon tables differ"
    for i, draw in enumerate(CATEGORY_DRAWINGS):
        c = Canvas(16, 16)
        draw(c)
        c.save(os.path.join(out, "category_%02d.png" % i))
    c = Canvas(10, 10)
    draw_arrow(c)
    c.save(os.path.join(out, "menu_arrow.png"))
    icons = list(PROFILE_ICONS)
    while len(icons) < PROFILE_ICON_COUNT:
        icons.append(("spare", "video", "VIDEO", None))
    for i, (_, family, label, override) in enumerate(icons):
        assert text_width(label) <= 31, label
        c = Canvas(35, 35)
        draw_profile_icon(c, family, label, override)
        c.save(os.path.join(out, "profile_%02d.png" % i))


if __name__ == "__main__":
    main()
