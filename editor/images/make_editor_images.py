#!/usr/bin/env python3
"""Draws the movie editor's button images, tab strips and arrow icons into this folder.

Uses the shapes and file writers of resources/make_images.py, so the editor's buttons share the
main window's look: the player buttons are the same 20 x 20 keyed bitmaps (magenta is
transparent), with a lighter picture under the pointer and a grey one when disabled.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "resources"))

import make_images as mi  # noqa: E402

DARK = (40, 60, 110)
OVER = (30, 110, 200)
GREY = (150, 150, 150)


def button(glyph, look):
    c = mi.Canvas(20, 20)
    face = {"over": ((255, 255, 255), (215, 228, 245)), "away": ((250, 250, 252), (200, 205, 215)),
            "disabled": ((235, 235, 235), (215, 215, 215))}[look]
    c.fill(mi.rrect(0.5, 0.5, 19.5, 19.5, 3), mi.vgrad(face[0], face[1], 0, 20))
    c.fill(mi.minus(mi.rrect(0.5, 0.5, 19.5, 19.5, 3), mi.rrect(1.5, 1.5, 18.5, 18.5, 2.2)),
           mi.solid((120, 125, 140)))
    colour = {"over": OVER, "away": DARK, "disabled": GREY}[look]
    glyph(c, colour)
    return c.keyed(mi.MAGENTA)


def glyph_play(c, colour):
    c.fill(mi.poly([(7, 5), (15, 10), (7, 15)]), mi.solid(colour))


def glyph_pause(c, colour):
    c.fill(mi.union(mi.rect(6, 5, 8.8, 15), mi.rect(11.2, 5, 14, 15)), mi.solid(colour))


def glyph_mark_in(c, colour):
    # A bracket opening to the right: the start of the selection.
    c.fill(mi.union(mi.rect(6, 4, 8, 16), mi.rect(6, 4, 12, 6), mi.rect(6, 14, 12, 16)), mi.solid(colour))
    c.fill(mi.poly([(10, 8), (14, 10), (10, 12)]), mi.solid(colour))


def glyph_mark_out(c, colour):
    c.fill(mi.union(mi.rect(12, 4, 14, 16), mi.rect(8, 4, 14, 6), mi.rect(8, 14, 14, 16)), mi.solid(colour))
    c.fill(mi.poly([(10, 8), (6, 10), (10, 12)]), mi.solid(colour))


def glyph_capture(c, colour):
    c.fill(mi.rrect(3.5, 7, 16.5, 15.5, 1.5), mi.solid(colour))
    c.fill(mi.rect(7, 5, 12, 7.5), mi.solid(colour))
    c.fill(mi.circle(10, 11.2, 3), mi.solid((200, 220, 255)))
    c.fill(mi.circle(10, 11.2, 1.6), mi.solid(colour))


def tab_strip(selected, count=3, width=204, height=30):
    """One bitmap of the whole strip with tab `selected` raised. The tab strip writes each page's
    caption onto its tab."""
    c = mi.Canvas(width, height)
    tab = width // count
    for i in range(count):
        x0 = i * tab
        if i == selected:
            c.fill(mi.rrect(x0 + 1, 1, x0 + tab - 1, height, 4), mi.vgrad((255, 255, 255), (205, 222, 245), 0, height))
            edge = (60, 100, 170)
        else:
            c.fill(mi.rrect(x0 + 2, 5, x0 + tab - 2, height, 4), mi.vgrad((225, 228, 235), (190, 195, 205), 0, height))
            edge = (130, 135, 150)
        c.fill(mi.rect(x0, height - 1.5, x0 + tab, height), mi.solid(edge))
    return c.keyed(mi.MAGENTA)


def arrow(direction):
    c = mi.Canvas(16, 16)
    shapes = {
        "up": [(3, 11), (8, 4), (13, 11)],
        "down": [(3, 5), (8, 12), (13, 5)],
        "left": [(11, 3), (4, 8), (11, 13)],
        "right": [(5, 3), (12, 8), (5, 13)],
    }
    c.fill(mi.poly(shapes[direction]), mi.solid(DARK))
    return c


def main():
    looks = {"over": "in", "away": "out", "disabled": "disabled"}
    glyphs = {"play": glyph_play, "pause": glyph_pause, "markin": glyph_mark_in, "markout": glyph_mark_out,
              "capture": glyph_capture}
    # The main window's play, pause and snapshot bitmaps serve as the editor's looks "away" too.
    shared = {("play", "away"), ("pause", "away"), ("capture", "away"), ("capture", "disabled")}
    for name, glyph in glyphs.items():
        for look, suffix in looks.items():
            if (name, look) in shared:
                continue
            mi.write_bmp(os.path.join(HERE, "edit_%s_%s.bmp" % (name, suffix)), button(glyph, look))
    for i in range(3):
        mi.write_bmp(os.path.join(HERE, "edit_tab_%d.bmp" % i), tab_strip(i))
    # The arrows' images carry numbers of their own (those of their groups): an ICON statement would
    # number them from 1, as Reelmill.rc's own icons are numbered, and the linker keeps one of each.
    for image_id, direction in enumerate(("up", "down", "left", "right"), start=1198):
        mi.write_icon_parts(os.path.join(HERE, "crop_%s" % direction), arrow(direction), image_id)


if __name__ == "__main__":
    main()
