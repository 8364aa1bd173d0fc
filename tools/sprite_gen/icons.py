"""The icon family: each function draws one 256 x 256 icon and returns its markup."""
import math
from lib import *

# palette
GOLD_L, GOLD, GOLD_D, GOLD_RIM = '#FFE27A', '#FFD54A', '#F5A623', '#B8741A'
CASH_L, CASH, CASH_D, CASH_DD = '#9CF2B0', '#5BE37D', '#22A447', '#14803A'
RED, RED_D = '#FF4D4D', '#D62F3F'
GREEN, GREEN_D = '#3DDC6B', '#1FA84A'
ORANGE, ORANGE_D = '#FF9A1F', '#F07800'
BLUE, BLUE_D = '#4FA8FF', '#2F6BFF'
CYAN, CYAN_D, CYAN_L = '#6FE3FF', '#2FA8E8', '#C8F6FF'
PURPLE, PURPLE_D, PURPLE_L = '#7B4DFF', '#4A2C9A', '#A98BFF'
PINK, PINK_D = '#FF5AA5', '#D92F80'
CREAM = '#FFF7E8'
WHITE = '#FFFFFF'

def coin(doc, star=True):
    ic = Icon(doc)
    ic.sil(circle(128, 128, 100))
    ic.paint(circle(128, 128, 100), GOLD_RIM)
    ic.paint(circle(128, 124, 96), GOLD_D)
    ic.paint(circle(128, 122, 78), GOLD)
    ic.stroke(circle(128, 122, 78), GOLD_RIM, 5)
    if star:
        pts = star_points(128, 124, 46, 21)
        ic.paint(path(rounded_poly_path(pts, 5)), GOLD_D)
        ic.paint(path(rounded_poly_path(star_points(128, 120, 44, 20), 5)), GOLD_L)
    ic.hl(86, 78, 26, 12, -40)
    return ic.out()

def coin_pile(doc):
    """Three coins: the gold reward."""
    return '\n'.join([
        '<g transform="%s">%s</g>' % (centred(86, 150, 0.62), coin(doc)),
        '<g transform="%s">%s</g>' % (centred(172, 146, 0.62), coin(doc)),
        '<g transform="%s">%s</g>' % (centred(128, 106, 0.7), coin(doc)),
    ])

def note(doc, emblem='star', tilt=-10, cx=128, cy=128, s=1.0):
    """A banknote; emblem 'star' (no currency) or 'dollar'."""
    ic = Icon(doc)
    body = rect(28, 66, 200, 124, 18)
    ic.sil(body)
    ic.paint(body, CASH_D)
    ic.paint(rect(28, 62, 200, 120, 18), CASH)
    ic.stroke(rect(42, 76, 172, 92, 10), CASH_D, 4, stroke_dasharray='0')
    ic.paint(circle(128, 122, 34), WHITE)
    ic.stroke(circle(128, 122, 34), CASH_D, 4)
    if emblem == 'dollar':
        d, _ = BOLD.text_path('$', 58, 128, 143)
        ic.paint(path(d), CASH_D)
    else:
        ic.paint(path(rounded_poly_path(star_points(128, 124, 24, 11), 3)), CASH_D)
    ic.paint(circle(62, 122, 8), CASH_D)
    ic.paint(circle(194, 122, 8), CASH_D)
    ic.paint(rect(40, 70, 90, 12, 6), WHITE, opacity=0.5)
    return ic.out(centred(cx, cy, s, tilt))

def note_stack(doc, emblem='star'):
    return '\n'.join([
        note(doc, emblem, tilt=8, cx=136, cy=150, s=0.86),
        note(doc, emblem, tilt=-4, cx=124, cy=124, s=0.86),
        note(doc, emblem, tilt=-14, cx=120, cy=100, s=0.86),
    ])

def diamond(doc):
    ic = Icon(doc)
    top_l, top_r = (82, 60), (174, 60)
    L, R, B = (30, 106), (226, 106), (128, 218)
    outline = [top_l, top_r, R, B, L]
    ic.sil(path(rounded_poly_path(outline, 6)))
    ic.paint(path(rounded_poly_path(outline, 6)), CYAN)
    # crown facets
    ic.paint(poly([top_l, (104, 106), L]), CYAN_L)
    ic.paint(poly([top_l, top_r, (152, 106), (104, 106)]), '#A5EEFF')
    ic.paint(poly([top_r, R, (152, 106)]), CYAN)
    # pavilion facets
    ic.paint(poly([L, (104, 106), B]), CYAN)
    ic.paint(poly([(104, 106), (152, 106), B]), '#52CDF5')
    ic.paint(poly([(152, 106), R, B]), CYAN_D)
    ic.stroke(line_path([L, R]), OUT, 4)
    ic.stroke(line_path([top_l, (104, 106), B, (152, 106), top_r]), OUT, 3, opacity=0.35)
    ic.paint(path(rounded_poly_path(star_points(84, 84, 22, 6, 4, 0), 2)), WHITE)
    return ic.out()

def gift_card(doc, body=PURPLE, body_d=PURPLE_D, ribbon=GOLD, tilt=-10, cx=128, cy=128, s=1.0):
    """The prize token: a gift card with a ribbon and a bow."""
    ic = Icon(doc)
    card = rect(26, 62, 204, 136, 20)
    ic.sil(card)
    ic.paint(card, body_d)
    ic.paint(rect(26, 62, 204, 128, 20), body)
    ic.paint(rect(74, 62, 22, 128), ribbon)
    ic.paint(rect(26, 112, 204, 20), ribbon)
    ic.paint(rect(74, 186, 22, 8), GOLD_RIM)
    # bow
    loop_l = path('M85 120 C 50 80, 38 120, 60 132 C 70 138, 80 128, 85 122 Z')
    loop_r = path('M85 120 C 120 80, 132 120, 110 132 C 100 138, 90 128, 85 122 Z')
    for lp in (loop_l, loop_r):
        ic.paint(lp, GOLD_D, stroke=OUT, stroke_width=5, stroke_linejoin='round')
    ic.paint(circle(85, 122, 11), GOLD, stroke=OUT, stroke_width=5)
    ic.paint(rect(140, 150, 66, 12, 6), WHITE, opacity=0.85)
    ic.paint(rect(140, 168, 42, 10, 5), WHITE, opacity=0.55)
    ic.paint(rect(42, 72, 26, 10, 5), WHITE, opacity=0.5)
    ic.paint(rect(106, 72, 100, 10, 5), WHITE, opacity=0.5)
    return ic.out(centred(cx, cy, s, tilt))

def gift_card_dark(doc, **kw):
    return gift_card(doc, body='#3A3F7A', body_d='#262A5C', ribbon=ORANGE, **kw)

def token_777(doc):
    ic = Icon(doc)
    outer = rect(24, 40, 208, 176, 44)
    ic.sil(outer)
    ic.paint(outer, GOLD_RIM)
    ic.paint(rect(24, 40, 208, 168, 44), GOLD_D)
    ic.paint(rect(38, 54, 180, 140, 32), '#E8335A')
    ic.paint(rect(38, 124, 180, 70, 32), '#C81E48')
    ic.paint(rect(38, 54, 180, 100, 32), '#FF4D6D')
    ic.text('777', 100, 128, 162, fill=GOLD, ow=6, spacing=-6)
    ic.hl(74, 70, 26, 9, -20, 0.5)
    return ic.out()

def cherry(doc):
    ic = Icon(doc)
    stem1 = path('M92 150 C 98 110, 120 80, 150 52')
    stem2 = path('M170 160 C 168 120, 160 84, 150 52')
    leaf = path('M150 52 C 170 26, 206 28, 222 44 C 196 64, 170 66, 150 52 Z')
    ic.sil_line(stem1, 10); ic.sil_line(stem2, 10)
    ic.sil(leaf)
    ic.sil(circle(88, 170, 50)); ic.sil(circle(172, 176, 46))
    ic.stroke(stem1, '#2F9E4A', 10); ic.stroke(stem2, '#2F9E4A', 10)
    ic.paint(leaf, GREEN)
    ic.stroke(path('M156 50 C 176 46, 196 44, 214 44'), GREEN_D, 4)
    for cx, cy, r in ((172, 176, 46), (88, 170, 50)):
        ic.paint(circle(cx, cy, r), '#C8173E')
        ic.paint(circle(cx - 4, cy - 5, r - 6), '#FF3B5C')
        ic.hl(cx - r * 0.42, cy - r * 0.42, r * 0.3, r * 0.16, -40, 0.6)
    # second cherry drawn over: outline between them
    ic.stroke(circle(88, 170, 50), OUT, 5)
    ic.paint(circle(88, 170, 47.5), '#C8173E')
    ic.paint(circle(84, 165, 42), '#FF3B5C')
    ic.hl(67, 150, 15, 8, -40, 0.6)
    return ic.out()

def orange(doc):
    ic = Icon(doc)
    leaf = path('M132 52 C 146 22, 190 18, 206 32 C 188 58, 156 64, 132 52 Z')
    ic.sil(leaf)
    ic.sil(circle(128, 140, 92))
    ic.paint(circle(128, 140, 92), ORANGE_D)
    ic.paint(circle(122, 134, 84), ORANGE)
    for x, y in ((92, 160), (150, 176), (170, 130), (120, 196), (70, 130), (180, 170)):
        ic.paint(circle(x, y, 4), '#E06A00', opacity=0.6)
    ic.stroke(path('M128 54 L 124 36'), '#7A4A1A', 8)
    ic.paint(leaf, GREEN)
    ic.stroke(path('M140 50 C 160 42, 180 36, 198 34'), GREEN_D, 4)
    ic.hl(86, 98, 26, 13, -40, 0.6)
    return ic.out()

def watermelon(doc):
    ic = Icon(doc)
    def half(r):
        return path('M%s 96 A %s %s 0 0 0 %s 96 Z' % (fmt(128 - r), fmt(r), fmt(r), fmt(128 + r)))
    t = centred(128, 118, 1.0, -14)
    shapes = Icon(doc)
    shapes.sil(half(104))
    shapes.paint(half(104), '#2F9E4A')
    shapes.paint(half(94), '#D9FFC9')
    shapes.paint(half(84), '#FF5A6E')
    shapes.paint(path('M44 96 A 84 84 0 0 0 212 96 L 200 96 A 74 74 0 0 1 56 96 Z'), '#E83A55', opacity=0.5)
    for x, y, r in ((90, 122, -30), (128, 138, 0), (166, 122, 30), (108, 160, -15), (150, 160, 15), (128, 110, 0)):
        shapes.paint(ellipse(x, y, 5, 9, r), OUT)
    shapes.paint(rect(40, 90, 176, 10, 5), WHITE, opacity=0.45)
    return shapes.out(t)

def fruits(doc):
    return '\n'.join([
        '<g transform="%s">%s</g>' % (centred(160, 96, 0.62), watermelon(doc)),
        '<g transform="%s">%s</g>' % (centred(84, 116, 0.6), orange(doc)),
        '<g transform="%s">%s</g>' % (centred(150, 170, 0.62), cherry(doc)),
    ])

def ticket_path(x0, y0, x1, y1, r=16, n=18):
    cy = (y0 + y1) / 2
    return ('M{a} {y0} H{b} A{r} {r} 0 0 1 {x1} {c} V{d} A{n} {n} 0 0 0 {x1} {e} V{f} A{r} {r} 0 0 1 {b} {y1} '
            'H{a} A{r} {r} 0 0 1 {x0} {f} V{e} A{n} {n} 0 0 0 {x0} {d} V{c} A{r} {r} 0 0 1 {a} {y0} Z').format(
        a=fmt(x0 + r), b=fmt(x1 - r), c=fmt(y0 + r), d=fmt(cy - n), e=fmt(cy + n), f=fmt(y1 - r),
        x0=fmt(x0), x1=fmt(x1), y0=fmt(y0), y1=fmt(y1), r=fmt(r), n=fmt(n))

def ticket(doc, body, body_d, kind):
    ic = Icon(doc)
    t = path(ticket_path(24, 64, 232, 192))
    ic.sil(t)
    ic.paint(t, body_d)
    ic.paint(path(ticket_path(24, 64, 232, 184)), body)
    ic.stroke(path('M88 78 V176'), WHITE, 5, stroke_dasharray='10 10', opacity=0.8)
    if kind == 'scratch':
        ic.paint(rect(104, 90, 106, 76, 14), '#C9CDE0', stroke=OUT, stroke_width=4)
        ic.stroke(path('M116 140 Q 136 104 152 132 T 196 116'), '#9AA0BC', 8)
        ic.paint(path(rounded_poly_path(star_points(56, 124, 20, 9), 3)), GOLD, stroke=OUT, stroke_width=3)
    else:
        cx, cy, r = 156, 128, 38
        ic.paint(circle(cx, cy, r), WHITE, stroke=OUT, stroke_width=4)
        for i in range(6):
            a0 = math.radians(i * 60 - 90); a1 = math.radians(i * 60 - 30)
            col = [RED, GOLD, GREEN, BLUE_D, ORANGE, PINK][i]
            ic.paint(path('M%s %s L%s %s A %s %s 0 0 1 %s %s Z' % (
                cx, cy, fmt(cx + (r - 5) * math.cos(a0)), fmt(cy + (r - 5) * math.sin(a0)), r - 5, r - 5,
                fmt(cx + (r - 5) * math.cos(a1)), fmt(cy + (r - 5) * math.sin(a1)))), col)
        ic.paint(circle(cx, cy, 8), GOLD, stroke=OUT, stroke_width=3)
        ic.paint(path(rounded_poly_path(star_points(56, 124, 20, 9), 3)), GOLD, stroke=OUT, stroke_width=3)
    ic.paint(rect(44, 74, 36, 9, 4.5), WHITE, opacity=0.5)
    ic.paint(rect(100, 74, 110, 9, 4.5), WHITE, opacity=0.35)
    return ic.out(centred(128, 128, 1.0, -12))

def scratch_ticket(doc): return ticket(doc, PINK, PINK_D, 'scratch')
def wheel_ticket(doc): return ticket(doc, BLUE, BLUE_D, 'wheel')

def scratch_card(doc):
    ic = Icon(doc)
    card = rect(40, 28, 176, 200, 26)
    ic.sil(card)
    ic.paint(card, PURPLE_D)
    ic.paint(rect(40, 28, 176, 192, 26), PURPLE)
    ic.paint(rect(60, 48, 136, 110, 16), '#C9CDE0', stroke=OUT, stroke_width=4)
    # scratched stripe revealing gold
    ic.paint(path('M66 118 C 90 92, 120 84, 190 70 L 190 100 C 140 108, 110 118, 78 146 Z'), GOLD)
    ic.paint(path(rounded_poly_path(star_points(132, 104, 20, 9), 3)), GOLD_D)
    for i, x in enumerate((78, 128, 178)):
        ic.paint(circle(x, 190, 14), [GOLD, RED, GREEN][i], stroke=OUT, stroke_width=4)
    ic.paint(rect(62, 38, 80, 8, 4), WHITE, opacity=0.5)
    # the scratching coin
    coin_markup = coin(doc, star=False)
    return ic.out(centred(124, 128, 1.0, -6)) + '\n<g transform="%s">%s</g>' % (centred(190, 168, 0.38), coin_markup)

def slot_machine(doc):
    ic = Icon(doc)
    body = rect(36, 64, 160, 168, 28)
    top = path('M52 72 C 52 30, 180 30, 180 72 Z')
    lever = path('M196 150 H 222 V 92')
    ic.sil_line(lever, 10)
    ic.sil(circle(222, 84, 16))
    ic.sil(top); ic.sil(body)
    ic.stroke(lever, '#B9C3E8', 10)
    ic.paint(circle(222, 84, 16), RED)
    ic.paint(circle(217, 79, 5), WHITE, opacity=0.7)
    ic.paint(body, RED_D)
    ic.paint(rect(36, 64, 160, 160, 28), RED)
    ic.paint(top, GOLD)
    ic.paint(path(rounded_poly_path(star_points(116, 54, 16, 7), 2)), GOLD_D)
    ic.paint(rect(52, 96, 128, 74, 14), WHITE, stroke=OUT, stroke_width=5)
    ic.stroke(path('M95 100 V166 M137 100 V166'), '#D8D2EE', 4)
    for x in (74, 116, 158):
        d, _ = BOLD.text_path('7', 50, x, 150)
        ic.paint(path(d), RED, stroke=OUT, stroke_width=3)
    ic.paint(rect(60, 186, 112, 22, 11), RED_D)
    ic.paint(rect(72, 193, 88, 8, 4), '#8E1424')
    ic.paint(rect(50, 74, 56, 10, 5), WHITE, opacity=0.45)
    return ic.out()

def die(doc, face=5, body=WHITE, shade='#D9D0F5', pip=OUT, cx=128, cy=128, s=1.0, tilt=0):
    ic = Icon(doc)
    ic.sil(rect(40, 40, 176, 176, 40))
    ic.paint(rect(40, 40, 176, 176, 40), shade)
    ic.paint(rect(40, 40, 176, 164, 40), body)
    pos = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
           4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
           6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}[face]
    for px, py in pos:
        ic.paint(circle(128 + px * 46, 122 + py * 46, 17), pip)
    ic.hl(80, 64, 26, 9, -12, 0.7 if body == WHITE else 0.5)
    return ic.out(centred(cx, cy, s, tilt))

def dice(doc):
    return '\n'.join([die(doc, 3, RED, RED_D, WHITE, cx=166, cy=98, s=0.6, tilt=16),
                      die(doc, 5, cx=112, cy=148, s=0.72, tilt=-12)])

def plinko(doc):
    ic = Icon(doc)
    board = path(rounded_poly_path([(128, 22), (232, 210), (24, 210)], 26))
    ic.sil(board)
    ic.paint(board, PURPLE_D)
    ic.paint(path(rounded_poly_path([(128, 30), (224, 204), (32, 204)], 22)), PURPLE)
    for row in range(4):
        for k in range(row + 1):
            x = 128 + (k - row / 2) * 36
            y = 78 + row * 34
            ic.paint(circle(x, y, 8), WHITE)
    bx = [(44, RED), (86, GOLD), (128, GREEN), (170, GOLD), (212, RED)]
    ic.sil(rect(30, 196, 196, 40, 12))
    for i, (x, c) in enumerate(bx):
        ic.paint(rect(x - 18 if i else 34, 200, 36 if 0 < i < 4 else 32, 32, 8), c)
    ic.stroke(path('M68 198 V234 M108 198 V234 M148 198 V234 M188 198 V234'), OUT, 4)
    ic.sil(circle(146, 112, 18))
    ic.paint(circle(146, 112, 18), GOLD)
    ic.paint(circle(140, 106, 6), WHITE, opacity=0.8)
    return ic.out()

def traffic_light(doc, green_on=True):
    ic = Icon(doc)
    house = rect(70, 20, 116, 216, 40)
    ic.sil(house)
    ic.paint(house, '#2E2466')
    ic.paint(rect(70, 20, 116, 208, 40), '#463A8C')
    # red lamp: square-ish; green lamp: round (shape differs, not only colour)
    red_on = not green_on
    ic.paint(rect(94, 42, 68, 68, 14), RED if red_on else '#8A2B45', stroke=OUT, stroke_width=5)
    ic.paint(rect(102, 50, 26, 10, 5), WHITE, opacity=0.6 if red_on else 0.25)
    if green_on:
        ic.paint(circle(128, 172, 48), GREEN, opacity=0.35)
    ic.paint(circle(128, 172, 36), GREEN if green_on else '#2A6B4A', stroke=OUT, stroke_width=5)
    ic.hl(114, 158, 12, 6, -35, 0.7 if green_on else 0.25)
    ic.paint(rect(80, 30, 40, 8, 4), WHITE, opacity=0.3)
    return ic.out()

def gear(doc, fill=WHITE, cx=128, cy=128, s=1.0):
    ic = Icon(doc)
    teeth = 8; ro, ri = 92, 72
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) + 360 / (teeth * 8))
        r = ro if (i % 4) in (0, 1) else ri
        pts.append((128 + r * math.cos(a), 128 + r * math.sin(a)))
    g = path(rounded_poly_path(pts, 6) + ' M128 96 A 32 32 0 1 0 128.01 96 Z')
    ic.sil(path(rounded_poly_path(pts, 6)))
    ic.paint(path(rounded_poly_path(pts, 6)), '#B9B0E0')
    ic.paint(circle(128, 124, 66), fill)
    ic.paint(circle(128, 128, 30), OUT)
    ic.paint(circle(128, 128, 24), PURPLE)
    ic.hl(98, 86, 18, 8, -40, 0.7)
    return ic.out(centred(cx, cy, s))

def round_button(doc, top, bottom, edge):
    ic = Icon(doc)
    ic.sil(circle(128, 128, 108))
    ic.paint(circle(128, 128, 108), edge)
    ic.paint(circle(128, 122, 102), doc.lin([(0, top), (100, bottom)]))
    ic.paint(ellipse(128, 62, 62, 24), WHITE, opacity=0.25)
    return ic.out()

def wheel(doc):
    ic = Icon(doc)
    cx, cy, r = 128, 120, 96
    stand = path('M96 214 L 112 150 H 144 L 160 214 Z')
    ic.sil(stand); ic.sil(rect(70, 206, 116, 28, 14))
    ic.sil(circle(cx, cy, r))
    ic.sil(path('M110 14 H146 L128 44 Z'))
    ic.paint(stand, PURPLE)
    ic.paint(rect(70, 206, 116, 28, 14), PURPLE_D)
    ic.paint(circle(cx, cy, r), GOLD_D)
    ic.paint(circle(cx, cy - 3, r - 4), GOLD)
    cols = [RED, WHITE, BLUE, WHITE, GREEN, WHITE, PINK, WHITE]
    cols = [RED, GOLD_L, BLUE, CREAM, GREEN, GOLD_L, PINK, CREAM]
    rr = r - 16
    for i in range(8):
        a0 = math.radians(i * 45 - 112.5); a1 = math.radians(i * 45 - 67.5)
        ic.paint(path('M%s %s L%s %s A %s %s 0 0 1 %s %s Z' % (cx, cy, fmt(cx + rr * math.cos(a0)), fmt(cy + rr * math.sin(a0)), rr, rr,
                                                                fmt(cx + rr * math.cos(a1)), fmt(cy + rr * math.sin(a1)))), cols[i])
    ic.stroke(circle(cx, cy, rr), OUT, 5)
    for i in range(8):
        a = math.radians(i * 45 - 90)
        ic.paint(circle(cx + (r - 8) * math.cos(a), cy + (r - 8) * math.sin(a), 5), WHITE)
    ic.paint(circle(cx, cy, 18), GOLD, stroke=OUT, stroke_width=5)
    ic.paint(path('M110 14 H146 L128 44 Z'), RED)
    ic.hl(84, 62, 20, 8, -40, 0.5)
    return ic.out()

def calendar(doc):
    ic = Icon(doc)
    page = rect(30, 44, 196, 184, 28)
    ic.sil(page)
    ic.paint(page, '#E3DAF7')
    ic.paint(rect(30, 44, 196, 176, 28), WHITE)
    ic.paint(path('M30 100 V72 A28 28 0 0 1 58 44 H198 A28 28 0 0 1 226 72 V100 Z'), RED)
    ic.paint(rect(30, 92, 196, 8), RED_D)
    for x in (82, 174):
        ic.paint(rect(x - 9, 26, 18, 42, 9), '#B9B0E0', stroke=OUT, stroke_width=5)
    for j in range(3):
        for i in range(4):
            x, y = 54 + i * 40, 114 + j * 34
            ic.paint(rect(x, y, 28, 24, 6), '#E3DAF7')
    # the check mark of today
    ic.sil_line(path('M104 170 L 132 196 L 190 128'), 20)
    ic.stroke(path('M104 170 L 132 196 L 190 128'), GREEN, 20)
    ic.paint(rect(42, 54, 70, 10, 5), WHITE, opacity=0.5)
    return ic.out()

def shop_bag(doc):
    ic = Icon(doc)
    handle = path('M86 96 V 72 C 86 30, 170 30, 170 72 V 96')
    bag = path(rounded_poly_path([(44, 84), (212, 84), (226, 228), (30, 228)], 22))
    ic.sil_line(handle, 12)
    ic.sil(bag)
    ic.stroke(handle, '#B9B0E0', 12)
    ic.paint(bag, '#D92F60')
    ic.paint(path(rounded_poly_path([(44, 84), (212, 84), (224, 218), (32, 218)], 20)), '#FF5A7A')
    ic.paint(circle(86, 104, 7), OUT); ic.paint(circle(170, 104, 7), OUT)
    ic.paint(path(rounded_poly_path(star_points(128, 160, 40, 18), 5)), GOLD, stroke=OUT, stroke_width=5)
    ic.paint(rect(56, 96, 12, 56, 6), WHITE, opacity=0.45)
    return ic.out()

def gift_box(doc):
    ic = Icon(doc)
    lid = rect(28, 86, 200, 50, 14)
    box = rect(44, 130, 168, 100, 16)
    bow_l = path('M128 86 C 96 30, 50 40, 64 72 C 72 88, 110 90, 128 86 Z')
    bow_r = path('M128 86 C 160 30, 206 40, 192 72 C 184 88, 146 90, 128 86 Z')
    for s_ in (bow_l, bow_r, box, lid): ic.sil(s_)
    ic.paint(bow_l, GOLD); ic.paint(bow_r, GOLD)
    ic.stroke(path('M128 84 C 110 60, 84 52, 78 66'), GOLD_D, 5)
    ic.stroke(path('M128 84 C 146 60, 172 52, 178 66'), GOLD_D, 5)
    ic.paint(box, '#C81E48')
    ic.paint(rect(44, 130, 168, 92, 16), '#FF4D6D')
    ic.paint(lid, '#E8335A')
    ic.paint(rect(28, 86, 200, 42, 14), '#FF6B85')
    ic.paint(rect(110, 86, 36, 144), GOLD)
    ic.paint(rect(110, 86, 36, 6), GOLD_L)
    ic.stroke(path('M44 136 H212'), OUT, 5)
    ic.paint(circle(128, 86, 14), GOLD_D, stroke=OUT, stroke_width=5)
    ic.paint(rect(40, 94, 56, 10, 5), WHITE, opacity=0.5)
    return ic.out()

def wallet(doc):
    ic = Icon(doc)
    body = rect(24, 78, 208, 150, 30)
    ic.sil(body)
    n = note(doc, 'dollar', tilt=-8, cx=122, cy=80, s=0.7)
    ic2 = Icon(doc)
    ic2.paint(body, BLUE_D)
    ic2.paint(rect(24, 78, 208, 142, 30), BLUE)
    flap = path('M150 122 H 232 V 184 H 150 A 31 31 0 0 1 150 122 Z')
    ic2.paint(flap, '#2F6BFF', stroke=OUT, stroke_width=5)
    ic2.paint(circle(156, 153, 12), GOLD, stroke=OUT, stroke_width=4)
    ic2.paint(rect(40, 90, 90, 10, 5), WHITE, opacity=0.45)
    return n + '\n' + '\n'.join(ic.o) + '\n' + ic2.out()

def exchange(doc):
    """Cash-out: a gift card, a coin and a curved arrow between them."""
    ic = Icon(doc)
    arrow = path('M70 72 C 110 28, 170 30, 196 72')
    ic.sil_line(arrow, 16)
    head = poly([(214, 58), (204, 104), (168, 78)])
    ic.sil(head)
    ic.stroke(arrow, GREEN, 16)
    ic.paint(head, GREEN)
    return '\n'.join([
        gift_card(doc, tilt=-8, cx=154, cy=156, s=0.66),
        '<g transform="%s">%s</g>' % (centred(72, 140, 0.5), coin(doc)),
        ic.out(),
    ])

def hand(doc):
    """The guide's pointing hand: index finger up, drawn tilted towards the top-left."""
    ic = Icon(doc)
    parts = [
        rect(86, 20, 40, 130, 20),                                              # index finger
        rect(120, 96, 38, 70, 19), rect(150, 104, 36, 66, 18), rect(178, 116, 32, 58, 16),  # folded fingers
        path('M92 118 C 70 116, 44 132, 42 156 C 40 180, 70 184, 92 166 Z'),   # thumb
        path('M84 126 H 210 V 176 C 210 214, 184 236, 146 236 H 128 C 100 236, 84 216, 84 190 Z'),  # palm
    ]
    for p_ in parts: ic.sil(p_)
    for p_ in parts: ic.paint(p_, WHITE)
    ic.paint(path('M84 196 C 88 220, 104 236, 128 236 H 146 C 184 236, 210 214, 210 180 V 186 C 208 212, 184 226, 148 226 H 130 C 106 226, 90 214, 84 196 Z'), '#D9D0F5')
    ic.stroke(path('M126 138 V 156 M156 144 V 160 M184 150 V 164'), '#CFC7EA', 5)
    ic.paint(rect(94, 30, 10, 48, 5), '#E8E2FA')
    return ic.out(place(128, 128, 0.96, -20) + ' translate(-128 -128)')
