"""Writes the scratch card atlas: the background, the card with its nine wells, the header with the
target and jackpot windows, the prize well, the lock veil, and the twenty symbols: target symbols
MG_Sprite_Scratch_T0..9 (icons on a gold star badge) and ordinary symbols MG_Sprite_Scratch_N0..9
(the same icons on a plain cream tile), so a match reads at a glance.
Run: python3 scratch_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import os, sys
from lib import *
import icons as I
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ATLAS = 'MG_SpriteAltas/MG_GamePanel_Scratch'


def save(name, doc):
    folder = os.path.join(ROOT, ATLAS)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


def soft_shadow(d, x, y, w, h, r, dy=12):
    for g, a in ((10, .05), (7, .06), (4, .07), (1, .08)):
        d.draw(rect(x - g, y + dy - g, w + 2 * g, h + 2 * g, r + g), fill='#000000', fill_opacity=a)


# The ten symbols, in index order.
SYMBOLS = [
    lambda d: I.coin(d),
    lambda d: I.note(d),
    I.diamond,
    I.cherry,
    I.orange,
    I.watermelon,
    I.gift_box,
    I.wallet,
    I.shop_bag,
    lambda d: I.die(d, face=5),
]


def target_symbol(i):
    d = Doc(256, 256, title='Target symbol %d: the icon on a gold star badge.' % i)
    pts = star_points(128, 130, 122, 96, n=12, rot=-90)
    d.draw(path(rounded_poly_path(pts, 8)), fill=OUT, stroke=OUT, stroke_width=10, stroke_linejoin='round')
    d.draw(path(rounded_poly_path(pts, 8)), fill=GOLD_D)
    d.draw(circle(128, 126, 94), fill=GOLD)
    d.draw(circle(128, 126, 82), fill='#FFF3C4')
    d.draw(ellipse(92, 78, 30, 12, -35), fill=WHITE, opacity=0.5)
    d.add('<g transform="%s">\n%s\n</g>' % (centred(128, 128, 0.62), SYMBOLS[i](d)))
    return d


def normal_symbol(i):
    d = Doc(256, 256, title='Ordinary symbol %d: the icon on a cream tile.' % i)
    d.draw(rect(22, 22, 212, 212, 40), fill='#EBD3A8')
    d.draw(rect(26, 26, 204, 204, 36), fill='#F9ECD2')
    d.add('<g transform="%s">\n%s\n</g>' % (centred(128, 128, 0.66), SYMBOLS[i](d)))
    return d


def background():
    d = Doc(1080, 1920, title='Scratch game background: deep purple with soft rays.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#3A2380'), (55, '#4A2C9A'), (100, '#2B1B5E')]))
    for k in range(9):
        x = -300 + k * 210
        d.draw(poly([(540, 700), (x, -200), (x + 90, -200)]), fill=WHITE, opacity=0.035)
    for x, y, r in ((120, 300, 6), (960, 420, 5), (90, 1500, 4), (1000, 1600, 6), (200, 1100, 4), (880, 1000, 5)):
        d.draw(circle(x, y, r), fill='#FFF408', opacity=0.5)
    return d


CARD_W, CARD_H = 940, 740


def card():
    """The card body, 940 x 740: a gold-framed cream card; the 900 x 600 coating lies over its middle
    with the nine wells under it (three rows 200 apart, three columns 300 apart)."""
    d = Doc(CARD_W, CARD_H, title='Scratch card: gold frame, cream face, nine wells under the coating.')
    soft_shadow(d, 10, 10, CARD_W - 20, CARD_H - 28, 48)
    d.draw(rect(6, 6, CARD_W - 12, CARD_H - 18, 48), fill=OUT)
    d.draw(rect(12, 12, CARD_W - 24, CARD_H - 30, 44), fill=d.lin([(0, GOLD_L), (50, GOLD), (100, GOLD_D)]))
    d.draw(rect(24, 24, CARD_W - 48, CARD_H - 54, 36), fill=GOLD_RIM)
    d.draw(rect(28, 28, CARD_W - 56, CARD_H - 62, 34), fill=CREAM)
    cx, cy = CARD_W / 2, 60 + 300
    for r in range(3):
        for c in range(3):
            x, y = cx + (c - 1) * 300, cy + (r - 1) * 200
            d.draw(rect(x - 130, y - 90, 260, 180, 30), fill='#F2DFBC')
            d.draw(rect(x - 124, y - 84, 248, 168, 26), fill='#F9ECD2')
    return d


def header():
    """The card's top, 680 x 360: a purple plate with a window for the target symbol at the left and
    the jackpot at the right."""
    d = Doc(680, 360, title='Scratch card header: target window and jackpot plate.')
    soft_shadow(d, 8, 8, 664, 336, 44)
    d.draw(rect(4, 4, 672, 344, 44), fill=OUT)
    d.draw(rect(10, 10, 660, 332, 40), fill=d.lin([(0, '#8F66FF'), (100, '#5B3BB0')]))
    d.draw(rect(24, 18, 632, 22, 11), fill=WHITE, opacity=0.2)
    # target window
    d.draw(circle(170, 190, 130), fill=OUT)
    d.draw(circle(170, 190, 124), fill=d.lin([(0, GOLD_L), (100, GOLD_D)]))
    d.draw(circle(170, 190, 110), fill='#3A2380')
    # jackpot plate
    d.draw(rect(330, 150, 320, 150, 40), fill='#2B1B5E')
    d.draw(rect(336, 156, 308, 138, 36), fill='#3A2380')
    return d


def prize_field():
    """The prize drawn on a field, 260 x 180: a glowing gold well."""
    d = Doc(260, 180, title='Prize field: a gold well with a glow.')
    d.draw(rect(4, 4, 252, 172, 30), fill=GOLD_RIM)
    d.draw(rect(8, 8, 244, 164, 26), fill=d.rad([(0, '#FFF8D6'), (70, GOLD_L), (100, GOLD)]))
    d.draw(rect(20, 14, 220, 16, 8), fill=WHITE, opacity=0.45)
    return d


def lock_veil():
    d = Doc(CARD_W, CARD_H, title='Veil over a locked card.')
    d.draw(rect(6, 6, CARD_W - 12, CARD_H - 18, 48), fill='#2B1B5E', opacity=0.82)
    return d


def main():
    for i in range(10):
        save('MG_Sprite_Scratch_T%d' % i, target_symbol(i))
        save('MG_Sprite_Scratch_N%d' % i, normal_symbol(i))
    save('MG_Sprite_Scratch_BG', background())
    save('MG_Sprite_Scratch_Card', card())
    save('MG_Sprite_Scratch_Header', header())
    save('MG_Sprite_Scratch_PrizeField', prize_field())
    save('MG_Sprite_Scratch_LockVeil', lock_veil())


if __name__ == '__main__':
    main()
