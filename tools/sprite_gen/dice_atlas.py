"""Writes the dice board's atlas: die faces, one brick per kind and the reached brick, the step
marker, the dice slot machine's reel strip and frame, and the energy pop-up's picture.
Run: python3 dice_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import os, sys
from lib import *
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ATLAS = 'MG_SpriteAltas/MG_GamePanel_Dice'


def save(name, doc):
    folder = os.path.join(ROOT, ATLAS)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


PIPS = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
        4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
        6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}


def face(n):
    """A die face; the shine runs along the top edge so that it never covers a pip."""
    d = Doc(256, 256, title='Die face %d.' % n)
    ic = Icon(d)
    ic.sil(rect(28, 28, 200, 200, 46))
    ic.paint(rect(28, 28, 200, 200, 46), '#D9D0F5')
    ic.paint(rect(28, 28, 200, 186, 46), WHITE)
    ic.paint(rect(70, 40, 116, 12, 6), '#EDE8FF')
    for px, py in PIPS[n]:
        ic.paint(circle(128 + px * 52, 122 + py * 52, 20), RED if n == 1 else OUT)
    d.add(ic.out())
    return d


# Bricks: a raised square tile in the kind's colour with its icon; every kind also has its own
# icon shape, so the board reads without colour.
BRICKS = {
    'Cash': (CASH, CASH_D, CASH_DD, lambda d: note(d)),
    'Gold': (GOLD, GOLD_D, GOLD_RIM, lambda d: coin(d)),
    'Slots': (PURPLE_L, PURPLE, PURPLE_D, lambda d: slot_machine(d)),
    'Scratch': ('#FF8CC4', PINK, PINK_D, lambda d: scratch_ticket(d)),
    'Amazon': ('#5B619E', '#3A3F7A', '#262A5C', lambda d: gift_card_dark(d)),
    'Empty': (CREAM, '#F2C46B', '#E8A93B', None),
}


def tile(d, top, bottom, edge):
    """A 160 x 160 tile: outline, darker bottom edge, gradient face, shine strip."""
    d.draw(rect(6, 6, 148, 148, 34), fill=OUT)
    d.draw(rect(10, 10, 140, 140, 30), fill=edge)
    d.draw(rect(10, 10, 140, 128, 30), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(rect(28, 18, 104, 10, 5), fill=WHITE, opacity=0.35)


def brick(kind):
    top, bottom, edge, icon = BRICKS[kind]
    d = Doc(160, 160, title='Dice brick: %s.' % kind)
    tile(d, top, bottom, edge)
    if icon:
        d.add('<g transform="%s">%s</g>' % (centred(80, 74, 0.48), icon(d)))
    else:
        # nothing to win: a quiet star
        d.draw(path(rounded_poly_path(star_points(80, 76, 30, 14), 5)), fill='#E8A93B', opacity=0.7)
    return d


def old_brick():
    d = Doc(160, 160, title='A brick the marker has reached or passed.')
    tile(d, '#D9D3EC', '#B7AFD3', '#8D85AE')
    d.draw(path('M52 78 L72 98 L110 58'), fill='none', stroke='#8D85AE', stroke_width=12,
           stroke_linecap='round', stroke_linejoin='round')
    return d


def marker():
    """The step marker: a red pawn with a gold ring, standing on a soft shadow."""
    d = Doc(160, 200, title='Dice board step marker.')
    d.draw(ellipse(80, 184, 54, 12), fill='#000000', opacity=0.22)
    ic = Icon(d)
    base = rect(30, 150, 100, 34, 17)
    body = path('M56 150 C 56 120, 66 104, 72 92 L 88 92 C 94 104, 104 120, 104 150 Z')
    head = circle(80, 62, 40)
    for s in (base, body, head):
        ic.sil(s)
    ic.paint(base, RED_D)
    ic.paint(rect(30, 150, 100, 26, 13), RED)
    ic.paint(body, RED)
    ic.paint(rect(60, 100, 40, 12, 6), GOLD)
    ic.paint(head, RED_D)
    ic.paint(circle(80, 58, 36), RED)
    ic.hl(66, 44, 14, 8, -35, 0.6)
    d.add(ic.out())
    return d


def energy():
    """The energy pop-up's picture: a gold bolt over a purple disc."""
    d = Doc(256, 256, title='Dice energy.')
    ic = Icon(d)
    disc = circle(128, 128, 104)
    bolt = path(rounded_poly_path([(146, 28), (64, 142), (118, 142), (100, 228), (192, 106), (136, 106)], 8))
    ic.sil(disc)
    ic.paint(disc, PURPLE_D)
    ic.paint(circle(128, 122, 98), PURPLE)
    ic.sil(bolt)
    ic.paint(bolt, GOLD_D)
    ic.paint(path(rounded_poly_path([(146, 28), (64, 138), (118, 138), (102, 214), (192, 102), (136, 102)], 8)), GOLD)
    ic.hl(94, 70, 26, 11, -40, 0.45)
    d.add(ic.out())
    return d


# The reel strip: ten symbols 0.1 of its height apart. A reel shows 0.16 of the strip (its
# texture scale), so a symbol sits centred in the window when the strip's offset is the symbol's
# offset; offsets count from the strip's bottom edge.
STRIP_W, STRIP_H = 220, 2000
WINDOW = 0.16
SYMBOLS = [('Cash25', 0.048), ('Gold500', 0.148), ('Cash10', 0.248), ('Gold1000', 0.348), ('Cash50', 0.448),
           ('Gold10000', 0.548), ('Cash100', 0.648), ('Gold5000', 0.748), ('Cash5', 0.848), ('7', 0.948)]


def symbol(d, name, cy):
    cx = STRIP_W / 2
    if name == '7':
        ic = Icon(d)
        dd, _ = BOLD.text_path('7', 150, cx, cy + 54)
        ic.sil(path(dd), 8)
        ic.paint(path(dd), RED)
        ic.hl(cx - 30, cy - 40, 18, 8, -30, 0.5)
        d.add(ic.out())
        return
    gold = name.startswith('Gold')
    amount = int(name[4:])
    art = coin(d) if gold else note(d)
    d.add('<g transform="%s">%s</g>' % (centred(cx, cy - 22, 0.5), art))
    label = ('%dK' % (amount // 1000) if amount >= 1000 else str(amount)) if gold else '%d.%02d' % divmod(amount, 100)
    ic = Icon(d)
    ic.text(label, 46, cx, cy + 70, fill=WHITE if gold else WHITE, ow=6, oc=GOLD_RIM if gold else CASH_DD)
    d.add(ic.out())


def strip():
    d = Doc(STRIP_W, STRIP_H, title='Dice slot reel strip: ten symbols, offsets from the bottom.')
    d.draw(rect(0, 0, STRIP_W, STRIP_H), fill=WHITE)
    for k in range(10):  # faint bands between symbols
        y = STRIP_H * (k / 10)
        d.draw(rect(0, y, STRIP_W, STRIP_H / 10), fill='#F4F0FF' if k % 2 else WHITE)
    for name, offset in SYMBOLS:
        v = offset + WINDOW / 2
        for shift in (-1, 0, 1):  # a symbol that straddles the seam shows on both ends
            cy = (1 - (v + shift)) * STRIP_H
            if -120 < cy < STRIP_H + 120:
                symbol(d, name, cy)
    return d


def slots_frame():
    """The machine around the three reels: a red cabinet with a gold crown, 900 x 560."""
    d = Doc(900, 560, title='Dice slot machine cabinet.')
    d.draw(rect(8, 40, 884, 512, 56), fill=OUT)
    d.draw(rect(14, 46, 872, 500, 50), fill=RED_D)
    d.draw(rect(14, 46, 872, 486, 50), fill=d.lin([(0, RED), (100, RED_D)]))
    d.draw(rect(60, 60, 780, 12, 6), fill=WHITE, opacity=0.3)
    d.draw(rect(60, 110, 780, 360, 30), fill=OUT)
    d.draw(rect(66, 116, 768, 348, 26), fill='#FFF7E8')
    for x in (318, 582):
        d.draw(rect(x - 4, 116, 8, 348), fill='#D8D2EE')
    d.draw(path('M300 44 C 300 4, 600 4, 600 44 Z'), fill=OUT)
    d.draw(path('M308 44 C 308 12, 592 12, 592 44 Z'), fill=GOLD)
    d.add(render(path(rounded_poly_path(star_points(450, 30, 18, 8), 3)), fill=GOLD_D))
    return d


def reel_shade():
    """Soft shading over a reel window: darker at the top and bottom, clear in the middle."""
    d = Doc(240, 340, title='Shade over a reel window.')
    d.draw(rect(0, 0, 240, 340), fill=d.lin([(0, '#2B1B5E', 0.45), (30, '#2B1B5E', 0), (70, '#2B1B5E', 0),
                                             (100, '#2B1B5E', 0.45)]))
    return d


if __name__ == '__main__':
    for n in range(1, 7):
        save('MG_Sprites_Dice%d' % (n - 1), face(n))
    for kind in BRICKS:
        save('MG_Sprite_Dice' + kind, brick(kind))
    save('MG_Sprites_DiceOldBrick', old_brick())
    save('MG_Sprite_Dice_Marker', marker())
    save('MG_Sprite_Dice_Energy', energy())
    save('MG_Sprite_DiceSlots_Strip', strip())
    save('MG_Sprite_DiceSlots_Frame', slots_frame())
    save('MG_Sprite_DiceSlots_Shade', reel_shade())
