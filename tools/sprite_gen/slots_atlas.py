"""Writes the slot machine's atlas (its stage backdrop is Red Light Green Light's, already drawn when
the machine first opens): the cabinet, the eight-symbol reel strip, the marquee lights,
the spin button and its labels, the bet button, the fruit counter and the lock veil.
Run: python3 slots_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import os, sys
from lib import *
import icons as I
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ATLAS = 'MG_SpriteAltas/MG_GamePanel_Slots'


def save(name, doc):
    folder = os.path.join(ROOT, ATLAS)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


def soft_shadow(d, x, y, w, h, r, dy=12):
    for g, a in ((10, .05), (7, .06), (4, .07), (1, .08)):
        d.draw(rect(x - g, y + dy - g, w + 2 * g, h + 2 * g, r + g), fill='#000000', fill_opacity=a)


def glyphs(d, s, size, x, y, fill=WHITE, ow=6, oc=OUT, spacing=0):
    """Centred letters as paths with an outline pass (SDL_image drops <text>)."""
    dd, w = BOLD.text_path(s, size, x, y, spacing=spacing)
    d.draw(path(dd), fill=oc, stroke=oc, stroke_width=2 * ow, stroke_linejoin='round')
    d.draw(path(dd), fill=fill)
    return w


# --- the reel strip ----------------------------------------------------------------------------
# The reel image shows 0.2 of the strip's height (its texture scale), so the symbol in the middle of
# the window sits at v = offset + 0.1, v counted from the strip's bottom. These are the offsets the
# game stops on, in the strip's order.
STRIP_W, STRIP_H = 256, 2048
WINDOW = 0.2
SYMBOLS = [
    ('Gift', 0.065, I.gift_box),
    ('Cash', 0.19, lambda doc: I.note(doc)),
    ('Orange', 0.31, I.orange),
    ('Diamond', 0.44, I.diamond),
    ('Cherry', 0.56, I.cherry),
    ('Gold', 0.69, lambda doc: I.coin(doc)),
    ('Watermalen', 0.82, I.watermelon),
    ('SSS', 0.94, None),
]


def seven_symbol(doc):
    """The "777" symbol: three red sevens on a gold bar, the strip's jackpot."""
    ic = Icon(doc)
    bar = rect(20, 70, 216, 116, 30)
    ic.sil(bar)
    ic.paint(bar, GOLD_D)
    ic.paint(rect(20, 70, 216, 108, 30), GOLD)
    ic.paint(rect(34, 80, 188, 22, 11), GOLD_L)
    for x in (66, 128, 190):
        dd, _ = BOLD.text_path('7', 104, x, 172)
        ic.f.append(render(path(dd), fill=OUT, stroke=OUT, stroke_width=12, stroke_linejoin='round'))
        ic.f.append(render(path(dd), fill='#E8335A'))
    ic.hl(60, 88, 22, 8, -15, 0.5)
    return ic.out()


def reel_strip():
    d = Doc(STRIP_W, STRIP_H, title='Reel strip: eight symbols, the reel scrolls it vertically and wraps.')
    d.draw(rect(0, 0, STRIP_W, STRIP_H), fill=d.lin([(0, '#FFFFFF'), (50, '#FFF7E8'), (100, '#FFFFFF')], x2='100%', y2='0%'))
    cell = STRIP_H / 8
    for name, offset, fn in SYMBOLS:
        v = offset + WINDOW / 2
        cy = (1 - v) * STRIP_H
        for y in (cy, cy - STRIP_H, cy + STRIP_H):  # drawn again across the seam where it wraps
            if y < -cell or y > STRIP_H + cell:
                continue
            body = seven_symbol(d) if fn is None else fn(d)
            d.add('<g transform="%s">\n%s\n</g>' % (centred(128, y, 0.78), body))
        # faint separators halfway between symbols
        sep = cy + cell / 2
        if 0 < sep < STRIP_H:
            d.draw(rect(24, sep - 3, STRIP_W - 48, 6, 3), fill='#EBD3A8')
    return d


# --- the cabinet -------------------------------------------------------------------------------
def machine():
    """The cabinet around the reels, 720 x 800. The reel window is 640 x 340 with its centre at
    (360, 366); the bulb row lies in the top arch; the base plate (600 x 168, centre (360, 670))
    holds the fruit counter and the bet button; a lever stands at the right."""
    d = Doc(720, 800, title='Slot machine cabinet: red body, gold trim, reel window, lever.')
    # One shadow layer: every full-size shape costs its area again when the sprite is rasterised.
    d.draw(rect(18, 104, 672, 696, 60), fill='#000000', fill_opacity=0.18)
    # lever at the right, behind the body
    d.draw(rect(660, 420, 44, 34, 12), fill=OUT)
    d.draw(rect(664, 424, 36, 26, 10), fill='#B9C3E8')
    d.draw(rect(680, 250, 22, 190, 11), fill=OUT)
    d.draw(rect(685, 254, 12, 184, 6), fill='#D9DEF2')
    d.draw(circle(691, 240, 26), fill=OUT)
    d.draw(circle(691, 240, 21), fill=RED_D)
    d.draw(circle(688, 236, 17), fill=RED)
    d.draw(ellipse(682, 229, 7, 4, -35), fill=WHITE, opacity=0.6)
    # body
    d.draw(rect(24, 90, 660, 700, 56), fill=OUT)
    d.draw(rect(30, 96, 648, 688, 52), fill=d.lin([(0, '#FF5A5A'), (55, RED), (97, RED_D), (97.5, '#8E1424'), (100, '#8E1424')]))
    # the top arch with the marquee
    d.draw(path('M40 200 C 60 0, 660 0, 680 200 Z'), fill=OUT)
    d.draw(path('M48 194 C 68 12, 652 12, 672 194 Z'), fill=d.lin([(0, GOLD_L), (100, GOLD_D)]))
    d.draw(path('M84 188 C 104 46, 616 46, 636 188 Z'), fill='#3A2380')
    d.draw(path('M98 184 C 118 62, 602 62, 622 184 Z'), fill=d.lin([(0, '#5B3BB0'), (100, '#2B1B5E')]))
    # window frame
    d.draw(rect(18, 180, 684, 372, 36), fill=OUT)
    d.draw(rect(24, 186, 672, 360, 32), fill=d.lin([(0, GOLD_L), (50, GOLD), (100, GOLD_D)]))
    d.draw(rect(36, 193, 648, 346, 24), fill='#2B1B5E', stroke=GOLD_RIM, stroke_width=4)
    # payline arrows at the window's sides
    for x, k in ((14, 1), (706, -1)):
        d.draw(poly([(x, 340), (x + 36 * k, 366), (x, 392)]), fill=OUT, stroke=OUT, stroke_width=10, stroke_linejoin='round')
        d.draw(poly([(x, 346), (x + 28 * k, 366), (x, 386)]), fill='#FFF408')
    # base plate for the fruit counter
    d.draw(rect(63, 589, 594, 162, 42), fill='#B01E45', stroke='#8E1424', stroke_width=6)
    d.draw(rect(96, 600, 528, 14, 7), fill=WHITE, opacity=0.18)
    # shine on the body
    d.draw(rect(50, 214, 26, 70, 13), fill=WHITE, opacity=0.22)
    return d


def window_glass():
    """Shade over the reel window: the reels look curved, the middle row reads as the payline."""
    d = Doc(640, 340, title='Glass over the reel window: darker top and bottom, a payline in the middle.')
    d.draw(rect(0, 0, 640, 340, 22), fill=d.lin([(0, '#000000', 0.5), (24, '#000000', 0.0), (76, '#000000', 0.0), (100, '#000000', 0.5)]))
    d.draw(rect(0, 166, 640, 8, 4), fill='#FF4D6D', opacity=0.5)
    d.draw(rect(24, 16, 592, 24, 12), fill=WHITE, opacity=0.16)
    for x in (213, 427):
        d.draw(rect(x - 6, 0, 12, 340), fill=GOLD_RIM)
        d.draw(rect(x - 3, 0, 6, 340), fill=GOLD)
    return d


def lights(on_even):
    """The bulb row along the marquee; the two frames light alternate bulbs."""
    d = Doc(640, 180, title='Marquee lights, frame %s.' % ('A' if on_even else 'B'))
    import math
    n = 11
    for i in range(n):
        t = i / (n - 1)
        a = math.radians(180 - t * 180)
        x = 320 + 270 * math.cos(a)
        y = 168 - 128 * math.sin(a)
        lit = (i % 2 == 0) == on_even
        if lit:
            d.draw(circle(x, y, 28), fill=d.rad([(0, '#FFF2B0', 0.9), (100, '#FFF2B0', 0)]))
        d.draw(circle(x, y, 16), fill=OUT)
        d.draw(circle(x, y, 12), fill='#FFF408' if lit else '#7E769E')
        d.draw(circle(x - 4, y - 4, 4), fill=WHITE, opacity=0.8 if lit else 0.3)
    glyphs(d, 'SLOTS', 72, 320, 146, fill='#FFF408' if on_even else '#FFD54A', ow=6)
    return d


# --- buttons and labels ------------------------------------------------------------------------
def pill(w, h, top, bottom, edge, title):
    d = Doc(w, h + 20, title=title)
    r = h / 2
    d.draw(rect(6, 16, w - 12, h, r), fill='#000000', fill_opacity=0.16)
    d.draw(rect(4, 4, w - 8, h + 4, r), fill=OUT)
    d.draw(rect(8, 18, w - 16, h - 12, r - 4), fill=edge)
    d.draw(rect(8, 8, w - 16, h - 14, r - 4), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(rect(r, 16, w - 2 * r, (h - 14) * 0.3, (h - 14) * 0.15), fill=WHITE, opacity=0.28)
    return d


def video(doc):
    """The white play screen of the video buttons."""
    ic = Icon(doc)
    screen = rect(28, 52, 200, 152, 40)
    ic.sil(screen)
    ic.paint(screen, '#FFE3C2')
    ic.paint(rect(28, 52, 200, 144, 40), WHITE)
    ic.paint(path(rounded_poly_path([(104, 90), (172, 126), (104, 162)], 10)), '#FF7A00')
    return ic.out()


def label(text, size, w, icon=None, title=''):
    """A button label as paths, white with an outline in the button's edge colour."""
    d = Doc(w, 120, title=title)
    x = w / 2
    if icon:
        d.add('<g transform="%s">\n%s\n</g>' % (centred(70, 60, 0.42), icon(d)))
        x = 120 + (w - 120) / 2
    glyphs(d, text, size, x, 60 + size * 0.36, fill=WHITE, ow=6, oc='#8E1424' if not icon else '#C25400')
    return d


def fruit_counter():
    d = Doc(300, 110, title='Fruit counter: a dark pill with the fruits at its left.')
    d.draw(rect(4, 8, 292, 96, 48), fill=OUT)
    d.draw(rect(10, 14, 280, 84, 42), fill='#3A2380')
    d.draw(rect(30, 20, 240, 16, 8), fill=WHITE, opacity=0.15)
    d.add('<g transform="%s">\n%s\n</g>' % (centred(58, 56, 0.5), I.fruits(d)))
    return d


def lock_veil():
    d = Doc(640, 340, title='Lock veil over the reels.')
    d.draw(rect(0, 0, 640, 340, 22), fill='#1A1038', fill_opacity=0.8)
    return d


save('MG_Sprite_Slots_ReelStrip', reel_strip())
save('MG_Sprite_Slots_Machine', machine())
save('MG_Sprite_Slots_Glass', window_glass())
save('MG_Sprite_Slots_LightA', lights(True))
save('MG_Sprite_Slots_LightB', lights(False))
save('MG_Sprite_Slots_BtnSpin', pill(480, 170, '#FF5A5A', '#D62F3F', '#8E1424', 'Spin button body.'))
save('MG_Sprite_Slots_BtnBet', pill(260, 150, '#8F66FF', '#5B3BB0', '#3A2380', 'Bet multiple button body.'))
save('MG_Sprite_Slots_Spin', label('SPIN', 80, 360, title='Spin button label.'))
save('MG_Sprite_Slots_Again', label('AGAIN', 72, 360, title='Spin again label.'))
save('MG_Sprite_Slots_MoreCoins', label('MORE COINS', 48, 420, icon=I.coin, title='Label of the spin button without gold.'))
save('MG_Sprite_Slots_Speedup', label('SPEED UP', 54, 400, icon=video, title='Label of the spin button while locked: a video lifts the lock.'))
save('MG_Sprite_Slots_FruitCounter', fruit_counter())
save('MG_Sprite_Slots_LockVeil', lock_veil())
print('%s: %d files' % (ATLAS, len(os.listdir(os.path.join(ROOT, ATLAS)))))
