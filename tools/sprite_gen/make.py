"""Writes every sprite of the game's atlases. Run: python3 make.py ASSETS_DIR"""
import json, math, os, sys
from lib import *
import icons as I
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
written = {}

def save(atlas, name, doc, border=None):
    folder = os.path.join(ROOT, atlas)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())
    written.setdefault(atlas, {})
    if border:
        written[atlas][name] = border

def finish():
    for atlas, borders in written.items():
        p = os.path.join(ROOT, atlas, 'atlas.json')
        if borders:
            open(p, 'w').write(json.dumps({'sprites': {k: {'border': v} for k, v in sorted(borders.items())}}, indent=2) + '\n')
        elif os.path.exists(p):
            os.remove(p)

def icon_doc(fn, size=256, title=None):
    d = Doc(size, size, (0, 0, 256, 256), title)
    d.add(fn(d))
    return d

# ---------------------------------------------------------------------------------------------
# Generic pieces
# ---------------------------------------------------------------------------------------------
COMMON = 'MG_SpriteAltas/MG_Common'

def soft_shadow(d, x, y, w, h, r, dy=12, layers=((10, .05), (7, .06), (4, .07), (1, .08))):
    for g, a in layers:
        d.draw(rect(x - g, y + dy - g, w + 2 * g, h + 2 * g, r + g), fill='#000000', fill_opacity=a)

def panel():
    d = Doc(256, 256, title='Panel card: sliced with border 80 (radius 48, 8-unit border, soft shadow 0/12).')
    soft_shadow(d, 14, 6, 228, 218, 48)
    d.draw(rect(14, 6, 228, 218, 48), fill='#F2C46B')
    d.draw(rect(22, 14, 212, 202, 40), fill='#E8A93B')
    d.draw(rect(22, 14, 212, 194, 40), fill='#FFF7E8')
    d.draw(rect(46, 18, 164, 6, 3), fill='#FFFFFF', opacity=0.7)
    return d

def panel_inner():
    d = Doc(160, 160, title='Inset well inside a panel (amounts, rows): sliced with border 40.')
    d.draw(rect(4, 4, 152, 152, 32), fill='#EBD3A8')
    d.draw(rect(4, 10, 152, 146, 32), fill='#F9ECD2')
    d.draw(rect(4, 4, 152, 152, 32), fill='none', stroke='#E8C88F', stroke_width=3)
    return d

def pill_button(top, bottom, edge, title):
    d = Doc(420, 170, title=title)
    d.draw(rect(8, 22, 404, 148, 74), fill='#000000', fill_opacity=0.14)
    d.draw(rect(6, 14, 408, 148, 74), fill=edge)
    d.draw(rect(6, 4, 408, 148, 74), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(rect(34, 14, 352, 52, 26), fill='#FFFFFF', opacity=0.28)
    return d

def video_icon(d):
    ic = Icon(d)
    screen = rect(28, 52, 200, 152, 40)
    ic.sil(screen)
    ic.paint(screen, '#FFE3C2')
    ic.paint(rect(28, 52, 200, 144, 40), WHITE)
    tri = path(rounded_poly_path([(104, 90), (172, 126), (104, 162)], 10))
    ic.paint(tri, '#FF7A00')
    ic.paint(rect(48, 64, 60, 10, 5), '#FFE3C2')
    return ic.out()

def close_icon(d, base=RED, base_d='#C81E3A'):
    ic = Icon(d)
    ic.sil(circle(128, 128, 96))
    ic.paint(circle(128, 128, 96), base_d)
    ic.paint(circle(128, 122, 90), base)
    xs = path('M92 86 L164 158 M164 86 L92 158')
    ic.stroke(xs, OUT, 36)
    ic.stroke(xs, WHITE, 24)
    ic.hl(92, 70, 26, 10, -30, 0.45)
    return ic.out()

def ribbon():
    d = Doc(760, 190, title='Title ribbon: sliced with border 95 (tails in the corners, the band stretches).')
    ic = Icon(d)
    tail_l = path('M10 70 H 100 V 168 H 10 L 40 119 Z')
    tail_r = path('M750 70 H 660 V 168 H 750 L 720 119 Z')
    band = rect(62, 20, 636, 124, 28)
    for s_ in (tail_l, tail_r, band): ic.sil(s_)
    ic.paint(tail_l, '#C81E48'); ic.paint(tail_r, '#C81E48')
    ic.paint(path('M62 120 L 100 168 V 120 Z'), '#8E1436')
    ic.paint(path('M698 120 L 660 168 V 120 Z'), '#8E1436')
    ic.paint(band, '#B01E45')
    ic.paint(rect(62, 20, 636, 114, 28), d.lin([(0, '#FF7A95'), (100, '#E8335A')]))
    ic.paint(rect(90, 30, 580, 20, 10), WHITE, opacity=0.3)
    d.add(ic.out())
    return d

def glow():
    d = Doc(256, 256, title='Soft glow behind rewards (tint it in the layout).')
    d.draw(circle(128, 128, 128), fill=d.rad([(0, '#FFFFFF', 0.95), (30, '#FFF2B0', 0.7), (65, '#FFD54A', 0.25), (100, '#FFD54A', 0)]))
    return d

def shine(color='#FFF2B0', rays=16, title='Sun rays behind a reward; spin it slowly.'):
    d = Doc(512, 512, title=title)
    parts = []
    for i in range(rays):
        a0 = math.radians(i * 360 / rays - 360 / rays / 4); a1 = math.radians(i * 360 / rays + 360 / rays / 4)
        parts.append('M256 256 L%s %s A 256 256 0 0 1 %s %s Z' % (fmt(256 + 256 * math.cos(a0)), fmt(256 + 256 * math.sin(a0)),
                                                                  fmt(256 + 256 * math.cos(a1)), fmt(256 + 256 * math.sin(a1))))
    d.draw(circle(256, 256, 256), fill=d.rad([(0, color, 0.6), (100, color, 0)]))
    d.draw(path(' '.join(parts)), fill=d.rad([(0, color, 0.95), (55, color, 0.45), (100, color, 0)]))
    return d

def sparkle():
    d = Doc(128, 128, title='A four-pointed sparkle of the reward burst (tint it in code).')
    d.draw(circle(64, 64, 30), fill=d.rad([(0, '#FFFFFF', 0.9), (60, '#FFF2B0', 0.35), (100, '#FFD54A', 0)]))
    d.draw(path(rounded_poly_path(star_points(64, 64, 60, 13, 4, 0), 2)), fill='#FFFFFF')
    d.draw(path(rounded_poly_path(star_points(64, 64, 34, 8, 4, 45), 2)), fill='#FFF2B0')
    return d

def shadow():
    d = Doc(256, 72, title='Soft ground shadow under icons and pop-up cards.')
    d.draw(ellipse(128, 36, 128, 36), fill=d.rad([(0, '#000000', 0.35), (60, '#000000', 0.18), (100, '#000000', 0)]))
    return d

def bar_bg():
    d = Doc(400, 56, title='Progress bar track: sliced with border 28.')
    d.draw(rect(2, 2, 396, 52, 26), fill=OUT)
    d.draw(rect(8, 8, 384, 40, 20), fill='#1A1040')
    d.draw(rect(8, 8, 384, 10, 5), fill='#000000', opacity=0.3)
    return d

def bar_fill(top=GREEN, bottom=GREEN_D):
    d = Doc(400, 56, title='Progress bar fill: sliced with border 28; drawn inside the track.')
    d.draw(rect(8, 8, 384, 40, 20), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(rect(20, 13, 360, 10, 5), fill='#FFFFFF', opacity=0.4)
    return d

def common():
    save(COMMON, 'MG_Sprite_Common_Panel', panel(), 80)
    save(COMMON, 'MG_Sprite_Common_PanelInner', panel_inner(), 40)
    save(COMMON, 'MG_Sprite_Common_BtnGreen', pill_button('#3DDC6B', '#1FA84A', '#14803A', 'Primary (main action) button: sliced with border 85.'), 85)
    save(COMMON, 'MG_Sprite_Common_BtnOrange', pill_button('#FFB300', '#FF7A00', '#C25400', 'Video button body: sliced with border 85; put MG_Sprite_Common_IconVideo at its left.'), 85)
    save(COMMON, 'MG_Sprite_Common_BtnGrey', pill_button('#CFC8E6', '#A39CC0', '#7E769E', 'Unavailable button: sliced with border 85.'), 85)
    save(COMMON, 'MG_Sprite_Common_IconVideo', icon_doc(video_icon, title='Play icon of video buttons.'))
    save(COMMON, 'MG_Sprite_Common_BtnClose', icon_doc(close_icon, title='Close button (X).'))
    save(COMMON, 'MG_Sprite_Common_Ribbon', ribbon(), 95)
    save(COMMON, 'MG_Sprite_Common_Coin', icon_doc(lambda d: coin(d), title='A gold coin.'))
    save(COMMON, 'MG_Sprite_Common_CashNote', icon_doc(lambda d: note(d, 'star'), title='A cash note (no currency sign: it is shown in both builds).'))
    save(COMMON, 'MG_Sprite_Common_Glow', glow())
    save(COMMON, 'MG_Sprite_Common_Shine', shine())
    save(COMMON, 'MG_Sprite_Common_Shadow', shadow())
    save(COMMON, 'MG_Sprite_Common_Sparkle', sparkle())
    save(COMMON, 'MG_Sprite_Common_BarBG', bar_bg(), 28)
    save(COMMON, 'MG_Sprite_Common_BarFill', bar_fill(), 28)
    d = Doc(256, 256, title='Check mark (done, signed).')
    ic = Icon(d)
    ic.sil(circle(128, 128, 96)); ic.paint(circle(128, 128, 96), GREEN_D); ic.paint(circle(128, 122, 90), GREEN)
    ck = path('M84 128 L 116 160 L 176 96'); ic.stroke(ck, OUT, 38); ic.stroke(ck, WHITE, 26)
    ic.hl(92, 70, 26, 10, -30, 0.45)
    d.add(ic.out())
    save(COMMON, 'MG_Sprite_Common_Check', d)
    d = Doc(256, 256, title='Lock (a locked card or game).')
    ic = Icon(d)
    shackle = path('M82 118 V 86 C 82 30, 174 30, 174 86 V 118')
    ic.sil_line(shackle, 24); ic.stroke(shackle, '#B9B0E0', 24)
    body = rect(52, 108, 152, 124, 30); ic.sil(body); ic.paint(body, GOLD_D); ic.paint(rect(52, 108, 152, 116, 30), GOLD)
    ic.paint(circle(128, 158, 16), OUT); ic.paint(rect(120, 162, 16, 36, 8), OUT)
    ic.paint(rect(68, 118, 52, 10, 5), WHITE, opacity=0.5)
    d.add(ic.out())
    save(COMMON, 'MG_Sprite_Common_Lock', d)

# ---------------------------------------------------------------------------------------------
# Menu
# ---------------------------------------------------------------------------------------------
MENU = 'MG_SpriteAltas/MG_MenuPanel'

def round_base(d, top='#8F66FF', bottom='#5B3BB0', edge='#3A2380'):
    ic = Icon(d)
    ic.sil(circle(128, 128, 104))
    ic.paint(circle(128, 128, 104), edge)
    ic.paint(circle(128, 120, 98), d.lin([(0, top), (100, bottom)]))
    ic.paint(ellipse(128, 58, 60, 22), WHITE, opacity=0.22)
    return ic.out()

def side_button(fn, title, top='#8F66FF', bottom='#5B3BB0', edge='#3A2380', s=0.74):
    d = Doc(256, 256, title=title)
    d.add(round_base(d, top, bottom, edge))
    d.add('<g transform="%s">%s</g>' % (centred(128, 122, s), fn(d)))
    return d

def game_face(fn, on, title):
    d = Doc(256, 256, title=title)
    if on:
        d.draw(circle(128, 124, 128), fill=d.rad([(0, '#FFF2B0', 0.9), (60, '#FFD54A', 0.45), (100, '#FFD54A', 0)]))
        ic = Icon(d)
        tile = rect(22, 14, 212, 206, 52)
        ic.sil(tile)
        ic.paint(tile, '#C77A00')
        ic.paint(rect(22, 14, 212, 196, 52), d.lin([(0, '#FFF0A0'), (100, '#FFB300')]))
        ic.paint(rect(48, 24, 160, 22, 11), WHITE, opacity=0.5)
        d.add(ic.out())
        d.add('<g transform="%s">%s</g>' % (centred(128, 112, 0.72), fn(d)))
    else:
        ic = Icon(d)
        tile = rect(34, 44, 188, 184, 46)
        ic.sil(tile)
        ic.paint(tile, '#2B1B5E')
        ic.paint(rect(34, 44, 188, 176, 46), d.lin([(0, '#7457D6'), (100, '#4A2C9A')]))
        ic.paint(rect(58, 52, 140, 16, 8), WHITE, opacity=0.18)
        d.add(ic.out())
        d.add('<g transform="%s">%s</g>' % (centred(128, 132, 0.6), fn(d)))
        # a veil dims the off face's picture so the raised one reads as current
        d.draw(rect(40, 50, 176, 164, 40), fill='#2B1B5E', opacity=0.28)
    return d

def bubble(top, bottom, edge, title):
    d = Doc(960, 460, title=title)
    ic = Icon(d)
    body = rect(12, 70, 936, 376, 60)
    tail = path(rounded_poly_path([(560, 80), (660, 10), (680, 80)], 8))
    ic.sil(tail); ic.sil(body)
    ic.paint(body, edge)
    ic.paint(tail, top)
    ic.paint(rect(12, 70, 936, 364, 60), d.lin([(0, top), (100, bottom)]))
    ic.paint(rect(52, 84, 856, 26, 13), WHITE, opacity=0.25)
    d.add(ic.out())
    return d

def top_pill():
    d = Doc(300, 88, title='Counter pill of the top bar: sliced with border 44; the icon overlaps its left end.')
    d.draw(rect(2, 2, 296, 84, 42), fill='#140B33', fill_opacity=0.72)
    d.draw(rect(2, 2, 296, 84, 42), fill='none', stroke='#FFFFFF', stroke_opacity=0.22, stroke_width=3)
    d.draw(rect(26, 10, 248, 12, 6), fill='#FFFFFF', opacity=0.10)
    return d

def top_bar():
    d = Doc(1080, 180, title='Top bar: sliced with border 64 (rounded lower corners, shadow below).')
    for g, a in ((8, .06), (5, .08), (2, .1)):
        d.draw(path('M0 0 H1080 V%s A48 48 0 0 1 %s %s H48 A48 48 0 0 1 0 %s Z' % (116 + g, 1032, 164 + g, 116 + g)), fill='#000000', fill_opacity=a)
    d.draw(path('M0 0 H1080 V116 A48 48 0 0 1 1032 164 H48 A48 48 0 0 1 0 116 Z'), fill=d.lin([(0, '#3A2380'), (100, '#5B3BB0')]))
    d.draw(path('M0 150 H1080'), stroke='#A98BFF', stroke_width=0)
    return d

def bottom_bar():
    d = Doc(1080, 240, title='Bottom bar behind the game buttons: sliced with border 64.')
    d.draw(path('M0 64 A56 56 0 0 1 56 8 H1024 A56 56 0 0 1 1080 64 V240 H0 Z'), fill='#000000', fill_opacity=0.18)
    d.draw(path('M0 70 A56 56 0 0 1 56 14 H1024 A56 56 0 0 1 1080 70 V240 H0 Z'), fill=d.lin([(0, '#6A48C8'), (100, '#2B1B5E')]))
    d.draw(path('M48 20 H1032'), stroke='#C2AEFF', stroke_width=4, stroke_linecap='round', opacity=0.7)
    return d

def red_point():
    d = Doc(48, 48, title='Red point badge: #FF3B30 circle of 40 with a white 4-unit ring.')
    d.draw(circle(24, 24, 24), fill='#FFFFFF')
    d.draw(circle(24, 24, 20), fill='#FF3B30')
    d.draw(ellipse(18, 16, 7, 4, -30), fill='#FFFFFF', opacity=0.6)
    return d

def dot(on):
    d = Doc(40, 40, title='Banner page dot, %s.' % ('current' if on else 'other pages'))
    if on:
        d.draw(circle(20, 20, 18), fill=OUT)
        d.draw(circle(20, 20, 14), fill='#FFD54A')
        d.draw(ellipse(15, 14, 5, 3, -30), fill='#FFFFFF', opacity=0.7)
    else:
        d.draw(circle(20, 20, 14), fill='#FFFFFF', fill_opacity=0.45)
    return d

def cashout_tip():
    d = Doc(240, 100, title='Cash-out hint under a counter; its tail points up at the counter.')
    ic = Icon(d, )
    body = rect(8, 26, 224, 68, 34)
    tail = path(rounded_poly_path([(48, 34), (62, 6), (84, 34)], 4))
    ic.sil(tail, 4); ic.sil(body, 4)
    ic.paint(tail, '#FF3B30'); ic.paint(body, '#FF3B30')
    ic.paint(rect(30, 32, 180, 10, 5), WHITE, opacity=0.3)
    ic.text('Cash out', 36, 120, 73, ow=0)
    d.add(ic.out())
    return d

def banner(title, sub, top, bottom, art, art_s=1.25, art_x=790, deco='#FFFFFF'):
    d = Doc(1000, 360, title='Banner page: %s.' % title)
    d.draw(rect(0, 0, 1000, 360, 44), fill=OUT)
    d.draw(rect(6, 6, 988, 348, 40), fill=d.lin([(0, top), (100, bottom)], x1='0%', y1='0%', x2='100%', y2='100%'))
    for x, y, r, a in ((620, 60, 90, .10), (960, 300, 140, .08), (120, 330, 110, .07), (520, 320, 40, .12), (900, 50, 30, .15)):
        d.draw(circle(x, y, r), fill=deco, fill_opacity=a)
    for x, y, s in ((600, 120, 14), (560, 250, 10), (950, 170, 12)):
        d.draw(path(rounded_poly_path(star_points(x, y, s, s * 0.4, 4, 0), 1.5)), fill='#FFFFFF', opacity=0.85)
    d.draw(rect(40, 20, 920, 22, 11), fill='#FFFFFF', opacity=0.18)
    d.add('<g transform="%s">%s</g>' % (centred(art_x, 185, art_s), art(d)))
    ic = Icon(d)
    ic.text(title, 76, 54, 0, ow=0)  # measured below
    ic = Icon(d)
    dt, wt = BOLD.text_path(title, 76, 0, 0)
    x0 = 60
    dt, _ = BOLD.text_path(title, 76, x0, 170, anchor='start')
    ds, _ = BOLD.text_path(sub, 40, x0 + 4, 240, anchor='start')
    d.draw(path(dt), fill=OUT, stroke=OUT, stroke_width=14, stroke_linejoin='round')
    d.draw(path(dt), fill='#FFFFFF')
    d.draw(path(ds), fill=OUT, stroke=OUT, stroke_width=8, stroke_linejoin='round', opacity=0.6)
    d.draw(path(ds), fill='#FFF2B0')
    return d

def menu():
    save(MENU, 'MG_Sprite_Menu_CashA', icon_doc(lambda d: note(d, 'star'), title='Cash counter icon, A build: no currency sign.'))
    save(MENU, 'MG_Sprite_Menu_CashB', icon_doc(lambda d: note(d, 'dollar'), title='Cash counter icon, B build: dollar note.'))
    save(MENU, 'MG_Sprite_Menu_Gold', icon_doc(coin, title='Gold counter icon.'))
    save(MENU, 'MG_Sprite_Menu_ScratchTicket', icon_doc(scratch_ticket, title='Scratch-ticket counter icon.'))
    save(MENU, 'MG_Sprite_Menu_ScratchToken', icon_doc(token_777, title='Special-token icon while scratch cards are current: 777 tokens.'))
    save(MENU, 'MG_Sprite_Menu_DiceToken', icon_doc(gift_card_dark, title='Special-token icon while the dice board is current: prize cards.'))
    save(MENU, 'MG_Sprite_Menu_SlotsToken', icon_doc(diamond, title='Special-token icon for slots, Plinko and Red Light Green Light: diamonds.'))
    games = [('Scratch', scratch_card), ('Dice', dice), ('Slots', slot_machine), ('Plinko', plinko),
             ('RedGreenLight', lambda d: traffic_light(d, True))]
    for name, fn in games:
        save(MENU, 'MG_Sprite_Menu_%sOn' % name, game_face(fn, True, 'Bottom game button, %s, current (raised and lit).' % name))
        save(MENU, 'MG_Sprite_Menu_%sOff' % name, game_face(fn, False, 'Bottom game button, %s, not current.' % name))
    save(MENU, 'MG_Sprite_Menu_Btn_Setting', side_button(lambda d: gear(d), 'Settings button (top right).', s=0.7))
    save(MENU, 'MG_Sprite_Menu_Btn_Wheel', side_button(wheel, 'Lucky wheel button (left column).'))
    save(MENU, 'MG_Sprite_Menu_Btn_Sign', side_button(calendar, 'Daily sign-in button (left column).'))
    save(MENU, 'MG_Sprite_Menu_Btn_Free', side_button(gift_box, 'Free offer button (left column, B build).', '#FF8FB0', '#E8335A', '#A8163C'))
    save(MENU, 'MG_Sprite_Menu_Btn_Shop', side_button(shop_bag, 'Shop button (right column, B build).', '#FFD54A', '#F5A623', '#B8741A'))
    save(MENU, 'MG_Sprite_Menu_RedPoint', red_point())
    save(MENU, 'MG_Sprite_Menu_TopPill', top_pill(), 44)
    save(MENU, 'MG_Sprite_Menu_TopBar', top_bar(), 64)
    save(MENU, 'MG_Sprite_Menu_BottomBar', bottom_bar(), 64)
    save(MENU, 'MG_Sprite_Menu_Guid_B', bubble('#6CB8FF', '#2F6BFF', '#1F4FC8', 'Guide bubble, blue. The tail points up-right; a mirrored page flips it.'))
    save(MENU, 'MG_Sprite_Menu_Guid_G', bubble('#5BE37D', '#1FA84A', '#14803A', 'Guide bubble, green. The tail points up-right; a mirrored page flips it.'))
    save(MENU, 'MG_Sprite_Menu_Guid_O', bubble('#FFC233', '#FF7A00', '#C25400', 'Guide bubble, orange. The tail points up-right; a mirrored page flips it.'))
    save(MENU, 'MG_Sprite_Menu_Guid_Paypal', icon_doc(wallet, title='Guide icon: cash goes to the wallet.'))
    save(MENU, 'MG_Sprite_Menu_Guid_Amazon', icon_doc(lambda d: '\n'.join([
        gift_card_dark(d, tilt=12, cx=168, cy=92, s=0.62),
        '<g transform="%s">%s</g>' % (centred(112, 148, 0.8), gift_box(d))]), title='Guide icon: the big prize.'))
    save(MENU, 'MG_Sprite_Menu_Guid_Cashout', icon_doc(exchange, title='Guide icon: redeem tokens for prizes.'))
    save(MENU, 'MG_Sprite_Menu_Guid_Hand', icon_doc(hand, title='Guide pointer hand; its fingertip is near (72, 30).'))
    save(MENU, 'MG_Sprite_Menu_CashoutTips', cashout_tip())
    save(MENU, 'MG_Sprite_Menu_Dot_On', dot(True))
    save(MENU, 'MG_Sprite_Menu_Dot_Off', dot(False))
    save(MENU, 'MG_Sprite_Menu_Banner0', banner('Lucky Wheel', 'Spin for free every day', '#A06BFF', '#E8458B', wheel))
    save(MENU, 'MG_Sprite_Menu_Banner1', banner('Daily Bonus', 'Sign in, collect gifts', '#3FC7E8', '#3A6BE0', lambda d: '\n'.join([
        '<g transform="%s">%s</g>' % (centred(140, 120, 0.95), calendar(d)), '<g transform="%s">%s</g>' % (centred(52, 196, 0.46), coin(d))])))
    save(MENU, 'MG_Sprite_Menu_Banner2', banner('Scratch & Win', 'Find three alike to win', '#FFB300', '#FF5A3C', scratch_card))
    save(MENU, 'MG_Sprite_Menu_Banner3', banner('Cash Out', 'Collect cash, redeem it', '#5BE37D', '#139A6E', lambda d: '\n'.join([
        '<g transform="%s">%s</g>' % (centred(150, 150, 0.8), note_stack(d, 'dollar')), '<g transform="%s">%s</g>' % (centred(86, 110, 0.55), wallet(d))])))

# ---------------------------------------------------------------------------------------------
# Shop, reward and cash reward atlases
# ---------------------------------------------------------------------------------------------
SHOP = 'MG_SpriteAltas/MG_PopPanel_Shop'
REWARD = 'MG_SpriteAltas/MG_PopPanel_Reward'
CASHR = 'MG_SpriteAltas/MG_PopPanel_CashReward'

def fan(d, fn, n):
    offs = {1: [(0, 0, -8)], 2: [(-26, 10, -16), (26, -6, 6)], 3: [(-36, 18, -22), (0, 0, -4), (36, -14, 14)]}[n]
    return '\n'.join(fn(d, tilt=t, cx=128 + x, cy=128 + y, s=0.78 if n > 1 else 0.96) for x, y, t in offs)

def sparkles(d, pts):
    return '\n'.join(render(path(rounded_poly_path(star_points(x, y, s, s * 0.38, 4, 0), 1.5)), fill='#FFFFFF', stroke=OUT, stroke_width=3)
                     for x, y, s in pts)

def shop():
    fly = {
        'OneGold': (coin, 'one gold coin'), 'Cash': (lambda d: note(d, 'star'), 'a cash note'),
        'Amazon': (gift_card_dark, 'a prize card'), 'ScratchTicket': (scratch_ticket, 'a scratch ticket'),
        'SlotsSpecialToken': (diamond, 'a diamond (the slots token)'), 'Scratch': (scratch_card, 'a scratch card'),
        'Slots': (slot_machine, 'a slot machine'), 'SSS': (token_777, 'a 777 token'), 'Orange': (orange, 'an orange'),
        'Cherry': (cherry, 'cherries'), 'Watermalen': (watermelon, 'a watermelon slice'), 'Diamond': (diamond, 'a diamond'),
        'WheelTicket': (wheel_ticket, 'a wheel ticket'),
    }
    for name, (fn, what) in fly.items():
        save(SHOP, 'MG_Sprite_Shop_' + name, icon_doc(fn, title='Flying reward icon and shop icon: %s.' % what))
    save(SHOP, 'MG_Sprite_Shop_Gold', icon_doc(coin_pile, title='Shop icon: gold.'))
    save(SHOP, 'MG_Sprite_Shop_Fruits', icon_doc(fruits, title='Shop balance icon: fruits.'))
    save(SHOP, 'MG_Sprite_Shop_Paypal50', icon_doc(lambda d: wallet(d), title='Prize picture, first cash prize: a wallet.'))
    save(SHOP, 'MG_Sprite_Shop_Paypal100', icon_doc(lambda d: '\n'.join([wallet(d),
        '<g transform="%s">%s</g>' % (centred(196, 190, 0.42), coin(d)), sparkles(d, [(40, 56, 16), (222, 120, 12)])]),
        title='Prize picture, second cash prize: a wallet with a coin.'))
    save(SHOP, 'MG_Sprite_Shop_AmazonCard500', icon_doc(lambda d: fan(d, gift_card_dark, 1), title='Prize picture: one prize card.'))
    save(SHOP, 'MG_Sprite_Shop_AmazonCard1000', icon_doc(lambda d: fan(d, gift_card_dark, 2) + sparkles(d, [(214, 46, 14)]),
                                                       title='Prize picture: two prize cards.'))
    save(SHOP, 'MG_Sprite_Shop_AmazonCard10000', icon_doc(lambda d: fan(d, gift_card_dark, 3) + sparkles(d, [(40, 44, 16), (220, 40, 14), (230, 200, 10)]),
                                                        title='Prize picture: three prize cards, the top prize.'))

def reward():
    items = {'Gold': coin_pile, 'Cash': note_stack, 'Diamond': diamond, 'Amazon': gift_card_dark, 'Cherry': cherry,
             'Orange': orange, 'Watermalen': watermelon, 'SSS': token_777, 'ScratchTicket': scratch_ticket,
             'WheelTicket': wheel_ticket}
    for name, fn in items.items():
        save(REWARD, 'MG_Sprite_Reward_' + name, icon_doc(fn, 512, title='Reward pop-up icon: %s.' % name))

def cash_reward():
    save(CASHR, 'MG_Sprite_CashReward_CashIconA', icon_doc(lambda d: note_stack(d, 'star'), 512, title='Cash reward picture, A build: no currency sign.'))
    save(CASHR, 'MG_Sprite_CashReward_CashIconB', icon_doc(lambda d: '\n'.join([note_stack(d, 'dollar'),
        '<g transform="%s">%s</g>' % (centred(60, 190, 0.4), coin(d)), '<g transform="%s">%s</g>' % (centred(206, 70, 0.34), coin(d))]),
        512, title='Cash reward picture, B build: dollar notes and coins.'))
    save(CASHR, 'MG_Sprite_CashReward_Light', shine('#C9FFB0', 12, 'The pulsing light behind the cash.'))
    save(CASHR, 'MG_Sprite_CashReward_Giveup', icon_doc(lambda d: close_icon(d, '#8C7BC2', '#5B4A9A'), title='Give-up button (a quiet close X; it fades in after 1 s).'))
    label = 'Redeem in the shop'
    _, tw = BOLD.text_path(label, 36, 0, 0)
    width = int(112 + tw + 36)
    d = Doc(width, 96, title='Redeem hint under the amount (B build).')
    ic = Icon(d)
    body = rect(6, 6, width - 12, 84, 42); ic.sil(body, 4)
    ic.paint(body, '#1F4FC8'); ic.paint(rect(6, 6, width - 12, 78, 42), BLUE)
    ic.paint(rect(40, 14, width - 80, 12, 6), WHITE, opacity=0.3)
    d.add(ic.out())
    d.add('<g transform="%s">%s</g>' % (centred(62, 46, 0.3), wallet(d)))
    ic = Icon(d)
    ic.text(label, 36, 112 + tw / 2, 60, ow=0)
    d.add(ic.out())
    save(CASHR, 'MG_Sprite_CashReward_Redeem', d)

common(); menu(); shop(); reward(); cash_reward()

# ---------------------------------------------------------------------------------------------
# Dice board backgrounds (1080 x 1920; the board's bricks are drawn over the middle)
# ---------------------------------------------------------------------------------------------
BG = 'MG_GamePanel_BG'

def hills(d, y, amp, color, phase=0, waves=2.0):
    pts = ['M0 %s' % fmt(float(y))]
    steps = 12
    for i in range(1, steps + 1):
        x0 = 1080 * (i - 1) / steps; x1 = 1080 * i / steps
        ym = y - amp * math.sin(math.pi * waves * (i - 0.5) / steps * 2 + phase)
        pts.append('Q%s %s %s %s' % (fmt((x0 + x1) / 2), fmt(ym), fmt(x1), fmt(y - amp * math.sin(math.pi * waves * i / steps * 2 + phase) * 0.5)))
    pts.append('V1920 H0 Z')
    d.draw(path(' '.join(pts)), fill=color)

def cloud(d, x, y, s, op=0.9, color='#FFFFFF'):
    for dx, dy, r in ((0, 0, 60), (70, -30, 75), (150, 0, 60), (75, 20, 60)):
        d.draw(circle(x + dx * s, y + dy * s, r * s), fill=color, fill_opacity=op)

def stars(d, seed, n, y0, y1, color='#FFFFFF'):
    import random
    rnd = random.Random(seed)
    for _ in range(n):
        x, y, s = rnd.uniform(20, 1060), rnd.uniform(y0, y1), rnd.uniform(6, 16)
        d.draw(path(rounded_poly_path(star_points(x, y, s, s * 0.38, 4, 0), 1.2)), fill=color, opacity=rnd.uniform(0.4, 0.9))

def bg0():
    d = Doc(1080, 1920, title='Dice board background 0: meadow.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#5EC8FF'), (45, '#BFEFFF'), (100, '#E8FFF0')]))
    d.draw(circle(860, 330, 260), fill=d.rad([(0, '#FFF7C2', 0.9), (40, '#FFE27A', 0.5), (100, '#FFE27A', 0)]))
    d.draw(circle(860, 330, 90), fill='#FFE27A')
    cloud(d, 90, 260, 1.1); cloud(d, 560, 520, 0.8, 0.8); cloud(d, 140, 760, 0.7, 0.7)
    hills(d, 1060, 60, '#9BE07A', 0.4, 1.2)
    hills(d, 1240, 70, '#6CCB55', 2.0, 1.0)
    hills(d, 1460, 50, '#4DB54A', 1.0, 1.5)
    d.draw(rect(0, 1640, 1080, 280), fill='#3A9E42')
    import random
    rnd = random.Random(7)
    for _ in range(40):
        x, y = rnd.uniform(20, 1060), rnd.uniform(1280, 1880)
        col = rnd.choice(['#FFFFFF', '#FFD54A', '#FF8FB0'])
        for k in range(5):
            a = math.radians(k * 72)
            d.draw(circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7), fill=col, opacity=0.9)
        d.draw(circle(x, y, 6), fill='#F5A623')
    return d

def bg1():
    d = Doc(1080, 1920, title='Dice board background 1: beach at sunset.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#FF8A7A'), (30, '#FFB88A'), (52, '#FFE3B3'), (100, '#FFE3B3')]))
    d.draw(circle(540, 860, 300), fill=d.rad([(0, '#FFF2B0', 0.9), (50, '#FFD54A', 0.4), (100, '#FFD54A', 0)]))
    d.draw(circle(540, 900, 140), fill='#FFD54A')
    cloud(d, 80, 300, 0.9, 0.6, '#FFE9D6'); cloud(d, 700, 480, 0.8, 0.55, '#FFE9D6')
    d.draw(rect(0, 900, 1080, 340), fill=d.lin([(0, '#3BB8E8'), (100, '#2F8FD8')]))
    for y in (960, 1040, 1120):
        d.draw(path('M0 %d ' % y + ' '.join('q 45 -18 90 0' for _ in range(12))), fill='none', stroke='#FFFFFF', stroke_width=8, stroke_opacity=0.35, stroke_linecap='round')
    hills(d, 1260, 30, '#FFF0C8', 0.5, 1.0)
    hills(d, 1330, 26, '#FFE0A3', 1.6, 1.3)
    import random
    rnd = random.Random(3)
    for _ in range(26):
        x, y = rnd.uniform(20, 1060), rnd.uniform(1400, 1880)
        d.draw(ellipse(x, y, rnd.uniform(10, 22), rnd.uniform(6, 10), rnd.uniform(-30, 30)), fill='#F0C27A', opacity=0.8)
    for x, y, s in ((140, 1560, 1.0), (900, 1720, 0.8)):
        d.add('<g transform="%s">%s</g>' % (centred(x, y, 0.45 * s, 0), starfish(d)))
    return d

def starfish(d):
    ic = Icon(d)
    sh = path(rounded_poly_path(star_points(128, 132, 100, 48), 16))
    ic.sil(sh); ic.paint(sh, '#FF8A5C')
    for i in range(5):
        a = math.radians(-90 + i * 72)
        ic.paint(circle(128 + 50 * math.cos(a), 132 + 50 * math.sin(a), 7), '#FFD0B0')
    ic.paint(circle(128, 132, 10), '#FFD0B0')
    return ic.out()

def bg2():
    d = Doc(1080, 1920, title='Dice board background 2: candy land.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#FF9FD0'), (50, '#E6B8FF'), (100, '#C9A8FF')]))
    for x, y, r, c in ((160, 300, 140, '#FFFFFF'), (900, 560, 180, '#FFFFFF'), (300, 900, 90, '#FFFFFF'), (820, 1240, 120, '#FFFFFF')):
        d.draw(circle(x, y, r), fill=c, fill_opacity=0.18)
    hills(d, 1200, 70, '#FFC2E2', 0.3, 1.1)
    hills(d, 1420, 60, '#F59BD0', 1.7, 1.4)
    hills(d, 1640, 40, '#E07AC0', 0.9, 1.0)
    for x, y, s, c in ((120, 1120, 1.0, '#FF5AA5'), (960, 1060, 0.8, '#7B4DFF'), (520, 1780, 0.7, '#3DDC6B')):
        d.draw(rect(x - 8 * s, y, 16 * s, 260 * s, 8 * s), fill='#FFFFFF', stroke=OUT, stroke_width=6)
        d.draw(circle(x, y, 80 * s), fill=c, stroke=OUT, stroke_width=6)
        d.draw(path('M%s %s a %s %s 0 1 1 %s 0' % (fmt(x - 40 * s), fmt(y), fmt(40 * s), fmt(40 * s), fmt(80 * s))), fill='none', stroke='#FFFFFF', stroke_width=10 * s, stroke_opacity=0.7, stroke_linecap='round')
    stars(d, 11, 24, 60, 1100)
    return d

def bg3():
    d = Doc(1080, 1920, title='Dice board background 3: night sky.')
    d.draw(rect(0, 0, 1080, 1920), fill=d.lin([(0, '#1A1040'), (55, '#2B1B5E'), (100, '#4A2C9A')]))
    stars(d, 5, 70, 40, 1300)
    d.draw(circle(820, 360, 220), fill=d.rad([(0, '#FFF2B0', 0.5), (100, '#FFF2B0', 0)]))
    d.draw(circle(820, 360, 110), fill='#FFF2B0')
    d.draw(circle(780, 330, 22), fill='#F2E2A0'); d.draw(circle(850, 410, 14), fill='#F2E2A0'); d.draw(circle(860, 300, 10), fill='#F2E2A0')
    cloud(d, 60, 640, 0.9, 0.12); cloud(d, 620, 900, 0.7, 0.1)
    hills(d, 1300, 80, '#3A2380', 0.2, 1.0)
    hills(d, 1480, 60, '#4A2C9A', 1.9, 1.4)
    hills(d, 1680, 40, '#5B3BB0', 1.1, 1.1)
    import random
    rnd = random.Random(9)
    for _ in range(30):
        d.draw(circle(rnd.uniform(20, 1060), rnd.uniform(1350, 1880), rnd.uniform(4, 8)), fill='#FFE27A', opacity=rnd.uniform(0.5, 0.9))
    return d

for i, fn in enumerate((bg0, bg1, bg2, bg3)):
    save(BG, 'MG_GamePanel_BG%d' % i, fn())

finish()
print('\n'.join('%s: %d files' % (a, len(os.listdir(os.path.join(ROOT, a)))) for a in written))
