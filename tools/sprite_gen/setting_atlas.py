"""Writes the settings drawer's atlas (switch faces, sound and music icons, shortcut buttons).
Run: python3 setting_atlas.py [ASSETS_DIR]. Uses the same shape helpers as make.py."""
import os, sys
from lib import *
from icons import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ATLAS = 'MG_SpriteAltas/MG_PopPanel_Setting'


def save(name, doc):
    folder = os.path.join(ROOT, ATLAS)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name + '.svg'), 'w').write(doc.svg())


def switch(on):
    """A 200 x 100 toggle: green with the knob right when on, grey with the knob left when off.
    The track also carries a bar (on) or a ring (off), so the state does not rest on colour alone."""
    d = Doc(200, 100, title='Settings switch, %s.' % ('on' if on else 'off'))
    top, bottom, edge = (GREEN, GREEN_D, '#14803A') if on else ('#CFC8E6', '#A39CC0', '#7E769E')
    d.draw(rect(6, 10, 188, 84, 42), fill=OUT)
    d.draw(rect(10, 14, 180, 76, 38), fill=edge)
    d.draw(rect(10, 14, 180, 70, 35), fill=d.lin([(0, top), (100, bottom)]))
    d.draw(rect(30, 20, 140, 12, 6), fill=WHITE, opacity=0.3)
    if on:
        d.draw(rect(44, 36, 12, 32, 6), fill=WHITE, opacity=0.9)
    else:
        d.draw(circle(150, 52, 14), fill='none', stroke=WHITE, stroke_width=7, opacity=0.9)
    kx = 144 if on else 56
    d.draw(circle(kx, 54, 36), fill=OUT)
    d.draw(circle(kx, 54, 31), fill='#D9D0F5')
    d.draw(circle(kx, 51, 29), fill=WHITE)
    d.draw(ellipse(kx - 10, 40, 12, 6, -30), fill=WHITE, opacity=0.9)
    d.draw(ellipse(kx - 10, 40, 10, 4, -30), fill='#EDE8FF')
    return d


def speaker(doc):
    ic = Icon(doc)
    box = rect(36, 96, 52, 72, 12)
    cone = path(rounded_poly_path([(76, 100), (142, 46), (142, 218), (76, 164)], 12))
    waves = [path('M168 98 Q188 132 168 166'), path('M196 72 Q232 132 196 192')]
    ic.sil(box); ic.sil(cone)
    for w in waves:
        ic.sil_line(w, 16)
    ic.paint(box, PURPLE_D)
    ic.paint(cone, PURPLE)
    ic.paint(rect(36, 96, 52, 64, 12), PURPLE_L)
    for w in waves:
        ic.stroke(w, GOLD, 16)
    ic.hl(104, 92, 16, 8, -40, 0.6)
    return ic.out()


def music_note(doc):
    ic = Icon(doc)
    beam = path(rounded_poly_path([(96, 62), (206, 34), (206, 70), (96, 98)], 8))
    stems = [rect(90, 70, 18, 118, 6), rect(196, 42, 18, 118, 6)]
    heads = [ellipse(78, 190, 34, 26, -20), ellipse(184, 162, 34, 26, -20)]
    for s in [beam] + stems + heads:
        ic.sil(s)
    for s in stems:
        ic.paint(s, RED_D)
    ic.paint(beam, '#FF4D6D')
    for h in heads:
        ic.paint(h, '#FF4D6D')
    ic.hl(68, 180, 12, 6, -30, 0.6)
    ic.hl(174, 152, 12, 6, -30, 0.6)
    ic.hl(126, 64, 18, 5, -14, 0.5)
    return ic.out()


def shortcut(fn, title, top, bottom, edge, s=0.7):
    d = Doc(256, 256, title=title)
    d.add(round_button(d, top, bottom, edge))
    d.add('<g transform="%s">%s</g>' % (centred(128, 124, s), fn(d)))
    return d


save('MG_Sprite_Setting_SwitchOn', switch(True))
save('MG_Sprite_Setting_SwitchOff', switch(False))
for name, fn, title in (('Sound', speaker, 'Sound effects icon of the settings row.'),
                        ('Music', music_note, 'Music icon of the settings row.')):
    d = Doc(256, 256, (0, 0, 256, 256), title)
    d.add(fn(d))
    save('MG_Sprite_Setting_' + name, d)
save('MG_Sprite_Setting_Btn_Shop', shortcut(shop_bag, 'Shortcut to the shop (B build).', GOLD, GOLD_D, GOLD_RIM))
save('MG_Sprite_Setting_Btn_Wheel', shortcut(wheel, 'Shortcut to the lucky wheel.', '#8F66FF', '#5B3BB0', '#3A2380'))
save('MG_Sprite_Setting_Btn_Plinko', shortcut(plinko, 'Shortcut to Plinko.', BLUE, BLUE_D, '#1F4FC8'))
save('MG_Sprite_Setting_Btn_Slots', shortcut(slot_machine, 'Shortcut to the slot machine.', '#FF8FB0', '#E8335A', '#A8163C'))
save('MG_Sprite_Setting_Btn_Scratch', shortcut(scratch_card, 'Shortcut to the scratch cards.', '#FFC233', '#FF7A00', '#C25400'))
save('MG_Sprite_Setting_Btn_Dice', shortcut(dice, 'Shortcut to the dice board.', '#5BE37D', '#1FA84A', '#14803A'))
print('written to', os.path.join(ROOT, ATLAS))
