#!/usr/bin/env python3
"""Draws the shell menus' toolbar strip: resources/images/shell_menu_toolbar.bmp.

Two 16 x 15 button images side by side in an 8-bit bitmap whose light grey (192, 192, 192) is the
button face, so that the menu manager's system-colour mapping and transparent drawing apply:
image 0 a red "remove" square with a dark frame, image 1 a blue "send" disc with a white arrow.
Plain Python, no imaging library.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images", "shell_menu_toolbar.bmp")

W, H = 32, 15
PALETTE = [
    (192, 192, 192),  # 0 button face: the transparent background
    (255, 0, 0),      # 1 red
    (128, 0, 0),      # 2 dark red frame
    (0, 0, 255),      # 3 blue
    (255, 255, 255),  # 4 white
    (0, 0, 128),      # 5 dark blue rim
]


def pixel(x, y):
    if x < 16:
        # Image 0: a red square, x 2..13, y 1..13, framed in dark red.
        if 2 <= x <= 13 and 1 <= y <= 13:
            return 2 if x in (2, 13) or y in (1, 13) else 1
        return 0
    cx, cy = 16 + 7.5, 7
    d = (x - cx) ** 2 + (y - cy) ** 2
    if d <= 36:
        # A white arrow pointing right across the disc.
        if (y == 7 and 19 <= x <= 27) or (abs(y - 7) <= 27 - x - 0 and 25 <= x <= 27 and abs(y - 7) <= 2):
            return 4
        return 3
    if d <= 49:
        return 5
    return 0


def main():
    row = (W + 3) // 4 * 4
    bits = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        line = bytes(pixel(x, y) for x in range(W))
        bits += line + bytes(row - W)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    palette += bytes(4 * (256 - len(PALETTE)))
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(palette)
    filehdr = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(filehdr + header + palette + bits)


if __name__ == "__main__":
    main()
