#!/usr/bin/env python3
"""Draws the QUORVEL application icon and writes resources/QUORVEL.ico.

Regenerate from the repository root (standard library only, output is byte-for-byte stable):
    python3 resources/icon/make_icon.py [PREVIEW_DIR]
With PREVIEW_DIR it also writes one PNG per size plus contact-sheet.png (4x, nearest neighbour,
on light and dark backgrounds) for review; previews are not committed.

The picture: a source page with a folded corner whose lines are byte tokens, and a blue "0x"
badge over its lower left: binary in, C array out. 48 px and up scale one master drawing;
32, 22 and 16 px are laid out on their own pixel grids so that strokes land on whole pixels.
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 22, 32, 48, 64, 128)

OUTLINE = (0x1E, 0x29, 0x3B, 255)
PAGE = (0xFF, 0xFF, 0xFF, 255)
FOLD = (0xCB, 0xD5, 0xE1, 255)
TOKEN = (0x94, 0xA3, 0xB8, 255)
BADGE = (0x25, 0x63, 0xEB, 255)
GLYPH = (0xFF, 0xFF, 0xFF, 255)
CLEAR = None  # layer colour that punches a transparent hole


# --- Shapes: each answers "is this point inside" and gives a bounding box for culling. ---


class HalfPlane:
    """Points with a*x + b*y < c."""

    def __init__(self, a, b, c):
        self.a, self.b, self.c = a, b, c
        self.bbox = (-math.inf, -math.inf, math.inf, math.inf)

    def contains(self, x, y):
        return self.a * x + self.b * y < self.c


class RoundRect:
    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
        self.bbox = (x0, y0, x1, y1)

    def contains(self, x, y):
        if not (self.x0 <= x < self.x1 and self.y0 <= y < self.y1):
            return False
        r = self.r
        if r <= 0:
            return True
        cx = min(max(x, self.x0 + r), self.x1 - r)
        cy = min(max(y, self.y0 + r), self.y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Polygon:
    def __init__(self, points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


def stroke(x0, y0, x1, y1, width):
    """A straight stroke with flat ends."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ox, oy = -dy / n * width / 2, dx / n * width / 2
    return Polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)])


class Intersect:
    def __init__(self, *shapes):
        self.shapes = shapes
        boxes = [s.bbox for s in shapes]
        self.bbox = (max(b[0] for b in boxes), max(b[1] for b in boxes),
                     min(b[2] for b in boxes), min(b[3] for b in boxes))

    def contains(self, x, y):
        return all(s.contains(x, y) for s in self.shapes)


class Union:
    def __init__(self, *shapes):
        self.shapes = shapes
        boxes = [s.bbox for s in shapes]
        self.bbox = (min(b[0] for b in boxes), min(b[1] for b in boxes),
                     max(b[2] for b in boxes), max(b[3] for b in boxes))

    def contains(self, x, y):
        return any(s.contains(x, y) for s in self.shapes)


class Minus:
    def __init__(self, shape, hole):
        self.shape, self.hole = shape, hole
        self.bbox = shape.bbox

    def contains(self, x, y):
        return self.shape.contains(x, y) and not self.hole.contains(x, y)


def pixel_glyph(rows, x0, y0):
    """A glyph from a tiny bitmap ('#' = ink) placed with its top-left pixel at (x0, y0)."""
    rects = [RoundRect(x0 + i, y0 + j, x0 + i + 1, y0 + j + 1)
             for j, row in enumerate(rows) for i, ch in enumerate(row) if ch == "#"]
    return Union(*rects)


# --- The drawing. All coordinates are in pixels of the target size. ---


def page_layers(p):
    """Page with a folded top-right corner, outlined; p gives the geometry in pixels."""
    x0, y0, x1, y1, r, w, f = p["x0"], p["y0"], p["x1"], p["y1"], p["r"], p["w"], p["fold"]
    diag = x1 - f - y0  # the fold's diagonal is the line x - y = diag
    outer = Intersect(RoundRect(x0, y0, x1, y1, r), HalfPlane(1, -1, diag))
    inner = Intersect(RoundRect(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0)),
                      HalfPlane(1, -1, diag - w * math.sqrt(2)))
    fold_outer = Intersect(RoundRect(x1 - f, y0, x1, y0 + f), HalfPlane(1, -1, diag))
    fw = p.get("fold_w", w)
    fold_inner = Intersect(RoundRect(x1 - f + fw, y0, x1, y0 + f - fw),
                           HalfPlane(1, -1, diag - fw * math.sqrt(2)))
    layers = [(outer, OUTLINE), (inner, PAGE), (fold_outer, OUTLINE)]
    # Below about 20 px an outlined fold leaves a single grey pixel; a solid dog-ear reads better.
    return layers if p.get("solid_fold") else layers + [(fold_inner, FOLD)]


def badge_layers(b, glyph):
    x0, y0, x1, y1, r, gap = b["x0"], b["y0"], b["x1"], b["y1"], b["r"], b["gap"]
    knockout = RoundRect(x0 - gap, y0 - gap, x1 + gap, y1 + gap, r + gap)
    return [(knockout, CLEAR), (RoundRect(x0, y0, x1, y1, r), BADGE), (glyph, GLYPH)]


def vector_0x(gx, base, h, s):
    """Bold "0x" in a h-tall box starting at gx, sitting on baseline `base`, stroke s."""
    zw = h * 0.72
    zero = Minus(RoundRect(gx, base - h, gx + zw, base, zw / 2),
                 RoundRect(gx + s, base - h + s, gx + zw - s, base - s, zw / 2 - s))
    xh = h * 0.72
    xx0 = gx + zw + h * 0.16
    xx1 = xx0 + xh * 0.95
    box = RoundRect(xx0 - s, base - xh, xx1 + s, base)
    ex = Intersect(box, Union(stroke(xx0, base - xh - s / 2, xx1, base + s / 2, s * 1.1),
                              stroke(xx1, base - xh - s / 2, xx0, base + s / 2, s * 1.1)))
    return Union(zero, ex), xx1 - gx


def tokens(rows, h, r):
    """Byte tokens: rows of (y, [(x0, x1), ...]) of height h, corner radius r."""
    return [(RoundRect(a, y, b, y + h, r), TOKEN) for y, spans in rows for a, b in spans]


def master(size):
    """The large drawing, designed on a 128 grid and snapped to whole pixels at each size."""
    k = size / 128

    def q(v):
        return round(v * k)

    w = max(round(6 * k), 2)
    page = dict(x0=q(38), y0=q(6), x1=q(120), y1=q(122), r=7 * k, w=w, fold=q(30),
                fold_w=max(round(3.5 * k), 1))
    badge = dict(x0=q(6), y0=q(64), x1=q(86), y1=q(118), r=13 * k, gap=max(round(5 * k), 2))
    th = max(q(7), 2)
    pitch = {48: 5, 64: 7}.get(size, round(13 * k))  # even spacing beats exact scaling
    cols = [(q(50), q(66)), (q(72), q(88)), (q(94), q(108))]
    ys = [q(20) + i * pitch for i in range(7)]
    # Two short lines beside the fold, one full line, then a column beside the badge.
    rows = [(ys[0], cols[:2]), (ys[1], cols[:2]), (ys[2], cols)] + [(y, cols[2:]) for y in ys[3:]]
    # The glyph is snapped too, so its stems keep hard edges at 48 and 64 px.
    h, stem = round(38 * k), round(9.5 * k)
    _, gw = vector_0x(0, 0, h, stem)
    gx = round((badge["x0"] + badge["x1"]) / 2 - gw / 2 - 0.5 * k)
    base = round((badge["y0"] + badge["y1"]) / 2 + h / 2)
    glyph, _ = vector_0x(gx, base, h, stem)
    pills = tokens(rows, th, th / 2 if size >= 64 else 1)
    return page_layers(page) + pills + badge_layers(badge, glyph)


# Pixel glyphs for the small sizes, where an anti-aliased vector "0x" turns grey; from 22 px up
# the stems are two pixels wide so they hold their own against the badge.
ZERO_6 = [".##.", "#..#", "#..#", "#..#", "#..#", ".##."]
X_4 = ["#..#", ".##.", ".##.", "#..#"]
ZERO_7 = [".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."]
X_5 = ["##..##", ".####.", "..##..", ".####.", "##..##"]
ZERO_10 = [".####."] + ["##..##"] * 8 + [".####."]
X_7 = ["##...##", "##...##", ".##.##.", "..###..", ".##.##.", "##...##", "##...##"]


def small(size):
    """Hand-placed layouts for the sizes where every pixel shows."""
    if size == 16:
        page = dict(x0=4, y0=0, x1=15, y1=15, r=0.8, w=1, fold=5, solid_fold=True)
        badge = dict(x0=0, y0=7, x1=11, y1=15, r=1.5, gap=1)
        rows = [(3, [(6, 9)]), (5, [(6, 13)])]
        rows += [(y, [(12, 14)]) for y in (9, 11)]
        glyph = Union(pixel_glyph(ZERO_6, 1, 8), pixel_glyph(X_4, 6, 10))
        th = 1
    elif size == 22:
        page = dict(x0=7, y0=1, x1=21, y1=21, r=1, w=1, fold=5, solid_fold=True)
        badge = dict(x0=0, y0=10, x1=14, y1=21, r=2, gap=1)
        rows = [(4, [(9, 12), (13, 15)]), (7, [(9, 12), (13, 16), (17, 19)])]
        rows += [(y, [(16, 19)]) for y in (10, 13, 16)]
        glyph = Union(pixel_glyph(ZERO_7, 1, 12), pixel_glyph(X_5, 7, 14))
        th = 1
    else:  # 32
        page = dict(x0=9, y0=1, x1=31, y1=31, r=2, w=2, fold=9, fold_w=1)
        badge = dict(x0=1, y0=15, x1=20, y1=31, r=3, gap=2)
        rows = [(7, [(13, 17), (19, 21)]), (11, [(13, 17), (19, 23), (25, 28)])]
        rows += [(y, [(25, 28)]) for y in (15, 19, 23)]
        glyph = Union(pixel_glyph(ZERO_10, 3, 18), pixel_glyph(X_7, 11, 21))
        th = 2
    return page_layers(page) + tokens(rows, th, 0) + badge_layers(badge, glyph)


def design(size):
    return master(size) if size >= 48 else small(size)


# --- Rasterising: per-sample painter's algorithm, then a box filter. ---


def render(size, layers, ss):
    """Returns size*size straight-alpha RGBA tuples, rows top to bottom."""
    offsets = [(i + 0.5) / ss for i in range(ss)]
    n = ss * ss
    out = []
    for py in range(size):
        for px in range(size):
            live = [(s, c) for s, c in layers if s.bbox[0] < px + 1 and s.bbox[2] > px and
                    s.bbox[1] < py + 1 and s.bbox[3] > py]
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied sums
            if live:
                for oy in offsets:
                    y = py + oy
                    for ox in offsets:
                        x = px + ox
                        col = None
                        for shape, colour in live:
                            if shape.contains(x, y):
                                col = colour
                        if col is not None:
                            a = col[3]
                            acc[0] += col[0] * a
                            acc[1] += col[1] * a
                            acc[2] += col[2] * a
                            acc[3] += a
            out.append(to_straight(acc, n))
    return out


def to_straight(acc, n):
    a = acc[3] / n
    if a < 0.5:
        return (0, 0, 0, 0)
    return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a))


# --- Output formats. ---


def dib_image(size, pixels):
    """BITMAPINFOHEADER + bottom-up BGRA + 1-bpp AND mask, which every ICO reader accepts."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for y in range(size - 1, -1, -1):
        row = pixels[y * size:(y + 1) * size]
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    body = header + bytes(xor) + bytes(mask)
    return body[:20] + struct.pack("<I", len(xor) + len(mask)) + body[24:]


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, pixels in images:
        blob = dib_image(size, pixels)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def png(width, height, pixels):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in pixels[y * width:(y + 1) * width])
                   for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def over(dst, src):
    a = src[3] / 255
    return tuple(round(src[i] * a + dst[i] * (1 - a)) for i in range(3)) + (255,)


def contact_sheet(images, scale=4, pad=8):
    """Every size at `scale`x, nearest neighbour, on a light band above a dark band."""
    band = max(images[-1][0] * scale, 1) + 2 * pad
    width = sum(s * scale + pad for s, _ in images) + pad
    height = 2 * band
    sheet = [(0xF3, 0xF4, 0xF6, 255)] * (width * band) + [(0x20, 0x24, 0x2B, 255)] * (width * band)
    for top in (0, band):
        x0 = pad
        for size, pixels in images:
            y0 = top + band - pad - size * scale
            for y in range(size * scale):
                for x in range(size * scale):
                    i = (y0 + y) * width + x0 + x
                    sheet[i] = over(sheet[i], pixels[(y // scale) * size + x // scale])
            x0 += size * scale + pad
    return width, height, sheet


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "QUORVEL.ico")
    images = [(s, render(s, design(s), 8 if s <= 32 else 6)) for s in SIZES]
    with open(target, "wb") as f:
        f.write(ico(images))
    if len(sys.argv) > 1:
        folder = sys.argv[1]
        os.makedirs(folder, exist_ok=True)
        for size, pixels in images:
            with open(os.path.join(folder, "icon-%d.png" % size), "wb") as f:
                f.write(png(size, size, pixels))
        w, h, sheet = contact_sheet(images)
        with open(os.path.join(folder, "contact-sheet.png"), "wb") as f:
            f.write(png(w, h, sheet))


if __name__ == "__main__":
    main()
