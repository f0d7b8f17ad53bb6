#!/usr/bin/env python3
"""Writes the template variants: Template/Variants/*.ZRV.

Run from anywhere: python3 editor/resources/tools/make_variants.py

Each variant file holds the style records of its diagram with the
variant's changes, read by the editor in
style-reference mode, which updates the document's styles by name, and a
preview picture that the New Diagram Wizard and Apply Color Scheme show
beside the list of variants: two figures joined by a line, in the scheme's
colours or at the variant's size. Its
title is the template's title, a blank and "(Group=Variant,number)" with
",default" added for the group's default.

- UML Class Diagram: colour schemes ("Color", used by the wizard and by
  Apply Color Scheme) and shape sizes ("Size").
- InitialSample (the sample diagram names itself as its template): colour
  schemes, so that Apply Color Scheme offers them on the sample.

The scheme names are rows of the editor's colour scheme table.
"""
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..")
OUT = os.path.join(RES, "Template", "Variants")

# (name, figure fill, border, text and lines); the first, the default,
# keeps the diagram's own colours.
SCHEMES = [
    ("Template colors", None, None),
    ("Black and white (default)", (255, 255, 255), (0, 0, 0)),
    ("Navy Blue", (222, 222, 240), (0, 0, 100)),
    ("Forest Green", (214, 235, 214), (24, 99, 24)),
    ("Sienna", (242, 222, 210), (80, 41, 22)),
    ("Gray", (232, 232, 232), (67, 67, 67)),
]
SIZES = [("Small", 0.75), ("Medium", 1.0), ("Large", 1.25)]


def styles_part(path):
    """The file's header and its figure and connector style records."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    records = re.findall(r'^(?:FigureStyle|ConnectorStyle) "[^"]*"\n\{\n.*?^\}\n', text,
                         re.M | re.S)
    return "ZARN Diagram File\nVersion 5.07\n\n" + "\n".join(records)


def blocks(text, keyword):
    """Start and end of each 'keyword "name" { ... }' record."""
    for m in re.finditer(r'^%s "[^"]*"\n\{\n(.*?)^\}\n' % keyword, text, re.M | re.S):
        yield m.start(1), m.end(1)


def edit_records(text, keyword, change):
    out, at = [], 0
    for start, end in blocks(text, keyword):
        out.append(text[at:start])
        out.append(change(text[start:end]))
        at = end
    out.append(text[at:])
    return "".join(out)


def set_key(body, key, value):
    line = "  %s %s\n" % (key, value)
    if re.search(r"^  %s .*$" % key, body, re.M):
        return re.sub(r"^  %s .*\n" % key, line, body, flags=re.M)
    return body + line


def rgb(c):
    return "%d,%d,%d" % c


def colored(text, fill, ink):
    if fill is None:
        return text

    def figure(body):
        if re.search(r"^  Label TRUE$", body, re.M):
            return set_key(body, "TextColor", rgb(ink))
        body = set_key(body, "FillColor", rgb(fill))
        return set_key(body, "BorderColor", rgb(ink))

    text = edit_records(text, "FigureStyle", figure)
    return edit_records(text, "ConnectorStyle", lambda b: set_key(b, "Color", rgb(ink)))


def sized(text, factor):
    def figure(body):
        for key in ("Height", "Width"):
            m = re.search(r"^  %s (\d+)$" % key, body, re.M)
            if m:
                body = set_key(body, key, str(int(round(int(m.group(1)) * factor / 32)) * 32))
        return body

    return edit_records(text, "FigureStyle", figure)


# The preview picture: as wide and high as the editor's previews.
PREVIEW_W, PREVIEW_H = 124, 112


def first_colors(text):
    """Fill and border of the first figure style that is no label."""
    for start, end in blocks(text, "FigureStyle"):
        body = text[start:end]
        fill = re.search(r"^  FillColor (\d+),(\d+),(\d+)$", body, re.M)
        ink = re.search(r"^  BorderColor (\d+),(\d+),(\d+)$", body, re.M)
        if fill and ink and not re.search(r"^  Label TRUE$", body, re.M):
            return tuple(map(int, fill.groups())), tuple(map(int, ink.groups()))
    return (255, 255, 255), (0, 0, 0)


def picture(fill, ink, factor=1.0):
    """Two figures of the colours joined by a line, each with two lines of
    'text', scaled about their centres by factor; rows of (r, g, b) pixels,
    top row first."""
    px = [[(255, 255, 255)] * PREVIEW_W for _ in range(PREVIEW_H)]

    def rect(x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(PREVIEW_H, y1)):
            for x in range(max(0, x0), min(PREVIEW_W, x1)):
                px[y][x] = color

    w, h = int(round(40 * factor)), int(round(30 * factor))
    for cx, cy in ((34, 38), (90, 76)):
        x0, y0 = cx - w // 2, cy - h // 2
        rect(x0, y0, x0 + w, y0 + h, ink)
        rect(x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1, fill)
        for k in (1, 2):
            ty = y0 + k * h // 3
            rect(x0 + w // 5, ty, x0 + w - w // 5, ty + 2, ink)
    # The connector: right from the first figure, then down to the second.
    rect(34 + w // 2, 38, 90, 39, ink)
    rect(90, 38, 91, 76 - h // 2, ink)
    return px


def packed_dib(rows):
    """A 24-bit packed DIB (header, bottom-up rows padded to 4 bytes)."""
    stride = (PREVIEW_W * 3 + 3) // 4 * 4
    bits = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        bits += line + bytes(stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, PREVIEW_W, PREVIEW_H, 1, 24, 0, len(bits), 2835,
                         2835, 0, 0)
    return header + bytes(bits)


def pack1(data):
    """The diagram files' run-length packing of the preview block: runs of
    a byte, runs of 2- and 3-byte patterns, literal runs, a 0 at the end."""
    out, i, lit = bytearray(), 0, None
    n = len(data)

    def units(at, size, limit):
        k = 1
        while k < limit and data[at + k * size:at + (k + 1) * size] == data[at:at + size]:
            k += 1
        return k

    while i < n:
        r = n - i
        if r >= 3 and data[i] == data[i + 1] == data[i + 2]:
            length = 3
            while length < 127 and length < r and data[i + length] == data[i]:
                length += 1
            lit = None
            out += bytes((length, data[i]))
            i += length
            continue
        # Runs of a 2-byte pattern (code 1), then of a 3-byte one (code 2).
        count = 0
        for size in (2, 3):
            if r >= 2 * size + 1 and data[i] == data[i + size] == data[i + 2 * size]:
                count = units(i, size, min(255, r // size))
                if count >= 2:
                    break
        if count >= 2:
            lit = None
            out += bytes((size - 1, count)) + data[i:i + size]
            i += size * count
            continue
        if lit is None:
            lit = len(out)
            out.append(0)
        out[lit] = (out[lit] - 1) & 0xFF
        out.append(data[i])
        if out[lit] == 0x81:  # 127 literal bytes
            lit = None
        i += 1
    out.append(0)
    return bytes(out)


def preview_record(rows):
    data = pack1(packed_dib(rows))
    lines = ["Preview %d" % len(data), "{"]
    for at in range(0, len(data), 32):
        lines.append(data[at:at + 32].hex().upper())
    lines.append("}")
    return "\n".join(lines) + "\n\n"


def with_preview(text, rows):
    """The variant's text with its preview block after the file header."""
    head = "ZARN Diagram File\nVersion 5.07\n\n"
    assert text.startswith(head)
    return head + preview_record(rows) + text[len(head):]


def write(title, group, name, number, default, text):
    flag = ",default" if default else ""
    path = os.path.join(OUT, "%s (%s=%s,%d%s).ZRV" % (title, group, name, number, flag))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.upper().endswith(".ZRV"):
            os.remove(os.path.join(OUT, old))
    sources = [
        ("UML Class Diagram", os.path.join(RES, "Template", "UML Class Diagram.zrd"), True),
        ("InitialSample", os.path.join(RES, "Samples", "InitialSample.zrd"), False),
    ]
    for title, path, with_sizes in sources:
        base = styles_part(path)
        own = first_colors(base)
        for i, (name, fill, ink) in enumerate(SCHEMES, 1):
            rows = picture(*(own if fill is None else (fill, ink)))
            write(title, "Color", name, i, i == 1, with_preview(colored(base, fill, ink), rows))
        if with_sizes:
            for i, (name, factor) in enumerate(SIZES, 1):
                write(title, "Size", name, i, name == "Medium",
                      with_preview(sized(base, factor), picture(*own, factor)))


if __name__ == "__main__":
    main()
