import os, sys, re
sys.argv = ['make.py', '/tmp/artgen/mockassets']
exec(open('/tmp/artgen/make.py').read())
# read back sprite bodies to compose (strip the svg wrapper; ids made unique per use)
uses = [0]
def sprite(atlas, name, x, y, w, h):
    s = open(os.path.join('/tmp/artgen/mockassets', atlas, name + '.svg')).read()
    m = re.search(r'<svg[^>]*width="([\d.]+)" height="([\d.]+)" viewBox="([^"]+)"', s)
    vb = [float(v) for v in m.group(3).split()]
    uses[0] += 1; u = 'u%d_' % uses[0]
    s = s.replace('id="', 'id="' + u).replace('url(#', 'url(#' + u)
    body = s[s.index('>', s.index('<svg')) + 1:s.rindex('</svg>')]
    defs = re.findall(r'<defs>.*?</defs>', body, re.S)
    body = re.sub(r'<defs>.*?</defs>', '', body, flags=re.S)
    sx, sy = w / vb[2], h / vb[3]
    return ''.join(defs), '<g transform="translate(%s %s) scale(%s %s)">%s</g>' % (fmt(float(x)), fmt(float(y)), fmt(sx), fmt(sy), body)

def sliced_note(*a): return sprite(*a)

def text(s, size, x, y, fill='#FFFFFF', ow=4, oc=OUT, anchor='middle'):
    d_, w = BOLD.text_path(s, size, x, y, anchor=anchor)
    out = ''
    if ow: out += '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d_, oc, oc, 2 * ow)
    return out + '<path d="%s" fill="%s"/>' % (d_, fill)

def compose(items, extra_body=''):
    d = Doc(1080, 1920)
    defs = []; body = []
    for it in items:
        if isinstance(it, str): body.append(it); continue
        df, b = it; defs.append(df); body.append(b)
    s = d.svg()
    return s.replace('</svg>', '<defs>%s</defs>%s</svg>' % (''.join(x.replace('<defs>', '').replace('</defs>', '') for x in defs), ''.join(body)))

M = 'MG_SpriteAltas/MG_MenuPanel'; C = 'MG_SpriteAltas/MG_Common'; R = 'MG_SpriteAltas/MG_PopPanel_Reward'
items = [sprite('MG_GamePanel_BG', 'MG_GamePanel_BG0', 0, 0, 1080, 1920),
         sprite(M, 'MG_Sprite_Menu_TopBar', 0, 0, 1080, 180)]
for x, icon, val in ((150, 'MG_Sprite_Menu_Gold', '12,480'), (420, 'MG_Sprite_Menu_CashB', '3.25'), (690, 'MG_Sprite_Menu_SlotsToken', '40')):
    items.append(sprite(M, 'MG_Sprite_Menu_TopPill', x - 115, 55, 230, 80))
    items.append(sprite(M, icon, x - 150, 47, 96, 96))
    items.append(text(val, 48, x + 100, 112, anchor='end'))
items.append(sprite(M, 'MG_Sprite_Menu_Btn_Setting', 925, 30, 130, 130))
items.append(sprite(M, 'MG_Sprite_Menu_Banner0', 40, 200, 1000, 360))
for i in range(4):
    items.append(sprite(M, 'MG_Sprite_Menu_Dot_On' if i == 0 else 'MG_Sprite_Menu_Dot_Off', 540 - 96 + i * 64 - 20, 565, 40, 40))
for i, (n, label) in enumerate((('Btn_Wheel', 'Wheel'), ('Btn_Sign', 'Sign in'), ('Btn_Free', 'Free'))):
    items.append(sprite(M, 'MG_Sprite_Menu_' + n, 25, 645 + i * 190, 150, 150))
    items.append(text(label, 36, 100, 815 + i * 190))
items.append(sprite(M, 'MG_Sprite_Menu_RedPoint', 130, 650, 48, 48))
items.append(sprite(M, 'MG_Sprite_Menu_Btn_Shop', 905, 645, 150, 150)); items.append(text('Shop', 36, 980, 815))
items.append(sprite(M, 'MG_Sprite_Menu_BottomBar', 0, 1700, 1080, 220))
for i, g in enumerate(('Scratch', 'Dice', 'Slots', 'Plinko', 'RedGreenLight')):
    x = 118 + i * 211
    on = g == 'Dice'
    items.append(sprite(M, 'MG_Sprite_Menu_%s%s' % (g, 'On' if on else 'Off'), x - 95, 1720 - (20 if on else 0), 190, 190))
open('/tmp/artgen/mock/menu.svg', 'w').write(compose(items))

# reward pop-up over the menu
items2 = list(items)
items2.append('<rect x="0" y="0" width="1080" height="1920" fill="#000000" fill-opacity="0.6"/>')
_pd = Doc(1080, 1920)
soft_shadow(_pd, 90, 510, 900, 900, 48)
_pd.draw(rect(90, 510, 900, 900, 48), fill='#F2C46B')
_pd.draw(rect(98, 518, 884, 884, 40), fill='#E8A93B')
_pd.draw(rect(98, 518, 884, 876, 40), fill='#FFF7E8')
items2.append(''.join(_pd.body))  # the panel as slicing draws it
items2.append(sprite(C, 'MG_Sprite_Common_Ribbon', 190, 425, 700, 170))
items2.append(text('Great!', 64, 540, 530, ow=4, oc='#B01E45'))
items2.append(sprite(C, 'MG_Sprite_Common_Shine', 340, 560, 400, 400))
items2.append(sprite(R, 'MG_Sprite_Reward_Gold', 390, 610, 300, 300))
items2.append(text('+300', 110, 540, 1020, fill='#4A2C9A', ow=0))
items2.append(sprite(C, 'MG_Sprite_Common_BtnOrange', 280, 1118, 520, 160))
items2.append(sprite(C, 'MG_Sprite_Common_IconVideo', 318, 1146, 90, 90))
items2.append(text('Claim x2', 54, 575, 1210, ow=4, oc='#C25400'))
items2.append(text('Claim Reward!', 40, 540, 1338, fill='#4A2C9A', ow=0).replace('fill="#4A2C9A"', 'fill="#4A2C9A" fill-opacity="0.7"'))
items2.append('<rect x="418" y="1346" width="244" height="4" rx="2" fill="#4A2C9A" fill-opacity="0.7"/>')
open('/tmp/artgen/mock/popup.svg', 'w').write(compose(items2))
