"""Minimal TrueType reader: turns strings into SVG path data (quadratic outlines)."""
import struct

class Font:
    def __init__(self, path):
        d = self.d = open(path, 'rb').read()
        n = struct.unpack('>H', d[4:6])[0]
        self.t = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack('>4sIII', d[12 + 16 * i:28 + 16 * i])
            self.t[tag.decode()] = (off, ln)
        ho = self.t['head'][0]
        self.upm = struct.unpack('>H', d[ho + 18:ho + 20])[0]
        self.loca_long = struct.unpack('>h', d[ho + 50:ho + 52])[0] == 1
        mo = self.t['maxp'][0]
        self.nglyphs = struct.unpack('>H', d[mo + 4:mo + 6])[0]
        hh = self.t['hhea'][0]
        self.nhm = struct.unpack('>H', d[hh + 34:hh + 36])[0]
        self.ascent, self.descent = struct.unpack('>hh', d[hh + 4:hh + 8])
        self._cmap()

    def _cmap(self):
        d = self.d; co = self.t['cmap'][0]
        n = struct.unpack('>H', d[co + 2:co + 4])[0]
        self.cmap = {}
        for i in range(n):
            pid, eid, off = struct.unpack('>HHI', d[co + 4 + 8 * i:co + 12 + 8 * i])
            so = co + off
            fmt = struct.unpack('>H', d[so:so + 2])[0]
            if fmt == 4 and pid == 3:
                segx2 = struct.unpack('>H', d[so + 6:so + 8])[0]; seg = segx2 // 2
                ends = struct.unpack('>%dH' % seg, d[so + 14:so + 14 + segx2])
                starts = struct.unpack('>%dH' % seg, d[so + 16 + segx2:so + 16 + 2 * segx2])
                deltas = struct.unpack('>%dh' % seg, d[so + 16 + 2 * segx2:so + 16 + 3 * segx2])
                ro = so + 16 + 3 * segx2
                ranges = struct.unpack('>%dH' % seg, d[ro:ro + segx2])
                for s in range(seg):
                    for c in range(starts[s], ends[s] + 1):
                        if c == 0xFFFF: continue
                        if ranges[s] == 0:
                            g = (c + deltas[s]) & 0xFFFF
                        else:
                            a = ro + 2 * s + ranges[s] + 2 * (c - starts[s])
                            g = struct.unpack('>H', d[a:a + 2])[0]
                            if g: g = (g + deltas[s]) & 0xFFFF
                        self.cmap[c] = g
                return

    def advance(self, g):
        o = self.t['hmtx'][0]
        i = min(g, self.nhm - 1)
        return struct.unpack('>H', self.d[o + 4 * i:o + 4 * i + 2])[0]

    def _goff(self, g):
        lo = self.t['loca'][0]
        if self.loca_long:
            a, b = struct.unpack('>II', self.d[lo + 4 * g:lo + 4 * g + 8])
        else:
            a, b = struct.unpack('>HH', self.d[lo + 2 * g:lo + 2 * g + 4]); a *= 2; b *= 2
        return self.t['glyf'][0] + a, b - a

    def contours(self, g):
        """List of contours, each a list of (x, y, on_curve)."""
        d = self.d
        off, ln = self._goff(g)
        if ln == 0: return []
        nc = struct.unpack('>h', d[off:off + 2])[0]
        p = off + 10
        if nc >= 0:
            ends = struct.unpack('>%dH' % nc, d[p:p + 2 * nc]); p += 2 * nc
            il = struct.unpack('>H', d[p:p + 2])[0]; p += 2 + il
            npts = ends[-1] + 1 if nc else 0
            flags = []
            while len(flags) < npts:
                f = d[p]; p += 1; flags.append(f)
                if f & 8:
                    r = d[p]; p += 1; flags.extend([f] * r)
            def coords(short, same):
                nonlocal p
                v = 0; out = []
                for f in flags:
                    if f & short:
                        dv = d[p]; p += 1
                        v += dv if f & same else -dv
                    elif not f & same:
                        v += struct.unpack('>h', d[p:p + 2])[0]; p += 2
                    out.append(v)
                return out
            xs = coords(2, 16); ys = coords(4, 32)
            res = []; s = 0
            for e in ends:
                res.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(s, e + 1)]); s = e + 1
            return res
        res = []
        while True:
            fl, gi = struct.unpack('>HH', d[p:p + 4]); p += 4
            if fl & 1:
                a1, a2 = struct.unpack('>hh', d[p:p + 4]); p += 4
            else:
                a1, a2 = struct.unpack('>bb', d[p:p + 2]); p += 2
            a = b = c = dd = 1.0; b = c = 0.0
            if fl & 8:
                a = dd = struct.unpack('>h', d[p:p + 2])[0] / 16384; p += 2
            elif fl & 0x40:
                a, dd = [v / 16384 for v in struct.unpack('>hh', d[p:p + 4])]; p += 4
            elif fl & 0x80:
                a, b, c, dd = [v / 16384 for v in struct.unpack('>hhhh', d[p:p + 8])]; p += 8
            for ct in self.contours(gi):
                res.append([(a * x + c * y + a1, b * x + dd * y + a2, on) for x, y, on in ct])
            if not fl & 0x20: break
        return res

    def text_path(self, text, size, x=0, y=0, anchor='middle', spacing=0):
        """Path data for text with its baseline at y; returns (d, width)."""
        s = size / self.upm
        glyphs = [self.cmap.get(ord(ch), 0) for ch in text]
        width = sum(self.advance(g) for g in glyphs) * s + spacing * (len(text) - 1)
        pen = x - (width / 2 if anchor == 'middle' else width if anchor == 'end' else 0)
        parts = []
        f = lambda v: ('%.2f' % v).rstrip('0').rstrip('.')
        for g in glyphs:
            for ct in self.contours(g):
                pts = [(pen + px * s, y - py * s, on) for px, py, on in ct]
                if not pts: continue
                # start at an on-curve point (or an implied midpoint)
                start = next((i for i, q in enumerate(pts) if q[2]), None)
                if start is None:
                    a, b = pts[0], pts[1]
                    pts.insert(0, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True)); start = 0
                pts = pts[start:] + pts[:start]
                seg = ['M%s %s' % (f(pts[0][0]), f(pts[0][1]))]
                n = len(pts); i = 1; ctrl = None
                for k in range(1, n + 1):
                    q = pts[k % n]
                    if q[2]:
                        if ctrl: seg.append('Q%s %s %s %s' % (f(ctrl[0]), f(ctrl[1]), f(q[0]), f(q[1]))); ctrl = None
                        else: seg.append('L%s %s' % (f(q[0]), f(q[1])))
                    else:
                        if ctrl:
                            mx, my = (ctrl[0] + q[0]) / 2, (ctrl[1] + q[1]) / 2
                            seg.append('Q%s %s %s %s' % (f(ctrl[0]), f(ctrl[1]), f(mx), f(my)))
                        ctrl = q
                seg.append('Z')
                parts.append(''.join(seg))
            pen += self.advance(g) * s + spacing
        return ''.join(parts), width

BOLD = Font('/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf')
