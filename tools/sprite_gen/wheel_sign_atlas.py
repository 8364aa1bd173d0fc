"""Writes the lucky wheel's and the daily sign-in's atlases (segment icons, the wheel face with its
rim, lights, pointer and hub; the calendar cells and their reward icons).
Run: python3 wheel_sign_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import math, os, sys
from lib import *
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
WHEEL = 'MG_SpriteAltas/MG_PopPanel_Wheel'
SIGN = 'MG_SpriteAltas/MG_PopPanel_Sign'

# The face is drawn for 12 segments. Segment i sits at 180 + 30 i degrees counter-clockwise from
# the right (the layout puts its icons there), so at rest segment 9 is under the pointer. Colours
# cycle through six hues chosen so that neighbours differ in lightness as well as hue.
SEGMENTS = 12
FACE_COLOURS = ['#FF4D6D', '#FFD54A', '#4FA8FF', '#FF9A1F', '#8F66FF', '#3DDC6B']
FACE_DARK = ['#D92F55', '#F5B323', '#2F7FE8', '#E87A00', '#6A44D6', '#1FA84A']


def save(atlas, name, doc):
    folder = os.path.join(ROOT, atlas)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


def icon_doc(fn, title, s=1.0):
    d = Doc(256, 256, title=title)
    if s == 1.0:
        d.add(fn(d))
    else:
        d.add('<g transform="%s">%s</g>' % (centred(128, 128, s), fn(d)))
    return d


def wedge(cx, cy, r, a0, a1):
    """A pie slice in SVG coordinates (y down), angles in degrees counter-clockwise on screen."""
    p0 = (cx + r * math.cos(math.radians(-a0)), cy + r * math.sin(math.radians(-a0)))
    p1 = (cx + r * math.cos(math.radians(-a1)), cy + r * math.sin(math.radians(-a1)))
    return path('M%s %s L%s %s A %s %s 0 0 0 %s %s Z' % (fmt(cx), fmt(cy), fmt(p0[0]), fmt(p0[1]), fmt(r), fmt(r),
                                                         fmt(p1[0]), fmt(p1[1])))


def face():
    """The turning disc, 1000 x 1000: twelve coloured segments with gold dividers."""
    d = Doc(1000, 1000, title='Lucky wheel face: 12 segments, segment i centred at 180 + 30 i degrees.')
    c, r = 500, 470
    d.draw(circle(c, c, r + 8), fill=OUT)
    for i in range(SEGMENTS):
        mid = 180 + 30 * i
        k = i % len(FACE_COLOURS)
        d.draw(wedge(c, c, r, mid - 15, mid + 15), fill=FACE_DARK[k])
        d.draw(wedge(c, c, r - 18, mid - 15, mid + 15), fill=FACE_COLOURS[k])
        # a lighter band near the rim so each segment reads as a card for its icon
        d.draw(wedge(c, c, r * 0.56, mid - 15, mid + 15), fill=FACE_DARK[k], opacity=0.35)
    for i in range(SEGMENTS):
        a = math.radians(-(180 + 30 * i + 15))
        d.draw(line_path([(c, c), (c + r * math.cos(a), c + r * math.sin(a))]), stroke=OUT, stroke_width=14)
        d.draw(line_path([(c, c), (c + (r - 4) * math.cos(a), c + (r - 4) * math.sin(a))]), stroke='#FFE27A',
               stroke_width=7, stroke_linecap='round')
    d.draw(circle(c, c, r * 0.3), fill='#FFFFFF', opacity=0.12)
    return d


def rim():
    """The fixed rim around the face, 1000 x 1000: a gold ring with 24 unlit bulbs."""
    d = Doc(1000, 1000, title='Lucky wheel rim: gold ring with 24 bulb sockets (the lights sprite lights half).')
    c = 500
    d.draw(circle(c, c, 492), fill='none', stroke=OUT, stroke_width=16)
    d.draw(circle(c, c, 470), fill='none', stroke=d.lin([(0, '#FFE27A'), (55, '#F5A623'), (100, '#B8741A')]),
           stroke_width=52)
    d.draw(circle(c, c, 446), fill='none', stroke=OUT, stroke_width=8)
    d.draw(circle(c, c, 492), fill='none', stroke='#FFE27A', stroke_width=4, opacity=0.7)
    for i in range(24):
        a = math.radians(i * 15)
        x, y = c + 470 * math.cos(a), c + 470 * math.sin(a)
        d.draw(circle(x, y, 15), fill=OUT)
        d.draw(circle(x, y, 11), fill='#B8741A')
        d.draw(circle(x - 3, y - 3, 4), fill='#FFFFFF', opacity=0.35)
    return d


def rim_lights():
    """Twelve lit bulbs on every second socket; turning the node by 15 degrees lights the others."""
    d = Doc(1000, 1000, title='Lucky wheel lights: a sheen over the rim and 12 lit bulbs on every second socket.')
    c = 500
    halo = d.rad([(0, '#FFFFFF', 0.95), (35, '#FFF6B0', 0.8), (100, '#FFD54A', 0)])
    # the lit rim's sheen, the same all round so that stepping the lights changes only the bulbs
    d.draw(circle(c, c, 470), fill='none', stroke='#FFF6B0', stroke_width=56, opacity=0.22)
    for i in range(0, 24, 2):
        a = math.radians(i * 15)
        x, y = c + 470 * math.cos(a), c + 470 * math.sin(a)
        d.draw(circle(x, y, 30), fill=halo)
        d.draw(circle(x, y, 12), fill='#FFFBE0')
        d.draw(circle(x - 3, y - 3, 5), fill='#FFFFFF')
    return d


def pointer():
    """The pointer at the top of the wheel, 200 x 240, tip at the bottom centre."""
    d = Doc(200, 240, title='Lucky wheel pointer: red drop with a gold cap, tip at the bottom centre.')
    ic = Icon(d)
    drop = path('M100 230 C 80 180, 22 130, 22 86 A 78 78 0 0 1 178 86 C 178 130, 120 180, 100 230 Z')
    ic.sil(drop)
    ic.paint(drop, RED_D)
    ic.paint(path('M100 216 C 82 172, 30 126, 30 86 A 70 70 0 0 1 170 86 C 170 126, 118 172, 100 216 Z'), RED)
    ic.paint(circle(100, 86, 36), GOLD_RIM)
    ic.paint(circle(100, 84, 32), GOLD)
    ic.paint(path(rounded_poly_path(star_points(100, 86, 22, 10), 3)), GOLD_L)
    ic.hl(64, 56, 20, 9, -40, 0.55)
    d.add(ic.out())
    return d


def hub():
    """The centre cap, 240 x 240."""
    d = Doc(240, 240, title='Lucky wheel hub: gold cap with a star.')
    ic = Icon(d)
    ic.sil(circle(120, 120, 100))
    ic.paint(circle(120, 120, 100), GOLD_RIM)
    ic.paint(circle(120, 116, 94), GOLD_D)
    ic.paint(circle(120, 114, 76), GOLD)
    ic.paint(path(rounded_poly_path(star_points(120, 116, 50, 22), 6)), '#FFFFFF')
    ic.paint(path(rounded_poly_path(star_points(120, 116, 42, 18), 5)), '#FF4D6D')
    ic.hl(84, 74, 24, 10, -40, 0.55)
    d.add(ic.out())
    return d


def highlight():
    """The glow over the winning segment, 280 x 480: a 30 degree slice whose point is the bottom centre."""
    d = Doc(280, 480, title='Lucky wheel highlight: the segment under the pointer, white with a bright edge.')
    cx, cy, r = 140, 480, 470
    d.draw(wedge(cx, cy, r, 75, 105), fill=d.rad([(0, '#FFFFFF', 0.15), (70, '#FFFFFF', 0.45), (100, '#FFFFFF', 0.7)],
                                                 cx='50%', cy='100%', r='100%'))
    d.draw(wedge(cx, cy, r - 6, 75, 105), fill='none', stroke='#FFFFFF', stroke_width=12, stroke_linejoin='round')
    return d


def veil():
    """The lock veil over the wheel, 256 x 256: a dark disc the layout stretches over the face."""
    d = Doc(256, 256, title='Lucky wheel lock veil: a dark disc.')
    d.draw(circle(128, 128, 126), fill=OUT, opacity=0.72)
    return d


def base():
    """The stand under the wheel, 560 x 220."""
    d = Doc(560, 220, title='Lucky wheel stand.')
    ic = Icon(d)
    leg = path('M190 0 L 370 0 L 420 170 L 140 170 Z')
    foot = rect(60, 150, 440, 60, 30)
    ic.sil(leg); ic.sil(foot)
    ic.paint(leg, PURPLE_D)
    ic.paint(path('M196 0 L 364 0 L 408 160 L 152 160 Z'), PURPLE)
    ic.paint(foot, '#3A2380')
    ic.paint(rect(60, 150, 440, 52, 26), PURPLE_D)
    ic.paint(rect(90, 160, 200, 12, 6), WHITE, opacity=0.35)
    d.add(ic.out())
    return d


# --- wheel atlas ---------------------------------------------------------------------------
save(WHEEL, 'MG_Sprite_Wheel_Gold', icon_doc(coin_pile, 'Wheel segment: gold.'))
save(WHEEL, 'MG_Sprite_Wheel_Cash', icon_doc(note_stack, 'Wheel segment: cash (green notes with a star).'))
save(WHEEL, 'MG_Sprite_Wheel_Scratch', icon_doc(scratch_ticket, 'Wheel segment: scratch tickets.'))
save(WHEEL, 'MG_Sprite_Wheel_Gift', icon_doc(gift_box, 'Wheel segment: a gift box.'))
save(WHEEL, 'MG_Sprite_Wheel_Amazon', icon_doc(lambda d: gift_card_dark(d), 'Wheel segment: a prize card (B build).'))
save(WHEEL, 'MG_Sprite_Wheel_WheelTicket', icon_doc(wheel_ticket, 'Wheel segment: wheel tickets.'))
save(WHEEL, 'MG_Sprite_Wheel_Face', face())
save(WHEEL, 'MG_Sprite_Wheel_Rim', rim())
save(WHEEL, 'MG_Sprite_Wheel_Lights', rim_lights())
save(WHEEL, 'MG_Sprite_Wheel_Pointer', pointer())
save(WHEEL, 'MG_Sprite_Wheel_Hub', hub())
save(WHEEL, 'MG_Sprite_Wheel_Highlight', highlight())
save(WHEEL, 'MG_Sprite_Wheel_Veil', veil())
save(WHEEL, 'MG_Sprite_Wheel_Stand', base())


# --- sign-in atlas -------------------------------------------------------------------------
def cell(w, h, top, bottom, edge, title, glow=False, faded=False):
    """A calendar cell: a rounded card with a darker bottom edge; the day label sits in its top band."""
    d = Doc(w, h, title=title)
    r = 36
    if glow:
        for k, a in ((14, 0.10), (10, 0.16), (6, 0.24)):
            d.draw(rect(14 - k, 14 - k, w - 28 + 2 * k, h - 28 + 2 * k, r + k), fill='#FFF08A', opacity=a)
    d.draw(rect(14, 14, w - 28, h - 28, r), fill=OUT)
    d.draw(rect(18, 18, w - 36, h - 36, r - 4), fill=edge)
    d.draw(rect(18, 18, w - 36, h - 46, r - 4), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(path('M%s 18 H%s A%s %s 0 0 1 %s %s V78 H18 V%s A%s %s 0 0 1 %s 18 Z' % (
        18 + r - 4, w - 18 - r + 4, r - 4, r - 4, w - 18, 18 + r - 4, 18 + r - 4, r - 4, r - 4, 18 + r - 4)),
        fill=edge, opacity=0.55)
    d.draw(rect(34, 26, w * 0.4, 10, 5), fill=WHITE, opacity=0.35)
    if faded:
        d.draw(rect(18, 18, w - 36, h - 46, r - 4), fill=WHITE, opacity=0.25)
    return d


def chest(doc):
    """Day 7's big prize: an open chest overflowing with coins and notes."""
    ic = Icon(doc)
    lid = path('M36 112 C 40 58, 216 58, 220 112 Z')
    box = rect(30, 112, 196, 112, 18)
    ic.sil(lid); ic.sil(box)
    pile = [circle(84, 104, 28), circle(128, 92, 32), circle(172, 104, 28)]
    for p_ in pile:
        ic.sil(p_)
    for p_ in pile:
        ic.paint(p_, GOLD_D)
    for (x, y, rr) in ((84, 102, 24), (128, 90, 28), (172, 102, 24)):
        ic.paint(circle(x, y, rr), GOLD)
        ic.paint(path(rounded_poly_path(star_points(x, y, rr * 0.55, rr * 0.25), 2)), GOLD_L)
    ic.paint(box, '#8A4A1A')
    ic.paint(rect(30, 112, 196, 104, 18), '#B8642A')
    ic.paint(rect(30, 140, 196, 18), GOLD_D)
    ic.paint(rect(110, 132, 36, 40, 8), GOLD, stroke=OUT, stroke_width=5)
    ic.paint(circle(128, 150, 6), OUT)
    ic.stroke(path('M30 112 H226'), OUT, 5)
    ic.hl(60, 124, 18, 7, -20, 0.45)
    return ic.out()


save(SIGN, 'MG_Sprite_Sign_Gold', icon_doc(coin_pile, 'Sign-in reward: gold.'))
save(SIGN, 'MG_Sprite_Sign_Cash', icon_doc(note_stack, 'Sign-in reward: cash (green notes with a star).'))
save(SIGN, 'MG_Sprite_Sign_DayFinalReward', icon_doc(chest, 'Sign-in reward of day 7: a treasure chest.'))
save(SIGN, 'MG_Sprite_Sign_ScratchTicket', icon_doc(scratch_ticket, 'Sign-in reward after the first week: a scratch ticket.'))
save(SIGN, 'MG_Sprite_Sign_Today', cell(256, 320, '#FFC233', '#FF7A00', '#C25400', 'Sign-in cell: the day to sign now (glowing orange).', glow=True))
save(SIGN, 'MG_Sprite_Sign_Today7', cell(820, 300, '#FFC233', '#FF7A00', '#C25400', 'Sign-in cell of day 7: the day to sign now.', glow=True))
save(SIGN, 'MG_Sprite_Sign_Tomorrow', cell(256, 320, '#A98BFF', '#7B4DFF', '#4A2C9A', 'Sign-in cell: a day still to come (purple).'))
save(SIGN, 'MG_Sprite_Sign_Tomorrow7', cell(820, 300, '#A98BFF', '#7B4DFF', '#4A2C9A', 'Sign-in cell of day 7: still to come.'))
save(SIGN, 'MG_Sprite_Sign_Yestoday', cell(256, 320, '#9CF2B0', '#3DDC6B', '#1FA84A', 'Sign-in cell: a signed day (green, faded).', faded=True))
print('written to', os.path.join(ROOT, WHEEL), 'and', os.path.join(ROOT, SIGN))
