#!/usr/bin/env python3
"""Writes the editor's symbol libraries: Symbols/*.ZRF (figure symbols, one
category per file) and Symbols/UML Ends.ZRE (end symbols).

Run from anywhere: python3 editor/resources/tools/make_symbols.py

Every named shape kind gets one symbol under each of its names. A kind's
Outline list starts with the primitives its geometry code expects (a frame
Rect and its divider Lines, a 69-point rounded outline, a 7-point package
outline, ...), its text boxes sit inside the compartments that the sector
rules cut from that outline, and shapes that are not rectangles carry a hot
zone and connection points. Coordinates are in the file's 1000-unit box.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Symbols")
INSET = 30  # text box inset from its compartment


class Sym:
    def __init__(self, name, width=512, height=384):
        self.name = name
        self.width = width
        self.height = height
        self.outline = []  # (keyword, values...)
        self.fill = []
        self.boxes = []
        self.conpts = []
        self.hot = None

    # Outline primitives, each mirrored into the fill where it encloses.
    def rect(self, l, t, r, b, fill=True):
        self.outline.append(("Rect", l, t, r, b))
        if fill:
            self.fill.append(("Rect", l, t, r, b))
        return self

    def line(self, x1, y1, x2, y2):
        self.outline.append(("Line", x1, y1, x2, y2))
        return self

    def polyline(self, pts, fill=True):
        self.outline.append(("Polyline", pts))
        if fill:
            self.fill.append(("Polygon", pts))
        return self

    def ellipse(self, l, t, r, b, fill=True):
        self.outline.append(("Ellipse", l, t, r, b))
        if fill:
            self.fill.append(("Ellipse", l, t, r, b))
        return self

    def box(self, l, t, r, b, inset=INSET):
        """A text box inside the compartment (l, t, r, b)."""
        dx = min(inset, (r - l) // 4)
        dy = min(inset, (b - t) // 4)
        self.boxes.append((l + dx, t + dy, r - dx, b - dy))
        return self

    def points4(self, l=0, t=0, r=1000, b=1000):
        cx, cy = (l + r) // 2, (t + b) // 2
        self.conpts = [(cx, t, "top"), (r, cy, "right"), (cx, b, "bottom"), (l, cy, "left")]
        return self

    def hot_zone(self, pts):
        self.hot = pts
        return self


def fmt(v):
    return str(int(round(v)))


def pt(p):
    return fmt(p[0]) + "," + fmt(p[1])


def point_list(pts, indent):
    parts = [str(len(pts))]
    line = []
    out = []
    for i, p in enumerate(pts):
        line.append(pt(p))
        if len(line) == 8 and i != len(pts) - 1:
            out.append(" ".join(line) + " -")
            line = []
    out.append(" ".join(line))
    text = parts[0] + " " + out[0]
    for more in out[1:]:
        text += "\n" + indent + "  " + more
    return text


def prim_line(p, indent):
    kw = p[0]
    if kw in ("Rect", "Ellipse"):
        return "%s %s,%s,%s,%s" % (kw, fmt(p[1]), fmt(p[2]), fmt(p[3]), fmt(p[4]))
    if kw == "Line":
        return "Line %s %s" % (pt(p[1:3]), pt(p[3:5]))
    if kw == "Arc":
        return "Arc %s,%s,%s,%s %s %s" % (fmt(p[1]), fmt(p[2]), fmt(p[3]), fmt(p[4]),
                                          pt(p[5:7]), pt(p[7:9]))
    if kw == "Circle":
        return "Circle %s,%s,%s" % (fmt(p[1]), fmt(p[2]), fmt(p[3]))
    return "%s %s" % (kw, point_list(p[1], indent))


def write_symbol(s):
    out = ['FigureSymbol "%s"' % s.name, "{",
           "  FixedAspect FALSE", "  Height %d" % s.height, "  Width %d" % s.width]
    for b in s.boxes:
        out.append("  TextBox %s,%s,%s,%s" % tuple(fmt(v) for v in b))
    for i, (x, y, n) in enumerate(s.conpts):
        out.append('  ConnectionPoint %d %s,%s "%s" 0' % (i + 1, fmt(x), fmt(y), n))
    for block, prims in (("Fill", s.fill), ("Outline", s.outline)):
        if not prims:
            continue
        out.append("  " + block)
        out.append("  {")
        for p in prims:
            out.append("    " + prim_line(p, "    "))
        out.append("  }")
    if s.hot:
        out.append("  Hot " + point_list(s.hot, "  "))
    out.append("}")
    return "\n".join(out) + "\n"


# ---- outlines -------------------------------------------------------------

def arc(cx, cy, rx, ry, a0, a1, steps):
    """Points from angle a0 to a1 (degrees, y down), steps + 1 of them."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def rounded69(rx, ry, l=0, t=0, r=1000, b=1000):
    """The 69-point rounded outline: P0 on the left edge, P16 on the top,
    P34 on the right, P50 on the bottom, P68 back at P0."""
    tl = arc(l + rx, t + ry, rx, ry, 180, 270, 16)             # P0..P16
    tr = arc(r - rx, t + ry, rx, ry, 270, 360, 17)             # P17..P34
    br = arc(r - rx, b - ry, rx, ry, 0, 90, 15)                # P35..P50
    bl = arc(l + rx, b - ry, rx, ry, 90, 180, 16)              # P51..P67
    pts = tl + tr + br + bl + [tl[0]]
    assert len(pts) == 69
    return pts


PACKAGE7 = [(0, 0), (400, 0), (400, 150), (1000, 150), (1000, 1000), (0, 1000), (0, 0)]
NODE7 = [(0, 150), (150, 0), (1000, 0), (1000, 850), (850, 1000), (0, 1000), (0, 150)]
NOTE6 = [(0, 0), (800, 0), (1000, 200), (1000, 1000), (0, 1000), (0, 0)]

ARROWS = {
    # kind: (points, sector)
    11: [(1000, 250), (300, 250), (300, 0), (0, 500), (300, 1000), (300, 750), (1000, 750)],
    13: [(0, 250), (700, 250), (700, 0), (1000, 500), (700, 1000), (700, 750), (0, 750)],
    12: [(1000, 250), (300, 250), (300, 0), (0, 500), (300, 1000), (300, 750), (1000, 750),
         (1000, 250)],
    14: [(0, 250), (700, 250), (700, 0), (1000, 500), (700, 1000), (700, 750), (0, 750), (0, 250)],
    16: [(500, 1000), (1000, 700), (750, 700), (750, 0), (250, 0), (250, 700), (0, 700),
         (500, 1000)],
    17: [(500, 0), (1000, 300), (750, 300), (750, 1000), (250, 1000), (250, 300), (0, 300),
         (500, 0)],
    15: [(0, 500), (250, 0), (250, 250), (750, 250), (750, 0), (1000, 500), (750, 1000),
         (750, 750), (250, 750), (250, 1000), (0, 500)],
    18: [(500, 0), (1000, 250), (750, 250), (750, 750), (1000, 750), (500, 1000), (0, 750),
         (250, 750), (250, 250), (0, 250), (500, 0)],
}
# The arrow body's compartment by the sector rules.
ARROW_SECTOR = {
    11: lambda P: (P[1][0], P[0][1], P[0][0], P[6][1]),
    12: lambda P: (P[1][0], P[0][1], P[0][0], P[6][1]),
    13: lambda P: (P[0][0], P[0][1], P[1][0], P[6][1]),
    14: lambda P: (P[0][0], P[0][1], P[1][0], P[6][1]),
    15: lambda P: (P[2][0], P[3][1], P[3][0], P[7][1]),
    16: lambda P: (P[4][0], P[3][1], P[3][0], P[2][1]),
    17: lambda P: (P[5][0], P[2][1], P[2][0], P[3][1]),
    18: lambda P: (P[8][0], P[2][1], P[2][0], P[3][1]),
}


def closed(pts):
    return pts if pts[0] == pts[-1] else pts + [pts[0]]


# ---- one builder per family ---------------------------------------------------

def row_box(name, rows, name_height=None):
    """A frame of `rows` stacked compartments (kinds 1-5, 73)."""
    s = Sym(name).rect(0, 0, 1000, 1000).points4()
    if name_height is None:
        edges = [round(1000 * i / rows) for i in range(rows + 1)]
    else:
        rest = (1000 - name_height) / (rows - 1)
        edges = [0] + [round(name_height + rest * i) for i in range(rows)]
    for y in edges[1:-1]:
        s.line(0, y, 1000, y)
    for i in range(rows):
        s.box(0, edges[i], 1000, edges[i + 1])
    return s


def column_box(name, cols):
    s = Sym(name, 640, 256).rect(0, 0, 1000, 1000).points4()
    edges = [round(1000 * i / cols) for i in range(cols + 1)]
    for x in edges[1:-1]:
        s.line(x, 0, x, 1000)
    for i in range(cols):
        s.box(edges[i], 0, edges[i + 1], 1000)
    return s


def grid(name, rows, cols):
    s = Sym(name, 768, 640).rect(0, 0, 1000, 1000).points4()
    ys = [round(1000 * i / rows) for i in range(rows + 1)]
    xs = [round(1000 * i / cols) for i in range(cols + 1)]
    for y in ys[1:-1]:
        s.line(0, y, 1000, y)
    for x in xs[1:-1]:
        s.line(x, 0, x, 1000)
    # The lane names: one box at the top of each cell.
    for i in range(rows):
        for j in range(cols):
            top = ys[i]
            s.box(xs[j], top, xs[j + 1], top + min(120, (ys[i + 1] - top) // 3), 10)
    return s


def note(name):
    s = Sym(name, 384, 256).polyline(NOTE6).polyline([(800, 0), (800, 200), (1000, 200)], False)
    s.box(0, 0, 800, 1000)
    return s.points4().hot_zone(NOTE6)


def multiobject(name):
    p = [(0, 100), (100, 100), (100, 0), (1000, 0), (1000, 900), (900, 900), (900, 1000),
         (0, 1000), (0, 100)]
    s = Sym(name).polyline(p).polyline([(100, 100), (900, 100), (900, 900)], False)
    s.box(p[0][0], p[0][1], p[5][0], p[7][1])
    return s.points4().hot_zone(p)


def package(name, lines, boxes):
    """Kinds 7-10, 54-57, 72, 75-79: the tab outline, then its lines."""
    s = Sym(name, 512, 384).polyline(PACKAGE7)
    for ln in lines:
        s.line(*ln)
    for b in boxes:
        s.box(*b)
    s.conpts = [(500, 150, "top"), (1000, 575, "right"), (500, 1000, "bottom"), (0, 575, "left")]
    return s.hot_zone(PACKAGE7)


TAB = (0, 150, 400, 150)


def packages():
    tab = (0, 0, 400, 150)
    body = (0, 150, 1000, 1000)
    sub_tab = (0, 0, 400, 150)  # text box 0 in the tab: its repeat stays inside
    return {
        "package": package("package", [TAB], [tab, body]),
        "[package]": package("[package]", [TAB], [tab, body]),
        "package r2": package("package r2", [TAB, (0, 500, 1000, 500)],
                              [tab, (0, 150, 1000, 500), (0, 500, 1000, 1000)]),
        "package c2": package("package c2", [TAB, (500, 150, 500, 1000)],
                              [tab, (0, 150, 500, 1000), (500, 150, 1000, 1000)]),
        "package c2r2a": package("package c2r2a",
                                 [TAB, (0, 500, 500, 500), (500, 150, 500, 1000)],
                                 [tab, (0, 150, 500, 500), (0, 500, 500, 1000),
                                  (500, 150, 1000, 1000)]),
        "subsystem": package("subsystem", [TAB], [sub_tab, body]),
        "model": package("model", [TAB], [sub_tab, body]),
        "[subsystem]": package("[subsystem]", [TAB], [sub_tab, body]),
        "[model]": package("[model]", [TAB], [sub_tab, body]),
        "subsystem2": package("subsystem2", [TAB], [sub_tab, (0, 150, 600, 1000)]),
        "model2": package("model2", [TAB], [sub_tab, (0, 150, 600, 1000)]),
        "subsystem c2": package("subsystem c2", [TAB, (500, 150, 500, 1000)],
                                [sub_tab, (0, 150, 500, 1000), (500, 150, 1000, 1000)]),
        "subsystem r2": package("subsystem r2", [TAB, (0, 500, 1000, 500)],
                                [sub_tab, (0, 150, 1000, 500), (0, 500, 1000, 1000)]),
        "subsystem c2r2a": package("subsystem c2r2a",
                                   [TAB, (0, 500, 500, 500), (500, 150, 500, 1000)],
                                   [sub_tab, (0, 150, 500, 500), (0, 500, 500, 1000),
                                    (500, 150, 1000, 1000)]),
    }


def node(name):
    s = Sym(name, 512, 384).polyline(NODE7)
    s.polyline([(0, 150), (850, 150), (850, 1000)], False).line(850, 150, 1000, 0)
    s.box(NODE7[0][0], NODE7[0][1], NODE7[4][0], NODE7[5][1])
    s.conpts = [(425, 150, "top"), (1000, 425, "right"), (425, 1000, "bottom"), (0, 575, "left")]
    return s.hot_zone(NODE7)


def arrow(name, kind):
    pts = ARROWS[kind]
    s = Sym(name, 384, 256).polyline(pts)
    s.box(*ARROW_SECTOR[kind](pts))
    s.points4()
    return s.hot_zone(closed(pts))


def double_rect(name, bevel=False):
    s = Sym(name).rect(0, 0, 1000, 1000).rect(60, 60, 940, 940, False).points4()
    if bevel:
        for (a, b) in (((0, 0), (60, 60)), ((1000, 0), (940, 60)), ((1000, 1000), (940, 940)),
                       ((0, 1000), (60, 940))):
            s.line(a[0], a[1], b[0], b[1])
    return s.box(60, 60, 940, 940)


def frame(name, lines=0):
    """[frame] and the combined fragments: a frame with a name tab."""
    s = Sym(name, 768, 512).rect(0, 0, 1000, 1000)
    tab = [(0, 150), (300, 150), (350, 100), (350, 0)]
    s.polyline(tab, False)
    s.box(0, 0, 350, 150, 15)
    for i in range(lines):
        y = round(1000 * (i + 1) / (lines + 1))
        s.line(0, y, 1000, y)
        s.box(0, y, 500, y + 120, 15)
    return s.points4()


def comment(name):
    p = [(1000, 0), (0, 0), (0, 1000), (1000, 1000)]
    s = Sym(name, 512, 192).polyline(p, False).line(500, 0, 500, 1000)
    s.fill.append(("Rect", 0, 0, 1000, 1000))
    s.box(0, 0, 500, 1000).box(500, 0, 1000, 1000)
    return s.points4().hot_zone([(0, 0), (1000, 0), (1000, 1000), (0, 1000), (0, 0)])


def rounded(name, lines=(), vertical=False, rx=150, ry=200, width=512, height=320, boxes=None):
    """The rounded family: the 69-point outline, then its lines."""
    p = rounded69(rx, ry)
    s = Sym(name, width, height).polyline(p)
    for ln in lines:
        s.line(*ln)
    if boxes is None:
        boxes = [(p[0][0] + rx // 3, p[16][1], p[34][0] - rx // 3, p[50][1])]
    for b in boxes:
        s.box(*b)
    return s.points4().hot_zone(p)


def rounded_rows(name, rows):
    edges = [round(1000 * i / rows) for i in range(rows + 1)]
    lines = [(0, y, 1000, y) for y in edges[1:-1]]
    boxes = [(50, edges[i], 950, edges[i + 1]) for i in range(rows)]
    return rounded(name, lines, boxes=boxes)


def qualifier(name, kind):
    # Kinds 50 and 51: the box (sector 0) with a qualifier box (sector 1)
    # hanging below or standing above its left end; 63 and 64 beside it.
    if kind == 50:
        p = [(0, 0), (1000, 0), (1000, 700), (400, 700), (400, 1000), (0, 1000), (0, 700),
             (0, 700), (0, 0)]
        s = Sym(name).polyline(p).line(0, 700, 400, 700)
        s.box(p[0][0], p[0][1], p[1][0], p[7][1]).box(p[6][0], p[6][1], p[3][0], p[5][1])
    elif kind == 51:
        # The outline runs along the box's top, round the qualifier and down
        # the left side; its Line closes the box's right side.
        p = [(0, 300), (1000, 300), (400, 300), (400, 0), (0, 0), (0, 300), (0, 0), (0, 1000),
             (1000, 1000)]
        s = Sym(name).polyline(p, False).line(1000, 1000, 1000, 300)
        shape = [(0, 0), (400, 0), (400, 300), (1000, 300), (1000, 1000), (0, 1000), (0, 0)]
        s.fill.append(("Polygon", shape))
        s.box(p[0][0], p[0][1], p[1][0], p[7][1]).box(p[6][0], p[6][1], p[3][0], p[5][1])
        return s.points4().hot_zone(shape)
    elif kind == 63:
        p = [(0, 0), (700, 0), (700, 300), (1000, 300), (1000, 700), (700, 700), (700, 1000),
             (0, 1000), (0, 0)]
        s = Sym(name).polyline(p).line(700, 300, 700, 700)
        s.box(p[0][0], p[0][1], p[1][0], p[7][1]).box(p[2][0], p[2][1], p[3][0], p[5][1] - 0)
    else:
        # The qualifier (sector 0) stands at the left of the box (sector 1).
        p = [(0, 300), (300, 300), (300, 0), (1000, 0), (1000, 1000), (300, 1000), (300, 700),
             (0, 700), (0, 300)]
        s = Sym(name).polyline(p).line(300, 300, 300, 700)
        s.box(p[0][0], p[0][1], p[1][0], p[7][1]).box(p[2][0], p[2][1], p[3][0], p[5][1])
    return s.points4().hot_zone(closed(p))


def stereo_class(name, lines, boxes):
    """Stereotyped classes, components and artifacts: a frame, its
    dividers, the name at the top left beside the emblem."""
    s = Sym(name).rect(0, 0, 1000, 1000).points4()
    for ln in lines:
        s.line(*ln)
    for b in boxes:
        s.boxes.append(b)
    return s


NAME_BOX = (30, 30, 600, 250)  # s0 = 600 + 30 = 630, y0 = 250 + 30 = 280


def stereo_family():
    out = {}
    r2 = [(0, 300, 1000, 300)]
    r3 = [(0, 300, 1000, 300), (0, 650, 1000, 650)]
    for n in ("class actor r2", "class boundary r2", "class entity r2", "class control r2",
              "[class actor r2]", "[class boundary r2]", "[class entity r2]",
              "[class control r2]", "[component UML2 r2]", "[artifact r2]"):
        out[n] = stereo_class(n, r2, [NAME_BOX, (30, 330, 970, 970)])
    for n in ("class actor r3", "class boundary r3", "class entity r3", "class control r3"):
        out[n] = stereo_class(n, r3, [NAME_BOX, (30, 330, 970, 620), (30, 680, 970, 970)])
    for n in ("[component UML2]", "[artifact]", "[class boundary]", "[class entity]",
              "[class control]"):
        out[n] = stereo_class(n, [], [NAME_BOX])
    # "[class actor]": its name sector lies right of the name's repeat.
    out["[class actor]"] = stereo_class("[class actor]", [], [(30, 30, 300, 250)])
    # "class #": the name at the right, a number box at the left.
    right, left = (330, 30, 970, 250), (30, 30, 270, 250)  # c = (30 + 270) / 2 = 150
    right, left = (330, 30, 970, 250), (30, 30, 250, 250)
    out["class # r2"] = stereo_class("class # r2", r2, [right, left, (30, 330, 970, 970)])
    out["[class # r2]"] = stereo_class("[class # r2]", r2, [right, left, (30, 330, 970, 970)])
    out["class # r3"] = stereo_class("class # r3", r3,
                                     [right, left, (30, 330, 970, 620), (30, 680, 970, 970)])
    out["[class #]"] = stereo_class("[class #]", [], [(30, 30, 470, 250), (30, 310, 970, 970)])
    out["class nodiv r2"] = stereo_class("class nodiv r2", [], [(30, 30, 970, 280),
                                                                (30, 320, 970, 970)])
    return out


def active(name, rows):
    """Active classes: a frame with a bar down each side, then dividers."""
    s = Sym(name).rect(0, 0, 1000, 1000).points4()
    s.line(80, 0, 80, 1000).line(920, 0, 920, 1000)
    edges = [round(1000 * i / rows) for i in range(rows + 1)]
    for y in edges[1:-1]:
        s.line(80, y, 920, y)
    for i in range(rows):
        s.box(80, edges[i], 920, edges[i + 1])
    return s


def utility(name):
    s = Sym(name).rect(0, 0, 1000, 1000).points4()
    s.line(0, 300, 1000, 300).line(0, 650, 1000, 650)
    return s.box(0, 0, 1000, 300).box(0, 650, 1000, 1000)


def usecase(name):
    s = Sym(name, 448, 256).ellipse(0, 0, 1000, 1000).line(100, 500, 900, 500)
    s.box(150, 120, 850, 480).box(150, 520, 850, 880)
    return s.points4().hot_zone(ellipse_points())


def ellipse_points(n=24, l=0, t=0, r=1000, b=1000):
    cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2
    pts = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
           for i in range(n)]
    return pts + [pts[0]]


def destruct(name):
    p = [(0, 100), (100, 0), (500, 400), (900, 0), (1000, 100), (600, 500), (1000, 900),
         (900, 1000), (500, 600), (100, 1000), (0, 900), (400, 500), (0, 100)]
    s = Sym(name, 128, 128).polyline(p)
    s.conpts = [(500, 500, "centre")]
    return s.hot_zone(p)


# Free shapes (kinds without geometry rules and named symbols without a kind).

def free(name, width, height, outline, fill, boxes=(), conpts=None, hot=None):
    s = Sym(name, width, height)
    s.outline = outline
    s.fill = fill
    for b in boxes:
        s.box(*b)
    if conpts is None:
        s.points4()
    else:
        s.conpts = conpts
    if hot:
        s.hot_zone(hot)
    return s


def disc(name, size=96, ring=False):
    out = [("Ellipse", 0, 0, 1000, 1000)]
    if ring:
        out.append(("Ellipse", 200, 200, 800, 800))
    return free(name, size, size, out,
                [("Ellipse", 200, 200, 800, 800)] if ring else [("Ellipse", 0, 0, 1000, 1000)],
                hot=ellipse_points())


def stick_actor(name):
    out = [("Ellipse", 350, 0, 650, 250), ("Line", 500, 250, 500, 650),
           ("Line", 150, 400, 850, 400), ("Line", 500, 650, 200, 1000),
           ("Line", 500, 650, 800, 1000)]
    return free(name, 128, 256, out, [("Ellipse", 350, 0, 650, 250)],
                hot=[(350, 0), (650, 0), (850, 400), (800, 1000), (200, 1000), (150, 400),
                     (350, 0)])


def emblem_shapes():
    """The stereotype emblems as plain figures, and the other free shapes."""
    d = {}
    d["actor"] = stick_actor("actor")
    d["class actor"] = stick_actor("class actor")
    boundary = [("Line", 0, 200, 0, 800), ("Line", 0, 500, 250, 500),
                ("Ellipse", 250, 0, 1000, 1000)]
    d["boundary"] = free("boundary", 192, 128, boundary, [("Ellipse", 250, 0, 1000, 1000)],
                         hot=ellipse_points(l=0, r=1000))
    d["class boundary"] = free("class boundary", 192, 128, boundary,
                               [("Ellipse", 250, 0, 1000, 1000)], hot=ellipse_points())
    entity = [("Ellipse", 0, 0, 1000, 900), ("Line", 0, 1000, 1000, 1000)]
    d["entity"] = free("entity", 128, 128, entity, [("Ellipse", 0, 0, 1000, 900)],
                       hot=ellipse_points(b=1000))
    d["class entity"] = free("class entity", 128, 128, entity, [("Ellipse", 0, 0, 1000, 900)],
                             hot=ellipse_points(b=1000))
    control = [("Ellipse", 0, 100, 1000, 1000), ("Line", 500, 100, 650, 0),
               ("Line", 500, 100, 650, 200)]
    d["control"] = free("control", 128, 128, control, [("Ellipse", 0, 100, 1000, 1000)],
                        hot=ellipse_points(t=100))
    d["class control"] = free("class control", 128, 128, control,
                              [("Ellipse", 0, 100, 1000, 1000)], hot=ellipse_points(t=100))
    comp = [("Rect", 150, 0, 1000, 1000), ("Rect", 0, 200, 300, 350), ("Rect", 0, 650, 300, 800)]
    d["component UML2"] = free("component UML2", 512, 320,
                               [("Rect", 0, 0, 1000, 1000), ("Rect", 820, 60, 940, 220)],
                               [("Rect", 0, 0, 1000, 1000)], [(30, 30, 800, 970)])
    art = [(0, 0), (800, 0), (1000, 200), (1000, 1000), (0, 1000), (0, 0)]
    d["artifact"] = free("artifact", 384, 320, [("Polyline", art),
                                                ("Polyline", [(800, 0), (800, 200), (1000, 200)])],
                         [("Polygon", art)], [(30, 30, 780, 970)], hot=art)
    d["condition"] = free("condition", 256, 192,
                          [("Polyline", [(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])],
                          [("Polygon", [(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])],
                          [(250, 250, 750, 750)],
                          hot=[(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])
    d["condition notxt"] = free(
        "condition notxt", 96, 96,
        [("Polyline", [(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])],
        [("Polygon", [(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])],
        hot=[(500, 0), (1000, 500), (500, 1000), (0, 500), (500, 0)])
    d["exit point"] = free("exit point", 64, 64,
                           [("Ellipse", 0, 0, 1000, 1000), ("Line", 150, 150, 850, 850),
                            ("Line", 850, 150, 150, 850)],
                           [("Ellipse", 0, 0, 1000, 1000)], hot=ellipse_points())
    d["flow final"] = free("flow final", 64, 64,
                           [("Ellipse", 0, 0, 1000, 1000), ("Line", 150, 150, 850, 850),
                            ("Line", 850, 150, 150, 850)],
                           [("Ellipse", 0, 0, 1000, 1000)], hot=ellipse_points())
    hour = [(0, 0), (1000, 0), (0, 1000), (1000, 1000), (0, 0)]
    d["time signal"] = free("time signal", 96, 128, [("Polyline", hour)], [("Polygon", hour)],
                            hot=[(0, 0), (1000, 0), (1000, 1000), (0, 1000), (0, 0)])
    collate = [(0, 0), (1000, 0), (500, 500), (0, 0)]
    d["collate"] = free("collate", 128, 128,
                        [("Polyline", collate), ("Polyline", [(500, 500), (1000, 1000),
                                                              (0, 1000), (500, 500)])],
                        [("Polygon", collate)],
                        hot=[(0, 0), (1000, 0), (1000, 1000), (0, 1000), (0, 0)])
    d["stop"] = disc("stop", 96, ring=True)
    d["start"] = disc("start", 96)
    d["cd/dvd"] = free("cd/dvd", 128, 128,
                       [("Ellipse", 0, 0, 1000, 1000), ("Ellipse", 400, 400, 600, 600)],
                       [("Ellipse", 0, 0, 1000, 1000)], hot=ellipse_points())
    d["junction state"] = disc("junction state", 48)
    d["history"] = free("history", 96, 96,
                        [("Ellipse", 0, 0, 1000, 1000), ("Line", 330, 250, 330, 750),
                         ("Line", 670, 250, 670, 750), ("Line", 330, 500, 670, 500)],
                        [("Ellipse", 0, 0, 1000, 1000)], hot=ellipse_points())
    d["fork/join horz"] = free("fork/join horz", 512, 32, [("Rect", 0, 0, 1000, 1000)],
                               [("Rect", 0, 0, 1000, 1000)])
    d["fork/join vert"] = free("fork/join vert", 32, 512, [("Rect", 0, 0, 1000, 1000)],
                               [("Rect", 0, 0, 1000, 1000)])
    d["seq activation"] = free("seq activation", 48, 384, [("Rect", 0, 0, 1000, 1000)],
                               [("Rect", 0, 0, 1000, 1000)])
    d["seq lifeline"] = free("seq lifeline", 256, 768,
                             [("Rect", 0, 0, 1000, 150), ("Line", 500, 150, 500, 1000)],
                             [("Rect", 0, 0, 1000, 150)], [(0, 0, 1000, 150)],
                             conpts=[(500, 0, "top"), (500, 1000, "bottom")])
    d["pin"] = free("pin", 64, 64, [("Rect", 0, 0, 1000, 1000)], [("Rect", 0, 0, 1000, 1000)])
    d["port"] = free("port", 64, 64, [("Rect", 0, 0, 1000, 1000)], [("Rect", 0, 0, 1000, 1000)])
    d["interface"] = free("interface", 64, 64, [("Ellipse", 0, 0, 1000, 1000)],
                          [("Ellipse", 0, 0, 1000, 1000)], hot=ellipse_points())
    sock = [("Arc", 0, 0, 1000, 1000, 500, 0, 500, 1000)]
    d["socket"] = free("socket", 64, 64, sock, [],
                       conpts=[(0, 500, "left")],
                       hot=[(0, 0), (1000, 0), (1000, 1000), (0, 1000), (0, 0)])
    return d


def build_all():
    """Every symbol, by category."""
    cats = {}

    def add(cat, sym):
        cats.setdefault(cat, []).append(sym)

    # Boxes
    add("Boxes", row_box("box r2", 2))
    for n in range(3, 7):
        add("Boxes", row_box("box r%d" % n, n))
    for n in range(2, 9):
        add("Boxes", column_box("box c%d" % n, n))
    add("Boxes", note("note"))
    add("Boxes", note("dog ear"))
    add("Boxes", double_rect("double rectangle"))
    add("Boxes", double_rect("frame"))
    add("Boxes", double_rect("bevel", True))
    add("Boxes", comment("comment c2"))
    # Block arrows
    for kind, n in ((11, "arrow left open"), (12, "arrow left"), (13, "arrow right open"),
                    (14, "arrow right"), (15, "arrow left/right"), (16, "arrow down"),
                    (17, "arrow up"), (18, "arrow up/down")):
        add("Block Arrows", arrow(n, kind))
        add("Containers", arrow("[" + n + "]", kind))
    # Packages and subsystems
    pk = packages()
    for n, s in pk.items():
        add("Containers" if n.startswith("[") else "Packages and Subsystems", s)
    # States
    add("States", rounded("rounded box"))
    add("States", rounded("state"))
    add("Containers", rounded("[rounded box]"))
    add("Containers", rounded("[state]"))
    add("States", rounded("rounded c2", [(500, 0, 500, 1000)],
                          boxes=[(50, 0, 500, 1000), (500, 0, 950, 1000)]))
    add("States", rounded_rows("state r3", 3))
    add("States", rounded_rows("rounded r3", 3))
    for n in ("rounded r2", "state r2", "state r2 hd"):
        add("States", rounded(n, [(0, 300, 1000, 300)],
                              boxes=[(50, 0, 950, 300), (50, 300, 950, 1000)]))
    add("Containers", rounded("[state r2]", [(0, 300, 1000, 300)], boxes=[(50, 0, 950, 300)]))
    for n, k in (("[state cb2]", 1), ("[state cb3]", 2), ("[state cb4]", 3)):
        ys = [round(1000 * (i + 1) / (k + 1)) for i in range(k)]
        add("Containers", rounded(n, [(0, y, 1000, y) for y in ys], width=768, height=512,
                                  boxes=[(50, 0, 950, 150)]))
    add("States", emblem_shapes()["start"])
    for n in ("stop", "junction state", "history", "exit point"):
        add("States", emblem_shapes()[n])
    # Activities
    for n in ("activity dc", "subactivity", "subactivity UML2", "action dc", "action",
              "action subact"):
        add("Activities", rounded(n))
    add("Activities", rounded("round sides", rx=250, ry=500))
    add("Activities", rounded("activity", rx=250, ry=500))
    add("Activities", rounded("arc sides", rx=120, ry=500))
    add("Containers", rounded("[activity]", rx=150, ry=150, width=768, height=512,
                              boxes=[(50, 0, 950, 200)]))
    add("Containers", rounded("[arc sides]", rx=120, ry=500, width=768, height=512))
    add("Containers", rounded("[action]", width=768, height=512, boxes=[(50, 0, 950, 200)]))
    for n in ("condition", "condition notxt", "flow final", "time signal", "collate",
              "fork/join horz", "fork/join vert", "pin"):
        add("Activities", emblem_shapes()[n])
    # Classes
    add("Classes", row_box("class/object r2", 2, 300))
    add("Classes", row_box("class/object r3", 3, 300))
    add("Containers", row_box("[class/object r2]", 2, 150))
    for n, s in stereo_family().items():
        if n.startswith("[component") or n.startswith("[artifact"):
            add("Containers", s)
        elif n.startswith("["):
            add("Containers", s)
        else:
            add("Classes", s)
    for n in ("class actor", "class boundary", "class entity", "class control"):
        add("Classes", emblem_shapes()[n])
    add("Classes", utility("utility"))
    add("Classes", multiobject("multiobject"))
    add("Classes", active("active class/object r2", 2))
    add("Classes", active("active class/object r3", 3))
    add("Classes", active("active class/object", 1))
    add("Containers", active("[active class/object]", 1))
    for kind, n in ((50, "qfr below"), (51, "qfr above"), (63, "qfr right"), (64, "qfr left")):
        add("Classes", qualifier(n, kind))
    # Use cases and actors
    add("Use Cases and Actors", usecase("usecase r2"))
    for n in ("actor", "boundary", "entity", "control"):
        add("Use Cases and Actors", emblem_shapes()[n])
    # Components and artifacts
    for n in ("component UML2", "artifact", "cd/dvd", "socket", "interface", "port"):
        add("Components and Artifacts", emblem_shapes()[n])
    add("Components and Artifacts", node("node"))
    add("Containers", node("[node]"))
    # Interactions
    add("Interactions", destruct("destruct"))
    add("Interactions", emblem_shapes()["seq activation"])
    add("Interactions", emblem_shapes()["seq lifeline"])
    # Partitions
    for n in range(2, 9):
        add("Partitions", grid("[swim lanes %d]" % n, 1, n))
        add("Partitions", grid("[partition 1x%d]" % n, 1, n))
        add("Partitions", grid("[partition %dx1]" % n, n, 1))
    for r, c in ((2, 2), (2, 3), (3, 2), (3, 3), (4, 2), (2, 4), (4, 3), (3, 4), (4, 4)):
        add("Partitions", grid("[partition %dx%d]" % (r, c), r, c))
    # Combined fragments and frames
    add("Containers", frame("[frame]"))
    for n, k in (("[combined fragment2]", 1), ("[combined fragment3]", 2),
                 ("[combined fragment4]", 3)):
        add("Combined Fragments", frame(n, k))
    return cats


# ---- end symbols -----------------------------------------------------------------

def end_symbols():
    """The UML ends, in the 2048-box's file form (centre 500,500 is the
    connector's end point)."""
    ends = []

    def end(name, outline, fill=None, line_to=0, silhouette=False):
        ends.append((name, outline, fill, line_to, silhouette))

    end("ball for socket", [("Circle", 750, 500, 250)], [("Circle", 750, 500, 250)], 100)
    end("socket for ball", [("Arc", 500, 200, 1100, 800, 800, 800, 800, 200)], None, 60)
    stick = [(1000, 300), (500, 500), (1000, 700)]
    end("arrow umlstick", [("Polyline", stick)], None, 0)
    tri = [(500, 500), (1000, 250), (1000, 750), (500, 500)]
    end("arrow umlsolid", [("Polyline", tri)], [("Polygon", tri)], 100, True)
    end("arrow umlopen", [("Polyline", tri)], [("Polygon", tri)], 100)
    dia = [(500, 500), (750, 350), (1000, 500), (750, 650), (500, 500)]
    end("aggregation", [("Polyline", dia)], [("Polygon", dia)], 100)
    end("composition", [("Polyline", dia)], [("Polygon", dia)], 100, True)
    end("containment", [("Circle", 750, 500, 200), ("Line", 550, 500, 950, 500),
                        ("Line", 750, 300, 750, 700)], [("Circle", 750, 500, 200)], 100)
    end("unnavigable", [("Line", 600, 350, 900, 650), ("Line", 600, 650, 900, 350)], None, 0)
    end("anchor point", [("Circle", 550, 500, 50)], [("Circle", 550, 500, 50)], 0, True)
    return ends


def end_prim(p):
    return prim_line(p, "    ")


def write_end(e):
    name, outline, fill, line_to, silhouette = e
    out = ['EndSymbol "%s"' % name, "{"]
    if line_to:
        out.append("  LineTo %d" % line_to)
    for block, prims in (("Fill", fill), ("Outline", outline)):
        if not prims:
            continue
        out.append("  " + block)
        out.append("  {")
        for p in prims:
            out.append("    " + end_prim(p))
        out.append("  }")
    if silhouette:
        out.append("  Silhouette TRUE")
    out.append("}")
    return "\n".join(out) + "\n"


def library(kind, comment, records):
    return ("ZARN %s\nVersion 5.07\nComment \"%s\"\n\n" % (kind, comment)
            + "\n".join(records))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.upper().endswith(".ZRF") or name.upper().endswith(".ZRE"):
            os.remove(os.path.join(OUT, name))
    for cat, syms in build_all().items():
        seen = set()
        for s in syms:
            assert s.name.lower() not in seen, s.name
            seen.add(s.name.lower())
        with open(os.path.join(OUT, cat + ".ZRF"), "w", newline="\r\n") as f:
            f.write(library("Symbols", cat, [write_symbol(s) for s in syms]))
    with open(os.path.join(OUT, "UML Ends.ZRE"), "w", newline="\r\n") as f:
        f.write(library("End Symbols", "UML Ends", [write_end(e) for e in end_symbols()]))


if __name__ == "__main__":
    main()
