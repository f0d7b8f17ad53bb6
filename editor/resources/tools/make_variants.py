#!/usr/bin/env python3
"""Writes the template variants: Template/Variants/*.ZRV.

Run from anywhere: python3 editor/resources/tools/make_variants.py

Each variant file holds the style records of its diagram with the
variant's changes, read by the editor in
style-reference mode, which updates the document's styles by name. Its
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
        for i, (name, fill, ink) in enumerate(SCHEMES, 1):
            write(title, "Color", name, i, i == 1, colored(base, fill, ink))
        if with_sizes:
            for i, (name, factor) in enumerate(SIZES, 1):
                write(title, "Size", name, i, name == "Medium", sized(base, factor))


if __name__ == "__main__":
    main()
