#!/usr/bin/env python3
"""Draws the pictures of the editor's Clipart folder as 24-bit BMP files.

Run from anywhere: python3 editor/resources/tools/make_clipart.py
The pictures are plain shapes computed here, pixel by pixel.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Clipart")


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def inside_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star(x, y):
    c = 32
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 30 if k % 2 == 0 else 12
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    if inside_polygon(x + 0.5, y + 0.5, pts):
        return (250, 200, 40)
    return (255, 255, 255)


def gear(x, y):
    dx, dy = x + 0.5 - 32, y + 0.5 - 32
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    outer = 26 if math.cos(8 * a) > 0.3 else 21
    if r < 8:
        return (255, 255, 255)
    if r < outer:
        return (110, 120, 140)
    return (255, 255, 255)


def check(x, y):
    # A tick in a green disc.
    dx, dy = x + 0.5 - 32, y + 0.5 - 32
    if math.hypot(dx, dy) > 29:
        return (255, 255, 255)
    def near(ax, ay, bx, by):
        px, py = x + 0.5 - ax, y + 0.5 - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - t * vx, py - t * vy) < 4
    if near(18, 33, 28, 43) or near(28, 43, 47, 22):
        return (255, 255, 255)
    return (40, 160, 70)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, fn in (("Star", star), ("Gear", gear), ("Done", check)):
        write_bmp(os.path.join(OUT, name + ".bmp"), 64, 64, fn)
