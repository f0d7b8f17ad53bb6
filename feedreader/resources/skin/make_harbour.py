#!/usr/bin/env python3
"""Draws the pictures of the "Harbour" skin into this folder's Harbour/ as
24-bit BMP files: the tab strip's and tabs' backgrounds, the status bar's and
reading bar's backgrounds, and the button strips (images side by side on
magenta, which every strip treats as transparent). Run it again after
changing a picture here; it needs nothing beyond Python."""
import math
import os
import struct

MAGENTA = (255, 0, 255)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Harbour")


def write_bmp(name, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + data)


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def gradient(name, width, height, top, bottom):
    write_bmp(name, width, height, lambda x, y: blend(top, bottom, y / max(1, height - 1)))


# ---- glyphs: each maps a point (u, v in 0..1) to a colour or None ----------------------------

NAVY = (20, 50, 90)
TEAL = (0, 128, 128)
SAND = (230, 200, 120)
CORAL = (230, 90, 70)
WHITE = (255, 255, 255)


def disc(cx, cy, r, colour):
    return lambda u, v: colour if (u - cx) ** 2 + (v - cy) ** 2 <= r * r else None


def ring(cx, cy, r, w, colour):
    return lambda u, v: colour if abs(math.hypot(u - cx, v - cy) - r) <= w else None


def box(x0, y0, x1, y1, colour):
    return lambda u, v: colour if x0 <= u <= x1 and y0 <= v <= y1 else None


def triangle(p, q, r, colour):
    def inside(u, v):
        def side(a, b):
            return (b[0] - a[0]) * (v - a[1]) - (b[1] - a[1]) * (u - a[0])
        s1, s2, s3 = side(p, q), side(q, r), side(r, p)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return lambda u, v: colour if inside(u, v) else None


def line(x0, y0, x1, y1, w, colour):
    def near(u, v):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(u - (x0 + t * dx), v - (y0 + t * dy)) <= w
    return lambda u, v: colour if near(u, v) else None


def layers(*parts):
    def paint(u, v):
        colour = None
        for part in parts:
            c = part(u, v)
            if c is not None:
                colour = c
        return colour
    return paint


def arrow(left, colour):
    if left:
        return layers(triangle((0.1, 0.5), (0.5, 0.15), (0.5, 0.85), colour),
                      box(0.45, 0.38, 0.9, 0.62, colour))
    return layers(triangle((0.9, 0.5), (0.5, 0.15), (0.5, 0.85), colour),
                  box(0.1, 0.38, 0.55, 0.62, colour))


def updown(up, colour):
    if up:
        return layers(triangle((0.5, 0.1), (0.15, 0.5), (0.85, 0.5), colour),
                      box(0.38, 0.45, 0.62, 0.9, colour))
    return layers(triangle((0.5, 0.9), (0.15, 0.5), (0.85, 0.5), colour),
                  box(0.38, 0.1, 0.62, 0.55, colour))


HOUSE = layers(triangle((0.5, 0.08), (0.08, 0.5), (0.92, 0.5), CORAL),
               box(0.2, 0.48, 0.8, 0.9, SAND), box(0.42, 0.62, 0.58, 0.9, NAVY))
MAGNIFIER = layers(ring(0.42, 0.42, 0.26, 0.08, NAVY), line(0.6, 0.6, 0.88, 0.88, 0.09, NAVY))
PLUS = layers(disc(0.5, 0.5, 0.45, TEAL), box(0.42, 0.2, 0.58, 0.8, WHITE),
              box(0.2, 0.42, 0.8, 0.58, WHITE))
EYE = layers(lambda u, v: TEAL if ((u - 0.5) / 0.45) ** 2 + ((v - 0.5) / 0.28) ** 2 <= 1 else None,
             disc(0.5, 0.5, 0.16, NAVY))
NEWSPAPER = layers(box(0.12, 0.12, 0.88, 0.88, WHITE), box(0.2, 0.22, 0.8, 0.32, NAVY),
                   box(0.2, 0.45, 0.8, 0.5, TEAL), box(0.2, 0.62, 0.8, 0.67, TEAL))
WINDOW = layers(box(0.1, 0.15, 0.9, 0.85, WHITE), box(0.1, 0.15, 0.9, 0.32, NAVY))
GLOBE = layers(disc(0.5, 0.5, 0.42, TEAL), box(0.1, 0.47, 0.9, 0.53, WHITE),
               lambda u, v: WHITE if abs(((u - 0.5) / 0.2) ** 2 + ((v - 0.5) / 0.42) ** 2 - 1) < 0.25
               else None)
FRONT = layers(box(0.08, 0.08, 0.62, 0.62, SAND), box(0.38, 0.38, 0.92, 0.92, WHITE),
               box(0.38, 0.38, 0.92, 0.5, NAVY))
BLOCKED = layers(ring(0.5, 0.5, 0.36, 0.09, CORAL), line(0.25, 0.25, 0.75, 0.75, 0.08, CORAL))
CIRCLING = layers(ring(0.5, 0.5, 0.34, 0.09, TEAL), triangle((0.7, 0.1), (0.95, 0.35), (0.65, 0.4), TEAL))
DOT = disc(0.5, 0.5, 0.2, NAVY)
LOCK = layers(ring(0.5, 0.4, 0.2, 0.07, NAVY), box(0.22, 0.45, 0.78, 0.9, SAND))
WARNING = layers(triangle((0.5, 0.08), (0.06, 0.9), (0.94, 0.9), SAND), box(0.46, 0.35, 0.54, 0.68, NAVY),
                 box(0.46, 0.74, 0.54, 0.82, NAVY))
HOOK = layers(ring(0.5, 0.6, 0.25, 0.08, CORAL), box(0.67, 0.1, 0.77, 0.6, CORAL))
WAVE = layers(box(0.05, 0.05, 0.95, 0.95, TEAL),
              lambda u, v: WHITE if abs(v - (0.55 - 0.15 * math.sin(u * 2 * math.pi))) < 0.07 else None)
SHIELD = triangle((0.15, 0.15), (0.85, 0.15), (0.5, 0.92), TEAL)
FUNNEL = layers(triangle((0.08, 0.15), (0.92, 0.15), (0.5, 0.6), NAVY), box(0.42, 0.55, 0.58, 0.9, NAVY))

NEWS = [arrow(True, TEAL), arrow(False, TEAL), DOT, CIRCLING, HOUSE, MAGNIFIER, PLUS, EYE]
PANE = [arrow(True, TEAL), arrow(False, TEAL), updown(True, NAVY), updown(False, NAVY), BLOCKED,
        CIRCLING, MAGNIFIER, NEWSPAPER, WINDOW, GLOBE, FRONT]
# The status bar's seven (idle, internet, secure, news, adverts, busy,
# phishing), then the toggles' five (floating killer, pop-up killer, content
# filter, links in a new window, new windows in front).
STATUS = [WAVE, GLOBE, LOCK, NEWSPAPER, WARNING, CIRCLING, HOOK, SHIELD, BLOCKED, FUNNEL,
          arrow(False, NAVY), FRONT]


def strip(name, glyphs, size):
    def pixel(x, y):
        glyph = glyphs[x // size]
        colour = glyph(((x % size) + 0.5) / size, (y + 0.5) / size)
        return MAGENTA if colour is None else colour
    write_bmp(name, size * len(glyphs), size, pixel)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    gradient("tabbar.bmp", 8, 25, (24, 60, 104), (12, 36, 70))
    gradient("tab_active.bmp", 8, 21, (250, 236, 200), (226, 196, 130))
    gradient("tab_normal.bmp", 8, 21, (60, 140, 150), (30, 100, 112))
    gradient("statusbar.bmp", 8, 24, (210, 226, 236), (170, 196, 214))
    gradient("readingbar.bmp", 8, 28, (220, 234, 240), (180, 206, 220))
    strip("toolbar_small.bmp", NEWS, 16)
    strip("toolbar_large.bmp", NEWS, 24)
    strip("status_icons.bmp", STATUS, 16)
    strip("reading_icons.bmp", PANE, 16)
