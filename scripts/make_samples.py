#!/usr/bin/env python3
"""Draws the sample library that ships with Orvex: a few pictures (simple
geometric art, a gradient, stroke lettering) and a few G-code drawings with
their thumbnails. Everything is computed here, so the output is the same on
every run. Usage: make_samples.py [output folder], by default
resources/samples beside this script's folder."""

import math
import os
import struct
import sys
import zlib

BLANK = (255, 255, 255, 0)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y counted from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def grey(v, a=255):
    return (v, v, v, a)


def seg_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


class Strokes:
    """Thick line segments, tested per pixel against nearby segments only."""

    def __init__(self, segments, width, cell=16):
        self.width = width
        self.cell = cell
        self.grid = {}
        r = width / 2 + 1
        for s in segments:
            ax, ay, bx, by = s
            for gx in range(int((min(ax, bx) - r) // cell), int((max(ax, bx) + r) // cell) + 1):
                for gy in range(int((min(ay, by) - r) // cell), int((max(ay, by) + r) // cell) + 1):
                    self.grid.setdefault((gx, gy), []).append(s)

    def hit(self, x, y):
        for s in self.grid.get((int(x // self.cell), int(y // self.cell)), ()):
            if seg_distance(x, y, *s) <= self.width / 2:
                return True
        return False


def polyline(points, closed=False):
    pts = list(points)
    if closed:
        pts.append(pts[0])
    return [(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]) for i in range(len(pts) - 1)]


def star_points(cx, cy, outer, inner, n=5, turn=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = turn + k * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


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


# --- pictures

def rings(x, y):
    r = math.hypot(x - 199.5, y - 199.5)
    if r > 190:
        return BLANK
    return grey(0) if int(r // 19) % 2 == 0 else BLANK


def gradient(x, y):
    if y < 8 or y >= 152:
        return grey(0)
    return grey(int(round(x * 255 / 511)))


STAR = star_points(200, 210, 190, 76)


def star(x, y):
    if inside_polygon(x + 0.5, y + 0.5, STAR):
        # A lighter ring inside the edge shows the tone controls at work.
        r = math.hypot(x - 200, y - 210)
        return grey(40 if r < 60 else 0)
    return BLANK


WAVES = Strokes(
    [seg for k in range(4)
     for seg in polyline((x, 40 + 52 * k + 22 * math.sin(x / 34.0 + k)) for x in range(10, 471, 4))],
    6,
)


def waves(x, y):
    return grey(20) if WAVES.hit(x + 0.5, y + 0.5) else BLANK


def letter_segments():
    """ORVEX in straight strokes, each letter in a 80 x 120 box."""
    o = [(0, 0), (80, 0), (80, 120), (0, 120)]
    letters = [
        polyline(o, closed=True),
        polyline([(0, 120), (0, 0), (80, 0), (80, 60), (0, 60)]) + polyline([(30, 60), (80, 120)]),
        polyline([(0, 0), (40, 120), (80, 0)]),
        polyline([(80, 0), (0, 0), (0, 120), (80, 120)]) + polyline([(0, 60), (60, 60)]),
        polyline([(0, 0), (80, 120)]) + polyline([(80, 0), (0, 120)]),
    ]
    segs = []
    for i, letter in enumerate(letters):
        ox, oy = 30 + i * 102, 40
        segs += [(ax + ox, ay + oy, bx + ox, by + oy) for ax, ay, bx, by in letter]
    return segs


LETTERS = Strokes(letter_segments(), 14)


def lettering(x, y):
    return grey(0) if LETTERS.hit(x + 0.5, y + 0.5) else BLANK


def sunburst(x, y):
    dx, dy = x - 199.5, y - 199.5
    r = math.hypot(dx, dy)
    if r > 195:
        return BLANK
    if r < 30:
        return grey(0)
    ray = int((math.atan2(dy, dx) + math.pi) / (2 * math.pi) * 24)
    return grey((60, 120, 180)[ray % 3])


PICTURES = [
    ("gradient", 512, 160, gradient),
    ("lettering", 560, 200, lettering),
    ("rings", 400, 400, rings),
    ("star", 400, 420, star),
    ("sunburst", 400, 400, sunburst),
    ("waves", 480, 240, waves),
]


# --- G-code drawings (millimetres, y upward)

def fmt(v):
    s = "%.3f" % v
    return s.rstrip("0").rstrip(".") if "." in s else s


class Drawing:
    def __init__(self, title):
        self.lines = ["; " + title, "; Drawn for Orvex; millimetres, absolute coordinates", "G21", "G90"]
        self.paths = []  # sampled polylines for the thumbnail
        self.x = self.y = 0.0

    def move(self, x, y):
        self.lines += ["M5", "G0 X%s Y%s" % (fmt(x), fmt(y)), "M3 S1000"]
        self.paths.append([(x, y)])
        self.x, self.y = x, y

    def line(self, x, y):
        self.lines.append("G1 X%s Y%s F1200" % (fmt(x), fmt(y)))
        self.paths[-1].append((x, y))
        self.x, self.y = x, y

    def arc(self, x, y, i, j, clockwise):
        self.lines.append("%s X%s Y%s I%s J%s" % ("G2" if clockwise else "G3", fmt(x), fmt(y), fmt(i), fmt(j)))
        cx, cy = self.x + i, self.y + j
        a0 = math.atan2(self.y - cy, self.x - cx)
        a1 = math.atan2(y - cy, x - cx)
        if clockwise and a1 >= a0:
            a1 -= 2 * math.pi
        if not clockwise and a1 <= a0:
            a1 += 2 * math.pi
        r = math.hypot(i, j)
        steps = max(8, int(abs(a1 - a0) * r))
        for k in range(1, steps + 1):
            a = a0 + (a1 - a0) * k / steps
            self.paths[-1].append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.x, self.y = x, y

    def text(self):
        return "\n".join(self.lines + ["M5", "G0 X0 Y0", "M2"]) + "\n"


def square_drawing():
    d = Drawing("Square with its diagonals")
    d.move(10, 10)
    for x, y in [(50, 10), (50, 50), (10, 50), (10, 10), (50, 50)]:
        d.line(x, y)
    d.move(50, 10)
    d.line(10, 50)
    return d


def star_drawing():
    d = Drawing("Five-pointed star")
    pts = [(30 + x, 30 - y) for x, y in ((px - 200, py - 210) for px, py in star_points(200, 210, 25, 10))]
    d.move(*pts[0])
    for p in pts[1:] + pts[:1]:
        d.line(*p)
    return d


def flower_drawing():
    d = Drawing("Six petals in a circle")
    cx, cy, r = 30.0, 30.0, 24.0
    d.move(cx + r, cy)
    d.arc(cx - r, cy, -r, 0, True)
    d.arc(cx + r, cy, r, 0, True)
    petal = 10.0
    for k in range(6):
        a = k * math.pi / 3
        tx, ty = cx + 2 * petal * math.cos(a), cy + 2 * petal * math.sin(a)
        d.move(cx, cy)
        # Two arcs through the centre and the tip make one petal.
        mx, my = (tx - cx) / 2, (ty - cy) / 2
        nx, ny = -my * 0.6, mx * 0.6
        d.arc(tx, ty, mx + nx, my + ny, True)
        d.arc(cx, cy, -mx + nx, -my + ny, True)
    return d


def spiral_drawing():
    d = Drawing("Spiral of straight steps")
    cx, cy = 30.0, 30.0
    d.move(cx, cy)
    for k in range(1, 361):
        a = k * math.pi / 30
        r = k * 25.0 / 360
        d.line(cx + r * math.cos(a), cy + r * math.sin(a))
    return d


DRAWINGS = [
    ("flower", flower_drawing),
    ("spiral", spiral_drawing),
    ("square", square_drawing),
    ("star", star_drawing),
]


def thumbnail(path, drawing, side=150):
    pts = [p for path_ in drawing.paths for p in path_]
    minx = min(p[0] for p in pts)
    maxx = max(p[0] for p in pts)
    miny = min(p[1] for p in pts)
    maxy = max(p[1] for p in pts)
    scale = (side - 20) / max(maxx - minx, maxy - miny, 1e-6)
    ox = (side - (maxx - minx) * scale) / 2
    oy = (side - (maxy - miny) * scale) / 2

    def to_px(p):
        return (ox + (p[0] - minx) * scale, side - (oy + (p[1] - miny) * scale))

    segs = []
    for path_ in drawing.paths:
        segs += polyline([to_px(p) for p in path_])
    strokes = Strokes(segs, 3, cell=10)
    write_png(path, side, side, lambda x, y: grey(0) if strokes.hit(x + 0.5, y + 0.5) else BLANK)


def scanned_drawing():
    """A line drawing as a scanner gives it, for tracing: a house and a sun
    in dark strokes on grey paper with a little grain and a few specks."""
    segs = polyline([(40, 170), (40, 90), (110, 40), (180, 90), (180, 170)], closed=True)
    segs += polyline([(95, 170), (95, 120), (125, 120), (125, 170)])
    segs += polyline([(240 + 30 * math.cos(a * math.pi / 18), 60 + 30 * math.sin(a * math.pi / 18)) for a in range(36)],
                     closed=True)
    strokes = Strokes(segs, 5, cell=12)
    specks = {(60, 30), (200, 150), (270, 180), (150, 20)}

    def pixel(x, y):
        grain = (x * 7919 + y * 104729) % 23
        if strokes.hit(x + 0.5, y + 0.5):
            return grey(30 + grain)
        if (x // 2 * 2, y // 2 * 2) in specks:
            return grey(60)
        return grey(222 + grain)

    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "samples")
    pictures = os.path.join(out, "pictures")
    gcode = os.path.join(out, "gcode")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(gcode, exist_ok=True)
    for name, w, h, f in PICTURES:
        write_png(os.path.join(pictures, name + ".png"), w, h, f)
    for name, make in DRAWINGS:
        d = make()
        with open(os.path.join(gcode, name + ".gcode"), "w", newline="\n") as f:
            f.write(d.text())
        thumbnail(os.path.join(gcode, name + ".png"), d)
    vector = os.path.join(out, "vector")
    os.makedirs(vector, exist_ok=True)
    write_png(os.path.join(vector, "line_drawing.png"), 300, 200, scanned_drawing())


if __name__ == "__main__":
    main()
