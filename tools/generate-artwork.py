#!/usr/bin/python3
"""Writes the faceplate's artwork: every picture and drawing under resources/ that the plug-in
embeds, and resources/FaceplateArtwork.h with the vector artwork the editor compiles in.

The outputs are committed; the build never runs this. After changing it, regenerate and commit
the results together with the change:

    tools/fetch-fonts.sh                              (the letter outlines come from the Geist faces)
    /usr/bin/python3 tools/generate-artwork.py        (rewrites resources/)
    /usr/bin/python3 tools/generate-artwork.py --out DIR      (writes into DIR instead)
    /usr/bin/python3 tools/generate-artwork.py --check        (rebuilds in memory, compares with resources/)

Only Debian's python3-numpy, python3-pil and python3-fonttools are used. Everything is a pure
function of this file and the fonts: the noise comes from an integer hash, not a random generator,
so two runs give the same pictures. --check compares texts byte for byte and pictures by their
decoded pixels (a PNG's compressed bytes depend on the zlib build, its pixels do not), allowing one
level of difference per channel for the last-bit differences of vectorised maths between CPUs.
"""

import argparse
import io
import math
import os
import re
import sys

import numpy as np
from PIL import Image
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FONTS = os.path.join(ROOT, "resources", "fonts")

PRODUCT = "Tarnel"
GEM_LETTER_INDEX = 1            # the "a": a round letter, so a round stone can stand in for it
MAKER = "MORDALE"
MAKER_LINE = ("MORDALE", "AUDIO")
LINK_WORD = "by"
VERSION_LINE = "v1.1.0"

SVG_NS = "http://www.w3.org/2000/svg"
PROLOG = '<?xml version="1.0" encoding="UTF-8"?>\n'

# The greys the editor dims in the switch artwork; the switch drawings use these and no others.
SWITCH_GREYS = ["020202", "090909", "141414", "252525", "3B3B3B", "575757",
                "777777", "9D9D9D", "C8C8C8", "F6F6F6", "FFFFFF"]


# ------------------------------------------------------------------------------------------------
# Numbers and path text

def num(v, places=2):
    """Shortest decimal text of v at the given precision ("1.7", "-0.25", "3")."""
    text = f"{round(v, places):.{places}f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Outline:
    """A glyph or shape outline as SVG path commands, with the bounds of every point written
    (control points included, as juce::Path measures them)."""

    def __init__(self, places=2):
        self.places = places
        self.parts = []
        self.xs = []
        self.ys = []

    def _pt(self, p):
        x, y = round(p[0], self.places), round(p[1], self.places)
        self.xs.append(x)
        self.ys.append(y)
        return f"{num(x, self.places)} {num(y, self.places)}"

    def move(self, p):
        self.parts.append("M" + self._pt(p))

    def line(self, p):
        self.parts.append("L" + self._pt(p))

    def quad(self, c, p):
        self.parts.append("Q" + self._pt(c) + " " + self._pt(p))

    def cubic(self, c1, c2, p):
        self.parts.append("C" + self._pt(c1) + " " + self._pt(c2) + " " + self._pt(p))

    def close(self):
        self.parts.append("Z")

    def text(self):
        return "".join(self.parts)

    def bounds(self):
        return (min(self.xs), min(self.ys), max(self.xs), max(self.ys))


class _OutlinePen(BasePen):
    """fontTools pen that writes into an Outline through a point transform."""

    def __init__(self, glyph_set, outline, transform):
        super().__init__(glyph_set)
        self.out = outline
        self.t = transform

    def _moveTo(self, p):
        self.out.move(self.t(p))

    def _lineTo(self, p):
        self.out.line(self.t(p))

    def _qCurveToOne(self, p1, p2):
        self.out.quad(self.t(p1), self.t(p2))

    def _curveToOne(self, p1, p2, p3):
        self.out.cubic(self.t(p1), self.t(p2), self.t(p3))

    def _closePath(self):
        self.out.close()

    def _endPath(self):
        self.out.close()


class Face:
    """One TrueType face: glyph outlines in a y-down coordinate system, baseline at y = 0."""

    def __init__(self, file_name):
        path = os.path.join(FONTS, file_name)
        if not os.path.exists(path):
            sys.exit(f"generate-artwork: {path} is missing; run tools/fetch-fonts.sh first")
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm

    def advance(self, ch, size):
        return self.font["hmtx"][self.cmap[ord(ch)]][0] * size / self.upm

    def ink(self, ch, size):
        """Bounds (x0, y0, x1, y1) of the glyph's points at the given em size, y down."""
        o = self.outline(ch, size, 0, 0, places=6)
        return o.bounds()

    def outline(self, ch, size, x, y, places=2):
        s = size / self.upm
        o = Outline(places)
        pen = _OutlinePen(self.glyphs, o, lambda p: (x + p[0] * s, y - p[1] * s))
        self.glyphs[self.cmap[ord(ch)]].draw(pen)
        return o


def set_text(face, text, size, tracking=0.0):
    """Lays out text from pen position 0 at baseline 0: a list of (char, pen x) and the ink bounds."""
    placed = []
    pen = 0.0
    x0 = y0 = math.inf
    x1 = y1 = -math.inf
    for ch in text:
        if ch != " ":
            b = face.ink(ch, size)
            x0, y0 = min(x0, pen + b[0]), min(y0, b[1])
            x1, y1 = max(x1, pen + b[2]), max(y1, b[3])
            placed.append((ch, pen))
        pen += face.advance(ch, size) + tracking * size
    return placed, (x0, y0, x1, y1)


def fit_box(bounds, box):
    """Scale and offset that fit bounds into box keeping proportions, centred (as the editor fits)."""
    bw, bh = bounds[2] - bounds[0], bounds[3] - bounds[1]
    s = min(box[2] / bw, box[3] / bh)
    ox = box[0] + (box[2] - bw * s) / 2 - bounds[0] * s
    oy = box[1] + (box[3] - bh * s) / 2 - bounds[1] * s
    return s, ox, oy


# ------------------------------------------------------------------------------------------------
# A narrow capital face of our own for the section titles: straight strokes and round corners,
# drawn as closed outlines (outer contours one way round, counters the other) so that filling,
# clipping and the even-odd inner shadow all see the same shape.

CAP_H = 10.7
STEM = 1.02
ROUND = 1.75
INNER = ROUND - STEM


def _signed_area(points):
    return 0.5 * sum(points[i][0] * points[(i + 1) % len(points)][1]
                     - points[(i + 1) % len(points)][0] * points[i][1] for i in range(len(points)))


def _rounded_contour(out, vertices, clockwise, ox, oy):
    """Adds a closed contour through (x, y, corner radius) vertices; a corner with a radius gets a
    circular fillet written as one cubic."""
    pts = [(x, y) for x, y, _ in vertices]
    if (_signed_area(pts) > 0) != clockwise:
        vertices = vertices[::-1]
    n = len(vertices)
    ends = []
    for i in range(n):
        px, py, r = vertices[i]
        ax, ay, _ = vertices[i - 1]
        bx, by, _ = vertices[(i + 1) % n]
        if r <= 0:
            ends.append(((px, py), None, None, (px, py)))
            continue
        d1 = np.array([px - ax, py - ay]); d1 /= np.linalg.norm(d1)
        d2 = np.array([bx - px, by - py]); d2 /= np.linalg.norm(d2)
        turn = math.acos(max(-1.0, min(1.0, float(d1 @ d2))))
        tl = r * math.tan(turn / 2)
        k = 4.0 / 3.0 * math.tan(turn / 4) * r
        p = np.array([px, py])
        a, b = p - d1 * tl, p + d2 * tl
        ends.append((tuple(a), tuple(a + d1 * k), tuple(b - d2 * k), tuple(b)))
    shift = lambda q: (q[0] + ox, q[1] + oy)
    out.move(shift(ends[0][3]))
    for i in list(range(1, n)) + [0]:
        a, c1, c2, b = ends[i]
        out.line(shift(a))
        if c1 is not None:
            out.cubic(shift(c1), shift(c2), shift(b))
    out.close()


def _cap_letter(ch):
    """Contours of one narrow capital: (width, [(vertices, is_counter), ...]), y down from 0 to CAP_H."""
    H, t, R, r = CAP_H, STEM, ROUND, INNER
    if ch in "SGOUHRT":
        W = 4.6
    elif ch == "E":
        W = 4.15
    else:
        W = 4.8
    half = H / 2
    if ch == "O":
        return W, [([(0, 0, R), (W, 0, R), (W, H, R), (0, H, R)], False),
                   ([(t, t, r), (W - t, t, r), (W - t, H - t, r), (t, H - t, r)], True)]
    if ch == "U":
        return W, [([(0, 0, 0), (t, 0, 0), (t, H - t, r), (W - t, H - t, r), (W - t, 0, 0), (W, 0, 0),
                     (W, H, R), (0, H, R)], False)]
    if ch == "S":
        ya, yb = half - t / 2, half + t / 2
        return W, [([(W, 0, 0), (W, t, 0), (t, t, r), (t, ya, r), (W, ya, R), (W, H, R), (0, H, 0),
                     (0, H - t, 0), (W - t, H - t, r), (W - t, yb, r), (0, yb, R), (0, 0, R)], False)]
    if ch == "G":
        yg = half - 0.15
        return W, [([(W, 0, 0), (W, t, 0), (t, t, r), (t, H - t, r), (W - t, H - t, r), (W - t, yg + t, 0),
                     (W / 2 - 0.1, yg + t, 0), (W / 2 - 0.1, yg, 0), (W, yg, 0), (W, H, R), (0, H, R),
                     (0, 0, R)], False)]
    if ch == "E":
        ym = half - t / 2
        return W, [([(0, 0, 0), (W, 0, 0), (W, t, 0), (t, t, 0), (t, ym, 0), (W - 0.45, ym, 0),
                     (W - 0.45, ym + t, 0), (t, ym + t, 0), (t, H - t, 0), (W, H - t, 0), (W, H, 0),
                     (0, H, 0)], False)]
    if ch == "T":
        return W, [([(0, 0, 0), (W, 0, 0), (W, t, 0), (W / 2 + t / 2, t, 0), (W / 2 + t / 2, H, 0),
                     (W / 2 - t / 2, H, 0), (W / 2 - t / 2, t, 0), (0, t, 0)], False)]
    if ch == "H":
        ym = half - t / 2
        return W, [([(0, 0, 0), (t, 0, 0), (t, ym, 0), (W - t, ym, 0), (W - t, 0, 0), (W, 0, 0), (W, H, 0),
                     (W - t, H, 0), (W - t, ym + t, 0), (t, ym + t, 0), (t, H, 0), (0, H, 0)], False)]
    if ch == "R":
        yb = half + t / 2
        xl, lw = 1.55, 1.22
        xr = xl + lw
        return W, [([(0, 0, 0), (W, 0, R), (W, yb, 1.15), (xr, yb, 0), (W, H, 0), (W - lw, H, 0),
                     (xl, yb, 0), (t, yb, 0), (t, H, 0), (0, H, 0)], False),
                   ([(t, t, 0), (W - t, t, r), (W - t, yb - t, r), (t, yb - t, 0)], True)]
    if ch in "AV":
        a1, lw = 1.4, 1.16
        left = lambda y: a1 * (1 - y / H)          # outer edge of the left leg of the A
        if ch == "A":
            yc = 6.55
            apex_y = H * (1 - (W - 2 * lw) / 2 / a1)
            return W, [([(a1, 0, 0), (W - a1, 0, 0), (W, H, 0), (W - lw, H, 0),
                         (W - left(yc + t) - lw, yc + t, 0), (left(yc + t) + lw, yc + t, 0), (lw, H, 0),
                         (0, H, 0)], False),
                       ([(W / 2, apex_y, 0), (W - left(yc) - lw, yc, 0), (left(yc) + lw, yc, 0)], True)]
        apex_y = H * (W - 2 * lw) / 2 / a1
        return W, [([(0, 0, 0), (lw, 0, 0), (W / 2, apex_y, 0), (W - lw, 0, 0), (W, 0, 0), (W - a1, H, 0),
                     (a1, H, 0)], False)]
    raise ValueError(ch)


def title_letters(word, x, y, gap):
    """Path data of each letter of a section title, first letter's cell starting at (x, y)."""
    strings = []
    for ch in word:
        width, contours = _cap_letter(ch)
        out = Outline(places=3)
        for vertices, counter in contours:
            _rounded_contour(out, vertices, not counter, x, y)
        strings.append(out.text())
        x += width + gap
    return strings


# ------------------------------------------------------------------------------------------------
# Icons (viewBox 0 0 16 11, one class)

ICON_STYLE = "<style>.st0{fill:#2A2D30;}</style>"


def undo_icon():
    """A leftward arrow head whose tail sweeps up and to the right."""
    o = Outline(places=2)
    tip, head_x, head_top, head_bot, mid = (0.55, 6.9), 5.7, 2.75, 10.65, 6.9
    p0, p1, p2, p3 = np.array([head_x, mid]), np.array([10.2, mid]), np.array([14.1, 5.6]), np.array([15.35, 1.0])
    w0, w3 = 1.05, 0.6

    def tangent(t):
        d = 3 * ((1 - t) ** 2) * (p1 - p0) + 6 * (1 - t) * t * (p2 - p1) + 3 * t * t * (p3 - p2)
        return d / np.linalg.norm(d)

    def side(sign):
        # Offsets of the control polygon (a Tiller-Hanson approximation, fine for a gentle curve).
        pts = []
        for t, p, w in ((0, p0, w0), (1 / 3, p1, w0 * 0.85 + w3 * 0.15), (2 / 3, p2, w0 * 0.35 + w3 * 0.65), (1, p3, w3)):
            d = tangent(t)
            n = np.array([d[1], -d[0]])             # left of the direction, y down: "up" at the start
            pts.append(p + sign * n * w)
        return pts

    up, down = side(1.0), side(-1.0)
    o.move(tip)
    o.line((head_x, head_top))
    o.line((head_x, up[0][1]))
    o.line(tuple(up[0]))
    o.cubic(tuple(up[1]), tuple(up[2]), tuple(up[3]))
    o.line(tuple(down[3]))
    o.cubic(tuple(down[2]), tuple(down[1]), tuple(down[0]))
    o.line((head_x, down[0][1]))
    o.line((head_x, head_bot))
    o.close()
    return (PROLOG + f'<svg xmlns="{SVG_NS}" viewBox="0 0 16 11">{ICON_STYLE}'
            f'<path class="st0" d="{o.text()}"/></svg>\n')


def save_icon():
    """A floppy disk, drawn on a larger sheet and placed by its group's translation."""
    gx, gy = 192.5, 45.0
    x0, y0, x1, y1 = 3.0 - gx, 0.5 - gy, 13.0 - gx, 10.5 - gy
    o = Outline(places=2)
    body = [(x0, y0, 0.9), (x1 - 2.1, y0, 0), (x1, y0 + 2.1, 0), (x1, y1, 0.9), (x0, y1, 0.9)]
    _rounded_contour(o, body, True, 0, 0)
    shutter = [(x0 + 2.2, y0 + 0.95, 0), (x1 - 2.75, y0 + 0.95, 0), (x1 - 2.75, y0 + 3.5, 0.35),
               (x0 + 2.2, y0 + 3.5, 0.35)]
    _rounded_contour(o, shutter, False, 0, 0)
    label = [(x0 + 1.55, y0 + 5.25, 0.45), (x1 - 1.55, y0 + 5.25, 0.45), (x1 - 1.55, y1 - 0.95, 0.45),
             (x0 + 1.55, y1 - 0.95, 0.45)]
    _rounded_contour(o, label, False, 0, 0)
    slot_x, slot_y = x1 - 3.85, y0 + 1.6
    return (PROLOG + f'<svg xmlns="{SVG_NS}" viewBox="0 0 16 11">{ICON_STYLE}'
            f'<g transform="translate({num(gx, 1)} {num(gy, 1)})">'
            f'<path class="st0" d="{o.text()}"/>'
            f'<rect class="st0" x="{num(slot_x)}" y="{num(slot_y)}" width="0.7" height="1.2"/>'
            f'</g></svg>\n')


# ------------------------------------------------------------------------------------------------
# Word marks

def white_paths_svg(outlines, view_box, prolog=True):
    body = "".join(f'<path fill="#ffffff" d="{o.text()}"/>' for o in outlines)
    head = PROLOG if prolog else ""
    return f'{head}<svg xmlns="{SVG_NS}" viewBox="{view_box}">{body}</svg>\n'


def word_outlines(face, text, size, tracking, x, y, places=2):
    placed, _ = set_text(face, text, size, tracking)
    return [face.outline(ch, size, x + px, y, places) for ch, px in placed]


def maker_line_outlines(bold, light, size, x, y, places=2):
    """The maker's wordmark: the name in the heavy face, "AUDIO" in the light one, one path a letter."""
    name, rest = MAKER_LINE
    track = 0.11
    placed, b = set_text(bold, name, size, track)
    outs = [bold.outline(ch, size, x + px, y, places) for ch, px in placed]
    start = x + b[2] + 0.42 * size
    placed2, _ = set_text(light, rest, size, track)
    outs += [light.outline(ch, size, start - light.ink(rest[0], size)[0] + px, y, places) for ch, px in placed2]
    return outs


def union_bounds(outlines):
    bs = [o.bounds() for o in outlines]
    return (min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs))


def footer_svg(bold):
    """The maker's name across the middle of a 200 x 60 sheet."""
    track = 0.14
    _, b = set_text(bold, MAKER, 1.0, track)
    size = 176.0 / (b[2] - b[0])
    _, b = set_text(bold, MAKER, size, track)
    dx, dy = 100 - (b[0] + b[2]) / 2, 30 - (b[1] + b[3]) / 2
    return white_paths_svg(word_outlines(bold, MAKER, size, track, dx, dy), "0 0 200 60")


def link_word_svg(face):
    outs = word_outlines(face, LINK_WORD, 20.0, 0.02, 0, 0)
    b = union_bounds(outs)
    outs = word_outlines(face, LINK_WORD, 20.0, 0.02, 1 - b[0], 1 - b[1])
    b = union_bounds(outs)
    return white_paths_svg(outs, f"0 0 {num(b[2] + 1)} {num(b[3] + 1)}", prolog=False), outs


def maker_svg(bold, light):
    outs = maker_line_outlines(bold, light, 20.0, 0, 0)
    b = union_bounds(outs)
    outs = maker_line_outlines(bold, light, 20.0, 1 - b[0], 1 - b[1])
    b = union_bounds(outs)
    return white_paths_svg(outs, f"0 0 {num(b[2] + 1)} {num(b[3] + 1)}", prolog=False), outs


# The brand mark's layout, in the logo drawing's units. The header fits the drawing's bounds into
# its brand box (12, 5, 205, 35) left-aligned and vertically centred; the drawing is made so that its
# width decides the scale and so that its secondary texts land where the header draws the
# compiled-in connective word and maker's name.
LOGO_W, LOGO_H = 219.4, 40.0
BRAND_BOX = (12.0, 5.0, 205.0, 35.0)
LINK_BOX = (114.0, 18.0, 10.0, 9.0)
MAKER_BOX = (128.0, 15.0, 89.0, 15.0)
LOGO_TOP, LOGO_BOTTOM = 1.0, 37.5            # ink extent of the drawing
WORDMARK_RIGHT = 103.2                       # "Tarnel" ends at x 108.4 on the panel, where the
                                             # header expects the wordmark to end
WORDMARK_BASELINE = 24.5


def _drawing_from_panel(box):
    s = BRAND_BOX[2] / LOGO_W
    top = BRAND_BOX[1] + (BRAND_BOX[3] - s * (LOGO_BOTTOM - LOGO_TOP)) / 2
    return ((box[0] - BRAND_BOX[0]) / s, (box[1] - top) / s + LOGO_TOP, box[2] / s, box[3] / s)


def _placed_path(outline_text, tx, ty, cls=None):
    c = f' class="{cls}"' if cls else ""
    return f'<path{c} transform="translate({num(tx)} {num(ty)})" d="{outline_text}"/>'


def logo_svg(bold, light, link_outs, maker_outs):
    # Wordmark: size and tracking chosen so that the ascender top sits at LOGO_TOP and the last
    # letter ends at WORDMARK_RIGHT.
    top = min(bold.ink(ch, 1000.0)[1] for ch in PRODUCT) / 1000.0      # negative: above the baseline
    size = (WORDMARK_BASELINE - LOGO_TOP) / -top
    placed, b = set_text(bold, PRODUCT, size, 0.0)
    tracking = (WORDMARK_RIGHT - (b[2] - b[0])) / (len(PRODUCT) - 1) / size
    placed, b = set_text(bold, PRODUCT, size, tracking)
    letters = []
    for i, (ch, px) in enumerate(placed):
        o = bold.outline(ch, size, 0, 0)
        cls = "st2" if i == GEM_LETTER_INDEX else None
        letters.append(_placed_path(o.text(), px - b[0], WORDMARK_BASELINE, cls))

    secondary = []
    # The version line at the lower left.
    vsize = 6.2
    vplaced, vb = set_text(light, VERSION_LINE, vsize, 0.06)
    vo = Outline()
    for ch, px in vplaced:
        g = light.outline(ch, vsize, px - vb[0], 0)
        vo.parts += g.parts
    secondary.append(_placed_path(vo.text(), 0.4, LOGO_BOTTOM - vb[3], "st1"))

    # The connective word and the maker's name, placed where the header puts their compiled twins.
    for outs, box in ((link_outs, LINK_BOX), (maker_outs, MAKER_BOX)):
        ub = union_bounds(outs)
        s, ox, oy = fit_box(ub, _drawing_from_panel(box))
        # Here each small text is one path, its letters scaled into the box.
        merged = "".join(_scale_path(o.text(), s) for o in outs)
        secondary.append(_placed_path(merged, ox, oy, "st1"))

    return (PROLOG
            + f'<svg version="1.1" xmlns="{SVG_NS}" x="0px" y="0px" viewBox="0 0 {num(LOGO_W, 1)} {num(LOGO_H, 1)}">\n'
            + "<style type=\"text/css\">\n\t.st1{fill:#2A2D30}\n\t.st2{fill:#F137FF}\n</style>\n"
            + "<g>\n\t<g>\n\t\t" + "\n\t\t".join(letters) + "\n\t</g>\n"
            + "\t<g>\n\t\t" + "\n\t\t".join(secondary) + "\n\t</g>\n</g>\n</svg>\n")


def _scale_path(text, s):
    """Scales every coordinate of path text written by Outline (absolute commands only)."""
    return re.sub(r"-?\d+(?:\.\d+)?", lambda m: num(float(m.group()) * s), text)


# ------------------------------------------------------------------------------------------------
# Switch drawings (viewBox 19 0.8 46.8 15)

def _stops(pairs):
    return "".join(f'<stop offset="{num(o, 3)}" style="stop-color:#{c}"/>' for o, c in pairs)


def _linear(gid, y0, y1, pairs, x0=0.0, x1=0.0):
    for _, c in pairs:
        assert c in SWITCH_GREYS, c
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{num(x0)}" y1="{num(y0)}" '
            f'x2="{num(x1)}" y2="{num(y1)}">{_stops(pairs)}</linearGradient>')


def switch_track_svg():
    defs = (_linear("trackLip", 0.8, 15.8, [(0, "020202"), (0.6, "090909"), (1, "3B3B3B")])
            + _linear("trackWell", 1.4, 15.2, [(0, "020202"), (0.35, "090909"), (1, "141414")])
            + _linear("trackFloor", 3.0, 13.6, [(0, "090909"), (0.5, "141414"), (1, "252525")]))
    body = ('<rect x="19" y="0.8" width="46.8" height="15" rx="7.5" ry="7.5" fill="url(#trackLip)"/>'
            '<rect x="19.6" y="1.4" width="45.6" height="13.8" rx="6.9" ry="6.9" fill="url(#trackWell)"/>'
            '<rect x="20.8" y="3" width="43.2" height="10.6" rx="5.3" ry="5.3" fill="url(#trackFloor)"/>')
    return (PROLOG + f'<svg version="1.1" xmlns="{SVG_NS}" viewBox="19 0.8 46.8 15">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def switch_thumb_svg():
    # The thumb sits at the right end of its travel; the unfilled frame spans the whole travel so
    # that the drawing's bounds are the track's and the editor can place it by the track's box.
    defs = (_linear("thumbRim", 2.6, 14.0, [(0, "FFFFFF"), (0.25, "C8C8C8"), (0.7, "575757"), (1, "252525")])
            + _linear("thumbFace", 3.0, 13.6, [(0, "9D9D9D"), (0.45, "777777"), (1, "3B3B3B")])
            + _linear("thumbSheen", 3.0, 8.3, [(0, "F6F6F6"), (1, "777777")])
            + _linear("thumbLine", 4.2, 12.4, [(0, "252525"), (0.5, "141414"), (1, "3B3B3B")]))
    body = ('<rect x="19" y="0.8" width="46.8" height="15" rx="7.5" ry="7.5" fill="none"/>'
            '<rect x="43.3" y="2.6" width="20.2" height="11.4" rx="5.7" ry="5.7" fill="url(#thumbRim)"/>'
            '<rect x="43.7" y="3" width="19.4" height="10.6" rx="5.3" ry="5.3" fill="url(#thumbFace)"/>'
            '<path d="M45.5 7.6C45.5 5.05 47.1 3.5 49 3.5L57.8 3.5C59.7 3.5 61.3 5.05 61.3 7.6Z" '
            'fill="url(#thumbSheen)" fill-opacity="0.35"/>'
            '<rect x="53.15" y="4.2" width="0.5" height="8.2" rx="0.25" ry="0.25" fill="url(#thumbLine)"/>')
    return (PROLOG + f'<svg version="1.1" xmlns="{SVG_NS}" viewBox="19 0.8 46.8 15">'
            f'<defs>{defs}</defs>{body}</svg>\n')


# ------------------------------------------------------------------------------------------------
# Noise: an integer hash of lattice points, so every run and every machine gets the same values.

def _hash(ix, iy, seed):
    h = (ix.astype(np.uint32) * np.uint32(0x8DA6B343)) ^ (iy.astype(np.uint32) * np.uint32(0xD8163841))
    h = h ^ np.uint32((seed * 0x9E3779B9) & 0xFFFFFFFF)
    h ^= h >> np.uint32(16)
    h *= np.uint32(0x7FEB352D)
    h ^= h >> np.uint32(15)
    h *= np.uint32(0x846CA68B)
    h ^= h >> np.uint32(16)
    return h.astype(np.float64) / 4294967296.0


def white_noise(w, h, seed):
    iy, ix = np.mgrid[0:h, 0:w]
    return _hash(ix, iy, seed) * 2 - 1


def value_noise(w, h, cell, seed):
    """Smooth noise in -1..1 with features about `cell` pixels across."""
    xs = (np.arange(w) + 0.5) / cell
    ys = (np.arange(h) + 0.5) / cell
    x0, y0 = np.floor(xs).astype(np.int64), np.floor(ys).astype(np.int64)
    fx, fy = xs - x0, ys - y0
    fx = fx * fx * fx * (fx * (fx * 6 - 15) + 10)
    fy = fy * fy * fy * (fy * (fy * 6 - 15) + 10)
    gy, gx = np.mgrid[0:y0.max() + 2, 0:x0.max() + 2]
    lattice = _hash(gx, gy, seed) * 2 - 1
    a = lattice[np.ix_(y0, x0)]
    b = lattice[np.ix_(y0, x0 + 1)]
    c = lattice[np.ix_(y0 + 1, x0)]
    d = lattice[np.ix_(y0 + 1, x0 + 1)]
    top = a + (b - a) * fx[None, :]
    bottom = c + (d - c) * fx[None, :]
    return top + (bottom - top) * fy[:, None]


def fractal_noise(w, h, cells, amps, seed):
    total = np.zeros((h, w))
    for i, (cell, amp) in enumerate(zip(cells, amps)):
        total += amp * value_noise(w, h, cell, seed * 97 + i)
    return total / math.sqrt(sum(a * a for a in amps))


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def to_bytes(a):
    return np.clip(np.floor(a + 0.5), 0, 255).astype(np.uint8)


# ------------------------------------------------------------------------------------------------
# Pictures

def charcoal_texture():
    w, h = 1289, 1220
    broad = fractal_noise(w, h, [420, 210, 105], [1.0, 0.8, 0.6], 11)
    mid = fractal_noise(w, h, [52, 26, 13], [1.0, 0.8, 0.7], 12)
    fine = fractal_noise(w, h, [6.5, 3.2, 1.6], [1.0, 0.9, 0.8], 13)
    grain = white_noise(w, h, 14)
    # A few mineral flecks, two or three pixels across, that catch the light in the engravings.
    fleck_field = value_noise(w, h, 2.4, 15)
    flecks = smoothstep(0.86, 0.97, fleck_field) * smoothstep(0.2, 0.6, value_noise(w, h, 60, 16))
    lum = 21.0 + 1.6 * broad + 1.25 * mid + 1.0 * fine + 0.9 * grain + 5.5 * flecks
    tint = value_noise(w, h, 300, 17)
    rgb = np.stack([lum - 1.0 - 0.3 * tint, lum, lum + 2.0 + 0.5 * tint], axis=-1)
    return Image.fromarray(to_bytes(np.clip(rgb, 9, 60)), "RGB")


PLATTER = 512
LABEL_EDGE = 17.671232 / 46.0      # the editor's label circle, as a fraction of the disc radius
RECORD_EDGE = 43.0 / 46.0          # outer edge of the played area


def _polar(n):
    c = (np.arange(n) + 0.5 - n / 2) / (n / 2)
    y, x = np.meshgrid(c, c, indexing="ij")
    return np.hypot(x, y), np.arctan2(y, x), x, y


def groove_surface():
    n = PLATTER
    r, th, x, y = _polar(n)
    px = r * (n / 2)                                  # radius in pixels
    disc = smoothstep(1.0 + 0.6 / 256, 1.0 - 0.6 / 256, r)

    # Programme area: fine grooves on visible groove rings whose depth follows the music, with
    # quiet gaps between the tracks.
    ring = 0.5 + 0.5 * np.cos(2 * math.pi * px / 2.35)
    loud = 0.55 + 0.45 * value_noise(1, 4096, 7.0, 21)[:, 0]
    loud_r = np.interp(px * 8, np.arange(4096), loud)
    bands = 0.5 + 0.5 * np.cos(2 * math.pi * px / 5.6 + 2.0 * np.interp(px * 8, np.arange(4096),
                                                                         value_noise(1, 4096, 40.0, 22)[:, 0]))
    gaps = np.ones_like(r)
    for g in (0.505, 0.585, 0.675, 0.772, 0.858):
        gaps *= 1 - np.exp(-((r - g) / 0.0045) ** 2)
    prog_w = smoothstep(LABEL_EDGE + 0.022, LABEL_EDGE + 0.032, r) * smoothstep(RECORD_EDGE, RECORD_EDGE - 0.01, r)
    groove = (0.45 * ring + 0.55 * bands * loud_r) * gaps * prog_w
    # Dust and wear specks turn with the record, so the disc is seen turning.
    specks = smoothstep(0.9965, 0.9995, 0.5 + 0.5 * value_noise(n, n, 1.3, 23)) * prog_w

    vinyl = np.array([9.0, 8.0, 12.0])
    sheen = np.array([58.0, 51.0, 74.0])
    img = vinyl[None, None, :] + sheen[None, None, :] * groove[..., None]
    img += np.array([20.0, 18.0, 24.0])[None, None, :] * specks[..., None]
    # Run-out between the grooves and the label: smooth and a touch glossier.
    runout = smoothstep(LABEL_EDGE, LABEL_EDGE + 0.006, r) * smoothstep(LABEL_EDGE + 0.034, LABEL_EDGE + 0.024, r)
    img += np.array([5.0, 4.5, 6.5])[None, None, :] * runout[..., None]
    # Outer rim: a raised, polished edge beyond the last groove.
    rim = smoothstep(RECORD_EDGE - 0.004, RECORD_EDGE + 0.01, r)
    bevel = np.exp(-((r - 0.985) / 0.012) ** 2) * 9.0 - np.exp(-((r - 0.955) / 0.01) ** 2) * 4.0
    img += rim[..., None] * (np.array([3.0, 2.5, 4.0]) + bevel[..., None] * np.array([1.0, 0.9, 1.25]))

    # Label: matt violet-grey paper with printed rings, a ring of ticks and a marker, all of which
    # turn with the disc.
    paper = np.array([34.0, 29.0, 42.0]) + 1.6 * fractal_noise(n, n, [24, 8, 3], [1, 0.8, 0.6], 24)[..., None]
    lines = (np.exp(-((r - 0.355) / 0.0032) ** 2) * 0.9 + np.exp(-((r - 0.3) / 0.0022) ** 2) * 0.55
             + np.exp(-((r - 0.105) / 0.0025) ** 2) * 0.6)
    ticks = ((np.abs(((th / (2 * math.pi) * 48) % 1.0) - 0.5) > 0.38) & (r > 0.312) & (r < 0.335)).astype(float)
    ticks *= smoothstep(0.0, 0.2, np.cos(th + 0.9))                 # on the upper-left arc only
    marker = np.exp(-(((th - 2.2 + math.pi) % (2 * math.pi) - math.pi) / 0.16) ** 2) \
        * np.exp(-((r - 0.2) / 0.03) ** 2)
    label = paper + np.array([26.0, 22.0, 32.0]) * (lines + 0.7 * ticks)[..., None]
    label += np.array([52.0, 30.0, 70.0]) * marker[..., None]
    hole = smoothstep(0.03, 0.022, r)
    label = label * (1 - hole[..., None]) + np.array([4.0, 4.0, 5.0]) * hole[..., None]
    label += np.array([18.0, 16.0, 22.0]) * np.exp(-((r - 0.033) / 0.005) ** 2)[..., None]
    in_label = smoothstep(LABEL_EDGE + 0.002, LABEL_EDGE - 0.002, r)
    img = img * (1 - in_label[..., None]) + label * in_label[..., None]

    outside = np.array([5.0, 5.0, 6.0])
    img = img * disc[..., None] + outside * (1 - disc[..., None])
    return Image.fromarray(to_bytes(img), "RGB")


def groove_lighting():
    n = PLATTER
    r, th, x, y = _polar(n)
    light = -0.75 * math.pi                            # the panel is lit from the upper left
    facing = np.cos(th - light) ** 2                   # the grooves shine along the light's axis
    sheen = facing ** 3 + 0.35 * facing ** 12
    grooves = smoothstep(LABEL_EDGE + 0.01, LABEL_EDGE + 0.03, r)
    a = grooves * (0.74 - 0.56 * sheen) + (1 - grooves) * (0.24 + 0.16 * (x + y) / 2)
    a += 0.22 * smoothstep(0.9, 1.0, r) + 0.1 * np.exp(-((r - LABEL_EDGE) / 0.012) ** 2)
    a *= smoothstep(1.0 + 0.6 / 256, 1.0 - 0.6 / 256, r)
    rgba = np.zeros((n, n, 4), np.uint8)
    rgba[..., 3] = to_bytes(np.clip(a, 0, 1) * 255)
    return Image.fromarray(rgba, "RGBA")


GEM_CELL = 724


def _gem(cell_w, cell_h, aspect, colour, folds, twist, table, seed, ss=2):
    """One faceted stone seen from above: the crown is the lowest of a set of planes (so it is
    convex and faceted), the girdle an ellipse, shading from the facets' normals."""
    height = 0.78 * cell_h
    ay = height / 2 * ss
    ax = ay * aspect
    # Only the stone's box is computed; the rest of the cell stays black.
    bw, bh = int(math.ceil(ax / ss + 2)) * 2, int(math.ceil(ay / ss + 2)) * 2
    w, h = bw * ss, bh * ss
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    u = (xx + 0.5 - w / 2) / ax
    v = (yy + 0.5 - h / 2) / ay
    rho = np.hypot(u, v)
    planes = [(0.0, 0.0, 1.0, 0.0)]                   # (direction x, direction y, level, slope): the table
    step = 2 * math.pi / folds
    for k in range(folds):
        a = twist + k * step
        planes.append((math.cos(a), math.sin(a), table, 1.15))                 # bezels
        a2 = a + step / 2
        planes.append((math.cos(a2), math.sin(a2), table * 0.93, 0.72))        # stars
    for k in range(2 * folds):
        a = twist + step / 4 + k * step / 2
        planes.append((math.cos(a), math.sin(a), 0.69, 2.4))                   # upper girdles
    z1 = np.full(u.shape, np.inf)
    z2 = np.full(u.shape, np.inf)
    first = np.zeros(u.shape, np.int64)
    for k, (dx, dy, level, slope) in enumerate(planes):
        z = 1.0 + slope * (level - (u * dx + v * dy)) if slope else np.full(u.shape, 1.0)
        lower = z < z1
        z2 = np.where(lower, z1, np.minimum(z2, z))
        first = np.where(lower, k, first)
        z1 = np.minimum(z1, z)
    slopes = np.array([[dx * s, dy * s] for dx, dy, level, s in planes])
    depth = 0.42                                       # crown height relative to the half height
    gx = slopes[first, 0] * depth * ay / ax
    gy = slopes[first, 1] * depth
    nz = 1 / np.sqrt(gx * gx + gy * gy + 1)
    nx, ny = gx * nz, gy * nz
    lx, ly, lz = -0.42, -0.52, 0.74                     # upper-left key light
    lam = np.clip(nx * lx + ny * ly + nz * lz, 0, 1)
    hx, hy, hz = lx, ly, lz + 1
    hn = math.sqrt(hx * hx + hy * hy + hz * hz)
    spec = np.clip((nx * hx + ny * hy + nz * hz) / hn, 0, 1) ** 60
    facet_rand = _hash(np.arange(len(planes)), np.full(len(planes), seed), 31)[first]
    inner = 0.12 + 0.88 * facet_rand ** 1.3            # light bounced about inside the stone
    inner = np.where(first == 0, 0.5 + 0.3 * v, inner)  # the table shows the light leaving low right
    glow = 1 - 0.55 * rho ** 2
    edge = np.exp(-(z2 - z1) / 0.012)
    body = np.array(colour, float) / 255.0
    shade = (0.22 + 0.62 * inner * glow + 0.42 * lam)[..., None] * body[None, None, :]
    shade += (0.85 * spec + 0.16 * edge * (0.4 + lam))[..., None] * np.array([1.0, 0.96, 1.0])
    # A sparkle where the key light meets the crown.
    shade += 0.5 * (np.exp(-(((u + 0.32) / 0.09) ** 2 + ((v + 0.38) / 0.05) ** 2))
                    + np.exp(-(((u + 0.32) / 0.02) ** 2 + ((v + 0.38) / 0.3) ** 2)) * 0.6)[..., None] \
        * (rho < 0.95)[..., None]
    shade = np.maximum(shade, body * 0.2)               # never so dark that it keys out
    rim = smoothstep(1.0, 0.93, rho)
    shade *= (0.72 + 0.28 * rim)[..., None]
    cover = np.clip((1.0 - rho) * ay + 0.5, 0.0, 1.0)   # one pixel of anti-aliasing at the girdle
    stone = (shade * cover[..., None] * 255).reshape(bh, ss, bw, ss, 3).mean(axis=(1, 3))
    img = np.zeros((cell_h, cell_w, 3))
    x0, y0 = (cell_w - bw) // 2, (cell_h - bh) // 2
    img[y0:y0 + bh, x0:x0 + bw] = stone
    return img


def gem_sheet(letter_aspect):
    cells = [
        _gem(GEM_CELL, GEM_CELL, letter_aspect, (140, 78, 228), 8, math.pi / 8, 0.5, 1),
        _gem(GEM_CELL, GEM_CELL, letter_aspect, (214, 52, 236), 8, 0.0, 0.52, 2),
        _gem(GEM_CELL, GEM_CELL, letter_aspect, (70, 128, 246), 10, 0.0, 0.46, 3),
    ]
    img = np.concatenate(cells, axis=1)
    out = to_bytes(img)
    out[out.max(axis=2) <= 8] = 0
    return Image.fromarray(out, "RGB")


def placeholders(texture, surface, gems):
    icon = texture.crop((0, 0, 256, 256)).resize((64, 64), Image.BOX)
    gem = gems.crop((GEM_CELL, 0, 2 * GEM_CELL, GEM_CELL)).resize((48, 48), Image.BOX)
    g = np.asarray(gem).astype(float)
    alpha = np.clip((g.max(axis=2) - 8) / 14, 0, 1)[..., None]
    base = np.asarray(icon).astype(float)
    base[8:56, 8:56] = base[8:56, 8:56] * (1 - alpha) + g * alpha
    return {
        "product_icon.png": Image.fromarray(to_bytes(base), "RGB"),
        "panel_swatch.png": texture.crop((400, 400, 464, 464)),
        "platter_thumbnail.png": surface.resize((64, 64), Image.BOX),
    }


# ------------------------------------------------------------------------------------------------
# The generated header

def cxx_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def faceplate_header(titles, undo, save, link, maker):
    lines = [
        "// Written by tools/generate-artwork.py: edit the generator and run it again, not this file.",
        "#pragma once",
        "",
        "// Vector artwork the faceplate compiles in: the outlines of the three section titles (one SVG",
        "// path-data string a letter), the two header icons and the brand mark's two small word marks.",
        "namespace FaceplateArtwork",
        "{",
    ]
    for name, word, strings in titles:
        lines.append(f"// \"{word}\", one string a letter, cells {CAP_H} high.")
        lines.append(f"inline constexpr const char* {name}[] = {{")
        for s in strings:
            lines.append(f"    {cxx_string(s)},")
        lines.append("};")
        lines.append("")
    for name, comment, text in (("undoIconSvg", "Undo arrow, viewBox 0 0 16 11.", undo),
                                ("saveIconSvg", "Save disk, viewBox 0 0 16 11.", save),
                                ("linkWordSvg", f"The connective word \"{LINK_WORD}\" of the brand mark.", link),
                                ("makerWordmarkSvg", "The maker's word mark of the brand mark, one path a letter.",
                                 maker)):
        lines.append(f"// {comment}")
        lines.append(f"inline constexpr const char* {name} =")
        lines.append(f"    {cxx_string(text)};")
        lines.append("")
    lines.append("} // namespace FaceplateArtwork")
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------------------------------------------

def build():
    bold = Face("GeistSemiBold.ttf")
    light = Face("GeistLight.ttf")

    outputs = {}
    link_text, link_outs = link_word_svg(bold)
    maker_text, maker_outs = maker_svg(bold, light)
    outputs["Tarnel_logo.svg"] = logo_svg(bold, light, link_outs, maker_outs)
    outputs["mordale_footer.svg"] = footer_svg(bold)
    outputs["switch_track.svg"] = switch_track_svg()
    outputs["switch_thumb.svg"] = switch_thumb_svg()

    gap = (46.1 - 3.8 - sum(_cap_letter(c)[0] for c in "SATURATE")) / 7
    titles = [("saturateTitle", "SATURATE", title_letters("SATURATE", 3.8, 4.5, gap)),
              ("grooveTitle", "GROOVE", title_letters("GROOVE", 3.8, 18.8, gap)),
              ("ghostTitle", "GHOST", title_letters("GHOST", 3.8, 33.8, gap))]
    outputs["FaceplateArtwork.h"] = faceplate_header(titles, undo_icon(), save_icon(), link_text, maker_text)

    a = bold.ink(PRODUCT[GEM_LETTER_INDEX], 1000.0)
    texture = charcoal_texture()
    surface = groove_surface()
    gems = gem_sheet((a[2] - a[0]) / (a[3] - a[1]))
    outputs["panel_charcoal_texture.png"] = texture
    outputs["groove_surface.png"] = surface
    outputs["groove_lighting.png"] = groove_lighting()
    outputs["carved_gemstones.png"] = gems
    outputs.update(placeholders(texture, surface, gems))
    return outputs


def png_bytes(image):
    buf = io.BytesIO()
    image.save(buf, "PNG", compress_level=9)
    return buf.getvalue()


def check(outputs, folder):
    problems = []
    for name, value in outputs.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            problems.append(f"{name}: missing")
            continue
        if isinstance(value, str):
            with open(path, "rb") as f:
                if f.read() != value.encode("utf-8"):
                    problems.append(f"{name}: differs from the generator's output")
            continue
        with Image.open(path) as stored:
            if stored.mode != value.mode or stored.size != value.size:
                problems.append(f"{name}: {stored.mode} {stored.size}, generator makes {value.mode} {value.size}")
                continue
            diff = np.abs(np.asarray(stored).astype(int) - np.asarray(value).astype(int))
            if diff.max() > 1:
                problems.append(f"{name}: pixels differ by up to {diff.max()}")
    for p in problems:
        print("generate-artwork:", p, file=sys.stderr)
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "resources"), help="folder to write into")
    parser.add_argument("--check", action="store_true", help="compare with the folder instead of writing")
    args = parser.parse_args()
    outputs = build()
    if args.check:
        if not check(outputs, args.out):
            print("generate-artwork: resources/ is not what the generator makes; run it and commit the result",
                  file=sys.stderr)
            return 1
        print(f"generate-artwork: {len(outputs)} outputs match")
        return 0
    os.makedirs(args.out, exist_ok=True)
    for name, value in outputs.items():
        data = value.encode("utf-8") if isinstance(value, str) else png_bytes(value)
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    print(f"generate-artwork: wrote {len(outputs)} files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
