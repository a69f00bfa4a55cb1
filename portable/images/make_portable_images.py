#!/usr/bin/env python3
"""Draws the file manager's browse icon (a yellow folder with a strip of film) into this folder.

Uses the shapes and file writers of resources/make_images.py. The icon is written as an image and a
group resource; its image number is its own (17400), where an ICON statement would number it from
1 and clash with Reelmill.rc's icons.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "resources"))

import make_images as mi  # noqa: E402


def browse_icon():
    c = mi.Canvas(16, 16)
    back = (214, 160, 40)
    front_top, front_bottom = (255, 222, 110), (236, 178, 50)
    c.fill(mi.union(mi.rrect(0.5, 2.5, 7, 6, 1), mi.rrect(0.5, 4, 15.5, 14.5, 1.2)), mi.solid(back))
    c.fill(mi.rrect(1, 6, 15, 14, 1), mi.vgrad(front_top, front_bottom, 6, 14))
    mi.film(c, 6, 7.5, 14, 13.5)
    return c


def main():
    mi.write_icon_parts(os.path.join(HERE, "browse_video_folder"), browse_icon(), 17400)


if __name__ == "__main__":
    main()
