#!/usr/bin/env python3
"""Draws every look of Tambrik as SVG into assets/art/.

    python3 assets/tools/make_art.py [--fonts DIR] [--out DIR] [NAME...]
    python3 assets/tools/make_art.py --check      # the files against the look catalogue

Everything is drawn by code with a fixed random seed, so the files come out the same on
every run: wobbly "hand-drawn" outlines, paper cards, the warm light of a candle in a
dark room. Lettering (title, badge, toggle) is made of glyph outlines of the PT fonts
(fonts-paratype), because the game's SVG renderer draws no <text>.

Only what the game's renderer (SDL2_image's nanosvg) draws is used: paths, rects,
circles, ellipses, strokes, dashes, transforms, opacity and gradients in percentages or
userSpaceOnUse. No <text>, <use>, clip-path or filters.

The sizes here must match the look catalogue in src/screens/looks.cpp.
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ttf_outline import Font, contour_path  # noqa: E402

# ---- Palette -----------------------------------------------------------------------------

INK = "#2b1b14"          # every outline: sepia, softer than black
NIGHT = "#120e16"        # the darkest corners of the room
WALL = "#2b2030"         # the wall out of the light
WALL_LIT = "#5a3b34"     # the wall where the lamp reaches
FLOOR = "#22181c"
GLOW = "#ffb54d"         # candle and lamp light
GLOW_HOT = "#ffe6a8"
FLAME = "#ff8a3d"
PAPER = "#f8ecd2"        # the narration card
PAPER_SHADE = "#ecd5a9"
PAPER_EDGE = "#c79d62"
TAG = "#f6e2b5"          # buttons: light enough for black labels
TAG_SHADE = "#e7c98c"
TAG_PRESSED = "#dcb676"
TEAL = "#3f9c93"
TEAL_DARK = "#276862"
BERRY = "#d8485f"
BERRY_DARK = "#962b40"
DIM = "#aaa195"          # the unavailable button
DIM_DARK = "#746b62"
SHADOW = "#0b0709"

FONT_DIR = "/usr/share/fonts/truetype/paratype"
BLEED = 4  # units the room's fills run past a picture's edges


# ---- Geometry helpers ----------------------------------------------------------------------

def f1(v):
    return f"{v:.1f}".rstrip("0").rstrip(".") if abs(v) < 1e6 else str(v)


def smooth_closed(points):
    """A closed Catmull-Rom curve through the points, as cubic Bezier path data."""
    n = len(points)
    out = [f"M{f1(points[0][0])} {f1(points[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        out.append(f"C{f1(c1[0])} {f1(c1[1])} {f1(c2[0])} {f1(c2[1])} {f1(p2[0])} {f1(p2[1])}")
    out.append("Z")
    return "".join(out)


def smooth_open(points):
    n = len(points)
    out = [f"M{f1(points[0][0])} {f1(points[0][1])}"]
    for i in range(n - 1):
        p0, p1, p2 = points[max(i - 1, 0)], points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        out.append(f"C{f1(c1[0])} {f1(c1[1])} {f1(c2[0])} {f1(c2[1])} {f1(p2[0])} {f1(p2[1])}")
    return "".join(out)


class Wobble:
    """Smooth hand-drawn unevenness: a sum of slow sines with random phases."""

    def __init__(self, rng, amp, waves=3):
        self.amp = amp
        self.terms = [(rng.uniform(0.6, 1.6) * (k + 1), rng.uniform(0, 2 * math.pi)) for k in range(waves)]

    def at(self, t):  # t runs 0..1 round the shape
        return self.amp * sum(math.sin(2 * math.pi * f * t + p) for f, p in self.terms) / len(self.terms)


def rounded_rect_points(x, y, w, h, r, step=14.0):
    """Points round a rounded rectangle, clockwise from the top-left corner's end."""
    r = min(r, w / 2, h / 2)
    pts = []

    def line(ax, ay, bx, by):
        n = max(1, int(math.hypot(bx - ax, by - ay) / step))
        for k in range(n):
            pts.append((ax + (bx - ax) * k / n, ay + (by - ay) * k / n, (by - ay), -(bx - ax)))

    def arc(cx, cy, a0):
        n = max(2, int(r * math.pi / 2 / step))
        for k in range(n):
            a = a0 + (math.pi / 2) * k / n
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a), math.cos(a), math.sin(a)))

    line(x + r, y, x + w - r, y)
    arc(x + w - r, y + r, -math.pi / 2)
    line(x + w, y + r, x + w, y + h - r)
    arc(x + w - r, y + h - r, 0)
    line(x + w - r, y + h, x + r, y + h)
    arc(x + r, y + h - r, math.pi / 2)
    line(x, y + h - r, x, y + r)
    arc(x + r, y + r, math.pi)
    return pts


def wobbly_rect_points(x, y, w, h, r, rng, amp=1.6, step=14.0):
    pts = rounded_rect_points(x, y, w, h, r, step)
    wob = Wobble(rng, amp, 4)
    out = []
    for i, (px, py, nx, ny) in enumerate(pts):
        length = math.hypot(nx, ny) or 1.0
        d = wob.at(i / len(pts)) + rng.uniform(-0.25, 0.25) * amp * min(1.0, step / 14.0)
        out.append((px + nx / length * d, py + ny / length * d))
    return out


def wobbly_rect(x, y, w, h, r, rng, amp=1.6, step=14.0):
    return smooth_closed(wobbly_rect_points(x, y, w, h, r, rng, amp, step))


def wobbly_circle_points(cx, cy, r, rng, amp=1.2, n=None):
    n = n or max(12, int(2 * math.pi * r / 12))
    wob = Wobble(rng, amp, 3)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r + wob.at(i / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def wobbly_circle(cx, cy, r, rng, amp=1.2, n=None):
    return smooth_closed(wobbly_circle_points(cx, cy, r, rng, amp, n))


def dashed(points, dash, gap, closed=True):
    """Dashes along a dense polyline, drawn as separate strokes.

    Not stroke-dasharray: the game's renderer (nanosvg) sometimes draws a dashed
    stroke with a stray line across the shape, depending on what it drew before.
    """
    pts = list(points) + ([points[0]] if closed else [])
    runs, on, left = [], True, float(dash)
    current = [pts[0]]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        seg = math.hypot(bx - ax, by - ay)
        t = 0.0
        while seg - t > left:
            t += left
            p = (ax + (bx - ax) * t / seg, ay + (by - ay) * t / seg)
            if on:
                current.append(p)
                runs.append(current)
            else:
                current = [p]
            on = not on
            left = float(dash if on else gap)
        left -= seg - t
        if on:
            current.append((bx, by))
    if on and len(current) > 1:
        runs.append(current)
    return "".join("M" + "L".join(f"{f1(x)} {f1(y)}" for x, y in run) for run in runs)


def quad_points(p0, c, p1, n=40):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]) for t in (k / n for k in range(n + 1))]


def wobbly_line(points, rng, amp=0.8):
    return smooth_open([(x + rng.uniform(-amp, amp), y + rng.uniform(-amp, amp)) for x, y in points])


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def polygon(pts):
    return "M" + " L".join(f"{f1(x)} {f1(y)}" for x, y in pts) + "Z"


def sparkle(cx, cy, r):
    """A four-pointed twinkle with curved sides."""
    k = r * 0.18
    return (f"M{f1(cx)} {f1(cy - r)}Q{f1(cx + k)} {f1(cy - k)} {f1(cx + r)} {f1(cy)}"
            f"Q{f1(cx + k)} {f1(cy + k)} {f1(cx)} {f1(cy + r)}Q{f1(cx - k)} {f1(cy + k)} {f1(cx - r)} {f1(cy)}"
            f"Q{f1(cx - k)} {f1(cy - k)} {f1(cx)} {f1(cy - r)}Z")


# ---- SVG writing --------------------------------------------------------------------------

def el(tag, **attrs):
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        parts.append(f'{k}="{f1(v) if isinstance(v, float) else v}"')
    return f"<{tag} {' '.join(parts)}/>"


def path(d, **attrs):
    return el("path", d=d, **attrs)


def linear(id_, stops, x1="0%", y1="0%", x2="0%", y2="100%", units=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    u = f' gradientUnits="{units}"' if units else ""
    return f'<linearGradient id="{id_}"{u} x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(id_, cx, cy, r, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return (f'<radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{f1(cx)}" cy="{f1(cy)}" '
            f'r="{f1(r)}">{s}</radialGradient>')


def document(w, h, body, frames=1, defs=()):
    total = w * frames
    d = f"<defs>{''.join(defs)}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{total}" height="{h}" '
            f'viewBox="0 0 {total} {h}">{d}{body}</svg>\n')


def framed(w, frames, draw):
    """Frames side by side: draw(i) gives the elements of frame i in its own 0..w space."""
    return "".join(f'<g transform="translate({w * i},0)">{draw(i)}</g>' for i in range(frames))


# ---- Lettering ----------------------------------------------------------------------------

class Lettering:
    """Text as glyph outlines, each letter nudged and tilted a little, like cut-out letters."""

    def __init__(self, font, size, tracking=0.0):
        self.font = font
        self.scale = size / font.units_per_em
        self.tracking = tracking

    def width(self, text):
        w = 0.0
        for ch in text:
            w += self.font.advance(self.font.glyph(ch)) * self.scale + self.tracking
        return w - self.tracking

    def paths(self, text, cx, baseline, rng=None, tilt=0.0, bounce=0.0, wobble=0.0):
        """One path per glyph (contours joined, so counters stay open), centred on cx."""
        x = cx - self.width(text) / 2
        out = []
        for ch in text:
            g = self.font.glyph(ch)
            adv = self.font.advance(g) * self.scale
            contours = self.font.contours(g)
            if contours:
                angle = math.radians(rng.uniform(-tilt, tilt)) if rng and tilt else 0.0
                dy = rng.uniform(-bounce, bounce) if rng and bounce else 0.0
                ox, oy = x + adv / 2, baseline - self.font.ascender * self.scale * 0.35
                ca, sa = math.cos(angle), math.sin(angle)
                p1, p2 = (rng.uniform(0, 6.3), rng.uniform(0, 6.3)) if rng else (0, 0)

                def transform(fx, fy, x=x, ox=ox, oy=oy, ca=ca, sa=sa, dy=dy, p1=p1, p2=p2):
                    px, py = x + fx * self.scale, baseline - fy * self.scale
                    if wobble:
                        px += wobble * math.sin(py * 0.09 + p1)
                        py += wobble * math.sin(px * 0.09 + p2)
                    rx, ry = px - ox, py - oy
                    return ox + rx * ca - ry * sa, oy + rx * sa + ry * ca + dy

                out.append("".join(contour_path(c, transform) for c in contours))
            x += adv + self.tracking
        return out


def inked_letters(glyphs, fill, outline=INK, stroke=6.0, shadow=(4.0, 5.0), shadow_opacity=0.45):
    """Letters with a drop shadow and an ink outline drawn under the fill."""
    parts = []
    if shadow:
        for d in glyphs:
            parts.append(f'<g transform="translate({f1(shadow[0])},{f1(shadow[1])})">'
                         + path(d, fill=SHADOW, opacity=shadow_opacity, stroke=SHADOW,
                                stroke_width=stroke, stroke_linejoin="round") + "</g>")
    for d in glyphs:
        parts.append(path(d, fill=outline, stroke=outline, stroke_width=stroke, stroke_linejoin="round"))
    for d in glyphs:
        parts.append(path(d, fill=fill))
    return "".join(parts)


# ---- Shared pieces ------------------------------------------------------------------------

def soft_shadow(x, y, w, h, r, rng, layers=3, spread=6.0, opacity=0.16):
    """A blurred shadow made of a few widening, fainter copies (no filters in the renderer)."""
    out = []
    for k in range(layers):
        g = spread * (k + 1) / layers
        out.append(path(wobbly_rect(x - g, y - g, w + 2 * g, h + 2 * g, r + g, rng, 1.0),
                        fill=SHADOW, opacity=opacity * (layers - k) / layers))
    return "".join(out)


def paper_specks(x, y, w, h, rng, count, colour=PAPER_EDGE, opacity=0.22):
    """Fibres and specks that make a flat fill read as paper."""
    out = []
    for _ in range(count):
        px, py = rng.uniform(x, x + w), rng.uniform(y, y + h)
        a = rng.uniform(0, math.pi)
        length = rng.uniform(3, 9)
        out.append(f"M{f1(px)} {f1(py)}l{f1(length * math.cos(a))} {f1(length * math.sin(a))}")
    return path("".join(out), fill="none", stroke=colour, stroke_width=1.2, stroke_linecap="round",
                opacity=opacity)


def paper_card(w, h, rng, id_, top=8, side=6, bottom=14, tint=PAPER, shade=PAPER_SHADE, specks=90,
               corner=True):
    """The paper card under the story: soft shadow, wobbly edge, warm centre, a dog-ear."""
    x, y, cw, ch = side, top, w - 2 * side, h - top - bottom
    defs = [radial(id_, w * 0.45, h * 0.4, max(w, h) * 0.75,
                   [("0", "#fffaf0", "1"), ("0.55", tint, "1"), ("1", shade, "1")])]
    body = soft_shadow(x + 2, y + 7, cw, ch, 18, rng)
    body += path(wobbly_rect(x, y, cw, ch, 18, rng, 1.8), fill=f"url(#{id_})", stroke=INK, stroke_width=3,
                 stroke_linejoin="round")
    # A second, thinner pencil line inside the edge: the "drawn twice" look.
    body += path(wobbly_rect(x + 7, y + 7, cw - 14, ch - 14, 13, rng, 1.4), fill="none", stroke=PAPER_EDGE,
                 stroke_width=1.5, opacity=0.55)
    body += paper_specks(x + 16, y + 16, cw - 32, ch - 32, rng, specks)
    if corner:
        # A strip of tape holds the card to the wall at its top right corner.
        tape = [(-34, -10), (30, -10), (30, 12), (-34, 12)]
        ang = math.radians(38)
        tx, ty = x + cw - 16, y + 8
        pts = [(tx + px * math.cos(ang) - py * math.sin(ang), ty + px * math.sin(ang) + py * math.cos(ang))
               for px, py in tape]
        body += path(polygon(pts), fill="#fff8e6", opacity=0.55, stroke=PAPER_EDGE, stroke_width=1.2)
    return defs, body


def candle(cx, base, rng, frame, scale=1.0):
    """A stub of candle with its flame; the flame leans and stretches a little per frame."""
    s = scale
    lean = [-2.5, 1.5, -0.5, 2.5][frame % 4] * s
    tall = [1.0, 1.12, 0.94, 1.06][frame % 4]
    w, h = 22 * s, 34 * s
    out = []
    # Wax body with a drip.
    out.append(path(f"M{f1(cx - w / 2)} {f1(base)}L{f1(cx - w / 2)} {f1(base - h + 4 * s)}"
                    f"Q{f1(cx)} {f1(base - h - 3 * s)} {f1(cx + w / 2)} {f1(base - h + 4 * s)}"
                    f"L{f1(cx + w / 2)} {f1(base)}Z", fill="#fff4dc", stroke=INK, stroke_width=2.2,
                    stroke_linejoin="round"))
    out.append(path(f"M{f1(cx + w / 2 - 1)} {f1(base - h + 6 * s)}q{f1(-4 * s)} {f1(6 * s)} {f1(-3 * s)} "
                    f"{f1(12 * s)}q{f1(2 * s)} {f1(3 * s)} {f1(4 * s)} 0", fill="#f3dfb6", stroke=INK,
                    stroke_width=1.6))
    # Saucer.
    out.append(path(wobbly_rect(cx - 20 * s, base - 2 * s, 40 * s, 7 * s, 3 * s, rng, 0.5), fill=TEAL,
                    stroke=INK, stroke_width=2))
    # Wick and flame.
    top = base - h + 1 * s
    out.append(path(f"M{f1(cx)} {f1(top)}l{f1(lean * 0.3)} {f1(-6 * s)}", stroke=INK, stroke_width=2,
                    fill="none", stroke_linecap="round"))
    fh = 26 * s * tall
    fx, fy = cx + lean * 0.3, top - 4 * s
    out.append(path(f"M{f1(fx)} {f1(fy + 3 * s)}C{f1(fx - 10 * s)} {f1(fy - 2 * s)} {f1(fx - 5 * s + lean)} "
                    f"{f1(fy - fh * 0.6)} {f1(fx + lean)} {f1(fy - fh)}C{f1(fx + 6 * s + lean)} "
                    f"{f1(fy - fh * 0.6)} {f1(fx + 10 * s)} {f1(fy - 2 * s)} {f1(fx)} {f1(fy + 3 * s)}Z",
                    fill=FLAME, stroke=INK, stroke_width=1.8, stroke_linejoin="round"))
    out.append(path(f"M{f1(fx)} {f1(fy + 1 * s)}C{f1(fx - 5 * s)} {f1(fy - 2 * s)} {f1(fx - 2 * s + lean * 0.6)} "
                    f"{f1(fy - fh * 0.45)} {f1(fx + lean * 0.7)} {f1(fy - fh * 0.7)}C{f1(fx + 3 * s + lean * 0.6)} "
                    f"{f1(fy - fh * 0.45)} {f1(fx + 5 * s)} {f1(fy - 2 * s)} {f1(fx)} {f1(fy + 1 * s)}Z",
                    fill=GLOW_HOT))
    return "".join(out)


def button(w, h, rng, pressed=False, fill=TAG, shade=TAG_SHADE, radius=22, pins=True):
    """A paper tag button. Pressed: pushed down onto its shadow, darker, lit from less."""
    sx, sy, bw, bh = 5, 3, w - 10, h - 13
    push = 5 if pressed else 0
    id_ = f"b{w}{h}{int(pressed)}"
    top_colour, bottom_colour = (TAG_PRESSED, TAG_SHADE) if pressed else (fill, shade)
    defs = [linear(id_, [("0%", "#fff7e4" if not pressed else top_colour, "1"), ("45%", top_colour, "1"),
                         ("100%", bottom_colour, "1")])]
    out = []
    # Shadow and the thick "underside" of the tag, which a press hides.
    out.append(path(wobbly_rect(sx + 1, sy + 7, bw, bh + 2, radius, rng, 1.0), fill=SHADOW, opacity=0.45))
    out.append(path(wobbly_rect(sx, sy + 5, bw, bh, radius, rng, 1.2), fill="#a4773f", stroke=INK,
                    stroke_width=3))
    out.append(path(wobbly_rect(sx, sy + push, bw, bh, radius, rng, 1.4), fill=f"url(#{id_})", stroke=INK,
                    stroke_width=3, stroke_linejoin="round"))
    if pressed:
        # The shade of the rim falls into the face.
        out.append(path(wobbly_rect(sx + 6, sy + push + 4, bw - 12, bh - 10, radius - 6, rng, 1.0),
                        fill="none", stroke="#b98e4e", stroke_width=3, opacity=0.55))
    else:
        out.append(path(wobbly_line([(sx + radius, sy + 7), (sx + bw / 2, sy + 6), (sx + bw - radius, sy + 7)],
                                    rng, 0.6), fill="none", stroke="#ffffff", stroke_width=3,
                        stroke_linecap="round", opacity=0.6))
    if pins:
        for px in (sx + 16, sx + bw - 16):
            py = sy + push + bh / 2
            out.append(path(wobbly_circle(px, py, 5, rng, 0.4), fill=TEAL if not pressed else TEAL_DARK,
                            stroke=INK, stroke_width=2))
    return defs, "".join(out)


def inactive_button(w, h, rng, radius=22):
    """The page button that leads nowhere: flat, greyed, sunk into the wall, dashed edge."""
    sx, sy, bw, bh = 5, 6, w - 10, h - 13
    out = [path(wobbly_rect(sx, sy, bw, bh, radius, rng, 1.0), fill=DIM, opacity=0.92),
           path(dashed(wobbly_rect_points(sx, sy, bw, bh, radius, rng, 1.0, 3.0), 10, 8), fill="none",
                stroke=DIM_DARK, stroke_width=3, stroke_linecap="round"),
           # Its pins are out, leaving two empty holes.
           path(wobbly_circle(sx + 16, sy + bh / 2, 4, rng, 0.3), fill="none", stroke=DIM_DARK,
                stroke_width=2)]
    out.append(path(wobbly_circle(sx + bw - 16, sy + bh / 2, 4, rng, 0.3), fill="none", stroke=DIM_DARK,
                    stroke_width=2))
    return "".join(out)


# ---- The looks ----------------------------------------------------------------------------
# Each function returns the SVG text of one look; sizes as in the look catalogue.

def look_menu_button(pressed):
    rng = random.Random(11)
    defs, body = button(520, 104, rng, pressed)
    return document(520, 104, body, defs=defs)


def look_choice_button(pressed):
    rng = random.Random(12)
    defs, body = button(700, 124, rng, pressed, fill="#f8ead0", radius=26, pins=False)
    return document(700, 124, body, defs=defs)


def look_small_button(state):
    rng = random.Random(13)
    if state == "inactive":
        return document(240, 84, inactive_button(240, 84, rng, 20))
    defs, body = button(240, 84, rng, state == "pressed", radius=20, pins=False)
    return document(240, 84, body, defs=defs)


# The keyboard focus, drawn over the focused button: candlelight round a teal pencil ring,
# just outside the tag, so the label stays clear. Each ring's look is its button's, grown by
# FOCUS_MARGIN on every side, with the origin moved by as much.
FOCUS_MARGIN = 10
FOCUS_RINGS = {
    #  look                    button w, h   the tag within it (x, y, w, h)   corner radius
    "focus_menu_button":       (520, 104,    (5, 3, 510, 96),                 22),
    "focus_choice_button":     (700, 124,    (5, 3, 690, 116),                26),
    "focus_small_button":      (240, 84,     (5, 3, 230, 76),                 20),
    "focus_hidden_text":       (700, 700,    (6, 8, 688, 678),                18),
    "focus_tile":              (112, 112,    (6, 3, 96, 101),                 16),
}


def look_focus_ring(name):
    w, h, (tx, ty, tw, th), radius = FOCUS_RINGS[name]
    rng = random.Random(71 + list(FOCUS_RINGS).index(name))
    m, out_by = FOCUS_MARGIN, 6
    ring = wobbly_rect(m + tx - out_by, m + ty - out_by, tw + 2 * out_by, th + 2 * out_by, radius + out_by, rng, 1.0)
    body = (path(ring, fill="none", stroke=GLOW, stroke_width=11, opacity=0.6) +
            path(ring, fill="none", stroke=INK, stroke_width=7, stroke_linejoin="round") +
            path(ring, fill="none", stroke=TEAL, stroke_width=4, stroke_linejoin="round"))
    return document(w + 2 * m, h + 2 * m, body)


BACKDROP_W, BACKDROP_H = 700, 700


def candle_halo(id_, cx, cy, frame):
    r = [118, 128, 112, 124][frame % 4]
    a = [0.62, 0.72, 0.58, 0.68][frame % 4]
    defs = [radial(id_, cx, cy, r, [("0", GLOW_HOT, f"{a:.2f}"), ("0.45", GLOW, f"{a * 0.45:.2f}"),
                                    ("1", GLOW, "0")])]
    return defs, el("circle", cx=cx, cy=cy, r=r, fill=f"url(#{id_})")


def look_backdrop():
    frames = 4
    defs = []

    def frame(i):
        card_defs, card = paper_card(BACKDROP_W, BACKDROP_H, random.Random(21), f"paper{i}")
        halo_defs, halo = candle_halo(f"halo{i}", 44, 48, i)
        defs.extend(card_defs + halo_defs)
        return card + halo + candle(44, 92, random.Random(22), i)

    body = framed(BACKDROP_W, frames, frame)
    return document(BACKDROP_W, BACKDROP_H, body, frames, defs)


def look_message_card():
    """The card of the game's messages: the story's paper, its top and bottom drawn as they are
    and its middle stretched to the text."""
    w, h = 640, 400
    defs, body = paper_card(w, h, random.Random(131), "mcard", specks=60)
    return document(w, h, body, defs=defs)


def smudged_lines(w, top, rng, rows, line_h=40, width=600):
    """Rows of blotted-out words: the story is there, but hidden."""
    out = []
    for r in range(rows):
        y = top + r * line_h
        row_w = width * (rng.uniform(0.55, 0.8) if r == rows - 1 else rng.uniform(0.88, 1.0))
        x = (w - row_w) / 2
        end = x + row_w
        while x < end - 20:
            word = min(rng.uniform(36, 120), end - x)
            blob = wobbly_rect(x, y - 8, word, 16, 8, rng, 1.4, 10)
            out.append(f'<g transform="translate(2,3)">' + path(blob, fill=INK, opacity=0.10) + "</g>")
            out.append(path(blob, fill="#6b5646", opacity=0.38))
            x += word + rng.uniform(12, 20)
    return "".join(out)


def look_hidden_text(pressed):
    rng = random.Random(31)
    w, h = BACKDROP_W, BACKDROP_H
    push = 5 if pressed else 0
    defs, card = paper_card(w, h, rng, "hidden", top=8 + push, bottom=14 - push,
                            shade=PAPER_SHADE if not pressed else "#dcc08c")
    body = card + smudged_lines(w, 110 + push, rng, 12, 42)
    # A wax seal with a question mark: tap me.
    cx, cy = w / 2, h / 2 - 20 + push
    seal_r = 78
    body += path(wobbly_circle(cx + 3, cy + 6, seal_r + 4, random.Random(32), 3.0), fill=SHADOW, opacity=0.3)
    body += path(wobbly_circle(cx, cy, seal_r + 6, random.Random(33), 5.0, 22),
                 fill=BERRY if not pressed else BERRY_DARK, stroke=INK, stroke_width=3)
    body += path(dashed(wobbly_circle_points(cx, cy, seal_r - 14, random.Random(34), 1.5, 120), 6, 7), fill="none",
                 stroke="#f7b2a8" if not pressed else "#c96b78", stroke_width=3, stroke_linecap="round")
    q = Lettering(SERIF_BOLD_ITALIC, 104).paths("?", cx, cy + 36)
    body += inked_letters(q, "#fff1dc" if not pressed else "#f0c9b0", stroke=5, shadow=None)
    if pressed:
        body += path(wobbly_rect(10, 8 + push, w - 20, h - 22, 18, rng, 1.0), fill=SHADOW, opacity=0.12)
    else:
        for sx, sy, sr in ((cx + 104, cy - 70, 16), (cx - 112, cy + 58, 11), (cx + 86, cy + 86, 8)):
            body += path(sparkle(sx, sy, sr), fill=GLOW, stroke=INK, stroke_width=1.5)
    return document(w, h, body, defs=defs)


def phone(cx, cy, rng, frame):
    """Granny's video call: a buzzing phone whose screen is mostly her nose and glasses."""
    out = []
    shake = [-3, 2, -2, 3][frame % 4]
    x = cx + shake
    w, h = 132, 200
    left, top = x - w / 2, cy - h / 2 - 6
    out.append(el("ellipse", cx=cx, cy=cy + h / 2 + 6, rx=84, ry=10, fill=SHADOW, opacity=0.22))
    out.append(path(wobbly_rect(left, top, w, h, 22, rng, 0.8), fill="url(#phonebody)", stroke=INK,
                    stroke_width=3.5))
    # The screen, lit by the call.
    sl, st, sw, sh = left + 10, top + 22, w - 20, h - 44
    out.append(path(wobbly_rect(sl, st, sw, sh, 10, rng, 0.5), fill="#fbefd6", stroke=INK, stroke_width=2.5))
    # Granny, far too close: curlers, glasses, and a great deal of nose.
    for k, dx in enumerate((-30, 0, 30)):
        out.append(el("circle", cx=x + dx, cy=st + 16 + (4 if k == 1 else 0), r=11, fill=BERRY, stroke=INK,
                      stroke_width=2))
    out.append(path(wobbly_circle(x, st + sh * 0.62, 48, rng, 1.2), fill="#f2c7a5", stroke=INK, stroke_width=2.5))
    for side in (-1, 1):
        out.append(path(wobbly_circle(x + side * 24, st + 58, 17, rng, 0.6), fill="#ffffff", stroke=INK,
                        stroke_width=3))
        out.append(el("circle", cx=x + side * 22, cy=st + 60, r=5, fill=INK))
    out.append(path(wobbly_line([(x - 7, st + 58), (x + 7, st + 58)], rng, 0.3), fill="none", stroke=INK,
                    stroke_width=3, stroke_linecap="round"))
    out.append(path(wobbly_circle(x, st + 98, 22, rng, 0.8), fill="#e99a86", stroke=INK, stroke_width=3))
    out.append(el("ellipse", cx=x - 7, cy=st + 92, rx=6, ry=4, fill="#ffffff", opacity=0.6))
    # Speaker slot and button.
    out.append(path(wobbly_line([(x - 16, top + 11), (x + 16, top + 11)], rng, 0.3), fill="none", stroke=INK,
                    stroke_width=3, stroke_linecap="round"))
    out.append(el("circle", cx=x, cy=top + h - 11, r=5, fill=TEAL_DARK, stroke=INK, stroke_width=1.5))
    # Buzz: two arcs each side, swelling and shrinking as it rattles.
    radii = (20, 34) if frame % 2 == 0 else (26, 42)
    span = math.radians(34)
    for side in (-1, 1):
        ox, oy = cx + side * (w / 2 + 4), cy - 30
        for r in radii:
            x0 = x1 = ox + side * r * math.cos(span)
            y0, y1 = oy - r * math.sin(span), oy + r * math.sin(span)
            out.append(path(f"M{f1(x0)} {f1(y0)}A{r} {r} 0 0 {1 if side > 0 else 0} {f1(x1)} {f1(y1)}",
                            fill="none", stroke=INK, stroke_width=4.5, stroke_linecap="round"))
    return "".join(out)


def look_call():
    frames, w, h = 4, 320, 250
    defs = [linear("phonebody", [("0%", "#63c2b8", "1"), ("100%", TEAL, "1")])]
    body = framed(w, frames, lambda i: phone(160, 124, random.Random(41), i))
    return document(w, h, body, frames, defs)


def tile(state):
    rng = random.Random(51)
    w = h = 112
    out = []
    defs = []
    if state == "unreached":
        # A dark little door plate with a padlock: not found yet.
        out.append(path(wobbly_rect(8, 9, 96, 96, 16, rng, 1.0), fill=SHADOW, opacity=0.5))
        out.append(path(wobbly_rect(6, 5, 96, 96, 16, rng, 1.2), fill="#3b2c35", stroke="#6f5548",
                        stroke_width=3))
        out.append(path(dashed(wobbly_rect_points(14, 13, 80, 80, 11, rng, 1.0, 3.0), 5, 6), fill="none",
                        stroke="#54413f", stroke_width=2))
        cx, cy = 54, 58
        out.append(path(f"M{cx - 13} {cy - 4}L{cx - 13} {cy - 15}C{cx - 13} {cy - 33} {cx + 13} {cy - 33} "
                        f"{cx + 13} {cy - 15}L{cx + 13} {cy - 4}", fill="none", stroke="#9c7a55", stroke_width=6,
                        stroke_linecap="round"))
        out.append(path(wobbly_rect(cx - 21, cy - 6, 42, 34, 6, rng, 0.8), fill="#8a6a48", stroke="#2a1d18",
                        stroke_width=2.5))
        out.append(el("circle", cx=cx, cy=cy + 7, r=5, fill="#2a1d18"))
        out.append(path(f"M{cx} {cy + 9}L{cx} {cy + 19}", stroke="#2a1d18", stroke_width=4,
                        stroke_linecap="round"))
    else:
        pressed = state == "pressed"
        push = 4 if pressed else 0
        top, bottom = ("#ead09b", "#d8b270") if pressed else ("#fff6e0", "#f0d9a8")
        defs.append(linear("tile", [("0%", top, "1"), ("100%", bottom, "1")]))
        out.append(path(wobbly_rect(7, 11, 96, 96, 16, rng, 1.0), fill=SHADOW, opacity=0.5))
        out.append(path(wobbly_rect(6, 8, 96, 96, 16, rng, 1.0), fill="#a4773f", stroke=INK, stroke_width=3))
        out.append(path(wobbly_rect(6, 3 + push, 96, 96, 16, rng, 1.2), fill="url(#tile)", stroke=INK,
                        stroke_width=3))
        out.append(path(wobbly_rect(13, 10 + push, 82, 82, 11, rng, 0.8), fill="none", stroke=PAPER_EDGE,
                        stroke_width=1.6, opacity=0.7))
        # A pin at the top, clear of the number below it.
        out.append(path(wobbly_circle(54, 16 + push, 5, rng, 0.3), fill=BERRY if not pressed else BERRY_DARK,
                        stroke=INK, stroke_width=2))
        if not pressed:
            out.append(path(sparkle(90, 86, 7), fill=GLOW, stroke=INK, stroke_width=1.2))
    return document(w, h, "".join(out), defs=defs)


def toggle(lang):
    rng = random.Random(61)
    w = h = 116
    cx = cy = 58
    main, dark = (BERRY, BERRY_DARK) if lang == "ru" else (TEAL, TEAL_DARK)
    defs = [radial("tg", cx - 14, cy - 18, 70, [("0", "#ffffff", "0.35"), ("0.5", main, "1"), ("1", dark, "1")])]
    out = [path(wobbly_circle(cx + 2, cy + 5, 50, rng, 0.8), fill=SHADOW, opacity=0.5),
           path(wobbly_circle(cx, cy, 50, rng, 1.0), fill="url(#tg)", stroke=INK, stroke_width=3.5),
           path(dashed(wobbly_circle_points(cx, cy, 41, rng, 0.6, 90), 5, 6), fill="none", stroke="#fff1dc",
                stroke_width=2.5, stroke_linecap="round", opacity=0.85)]
    letters = Lettering(SANS_CAPTION_BOLD, 42, tracking=1.0).paths("RU" if lang == "ru" else "EN", cx, cy + 15)
    out.append(inked_letters(letters, "#fff5e2", stroke=5, shadow=(2, 3), shadow_opacity=0.35))
    return document(w, h, "".join(out), defs=defs)


def bulb(cx, top, rng):
    """The room's one bare bulb, on its cord, glowing and looking down at the title."""
    out = []
    out.append(path(wobbly_line([(cx, 0), (cx + 1, top * 0.5), (cx, top)], rng, 0.4), fill="none", stroke=INK,
                    stroke_width=3, stroke_linecap="round"))
    out.append(path(wobbly_rect(cx - 14, top, 28, 22, 4, rng, 0.4), fill="#8b8178", stroke=INK, stroke_width=2.5))
    for k in range(3):
        out.append(path(f"M{cx - 13} {top + 6 + 6 * k}l26 0", stroke=INK, stroke_width=1.2, opacity=0.6))
    g = top + 22
    glass = (f"M{cx - 12} {g}C{cx - 14} {g + 12} {cx - 36} {g + 22} {cx - 36} {g + 46}"
             f"C{cx - 36} {g + 66} {cx - 20} {g + 78} {cx} {g + 78}C{cx + 20} {g + 78} {cx + 36} {g + 66} "
             f"{cx + 36} {g + 46}C{cx + 36} {g + 22} {cx + 14} {g + 12} {cx + 12} {g}Z")
    out.append(path(glass, fill="url(#glass)", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    out.append(path(f"M{cx - 8} {g + 30}q8 -14 16 0", fill="none", stroke=FLAME, stroke_width=2.5,
                    stroke_linecap="round"))
    # Eyes, glancing down at the letters.
    for ex in (cx - 12, cx + 12):
        out.append(el("ellipse", cx=ex, cy=g + 50, rx=6, ry=7.5, fill="#ffffff", stroke=INK, stroke_width=2))
        out.append(el("circle", cx=ex - 1.5, cy=g + 53, r=3, fill=INK))
    out.append(path(f"M{cx - 20} {g + 38}q6 -5 12 -1M{cx + 8} {g + 37}q6 -4 12 1", fill="none", stroke=INK,
                    stroke_width=2, stroke_linecap="round"))
    return "".join(out)


def look_title(lang):
    rng = random.Random(71 if lang == "ru" else 72)
    w, h = 600, 330
    word = "Тамбрик" if lang == "ru" else "Tambrik"
    sub = "текстовый квест" if lang == "ru" else "a text quest"
    # The bulb's light fades out inside the picture, so no edge of it shows on the wall.
    defs = [radial("lamp", 300, 165, 160, [("0", GLOW_HOT, "0.5"), ("0.45", GLOW, "0.2"), ("1", GLOW, "0")]),
            radial("glass", 292, 90, 60, [("0", "#fffdf2", "1"), ("0.6", GLOW_HOT, "1"), ("1", GLOW, "1")]),
            linear("letters", [("0%", GLOW_HOT, "1"), ("55%", "#ffc765", "1"), ("100%", FLAME, "1")])]
    out = [el("circle", cx=300, cy=165, r=160, fill="url(#lamp)")]
    out.append(bulb(300, 40, rng))
    big = Lettering(SERIF_BOLD_ITALIC, 128, tracking=2)
    out.append(inked_letters(big.paths(word, 300, 258, rng, tilt=6, bounce=7, wobble=1.2), "url(#letters)",
                             stroke=9, shadow=(5, 7)))
    small = Lettering(SERIF_ITALIC, 36, tracking=1.5)
    out.append(inked_letters(small.paths(sub, 300, 312, rng, tilt=3, bounce=2, wobble=0.5), "#fbe9c6",
                             stroke=4, shadow=(2, 3), shadow_opacity=0.5))
    # Two sparkles of dust in the light.
    for sx, sy, sr in ((96, 118, 9), (512, 96, 12), (470, 190, 6)):
        out.append(path(sparkle(sx, sy, sr), fill=GLOW_HOT, opacity=0.85))
    return document(w, h, "".join(out), defs=defs)


def ribbon(w, h, rng, frame, text):
    out = []
    top, bottom = 22, 86
    sag = 6
    # Tails behind the band.
    for side in (-1, 1):
        x_in = w / 2 + side * (w / 2 - 56)
        x_out = w / 2 + side * (w / 2 - 6)
        tail = (f"M{f1(x_in)} {top + 18}L{f1(x_out)} {top + 18}L{f1(x_out - side * 18)} {top + 50}"
                f"L{f1(x_out)} {bottom + 18}L{f1(x_in)} {bottom + 18}Z")
        out.append(path(tail, fill=BERRY_DARK, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    band = (f"M30 {top}Q{w / 2} {top + sag} {w - 30} {top}L{w - 30} {bottom}Q{w / 2} {bottom + sag} 30 {bottom}Z")
    out.append(path(band, fill="url(#band)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    for y in (top + 8, bottom - 8):
        stitch = quad_points((40, y), (w / 2, y + sag), (w - 40, y))
        out.append(path(dashed(stitch, 6, 6, closed=False), fill="none", stroke="#f6a0a4", stroke_width=2,
                        stroke_linecap="round", opacity=0.8))
    size = 40
    while Lettering(SANS_CAPTION_BOLD, size, 1.0).width(text) > w - 96:
        size -= 1
    letters = Lettering(SANS_CAPTION_BOLD, size, 1.0).paths(text, w / 2, (top + bottom) / 2 + size * 0.36 + 3,
                                                           random.Random(81), tilt=3, bounce=2)
    out.append(inked_letters(letters, "#fff5e2", stroke=5, shadow=(2, 3), shadow_opacity=0.4))
    # Twinkles round the ribbon, a different pair lit in each frame.
    spots = [(22, 14, 10), (w - 20, 16, 12), (w - 34, h - 10, 9), (40, h - 12, 8)]
    for k, (sx, sy, sr) in enumerate(spots):
        lit = (k + frame) % 4 in (0, 1)
        scale = 1.0 if lit else 0.55
        out.append(path(sparkle(sx, sy, sr * scale), fill=GLOW_HOT if lit else GLOW, stroke=INK, stroke_width=1.4,
                        opacity=1.0 if lit else 0.7))
    return "".join(out)


def look_badge(lang):
    frames, w, h = 4, 360, 120
    text = "Новая концовка!" if lang == "ru" else "New ending!"
    defs = [linear("band", [("0%", "#ef6b7d", "1"), ("100%", BERRY, "1")])]
    body = framed(w, frames, lambda i: ribbon(w, h, random.Random(91), i, text))
    return document(w, h, body, frames, defs)


def die(cx, cy, size, angle, pips, rng):
    s = size / 2
    spots = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
             4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
             6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}[pips]
    out = [path(wobbly_rect(cx - s + 3, cy - s + 5, size, size, size * 0.2, rng, 0.6), fill=SHADOW, opacity=0.25),
           path(wobbly_rect(cx - s, cy - s, size, size, size * 0.2, rng, 0.8), fill="#fffaf0", stroke=INK,
                stroke_width=3)]
    for px, py in spots:
        out.append(el("circle", cx=cx + px * s * 0.5, cy=cy + py * s * 0.5, r=size * 0.09,
                      fill=BERRY if pips == 1 else INK))
    return f'<g transform="rotate({angle} {cx} {cy})">' + "".join(out) + "</g>"


def look_custom_narrator():
    w, h = 700, 700
    rng = random.Random(101)
    defs, body = paper_card(w, h, rng, "cpaper", tint="#f4ead8", shade="#e3d0b5")
    body += die(300, 88, 60, -14, 5, rng) + die(402, 96, 56, 11, 3, rng)
    for sx, sy, sr in ((224, 70, 10), (480, 60, 13), (462, 130, 7)):
        body += path(sparkle(sx, sy, sr), fill=GLOW, stroke=INK, stroke_width=1.4)
    for sx, sy, sr in ((64, 646, 9), (92, 622, 6), (636, 646, 9), (608, 622, 6)):
        body += path(sparkle(sx, sy, sr), fill=TEAL, stroke=INK, stroke_width=1.2)
    return document(w, h, body, defs=defs)


def quill_and_ink(cx, base, rng):
    out = [el("ellipse", cx=cx, cy=base + 2, rx=52, ry=8, fill=SHADOW, opacity=0.2)]
    pot = (f"M{cx - 36} {base}C{cx - 44} {base - 24} {cx - 34} {base - 44} {cx - 20} {base - 48}"
           f"L{cx + 20} {base - 48}C{cx + 34} {base - 44} {cx + 44} {base - 24} {cx + 36} {base}Z")
    out.append(path(pot, fill="#3b3350", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    out.append(path(wobbly_rect(cx - 22, base - 60, 44, 14, 4, rng, 0.5), fill=TEAL_DARK, stroke=INK,
                    stroke_width=2.5))
    out.append(path(f"M{cx - 24} {base - 30}q10 -8 22 -4", fill="none", stroke="#8f86b0", stroke_width=3,
                    stroke_linecap="round", opacity=0.8))
    # The feather leans out of the pot.
    fx, fy = cx + 4, base - 56
    feather = (f"M{fx} {fy}C{fx + 14} {fy - 40} {fx + 44} {fy - 96} {fx + 96} {fy - 128}"
               f"C{fx + 84} {fy - 84} {fx + 60} {fy - 40} {fx + 8} {fy + 2}Z")
    out.append(path(feather, fill="#fffaf0", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    out.append(path(f"M{fx + 3} {fy}C{fx + 30} {fy - 50} {fx + 56} {fy - 90} {fx + 94} {fy - 126}", fill="none",
                    stroke=INK, stroke_width=2))
    for k in range(5):
        t = 0.3 + 0.13 * k
        px, py = fx + 94 * t, fy - 126 * t
        out.append(path(f"M{f1(px)} {f1(py)}l{f1(10 + k)} {f1(6 - k)}", stroke=PAPER_EDGE, stroke_width=2,
                        stroke_linecap="round"))
    return "".join(out)


def look_custom_end_narrator():
    w, h = 700, 860
    rng = random.Random(111)
    defs, body = paper_card(w, h, rng, "epaper", tint="#f6ecd6", shade="#e6d1ac", specks=110)
    # Small and high: the story below may run to 17 lines.
    body += '<g transform="translate(102,10) scale(0.7)">' + quill_and_ink(340, 196, rng) + "</g>"
    for sx, sy, sr in ((260, 80, 11), (450, 46, 8), (276, 136, 6), (462, 122, 10)):
        body += path(sparkle(sx, sy, sr), fill=GLOW, stroke=INK, stroke_width=1.4)
    return document(w, h, body, defs=defs)


def cobweb(flip_x=False, flip_y=False, ox=0, oy=0):
    """The web in the room's top left corner; flipped, its other half beyond that edge of the screen."""
    sx, sy = (-1 if flip_x else 1), (-1 if flip_y else 1)

    def P(x, y):
        return f"{f1(ox + sx * x)} {f1(oy + sy * y)}"

    web = []
    for k in range(6):
        a = math.radians(k * 18)
        web.append(f"M{P(0, 0)}L{P(130 * math.cos(a), 130 * math.sin(a))}")
    for r in (30, 58, 88, 118):
        pts = [(r * math.cos(math.radians(k * 18)), r * math.sin(math.radians(k * 18))) for k in range(6)]
        web.append("M" + " ".join(f"Q{P((p[0] + q[0]) * 0.42, (p[1] + q[1]) * 0.42)} {P(q[0], q[1])}"
                                  if i else P(p[0], p[1]) for i, (p, q) in enumerate(zip(pts, pts[0:1] + pts))))
    return path("".join(web), fill="none", stroke="#c9b8a8", stroke_width=1.3, opacity=0.22)


def look_background():
    w, h = 720, 1280
    rng = random.Random(121)
    defs = [linear("wall", [("0%", "#231a28", "1"), ("70%", WALL, "1"), ("85%", "#2a1e26", "1"),
                            ("100%", FLOOR, "1")], y1="0", y2="1280", units="userSpaceOnUse"),
            radial("lamp", 360, 330, 820, [("0", WALL_LIT, "0.95"), ("0.4", "#46302f", "0.55"),
                                           ("1", WALL, "0")]),
            radial("dark", 360, 600, 900, [("0.45", NIGHT, "0"), ("1", NIGHT, "0.85")])]
    # The room's fills run a little past the edges: at a scale where the screen ends inside
    # a pixel, that pixel is still all room, and meets the room's art beyond without a seam.
    out = [el("rect", x=-BLEED, y=-BLEED, width=w + 2 * BLEED, height=h + 2 * BLEED, fill="url(#wall)")]
    # Wallpaper: faint rows of little diamonds.
    marks = []
    for row in range(24):
        for col in range(9):
            x = 40 + col * 80 + (40 if row % 2 else 0)
            y = 30 + row * 46
            if y > 1060:
                continue
            marks.append(f"M{x} {y - 7}l5 7l-5 7l-5 -7Z")
    out.append(path("".join(marks), fill=GLOW, opacity=0.07))
    out.append(el("rect", x=-BLEED, y=-BLEED, width=w + 2 * BLEED, height=h + 2 * BLEED, fill="url(#lamp)"))
    # Skirting board and floorboards.
    out.append(el("rect", x=-BLEED, y=1086, width=w + 2 * BLEED, height=26, fill="#3a2a2a"))
    out.append(path(wobbly_line([(0, 1086), (360, 1087), (720, 1086)], rng, 0.6), fill="none", stroke=INK,
                    stroke_width=3))
    out.append(el("rect", x=-BLEED, y=1112, width=w + 2 * BLEED, height=168 + BLEED, fill=FLOOR))
    boards = []
    for k, y in enumerate((1150, 1196, 1246)):
        boards.append(wobbly_line([(0, y), (240, y + 1), (480, y - 1), (720, y)], rng, 0.8))
        for j in range(4):
            x = 90 + j * 180 + (k * 70) % 180
            boards.append(f"M{x} {y - (40 if k else 36)}L{x} {y}")
    out.append(path("".join(boards), fill="none", stroke="#120c0f", stroke_width=2.5, opacity=0.8))
    # A mouse hole with someone at home.
    out.append(path("M628 1112L628 1086C628 1060 682 1060 682 1086L682 1112Z", fill="#070506", stroke=INK,
                    stroke_width=2))
    out.append(el("circle", cx=647, cy=1096, r=3, fill=GLOW_HOT, opacity=0.9))
    out.append(el("circle", cx=661, cy=1096, r=3, fill=GLOW_HOT, opacity=0.9))
    # The lamp cord runs down to the title's bulb; a cobweb in the corner.
    out.append(path(wobbly_line([(360, 0), (361, 70), (360, 140)], rng, 0.4), fill="none", stroke=INK,
                    stroke_width=3))
    out.append(cobweb())
    out.append(el("rect", x=-BLEED, y=-BLEED, width=w + 2 * BLEED, height=h + 2 * BLEED, fill="url(#dark)"))
    return document(w, h, "".join(out), defs=defs)


# ---- the room beyond the screen ---------------------------------------------------------
# A screen wider or taller than the game's 720 x 1280 shows more of the same room around it:
# the wall, its diamonds, the skirting and the floor go on, under the same lamp and the same
# dark, so the art meets the background's edge without a seam. Each band is the room's
# region beside (or above, below) the screen, in the room's own coordinates; further out the
# sides repeat one tile (the lamp does not reach that far) and the top and bottom fade to the
# night, which the game fills in beyond them.

BAND_FADE = 240  # units over which the top and bottom bands go over into the night


def room_region(x0, y0, w, h, fade=None):
    """The room's region [x0, x0 + w) x [y0, y0 + h), without what only the screen holds."""
    def X(x):
        return f1(x - x0)

    def Y(y):
        return f1(y - y0)

    defs = [f'<linearGradient id="wall" gradientUnits="userSpaceOnUse" x1="0" y1="{Y(0)}" x2="0" '
            f'y2="{Y(1280)}"><stop offset="0%" stop-color="#231a28" stop-opacity="1"/>'
            f'<stop offset="70%" stop-color="{WALL}" stop-opacity="1"/><stop offset="85%" stop-color="#2a1e26" '
            f'stop-opacity="1"/><stop offset="100%" stop-color="{FLOOR}" stop-opacity="1"/></linearGradient>',
            radial("lamp", 360 - x0, 330 - y0, 820, [("0", WALL_LIT, "0.95"), ("0.4", "#46302f", "0.55"),
                                                     ("1", WALL, "0")]),
            radial("dark", 360 - x0, 600 - y0, 900, [("0.45", NIGHT, "0"), ("1", NIGHT, "0.85")])]
    def full(fill):
        return el("rect", x=-BLEED, y=-BLEED, width=w + 2 * BLEED, height=h + 2 * BLEED, fill=fill)

    out = [full("url(#wall)")]
    marks = []
    for row in range(math.floor((y0 - 30) / 46) - 1, math.ceil((y0 + h - 30) / 46) + 2):
        y = 30 + row * 46
        if y > 1060:
            continue
        shift = 40 if row % 2 else 0
        for col in range(math.floor((x0 - 40 - shift) / 80) - 1, math.ceil((x0 + w - 40 - shift) / 80) + 2):
            x = 40 + col * 80 + shift
            if x == 0 and 0 <= y <= 1280:
                continue  # the screen has no half of it on its edge (it has one at the other)
            marks.append(f"M{X(x)} {Y(y - 7)}l5 7l-5 7l-5 -7Z")
    if marks:
        out.append(path("".join(marks), fill=GLOW, opacity=0.07))
    out.append(full("url(#lamp)"))
    if y0 < 1280 and y0 + h > 1086:  # the skirting board and the floor, straight where the screen's wobble
        out.append(el("rect", x=-BLEED, y=Y(1086), width=w + 2 * BLEED, height=26, fill="#3a2a2a"))
        out.append(path(f"M{-BLEED} {Y(1086)}L{w + BLEED} {Y(1086)}", fill="none", stroke=INK, stroke_width=3))
    if y0 + h > 1112:
        top = max(1112, y0 - BLEED)
        out.append(el("rect", x=-BLEED, y=Y(top), width=w + 2 * BLEED, height=y0 + h + BLEED - top, fill=FLOOR))
        boards = []
        rows = [(0, 1150, 36), (1, 1196, 40), (2, 1246, 40)]
        rows += [(k, 1246 + (k - 2) * 48, 40) for k in range(3, 3 + max(0, math.ceil((y0 + h - 1246) / 48)))]
        for k, y, joint in rows:
            if y < y0 - 4 or y - joint > y0 + h + 4:
                continue
            boards.append(f"M{-BLEED} {Y(y)}L{w + BLEED} {Y(y)}")
            first = 90 + (k * 70) % 180
            for j in range(math.floor((x0 - first) / 180) - 1, math.ceil((x0 + w - first) / 180) + 1):
                x = first + j * 180
                boards.append(f"M{X(x)} {Y(y - joint)}L{X(x)} {Y(y)}")
        out.append(path("".join(boards), fill="none", stroke="#120c0f", stroke_width=2.5, opacity=0.8))
    if y0 < 0 and x0 < 360 < x0 + w:  # the lamp's cord, from the ceiling
        out.append(path(f"M{X(359.7)} {-BLEED}L{X(359.7)} {f1(-y0 + BLEED)}", fill="none", stroke=INK, stroke_width=3))
    # The corner's web goes on past the screen's edge, mirrored.
    if x0 + w <= 0 and y0 <= 0 < y0 + h:
        out.append(cobweb(flip_x=True, ox=-x0, oy=-y0))
    if y0 + h <= 0 and x0 <= 0 < x0 + w:
        out.append(cobweb(flip_y=True, ox=-x0, oy=-y0))
    out.append(full("url(#dark)"))
    if fade:  # into the night at the far edge: "top" or "bottom"
        far, near = (0, BAND_FADE) if fade == "top" else (h, h - BAND_FADE)
        defs.append(f'<linearGradient id="night" gradientUnits="userSpaceOnUse" x1="0" y1="{far}" x2="0" '
                    f'y2="{near}"><stop offset="0" stop-color="{NIGHT}" stop-opacity="1"/>'
                    f'<stop offset="1" stop-color="{NIGHT}" stop-opacity="0"/></linearGradient>')
        out.append(full("url(#night)"))
    return document(w, h, "".join(out), defs=defs)


def look_icon():
    w = h = 256
    rng = random.Random(131)
    defs = [linear("room", [("0%", "#3a2836", "1"), ("100%", NIGHT, "1")]),
            radial("spill", 128, 200, 150, [("0", GLOW_HOT, "0.9"), ("0.5", GLOW, "0.45"), ("1", GLOW, "0")]),
            linear("door", [("0%", GLOW_HOT, "1"), ("100%", GLOW, "1")])]
    out = [path(wobbly_rect(4, 4, 248, 248, 48, rng, 1.0), fill="url(#room)", stroke=INK, stroke_width=4)]
    out.append(el("ellipse", cx=128, cy=206, rx=112, ry=34, fill="url(#spill)"))
    # The doorway is all light; the door stands ajar into the room.
    out.append(path("M86 210L86 70Q86 58 98 58L158 58Q170 58 170 70L170 210Z", fill="url(#door)", stroke=INK,
                    stroke_width=5, stroke_linejoin="round"))
    out.append(path("M86 210L86 66L120 78L120 226Z", fill="#7a4a33", stroke=INK, stroke_width=5,
                    stroke_linejoin="round"))
    out.append(el("circle", cx=112, cy=150, r=5, fill=GLOW, stroke=INK, stroke_width=2))
    out.append(path("M170 210L238 236L40 236L86 210Z", fill=GLOW_HOT, opacity=0.35))
    q = Lettering(SERIF_BOLD_ITALIC, 96).paths("?", 146, 170)
    out.append(inked_letters(q, BERRY, stroke=6, shadow=(3, 4)))
    for ex in (44, 60):
        out.append(el("ellipse", cx=ex, cy=92, rx=5, ry=6, fill=GLOW_HOT))
    return document(w, h, "".join(out), defs=defs)


# ---- Catalogue ----------------------------------------------------------------------------

LOOKS = {
    "menu_button": lambda: look_menu_button(False),
    "menu_button_pressed": lambda: look_menu_button(True),
    "choice_button": lambda: look_choice_button(False),
    "choice_button_pressed": lambda: look_choice_button(True),
    "small_button": lambda: look_small_button("normal"),
    "small_button_pressed": lambda: look_small_button("pressed"),
    "small_button_inactive": lambda: look_small_button("inactive"),
    "hidden_text": lambda: look_hidden_text(False),
    "hidden_text_pressed": lambda: look_hidden_text(True),
    "tile_unreached": lambda: tile("unreached"),
    "tile_reached": lambda: tile("reached"),
    "tile_pressed": lambda: tile("pressed"),
    "toggle_ru": lambda: toggle("ru"),
    "toggle_en": lambda: toggle("en"),
    "title_ru": lambda: look_title("ru"),
    "title_en": lambda: look_title("en"),
    "backdrop": look_backdrop,
    "message_card": look_message_card,
    "call": look_call,
    "badge_ru": lambda: look_badge("ru"),
    "badge_en": lambda: look_badge("en"),
    "custom_narrator": look_custom_narrator,
    "custom_end_narrator": look_custom_end_narrator,
    "background": look_background,
    "background_left": lambda: room_region(-720, 0, 720, 1280),
    "background_right": lambda: room_region(720, 0, 720, 1280),
    "background_far": lambda: room_region(-1440, 0, 720, 1280),
    "background_top": lambda: room_region(0, -640, 720, 640, fade="top"),
    "background_bottom": lambda: room_region(0, 1280, 720, 640, fade="bottom"),
    "icon": look_icon,
    **{name: (lambda n=name: look_focus_ring(n)) for name in FOCUS_RINGS},
}


def check(art_dir, catalogue_file):
    """Every look of the game's catalogue has its SVG, drawn at the catalogue's size."""
    import re
    text = open(catalogue_file, encoding="utf-8").read()
    rows = re.findall(r'Look\{"(\w+)",\s*(\d+),\s*(\d+),\s*-?\d+,\s*-?\d+(?:,\s*(\d+),\s*\d+)?\}', text)
    if not rows:
        return [f"{catalogue_file}: no looks found"]
    faults = []
    for name, w, h, frames in rows:
        file = os.path.normpath(os.path.join(art_dir, name + ".svg"))
        want_w, want_h = int(w) * int(frames or 1), int(h)
        try:
            head = open(file, encoding="utf-8").read(400)
        except OSError:
            faults.append(f"{file}: missing")
            continue
        m = re.search(r'width="(\d+)" height="(\d+)" viewBox="0 0 (\d+) (\d+)"', head)
        if not m or (int(m[1]), int(m[2]), int(m[3]), int(m[4])) != (want_w, want_h, want_w, want_h):
            faults.append(f"{file}: expected {want_w} x {want_h} (with viewBox), got {m.group(0) if m else 'no size'}")
    listed = {r[0] for r in rows}
    for name in LOOKS:
        if name not in listed:
            faults.append(f"{name}: drawn here but not in {catalogue_file}")
    return faults


def main():
    global SERIF_BOLD_ITALIC, SERIF_ITALIC, SANS_CAPTION_BOLD
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default=FONT_DIR, help="folder with the PT font files (fonts-paratype)")
    parser.add_argument("--out", default=os.path.join(here, "..", "art"), help="where the SVG files go")
    parser.add_argument("--check", action="store_true",
                        help="only compare the SVG files with the look catalogue (src/screens/looks.cpp)")
    parser.add_argument("names", nargs="*", help="only these looks (default: all)")
    args = parser.parse_args()
    if args.check:
        faults = check(args.out, os.path.join(here, "..", "..", "src", "screens", "looks.cpp"))
        for fault in faults:
            print(f"make_art: {fault}", file=sys.stderr)
        sys.exit(1 if faults else 0)
    try:
        SERIF_BOLD_ITALIC = Font(os.path.join(args.fonts, "PTF76F.ttf"))
        SERIF_ITALIC = Font(os.path.join(args.fonts, "PTF56F.ttf"))
        SANS_CAPTION_BOLD = Font(os.path.join(args.fonts, "PTC75F.ttf"))
    except OSError as e:
        sys.exit(f"make_art: {e.filename}: {e.strerror} (install fonts-paratype, or pass --fonts DIR)")
    os.makedirs(args.out, exist_ok=True)
    for name in args.names or LOOKS:
        if name not in LOOKS:
            sys.exit(f"make_art: no look named {name!r}")
        with open(os.path.join(args.out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(LOOKS[name]())
    print(f"make_art: wrote {len(args.names or LOOKS)} looks to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
