"""Glyph outlines from a TrueType font, as SVG path data, with the standard library only.

Reads the tables a plain TrueType font needs for drawing (head, hhea, hmtx, maxp, cmap
format 4, loca, glyf with simple and compound glyphs) and turns each glyph's quadratic
contours into SVG path commands, so lettering can be drawn as shapes where SVG text
cannot be used. Kerning is left to the caller.
"""

import struct


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        num_tables = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(num_tables):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        if "glyf" not in self.tables:
            raise ValueError(f"{path}: no glyf table (not a TrueType-outline font)")
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", self.data, head + 18)[0]
        self.loca_long = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        self.num_glyphs = struct.unpack_from(">H", self.data, self.tables["maxp"][0] + 4)[0]
        hhea = self.tables["hhea"][0]
        self.ascender, self.descender = struct.unpack_from(">hh", self.data, hhea + 4)
        self.num_hmetrics = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            sub = base + offset
            if struct.unpack_from(">H", self.data, sub)[0] == 4 and (platform, encoding) in ((3, 1), (0, 3), (0, 4)):
                return self._read_format4(sub)
        raise ValueError("no Unicode BMP cmap (format 4)")

    def _read_format4(self, sub):
        seg_x2 = struct.unpack_from(">H", self.data, sub + 6)[0]
        n = seg_x2 // 2
        ends = struct.unpack_from(f">{n}H", self.data, sub + 14)
        starts = struct.unpack_from(f">{n}H", self.data, sub + 16 + seg_x2)
        deltas = struct.unpack_from(f">{n}h", self.data, sub + 16 + 2 * seg_x2)
        ranges_at = sub + 16 + 3 * seg_x2
        ranges = struct.unpack_from(f">{n}H", self.data, ranges_at)
        table = {}
        for i in range(n):
            for code in range(starts[i], ends[i] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[i] == 0:
                    glyph = (code + deltas[i]) & 0xFFFF
                else:
                    at = ranges_at + 2 * i + ranges[i] + 2 * (code - starts[i])
                    glyph = struct.unpack_from(">H", self.data, at)[0]
                    if glyph:
                        glyph = (glyph + deltas[i]) & 0xFFFF
                if glyph:
                    table[code] = glyph
        return table

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        index = min(glyph, self.num_hmetrics - 1)
        return struct.unpack_from(">H", self.data, hmtx + 4 * index)[0]

    def _glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.loca_long:
            start, end = struct.unpack_from(">II", self.data, loca + 4 * glyph)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", self.data, loca + 2 * glyph))
        return self.tables["glyf"][0] + start, end - start

    def contours(self, glyph, depth=0):
        """The glyph's contours: lists of (x, y, on_curve) in font units, y up."""
        at, length = self._glyph_range(glyph)
        if length == 0:
            return []
        n = struct.unpack_from(">h", self.data, at)[0]
        if n >= 0:
            return self._simple(at, n)
        if depth > 8:
            raise ValueError("compound glyphs nested too deep")
        return self._compound(at, depth)

    def _simple(self, at, n):
        ends = struct.unpack_from(f">{n}H", self.data, at + 10)
        count = ends[-1] + 1 if n else 0
        p = at + 10 + 2 * n
        instructions = struct.unpack_from(">H", self.data, p)[0]
        p += 2 + instructions
        flags = []
        while len(flags) < count:
            flag = self.data[p]
            p += 1
            flags.append(flag)
            if flag & 8:
                repeat = self.data[p]
                p += 1
                flags.extend([flag] * repeat)
        xs, ys = [], []
        for coords, short_bit, same_bit in ((xs, 2, 16), (ys, 4, 32)):
            value = 0
            for flag in flags:
                if flag & short_bit:
                    delta = self.data[p]
                    p += 1
                    value += delta if flag & same_bit else -delta
                elif not flag & same_bit:
                    value += struct.unpack_from(">h", self.data, p)[0]
                    p += 2
                coords.append(value)
        result, start = [], 0
        for end in ends:
            result.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(start, end + 1)])
            start = end + 1
        return result

    def _compound(self, at, depth):
        p = at + 10
        result = []
        while True:
            flags, glyph = struct.unpack_from(">HH", self.data, p)
            p += 4
            if flags & 1:
                dx, dy = struct.unpack_from(">hh", self.data, p)
                p += 4
            else:
                dx, dy = struct.unpack_from(">bb", self.data, p)
                p += 2
            if not flags & 2:
                raise ValueError("compound glyph placed by points is not supported")
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = struct.unpack_from(">h", self.data, p)[0] / 16384
                p += 2
            elif flags & 0x40:
                a, d = (v / 16384 for v in struct.unpack_from(">hh", self.data, p))
                p += 4
            elif flags & 0x80:
                a, b, c, d = (v / 16384 for v in struct.unpack_from(">hhhh", self.data, p))
                p += 8
            for contour in self.contours(glyph, depth + 1):
                result.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return result

    def glyph(self, char):
        code = ord(char)
        if code not in self.cmap:
            raise ValueError(f"font has no glyph for {char!r}")
        return self.cmap[code]


def contour_path(contour, transform):
    """SVG path data for one closed quadratic contour; transform maps (x, y) to the page."""
    n = len(contour)
    if n == 0:
        return ""
    # Start on an on-curve point; two off-curve points in a row imply one between them.
    start = next((i for i, (_, _, on) in enumerate(contour) if on), None)
    if start is None:
        x0 = (contour[0][0] + contour[1][0]) / 2
        y0 = (contour[0][1] + contour[1][1]) / 2
        points = [(x0, y0, True)] + contour[1:] + contour[:1]
    else:
        points = contour[start:] + contour[:start]

    def fmt(x, y):
        px, py = transform(x, y)
        return f"{px:.1f} {py:.1f}"

    out = ["M" + fmt(points[0][0], points[0][1])]
    control = None
    for x, y, on in points[1:] + points[:1]:
        if on:
            out.append(("Q" + fmt(*control) + " " if control else "L") + fmt(x, y))
            control = None
        else:
            if control:
                mx, my = (control[0] + x) / 2, (control[1] + y) / 2
                out.append("Q" + fmt(*control) + " " + fmt(mx, my))
            control = (x, y)
    out.append("Z")
    return "".join(out)
