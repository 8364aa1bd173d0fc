"""Writes the Plinko board's atlas: the backdrop, the board, the ball, the peg and bucket faces
(one per reward kind), the buckets, the slot bucket, the strip frame and the ball counter.
Run: python3 plinko_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import json
import os
import sys
from lib import *
import icons as I
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ATLAS = 'MG_SpriteAltas/MG_GamePanel_Plinko'


def save(name, doc):
    folder = os.path.join(ROOT, ATLAS)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


def icon(name, fn, title):
    d = Doc(256, 256, title=title)
    d.add(fn(d))
    save(name, d)


def glyphs(d, s, size, x, y, fill=WHITE, ow=6, oc=OUT):
    dd, w = BOLD.text_path(s, size, x, y)
    d.draw(path(dd), fill=oc, stroke=oc, stroke_width=2 * ow, stroke_linejoin='round')
    d.draw(path(dd), fill=fill)


def plain_peg(doc):
    """A peg that pays nothing: a white stud with a purple rim."""
    ic = Icon(doc)
    ic.shape(circle(128, 128, 92), PURPLE_D)
    ic.paint(circle(128, 122, 84), '#D9D0F5')
    ic.paint(circle(128, 118, 66), WHITE)
    ic.hl(100, 90, 30, 16)
    return ic.out()


def ball(doc):
    """The ball: a glossy pink sphere, bright against the purple board and the gold coins."""
    ic = Icon(doc)
    ic.shape(circle(128, 128, 100), '#C81E48')
    ic.paint(circle(128, 122, 94), '#FF4D6D')
    ic.paint(circle(122, 114, 72), '#FF7A95')
    ic.hl(96, 84, 34, 20, -35, 0.7)
    ic.paint(circle(168, 170, 10), WHITE, opacity=0.35)
    return ic.out()


def extra_ball(doc):
    """The "more balls" reward: two balls and a plus."""
    ic = Icon(doc)
    for cx, cy, r in ((96, 150, 66), (164, 116, 60)):
        ic.shape(circle(cx, cy, r), '#C81E48')
        ic.paint(circle(cx, cy - 5, r - 6), '#FF4D6D')
        ic.hl(cx - 22, cy - 28, r * 0.32, r * 0.18, -35, 0.7)
    plus = path('M196 22 h24 v30 h30 v24 h-30 v30 h-24 v-30 h-30 v-24 h30 z')
    ic.shape(plus, '#3DDC6B')
    return ic.out()


def backdrop():
    d = Doc(1080, 1920, title='Plinko backdrop: deep purple with soft light rays.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#4A2C9A'), (60, '#3A2380'), (100, '#2B1B5E')]))
    for k in range(9):
        x = -300 + k * 220
        d.draw(poly([(540, -200), (x, 1920), (x + 110, 1920)]), fill=WHITE, fill_opacity=0.035)
    d.draw(ellipse(540, 420, 520, 260), fill=d.rad([(0, '#A98BFF'), (100, '#4A2C9A')]), opacity=0.25)
    save('MG_Sprite_Plinko_BG', d)


def board():
    """The board behind the pegs, sliced (border 64): a dark well with a gold rim."""
    d = Doc(256, 256, title='Plinko board: a dark purple well with a gold rim (sliced).')
    d.draw(rect(4, 4, 248, 248, 52), fill=OUT)
    d.draw(rect(10, 10, 236, 236, 48), fill=d.lin([(0, '#FFE27A'), (100, '#F5A623')]))
    d.draw(rect(22, 22, 212, 212, 38), fill='#B8741A')
    d.draw(rect(26, 26, 204, 204, 36), fill='#2B1B5E')
    d.draw(rect(26, 26, 204, 204, 36), fill='#3A2380', opacity=0.6)
    save('MG_Sprite_Plinko_Board', d)


def bucket(name, top, bottom, edge, title):
    """A cup the balls land in, 256 x 200: open at the top, the prize shows inside."""
    d = Doc(256, 200, title=title)
    cup = path('M12 20 H244 L226 176 Q224 192 208 192 H48 Q32 192 30 176 Z')
    d.draw(cup, fill=OUT, stroke=OUT, stroke_width=12, stroke_linejoin='round')
    d.draw(cup, fill=edge)
    d.draw(path('M18 24 H238 L222 170 Q220 182 206 182 H50 Q36 182 34 170 Z'), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(path('M40 30 H216 L206 150 Q204 160 194 160 H62 Q52 160 50 150 Z'), fill=WHITE, opacity=0.16)
    d.draw(rect(6, 8, 244, 26, 13), fill=OUT)
    d.draw(rect(10, 11, 236, 20, 10), fill='#FFD54A')
    d.draw(rect(16, 13, 120, 6, 3), fill=WHITE, opacity=0.5)
    save(name, d)


def slot_bucket():
    """The slot bucket that sweeps across the board: red with gold trim and a "777" plate."""
    d = Doc(256, 200, title='Plinko slot bucket: red cup with a 777 plate.')
    cup = path('M12 20 H244 L226 176 Q224 192 208 192 H48 Q32 192 30 176 Z')
    d.draw(cup, fill=OUT, stroke=OUT, stroke_width=12, stroke_linejoin='round')
    d.draw(cup, fill='#8E1424')
    d.draw(path('M18 24 H238 L222 170 Q220 182 206 182 H50 Q36 182 34 170 Z'), fill=d.lin([(0, '#FF5A5A'), (100, '#D62F3F')]))
    d.draw(rect(6, 8, 244, 26, 13), fill=OUT)
    d.draw(rect(10, 11, 236, 20, 10), fill='#FFD54A')
    d.draw(rect(58, 78, 140, 76, 22), fill=OUT)
    d.draw(rect(63, 83, 130, 66, 18), fill='#FFD54A')
    glyphs(d, '777', 56, 128, 136, fill='#E8335A', ow=4)
    save('MG_Sprite_Plinko_SlotBucket', d)


def strip_frame():
    """The frame around the three small reels, 600 x 220; windows at x 120, 300, 480 (150 wide)."""
    d = Doc(600, 220, title='Plinko slot strip frame: gold frame with three reel windows.')
    d.draw(rect(4, 4, 592, 212, 40), fill=OUT)
    d.draw(rect(10, 10, 580, 200, 36), fill=d.lin([(0, '#FFE27A'), (55, '#FFD54A'), (100, '#F5A623')]))
    d.draw(rect(20, 20, 560, 180, 28), fill='#B8741A')
    d.draw(rect(24, 22, 552, 172, 26), fill='#8E1424')
    for cx in (120, 300, 480):
        d.draw(rect(cx - 81, 29, 162, 162, 20), fill=OUT)
        d.draw(rect(cx - 76, 34, 152, 152, 16), fill=CREAM)
    d.draw(rect(40, 14, 200, 8, 4), fill=WHITE, opacity=0.45)
    save('MG_Sprite_Plinko_StripFrame', d)


def counter_pill():
    """The ball counter: a dark pill (sliced, border 56) the count sits in."""
    d = Doc(240, 120, title='Plinko ball counter pill (sliced).')
    d.draw(rect(4, 4, 232, 112, 56), fill=OUT)
    d.draw(rect(10, 10, 220, 100, 50), fill='#5B3BB0')
    d.draw(rect(14, 14, 212, 92, 46), fill='#3A2380')
    save('MG_Sprite_Plinko_Pill', d)


def drop_arrow():
    """The hint over the drop zone: a bouncing white arrow down."""
    d = Doc(256, 256, title='Plinko drop hint: an arrow pointing down.')
    ic = Icon(d)
    arrow = path('M98 24 H158 V120 H206 L128 226 L50 120 H98 Z')
    ic.shape(arrow, '#FFD54A')
    ic.paint(path('M110 36 H146 V128 H180 L128 198 L76 128 H110 Z'), '#FFE27A')
    d.add(ic.out())
    save('MG_Sprite_Plinko_DropHint', d)


if __name__ == '__main__':
    icon('MG_Sprite_Plinko_FaceNone', plain_peg, 'Plinko face of no reward: a plain stud.')
    icon('MG_Sprite_Plinko_FaceGold', lambda d: I.coin(d), 'Plinko face: gold coin.')
    icon('MG_Sprite_Plinko_FaceCash', lambda d: I.note(d, tilt=0), 'Plinko face: cash note.')
    icon('MG_Sprite_Plinko_FaceBall', extra_ball, 'Plinko face: more balls.')
    icon('MG_Sprite_Plinko_FaceDiamond', I.diamond, 'Plinko face: diamond.')
    icon('MG_Sprite_Plinko_FaceOrange', I.orange, 'Plinko face: orange.')
    icon('MG_Sprite_Plinko_FaceWatermalen', I.watermelon, 'Plinko face: watermelon slice.')
    icon('MG_Sprite_Plinko_FaceCherry', I.cherry, 'Plinko face: cherries.')
    icon('MG_Sprite_Plinko_Ball', ball, 'Plinko ball.')
    backdrop()
    board()
    bucket('MG_Sprite_Plinko_Bucket', '#8F66FF', '#5B3BB0', '#3A2380', 'Plinko bucket: purple cup with a gold rim.')
    slot_bucket()
    strip_frame()
    counter_pill()
    drop_arrow()
    folder = os.path.join(ROOT, ATLAS)
    json.dump({'sprites': {'MG_Sprite_Plinko_Board': {'border': 64}, 'MG_Sprite_Plinko_Pill': {'border': 56}}},
              open(os.path.join(folder, 'atlas.json'), 'w'), indent=2)
