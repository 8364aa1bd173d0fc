"""SVG building blocks for the game's sprites (nanosvg-safe: percent gradients, no text, no clip)."""
import math
from glyphs import BOLD

OUT = '#2B1B5E'   # outline: dark purple
W = 6             # outline width at 256

def fmt(v):
    if isinstance(v, float):
        s = ('%.2f' % v).rstrip('0').rstrip('.')
        return s if s not in ('', '-0') else '0'
    return str(v)

def attrs(d):
    return ' '.join('%s="%s"' % (k.replace('_', '-'), fmt(v)) for k, v in d.items() if v is not None)

# --- shapes: (tag, attrs) ---------------------------------------------------------------
def circle(cx, cy, r): return ('circle', dict(cx=cx, cy=cy, r=r))
def ellipse(cx, cy, rx, ry, rot=0):
    a = dict(cx=cx, cy=cy, rx=rx, ry=ry)
    if rot: a['transform'] = 'rotate(%s %s %s)' % (fmt(rot), fmt(cx), fmt(cy))
    return ('ellipse', a)
def rect(x, y, w, h, r=0, rot=0, rcx=None, rcy=None):
    a = dict(x=x, y=y, width=w, height=h)
    if r: a['rx'] = r; a['ry'] = r
    if rot:
        a['transform'] = 'rotate(%s %s %s)' % (fmt(rot), fmt(x + w / 2 if rcx is None else rcx), fmt(y + h / 2 if rcy is None else rcy))
    return ('rect', a)
def path(d, transform=None):
    a = dict(d=d)
    if transform: a['transform'] = transform
    return ('path', a)
def poly(points, transform=None):
    a = dict(points=' '.join('%s,%s' % (fmt(float(x)), fmt(float(y))) for x, y in points))
    if transform: a['transform'] = transform
    return ('polygon', a)
def line_path(points):
    return path('M' + ' L'.join('%s %s' % (fmt(float(x)), fmt(float(y))) for x, y in points))

def render(shape, **style):
    tag, a = shape
    a = dict(a)
    extra_t = style.pop('transform', None)
    if extra_t:
        a['transform'] = extra_t + (' ' + a['transform'] if 'transform' in a else '')
    a.update(style)
    return '<%s %s/>' % (tag, attrs(a))

def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts

def rounded_poly_path(pts, r):
    """Closed polygon with rounded corners (quadratic at each vertex)."""
    n = len(pts); out = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        def toward(a, b, d):
            dx, dy = b[0] - a[0], b[1] - a[1]; L = math.hypot(dx, dy) or 1
            d = min(d, L / 2)
            return (a[0] + dx / L * d, a[1] + dy / L * d)
        a = toward(p1, p0, r); b = toward(p1, p2, r)
        out.append(('L' if out else 'M') + '%s %s Q%s %s %s %s' % (fmt(a[0]), fmt(a[1]), fmt(p1[0]), fmt(p1[1]), fmt(b[0]), fmt(b[1])))
    return ' '.join(out) + ' Z'

def pill_path(x, y, w, h):
    r = h / 2
    return rect(x, y, w, h, r)

# --- document -----------------------------------------------------------------------------
class Doc:
    def __init__(self, w, h, vb=None, title=None):
        self.w, self.h = w, h
        self.vb = vb or (0, 0, w, h)
        self.defs = []; self.body = []; self.n = 0; self.title = title
    def uid(self, p='g'):
        self.n += 1; return '%s%d' % (p, self.n)
    def lin(self, stops, x1='0%', y1='0%', x2='0%', y2='100%'):
        i = self.uid('lg')
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, '' if a is None else ' stop-opacity="%s"' % fmt(a))
                    for o, c, a in norm_stops(stops))
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (i, x1, y1, x2, y2, s))
        return 'url(#%s)' % i
    def rad(self, stops, cx='50%', cy='50%', r='50%'):
        i = self.uid('rg')
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, '' if a is None else ' stop-opacity="%s"' % fmt(a))
                    for o, c, a in norm_stops(stops))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (i, cx, cy, r, s))
        return 'url(#%s)' % i
    def add(self, s):
        if isinstance(s, (list, tuple)): self.body.extend(s)
        else: self.body.append(s)
    def draw(self, shape, **style): self.body.append(render(shape, **style))
    def svg(self):
        vb = ' '.join(fmt(v) for v in self.vb)
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">' % (fmt(self.w), fmt(self.h), vb)
        parts = [head]
        if self.title: parts.append('<!-- %s -->' % self.title)
        if self.defs: parts.append('<defs>\n  ' + '\n  '.join(self.defs) + '\n</defs>')
        parts.extend(self.body)
        parts.append('</svg>')
        return '\n'.join(parts) + '\n'

def norm_stops(stops):
    out = []
    for s in stops:
        if len(s) == 2: o, c = s; a = None
        else: o, c, a = s
        out.append(('%s%%' % fmt(o) if not isinstance(o, str) else o, c, a))
    return out

# --- icons: an outline pass (silhouette grown by W) under the fills -------------------------
class Icon:
    def __init__(self, doc):
        self.doc = doc; self.o = []; self.f = []
    def sil(self, shape, w=W):
        """Adds the shape's silhouette to the outline pass."""
        self.o.append(render(shape, fill=OUT, stroke=OUT, stroke_width=2 * w, stroke_linejoin='round'))
    def sil_line(self, shape, width, w=W):
        self.o.append(render(shape, fill='none', stroke=OUT, stroke_width=width + 2 * w, stroke_linecap='round', stroke_linejoin='round'))
    def paint(self, shape, fill, **kw):
        self.f.append(render(shape, fill=fill, **kw))
    def stroke(self, shape, color, width, **kw):
        self.f.append(render(shape, fill='none', stroke=color, stroke_width=width, stroke_linecap='round', stroke_linejoin='round', **kw))
    def shape(self, shape, fill, w=W):
        """Silhouette and fill in one go."""
        self.sil(shape, w); self.paint(shape, fill)
    def hl(self, cx, cy, rx, ry, rot=-30, op=0.55):
        """The one highlight: a soft white oval near the top-left."""
        self.paint(ellipse(cx, cy, rx, ry, rot), '#FFFFFF', opacity=op)
    def text(self, s, size, x, y, fill='#FFFFFF', ow=5, oc=OUT, spacing=0, sil=False):
        d, wdt = BOLD.text_path(s, size, x, y, spacing=spacing)
        if sil:
            self.sil(path(d))
        if ow:
            self.f.append(render(path(d), fill=oc, stroke=oc, stroke_width=2 * ow, stroke_linejoin='round'))
        self.f.append(render(path(d), fill=fill))
        return wdt
    def out(self, transform=None):
        inner = '\n'.join(self.o + self.f)
        if transform:
            return '<g transform="%s">\n%s\n</g>' % (transform, inner)
        return inner

def place(tx, ty, s=1.0, rot=0):
    t = 'translate(%s %s)' % (fmt(float(tx)), fmt(float(ty)))
    if rot: t += ' rotate(%s)' % fmt(float(rot))
    if s != 1: t += ' scale(%s)' % fmt(float(s))
    return t

def centred(cx, cy, s, rot=0):
    """Transform that draws a 256 icon scaled by s with its centre at (cx, cy)."""
    return place(cx, cy, s, rot) + ' translate(-128 -128)'

def text_shape(s, size, x, y, spacing=0):
    d, w = BOLD.text_path(s, size, x, y, spacing=spacing)
    return path(d), w
