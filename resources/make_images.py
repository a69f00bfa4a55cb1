#!/usr/bin/env python3
"""Draws the program's button images, icons, cursor and pictures.

Run from anywhere: writes the resource images into resources/images/ and the two pictures the
program reads beside itself into data/program/. Plain Python (no imaging library): shapes are
sampled 4 x 4 times per pixel, so edges are smooth where the format has an alpha channel; images
with a transparent key colour get hard edges (a pixel is the shape's colour or the key).
"""
import math
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "images")
PROGRAM = os.path.join(HERE, "..", "data", "program")
SUB = 4


# ---- shapes: functions (x, y) -> bool in pixel coordinates -------------------------------------
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r1, r2, a0=None, a1=None):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not (r1 * r1 <= d <= r2 * r2):
            return False
        if a0 is None:
            return True
        a = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        return a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def poly(points):
    def inside(x, y):
        n, c = len(points), False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2.0) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---- colours ----------------------------------------------------------------------------------
def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0))))


def solid(c):
    return lambda x, y: c


def grey(c):
    v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    v = 150 + (v - 150) // 3
    return (v, v, v)


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255), t)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0.0)] * w for _ in range(h)]  # r, g, b, alpha

    def fill(self, shape, paint, filt=None):
        for j in range(self.h):
            for i in range(self.w):
                hits = 0
                for sj in range(SUB):
                    for si in range(SUB):
                        if shape(i + (si + 0.5) / SUB, j + (sj + 0.5) / SUB):
                            hits += 1
                if hits == 0:
                    continue
                a = hits / float(SUB * SUB)
                c = paint(i + 0.5, j + 0.5)
                if filt:
                    c = filt(c)
                r0, g0, b0, a0 = self.px[j][i]
                out_a = a + a0 * (1 - a)
                if out_a <= 0:
                    continue
                blend = lambda s, d: (s * a + d * a0 * (1 - a)) / out_a
                self.px[j][i] = (blend(c[0], r0), blend(c[1], g0), blend(c[2], b0), out_a)

    def keyed(self, key):
        """Rows of (r, g, b): covered pixels in their colour, the rest the key colour."""
        rows = []
        for j in range(self.h):
            row = []
            for i in range(self.w):
                r, g, b, a = self.px[j][i]
                row.append((int(r), int(g), int(b)) if a >= 0.5 else key)
            rows.append(row)
        return rows

    def over(self, back):
        rows = []
        for j in range(self.h):
            row = []
            for i in range(self.w):
                r, g, b, a = self.px[j][i]
                bc = back(i + 0.5, j + 0.5)
                row.append(tuple(int(round(c * a + d * (1 - a))) for c, d in zip((r, g, b), bc)))
            rows.append(row)
        return rows


# ---- file formats -----------------------------------------------------------------------------
def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line_bytes = bytearray()
        for r, g, b in row:
            line_bytes += bytes((b, g, r))
        line_bytes += b"\0" * (stride - w * 3)
        data += line_bytes
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def dib_32(canvas):
    w, h = canvas.w, canvas.h
    xor = bytearray()
    for j in reversed(range(h)):
        for i in range(w):
            r, g, b, a = canvas.px[j][i]
            xor += bytes((int(b), int(g), int(r), int(round(a * 255))))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for j in reversed(range(h)):
        bits = bytearray(mask_stride)
        for i in range(w):
            if canvas.px[j][i][3] < 0.5:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_icon(path, canvases):
    count = len(canvases)
    head = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    entries, blobs = b"", b""
    for c in canvases:
        blob = dib_32(c)
        entries += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(head + entries + blobs)


def write_icon_parts(base, canvas, image_id):
    """One icon as the two resources an icon is made of: its image ("base.iconimage") and its
    group directory ("base.icongroup") naming the image by `image_id`. A script that lists these
    itself chooses the image numbers, where an ICON statement numbers them from 1 in each script."""
    blob = dib_32(canvas)
    with open(base + ".iconimage", "wb") as f:
        f.write(blob)
    group = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHIH", canvas.w % 256, canvas.h % 256, 0, 0, 1, 32,
                                                       len(blob), image_id)
    with open(base + ".icongroup", "wb") as f:
        f.write(group)


def write_cursor(path, canvas, hotspot):
    # A monochrome cursor: AND mask transparent where uncovered, XOR image black or white.
    w, h = canvas.w, canvas.h
    stride = ((w + 31) // 32) * 4
    xor, andm = bytearray(), bytearray()
    for j in reversed(range(h)):
        xb, ab = bytearray(stride), bytearray(stride)
        for i in range(w):
            r, g, b, a = canvas.px[j][i]
            if a < 0.5:
                ab[i // 8] |= 0x80 >> (i % 8)
            elif r > 128:
                xb[i // 8] |= 0x80 >> (i % 8)
        xor += xb
        andm += ab
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    blob = info + palette + xor + andm
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w, h, 2, 0, hotspot[0], hotspot[1], len(blob), 22)
    with open(path, "wb") as f:
        f.write(head + entry + blob)


# ---- drawings ---------------------------------------------------------------------------------
BLUE = (0, 0, 255)
MAGENTA = (255, 0, 255)


def film(c, x0, y0, x1, y1, body=(70, 80, 96), filt=None):
    """A strip of film: a dark body with perforations."""
    c.fill(rrect(x0, y0, x1, y1, 2), vgrad(lighter(body, 0.2), body, y0, y1), filt)
    holes = []
    n = max(3, int((y1 - y0) / 4))
    step = (y1 - y0 - 2) / float(n)
    for k in range(n):
        yy = y0 + 1.5 + k * step
        holes.append(rect(x0 + 1.2, yy, x0 + 2.8, yy + step * 0.55))
        holes.append(rect(x1 - 2.8, yy, x1 - 1.2, yy + step * 0.55))
    c.fill(union(*holes), solid((235, 235, 240)), filt)
    c.fill(rect(x0 + 4.5, y0 + 3, x1 - 4.5, y1 - 3), vgrad((150, 200, 255), (60, 120, 210), y0, y1), filt)


def row_icon(kind, size):
    c = Canvas(size, size)
    s = size / 24.0
    if kind == "folder":
        c.fill(poly([(2 * s, 5 * s), (9 * s, 5 * s), (11 * s, 7.5 * s), (22 * s, 7.5 * s), (22 * s, 20 * s),
                     (2 * s, 20 * s)]), vgrad((250, 214, 110), (220, 160, 40), 5 * s, 20 * s))
        c.fill(poly([(2 * s, 10 * s), (22 * s, 10 * s), (21 * s, 20 * s), (3 * s, 20 * s)]),
               vgrad((255, 232, 150), (235, 180, 60), 10 * s, 20 * s))
        return c
    film(c, 3 * s, 2 * s, 17 * s, 22 * s)
    if kind == "add":
        c.fill(circle(17 * s, 17 * s, 6.5 * s), vgrad((110, 210, 90), (30, 140, 30), 10 * s, 24 * s))
        c.fill(union(rect(13.8 * s, 16 * s, 20.2 * s, 18 * s), rect(16 * s, 13.8 * s, 18 * s, 20.2 * s)),
               solid((255, 255, 255)))
    elif kind == "delete":
        c.fill(circle(17 * s, 17 * s, 6.5 * s), vgrad((240, 100, 90), (180, 20, 20), 10 * s, 24 * s))
        c.fill(union(line(14.2 * s, 14.2 * s, 19.8 * s, 19.8 * s, 2.2 * s),
                     line(19.8 * s, 14.2 * s, 14.2 * s, 19.8 * s, 2.2 * s)), solid((255, 255, 255)))
    elif kind in ("up", "down"):
        if kind == "up":
            pts = [(17 * s, 10 * s), (23 * s, 17 * s), (19.5 * s, 17 * s), (19.5 * s, 23 * s),
                   (14.5 * s, 23 * s), (14.5 * s, 17 * s), (11 * s, 17 * s)]
        else:
            pts = [(17 * s, 23 * s), (23 * s, 16 * s), (19.5 * s, 16 * s), (19.5 * s, 10 * s),
                   (14.5 * s, 10 * s), (14.5 * s, 16 * s), (11 * s, 16 * s)]
        c.fill(poly(pts), vgrad((120, 190, 255), (20, 90, 200), 10 * s, 23 * s))
    elif kind == "edit":
        c.fill(poly([(11 * s, 20 * s), (12 * s, 16 * s), (21 * s, 7 * s), (24 * s, 10 * s), (15 * s, 19 * s)]),
               vgrad((255, 220, 90), (230, 150, 30), 7 * s, 20 * s))
        c.fill(poly([(21 * s, 7 * s), (22.5 * s, 5.5 * s), (25.5 * s, 8.5 * s), (24 * s, 10 * s)]),
               solid((230, 110, 110)))
        c.fill(poly([(11 * s, 20 * s), (12 * s, 16 * s), (15 * s, 19 * s)]), solid((60, 50, 40)))
    return c


def glyph_about(s):
    return union(circle(20 * s, 12.5 * s, 2.6 * s), rrect(17.8 * s, 17 * s, 22.2 * s, 30 * s, 1.2 * s))


def glyph_help(s):
    hook = ring(20 * s, 15 * s, 3.2 * s, 7 * s, 320, 180)
    return union(hook, rect(18.1 * s, 18 * s, 21.9 * s, 23 * s), line(20 * s, 18 * s, 25 * s, 15 * s, 3.5 * s),
                 circle(20 * s, 27.5 * s, 2.4 * s))


def glyph_home(s):
    roof = poly([(20 * s, 9 * s), (31 * s, 19 * s), (9 * s, 19 * s)])
    body = rect(12 * s, 18 * s, 28 * s, 30 * s)
    door = rect(17.5 * s, 22 * s, 22.5 * s, 30.5 * s)
    return minus(union(roof, body), door)


def glyph_player(s):
    body = rrect(8 * s, 13 * s, 32 * s, 27 * s, 6 * s)
    screen = rect(14 * s, 15.5 * s, 26 * s, 24.5 * s)
    return minus(body, screen)


def glyph_burn(s):
    disc = minus(circle(20 * s, 20 * s, 11 * s), circle(20 * s, 20 * s, 2.5 * s))
    return disc


def glyph_gear(s):
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        teeth.append(line(20 * s + 7 * s * math.cos(a), 20 * s + 7 * s * math.sin(a),
                          20 * s + 11 * s * math.cos(a), 20 * s + 11 * s * math.sin(a), 4 * s))
    return minus(union(circle(20 * s, 20 * s, 8.5 * s), *teeth), circle(20 * s, 20 * s, 3.5 * s))


def round_button(glyph, base, look, size=40, key=BLUE):
    """A round glossy button: look is 'out' (normal), 'in' (pointer over) or 'disabled'."""
    c = Canvas(size, size)
    s = size / 40.0
    filt = grey if look == "disabled" else None
    top, bottom = lighter(base, 0.55), base
    if look == "in":
        top, bottom = lighter(base, 0.7), lighter(base, 0.2)
    c.fill(circle(20 * s, 20 * s, 18.5 * s), solid((90, 90, 100)), filt)
    c.fill(circle(20 * s, 20 * s, 17.3 * s), vgrad(top, bottom, 3 * s, 37 * s), filt)
    c.fill(poly([(8 * s, 14 * s), (14 * s, 6.5 * s), (26 * s, 6.5 * s), (32 * s, 14 * s)]),
           solid(lighter(top, 0.4)), filt)
    c.fill(glyph(s), solid((255, 255, 255)), filt)
    return c.keyed(key)


def start_button(look):
    size = 90
    c = Canvas(size, size)
    filt = grey if look == "disabled" else None
    base = (30, 150, 40) if look != "in" else (50, 185, 60)
    c.fill(circle(45, 45, 43), solid((60, 70, 60)), filt)
    c.fill(circle(45, 45, 41), vgrad(lighter(base, 0.6), base, 4, 86), filt)
    c.fill(ring(45, 45, 33, 36), solid(lighter(base, 0.75)), filt)
    c.fill(poly([(36, 26), (66, 45), (36, 64)]), solid((255, 255, 255)), filt)
    c.fill(poly([(18, 30), (30, 14), (60, 14), (72, 30), (45, 24)]), solid(lighter(base, 0.8)), filt)
    return c.keyed(MAGENTA)


def stop_button(look):
    # The Start button's look while a job runs: pressing it stops the job.
    size = 90
    c = Canvas(size, size)
    filt = grey if look == "disabled" else None
    base = (170, 40, 40) if look != "in" else (205, 60, 60)
    c.fill(circle(45, 45, 43), solid((70, 60, 60)), filt)
    c.fill(circle(45, 45, 41), vgrad(lighter(base, 0.6), base, 4, 86), filt)
    c.fill(ring(45, 45, 33, 36), solid(lighter(base, 0.75)), filt)
    c.fill(rrect(31, 31, 59, 59, 3), solid((255, 255, 255)), filt)
    c.fill(poly([(18, 30), (30, 14), (60, 14), (72, 30), (45, 24)]), solid(lighter(base, 0.8)), filt)
    return c.keyed(MAGENTA)


def small_button(kind, look="out"):
    """A preview button: look is 'out' (normal), 'disabled' (the same drawing in grey) or 'pressed'
    (held down: a sunken face, shaded from the top and left, and the glyph one pixel down and
    right)."""
    c = Canvas(20, 20)
    filt = grey if look == "disabled" else None
    pressed = look == "pressed"
    top, bottom = ((175, 182, 198), (222, 226, 234)) if pressed else ((250, 250, 252), (200, 205, 215))
    c.fill(rrect(0.5, 0.5, 19.5, 19.5, 3), vgrad(top, bottom, 0, 20), filt)
    if pressed:
        c.fill(union(rect(1.5, 1.5, 18.5, 3), rect(1.5, 1.5, 3, 18.5)), solid((150, 157, 176)))
    edge = (70, 78, 100) if pressed else (120, 125, 140)
    c.fill(minus(rrect(0.5, 0.5, 19.5, 19.5, 3), rrect(1.5, 1.5, 18.5, 18.5, 2.2)), solid(edge), filt)
    dark = (40, 60, 110)
    d = 1 if pressed else 0
    if kind == "play":
        c.fill(poly([(7 + d, 5 + d), (15 + d, 10 + d), (7 + d, 15 + d)]), solid(dark), filt)
    elif kind == "pause":
        c.fill(union(rect(6 + d, 5 + d, 8.8 + d, 15 + d), rect(11.2 + d, 5 + d, 14 + d, 15 + d)), solid(dark), filt)
    elif kind == "stop":
        c.fill(rect(6 + d, 6 + d, 14 + d, 14 + d), solid(dark), filt)
    elif kind == "snapshot":
        c.fill(rrect(3.5, 7, 16.5, 15.5, 1.5), solid(dark), filt)
        c.fill(rect(7, 5, 12, 7.5), solid(dark), filt)
        c.fill(circle(10, 11.2, 3), solid((200, 220, 255)), filt)
        c.fill(circle(10, 11.2, 1.6), solid(dark), filt)
    return c.keyed(MAGENTA)


def notifier_skin():
    """The taskbar pop-up's skin, 240 x 100: a rounded card whose corners are the transparent
    colour (0, 0, 200); the text goes in (30, 10)-(230, 75), the film marks the left margin."""
    w, h = 240, 100
    c = Canvas(w, h)
    c.fill(rrect(0.5, 0.5, w - 0.5, h - 0.5, 10), solid((70, 90, 140)))
    c.fill(rrect(2, 2, w - 2, h - 2, 9), vgrad((250, 252, 255), (205, 220, 245), 0, h))
    c.fill(rect(8, h - 18, w - 8, h - 17), solid((150, 170, 210)))
    film(c, 7, 28, 23, 50)
    return c.keyed((0, 0, 200))


def screen_background(w, h):
    c = Canvas(w, h)
    c.fill(rect(0, 0, w, h), vgrad((40, 44, 56), (10, 12, 18), 0, h))
    cx, cy = w / 2.0, h / 2.0
    c.fill(ring(cx, cy, 26, 30), solid((90, 100, 120)))
    c.fill(poly([(cx - 9, cy - 14), (cx + 15, cy), (cx - 9, cy + 14)]), solid((110, 120, 140)))
    return c.over(solid((0, 0, 0)))


def screen_guide(w, h):
    """The picture shown instead of the empty file list: a dashed drop zone, a film with a plus and
    an arrow towards the Add button on the right."""
    c = Canvas(w, h)
    c.fill(rect(0, 0, w, h), vgrad((252, 253, 255), (226, 234, 246), 0, h))
    frame = minus(rrect(10, 10, w - 10, h - 10, 14), rrect(12.5, 12.5, w - 12.5, h - 12.5, 12))
    dashes = lambda x, y: frame(x, y) and (int((x + y) / 12) % 2 == 0)
    c.fill(dashes, solid((140, 160, 200)))
    film(c, w / 2 - 55, h / 2 - 50, w / 2 + 15, h / 2 + 50)
    c.fill(circle(w / 2 + 15, h / 2 + 30, 26), vgrad((120, 215, 100), (30, 140, 30), h / 2, h / 2 + 56))
    c.fill(union(rect(w / 2 + 1, h / 2 + 26, w / 2 + 29, h / 2 + 34), rect(w / 2 + 11, h / 2 + 16, w / 2 + 19,
                                                                            h / 2 + 44)), solid((255, 255, 255)))
    ay = 36
    c.fill(union(rect(w / 2 + 80, ay - 5, w - 60, ay + 5), poly([(w - 62, ay - 16), (w - 30, ay), (w - 62, ay + 16)])),
           vgrad((120, 170, 240), (40, 100, 200), ay - 16, ay + 16))
    return c.over(solid((255, 255, 255)))


def hand_cursor():
    c = Canvas(32, 32)
    outline = union(rrect(9, 1, 14, 18, 2.5), rrect(13, 8, 18, 19, 2.5), rrect(17, 9, 22, 20, 2.5),
                    rrect(21, 11, 26, 21, 2.5), rrect(9, 15, 26, 28, 5),
                    poly([(9, 17), (3, 12), (1, 14), (8, 25), (10, 24)]))
    c.fill(outline, solid((0, 0, 0)))
    inner = union(rrect(10.2, 2.2, 12.8, 18, 1.3), rrect(14.2, 9.2, 16.8, 19, 1.3), rrect(18.2, 10.2, 20.8, 20, 1.3),
                  rrect(22.2, 12.2, 24.8, 21, 1.3), rrect(10.2, 16.2, 24.8, 26.8, 4),
                  poly([(9.5, 18.8), (3.6, 13.6), (2.6, 14.5), (8.8, 23.5), (10.2, 22.5)]))
    c.fill(inner, solid((255, 255, 255)))
    return c


def move_cursor():
    """Four arrows around a cross: the overlay edit panel's cursor over a text."""
    c = Canvas(32, 32)
    m = 15.5
    arrows = union(poly([(m, 1), (m - 5.5, 7), (m + 5.5, 7)]), poly([(m, 30), (m - 5.5, 24), (m + 5.5, 24)]),
                   poly([(1, m), (7, m - 5.5), (7, m + 5.5)]), poly([(30, m), (24, m - 5.5), (24, m + 5.5)]))
    bars = union(rect(m - 2, 5, m + 2, 26), rect(5, m - 2, 26, m + 2))
    c.fill(union(arrows, bars), solid((0, 0, 0)))
    inner = union(poly([(m, 3.2), (m - 3.2, 6.2), (m + 3.2, 6.2)]), poly([(m, 27.8), (m - 3.2, 24.8), (m + 3.2, 24.8)]),
                  poly([(3.2, m), (6.2, m - 3.2), (6.2, m + 3.2)]), poly([(27.8, m), (24.8, m - 3.2), (24.8, m + 3.2)]),
                  rect(m - 0.8, 6, m + 0.8, 25), rect(6, m - 0.8, 25, m + 0.8))
    c.fill(inner, solid((255, 255, 255)))
    return c


def soccer_background(w, h):
    """A football pitch seen from above: mown stripes, white markings (the fallback still frame)."""
    lw = 3.0  # line width
    left, right, top, bottom = 30.0, w - 30.0, 30.0, h - 30.0
    cx, cy = w / 2.0, h / 2.0
    box_h, box_w = h * 0.44, w * 0.13
    goal_h, goal_w = h * 0.2, w * 0.05
    marks = union(
        minus(rect(left, top, right, bottom), rect(left + lw, top + lw, right - lw, bottom - lw)),
        rect(cx - lw / 2, top, cx + lw / 2, bottom),
        ring(cx, cy, h * 0.15 - lw / 2, h * 0.15 + lw / 2),
        circle(cx, cy, 3.5),
        minus(rect(left, cy - box_h / 2, left + box_w, cy + box_h / 2),
              rect(left, cy - box_h / 2 + lw, left + box_w - lw, cy + box_h / 2 - lw)),
        minus(rect(right - box_w, cy - box_h / 2, right, cy + box_h / 2),
              rect(right - box_w + lw, cy - box_h / 2 + lw, right, cy + box_h / 2 - lw)),
        minus(rect(left, cy - goal_h / 2, left + goal_w, cy + goal_h / 2),
              rect(left, cy - goal_h / 2 + lw, left + goal_w - lw, cy + goal_h / 2 - lw)),
        minus(rect(right - goal_w, cy - goal_h / 2, right, cy + goal_h / 2),
              rect(right - goal_w + lw, cy - goal_h / 2 + lw, right, cy + goal_h / 2 - lw)))
    stripe = w / 12.0
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            if marks(x, y):
                row.append((236, 240, 232))
            else:
                light = int(x / stripe) % 2 == 0
                base = (62, 142, 58) if light else (50, 124, 48)
                shade = 1.0 - 0.18 * abs(y - cy) / cy  # a little darker towards the stands
                row.append(tuple(int(v * shade) for v in base))
        rows.append(row)
    return rows


def write_jpeg(path, rows):
    # Python has no JPEG encoder of its own: Debian's ffmpeg (which the encoder stand-in needs
    # anyway) turns a BMP into a baseline JFIF file.
    with tempfile.TemporaryDirectory() as folder:
        bmp = os.path.join(folder, "image.bmp")
        write_bmp(bmp, rows)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", bmp, "-q:v", "3", "-pix_fmt", "yuvj420p",
                        "-bitexact", path], check=True)


def app_icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    film(c, 3 * s, 2 * s, 23 * s, 30 * s)
    c.fill(circle(22 * s, 21 * s, 9 * s), vgrad((255, 180, 60), (220, 90, 20), 12 * s, 30 * s))
    c.fill(poly([(19 * s, 16 * s), (27 * s, 21 * s), (19 * s, 26 * s)]), solid((255, 255, 255)))
    return c


# ---- the font list's type images ---------------------------------------------------------------
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def write_bmp16(path, rows):
    """A 4-bit BMP with the standard 16-colour palette; rows hold palette indexes."""
    h, w = len(rows), len(rows[0])
    stride = ((w + 1) // 2 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line_bytes = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            line_bytes.append((hi << 4) | lo)
        line_bytes += b"\0" * (stride - len(line_bytes))
        data += line_bytes
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA16)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def font_type_images():
    """Bitmap 26360 of the font list: 32 x 16, two 16 x 16 images on the key colour silver (7).
    Image 0 marks fonts that are not TrueType (a printer's "a" in grey), image 1 TrueType fonts (two
    overlapping "T", grey behind navy)."""
    silver, grey, navy, black = 7, 8, 4, 0
    rows = [[silver] * 32 for _ in range(16)]

    def put(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                rows[y][x] = colour

    # image 0: a bowl-and-stem "a" of 2-pixel strokes
    put(4, 5, 10, 6, grey)
    put(9, 5, 10, 13, grey)
    put(4, 8, 10, 9, grey)
    put(3, 9, 4, 12, grey)
    put(4, 12, 10, 13, grey)
    put(11, 12, 12, 13, black)
    # image 1: a grey "T" behind and a navy "T" in front, offset down and right
    put(16 + 1, 2, 16 + 9, 3, grey)
    put(16 + 4, 2, 16 + 6, 11, grey)
    put(16 + 6, 5, 16 + 14, 6, navy)
    put(16 + 9, 5, 16 + 11, 14, navy)
    return rows


# ---- the burn dialog's buttons and help image ----------------------------------------------------
def disc_icon(size):
    """A silver disc with a flame at its lower right: Burn."""
    c = Canvas(size, size)
    s = size / 24.0
    c.fill(minus(circle(11 * s, 11 * s, 9.5 * s), circle(11 * s, 11 * s, 2.2 * s)),
           vgrad((235, 238, 245), (150, 160, 180), 1.5 * s, 20.5 * s))
    c.fill(ring(11 * s, 11 * s, 4.5 * s, 7.5 * s, 100, 170), solid((200, 225, 255)))
    c.fill(poly([(17 * s, 23 * s), (13.5 * s, 19.5 * s), (15 * s, 15 * s), (16.5 * s, 17 * s), (18 * s, 11.5 * s),
                 (21 * s, 16 * s), (22 * s, 14.5 * s), (23 * s, 19 * s), (20.5 * s, 23 * s)]),
           vgrad((255, 220, 60), (220, 40, 20), 11.5 * s, 23 * s))
    return c


def cancel_icon(size):
    c = Canvas(size, size)
    s = size / 24.0
    c.fill(circle(12 * s, 12 * s, 10 * s), vgrad((240, 110, 100), (170, 20, 20), 2 * s, 22 * s))
    c.fill(union(line(8 * s, 8 * s, 16 * s, 16 * s, 3 * s), line(16 * s, 8 * s, 8 * s, 16 * s, 3 * s)),
           solid((255, 255, 255)))
    return c


def browse_icon(size):
    """An open folder with a blue arrow pointing into it."""
    c = row_icon("folder", size)
    s = size / 24.0
    c.fill(poly([(15 * s, 1 * s), (23 * s, 5.5 * s), (15 * s, 10 * s), (15 * s, 7.5 * s), (9 * s, 7.5 * s),
                 (9 * s, 3.5 * s), (15 * s, 3.5 * s)]), vgrad((120, 190, 255), (20, 90, 200), 1 * s, 10 * s))
    return c


def drive_info_icon(size):
    """A disc drive with its tray slot and an information mark."""
    c = Canvas(size, size)
    s = size / 24.0
    c.fill(rrect(1 * s, 6 * s, 21 * s, 17 * s, 2 * s), vgrad((215, 218, 226), (130, 136, 150), 6 * s, 17 * s))
    c.fill(rect(3.5 * s, 9.5 * s, 15 * s, 11 * s), solid((60, 64, 74)))
    c.fill(circle(18 * s, 14 * s, 1 * s), solid((90, 220, 90)))
    c.fill(circle(17.5 * s, 17.5 * s, 6.3 * s), vgrad((110, 170, 255), (20, 70, 190), 11 * s, 24 * s))
    c.fill(union(circle(17.5 * s, 14.2 * s, 1.2 * s), rect(16.4 * s, 16.2 * s, 18.6 * s, 21.5 * s)),
           solid((255, 255, 255)))
    return c


def refresh_icon(size):
    """Two green arrows chasing each other round a circle."""
    c = Canvas(size, size)
    s = size / 24.0
    paint = vgrad((120, 215, 100), (25, 135, 40), 2 * s, 22 * s)
    c.fill(union(ring(12 * s, 12 * s, 6 * s, 9 * s, 20, 160), ring(12 * s, 12 * s, 6 * s, 9 * s, 200, 340)), paint)
    c.fill(poly([(1 * s, 12 * s), (8 * s, 12 * s), (4.5 * s, 16.5 * s)]), paint)
    c.fill(poly([(16 * s, 12 * s), (23 * s, 12 * s), (19.5 * s, 7.5 * s)]), paint)
    return c


def help_tip_image():
    """The help tip's 16 x 16 footer image: a question mark in a blue disc; magenta is the mask
    colour of the tip's image lists."""
    c = Canvas(16, 16)
    s = 16 / 40.0
    c.fill(circle(8, 8, 7.5), vgrad((110, 170, 255), (20, 70, 190), 0.5, 15.5))
    c.fill(glyph_help(s), solid((255, 255, 255)))
    return c.keyed(MAGENTA)


def properties_toolbar_images():
    """Toolbar 28134 of the properties window: 32 x 15, two 16 x 15 images on silver (7), which the
    toolbar maps to the button face. Image 0 "Categorized": two groups, each a boxed minus sign with
    two indented item lines below it. Image 1 "Alphabetic": an "A" above a "Z" beside a down arrow."""
    silver, grey, navy, black, white = 7, 8, 4, 0, 15
    rows = [[silver] * 32 for _ in range(15)]

    def put(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                rows[y][x] = colour

    # image 0: group boxes at rows 1 and 8, item lines indented under each
    for top in (1, 8):
        put(1, top, 5, top, grey)
        put(1, top + 4, 5, top + 4, grey)
        put(1, top, 1, top + 4, grey)
        put(5, top, 5, top + 4, grey)
        put(2, top + 1, 4, top + 3, white)
        put(2, top + 2, 4, top + 2, black)
        put(7, top + 2, 14, top + 2, navy)
        put(7, top + 4, 12, top + 4, black)
    # image 1: "A" (rows 1-6), "Z" (rows 8-13), and an arrow pointing down on the right
    ox = 16
    put(ox + 3, 1, ox + 4, 1, navy)
    put(ox + 2, 2, ox + 2, 6, navy)
    put(ox + 5, 2, ox + 5, 6, navy)
    put(ox + 3, 4, ox + 4, 4, navy)
    put(ox + 1, 8, ox + 6, 8, black)
    put(ox + 5, 9, ox + 5, 9, black)
    put(ox + 4, 10, ox + 4, 10, black)
    put(ox + 3, 11, ox + 3, 11, black)
    put(ox + 2, 12, ox + 2, 12, black)
    put(ox + 1, 13, ox + 6, 13, black)
    put(ox + 11, 1, ox + 11, 12, grey)
    put(ox + 9, 10, ox + 13, 10, grey)
    put(ox + 10, 11, ox + 12, 11, grey)
    put(ox + 11, 12, ox + 11, 13, grey)
    return rows


def history_toolbar_images():
    """Toolbar 28022 of the history combo: 80 x 15, five 16 x 15 images on silver (7), which the
    toolbar maps to the button face. Image 0 "Add": a green plus. Image 1 "Delete": a red cross.
    Image 2 "Browse": an open yellow folder. Images 3 and 4, the reserved buttons: a grey dotted
    frame holding one and two dots."""
    silver, grey, black, white, green, red, olive, yellow = 7, 8, 0, 15, 2, 9, 3, 11
    rows = [[silver] * 80 for _ in range(15)]

    def put(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                rows[y][x] = colour

    # image 0: a plus of 3-pixel strokes with a dark edge
    put(6, 2, 10, 12, black)
    put(2, 5, 14, 9, black)
    put(7, 3, 9, 11, green)
    put(3, 6, 13, 8, green)
    # image 1: a cross of two 2-pixel diagonals
    ox = 16
    for i in range(10):
        put(ox + 3 + i, 2 + i, ox + 4 + i, 3 + i, red)
        put(ox + 12 - i, 2 + i, ox + 13 - i, 3 + i, red)
    # image 2: a folder with its tab, front flap open
    ox = 32
    put(ox + 1, 3, ox + 6, 4, black)
    put(ox + 1, 4, ox + 1, 12, black)
    put(ox + 1, 12, ox + 12, 12, black)
    put(ox + 2, 5, ox + 12, 5, black)
    put(ox + 12, 5, ox + 12, 12, black)
    put(ox + 2, 6, ox + 11, 11, olive)
    put(ox + 4, 8, ox + 14, 8, black)
    for i in range(4):
        put(ox + 4 - i + 1, 9 + i, ox + 13 - i, 9 + i, yellow)
        rows[9 + i][ox + 14 - i] = black
    put(ox + 2, 4, ox + 5, 4, white)
    # images 3 and 4: a dotted grey frame, one dot and two dots
    for n, ox in ((1, 48), (2, 64)):
        for x in range(ox + 2, ox + 14, 2):
            rows[2][x] = grey
            rows[12][x] = grey
        for y in range(2, 13, 2):
            rows[y][ox + 2] = grey
            rows[y][ox + 13] = grey
        centres = [ox + 7] if n == 1 else [ox + 5, ox + 9]
        for cx in centres:
            put(cx, 6, cx + 1, 8, black)
    return rows


def main():
    os.makedirs(IMAGES, exist_ok=True)
    for name, kind in (("add", "add"), ("edit", "edit"), ("delete", "delete"), ("down", "down"), ("up", "up")):
        write_icon(os.path.join(IMAGES, name + ".ico"), [row_icon(kind, 24)])
    write_icon(os.path.join(IMAGES, "folder.ico"), [row_icon("folder", 20)])
    write_icon(os.path.join(HERE, "Reelmill.ico"), [app_icon(32), app_icon(16)])
    buttons = {
        "about": (glyph_about, (40, 110, 200)),
        "help": (glyph_help, (40, 150, 170)),
        "home": (glyph_home, (210, 120, 30)),
        "player": (glyph_player, (110, 80, 180)),
        "burn": (glyph_burn, (200, 50, 50)),
        "settings": (glyph_gear, (90, 100, 120)),
    }
    for name, (glyph, base) in buttons.items():
        for look in ("in", "out", "disabled"):
            write_bmp(os.path.join(IMAGES, "%s_%s.bmp" % (name, look)), round_button(glyph, base, look))
    for look in ("in", "out", "disabled"):
        write_bmp(os.path.join(IMAGES, "start_%s.bmp" % look), start_button(look))
        write_bmp(os.path.join(IMAGES, "stop_%s.bmp" % look), stop_button(look))
    for kind in ("play", "pause", "stop", "snapshot"):
        write_bmp(os.path.join(IMAGES, kind + ".bmp"), small_button(kind))
        # "stop_disabled.bmp" is the job's stop button; the preview's stop has a name of its own.
        disabled = "stop_preview" if kind == "stop" else kind
        write_bmp(os.path.join(IMAGES, disabled + "_disabled.bmp"), small_button(kind, "disabled"))
        if kind != "snapshot":
            write_bmp(os.path.join(IMAGES, disabled + "_pressed.bmp"), small_button(kind, "pressed"))
    write_bmp(os.path.join(IMAGES, "notifier.bmp"), notifier_skin())
    write_bmp16(os.path.join(IMAGES, "fonttype.bmp"), font_type_images())
    for name, icon, image_id in (("burn_disc", disc_icon, 18180), ("cancel", cancel_icon, 18181),
                                 ("browse", browse_icon, 18182), ("drive_info", drive_info_icon, 18895),
                                 ("refresh", refresh_icon, 18896)):
        write_icon_parts(os.path.join(IMAGES, name), icon(24), image_id)
    write_bmp(os.path.join(IMAGES, "help_tip.bmp"), help_tip_image())
    write_bmp16(os.path.join(IMAGES, "properties_toolbar.bmp"), properties_toolbar_images())
    write_bmp16(os.path.join(IMAGES, "history_toolbar.bmp"), history_toolbar_images())
    write_cursor(os.path.join(IMAGES, "hand.cur"), hand_cursor(), (11, 1))
    write_cursor(os.path.join(IMAGES, "move.cur"), move_cursor(), (15, 15))
    write_bmp(os.path.join(PROGRAM, "ScreenBackground.bmp"), screen_background(290, 170))
    write_bmp(os.path.join(PROGRAM, "ScreenGuid.bmp"), screen_guide(680, 195))
    template = os.path.join(PROGRAM, "template", "81Soccer")
    os.makedirs(template, exist_ok=True)
    write_jpeg(os.path.join(template, "basic_bk.jpg"), soccer_background(640, 480))


if __name__ == "__main__":
    main()
