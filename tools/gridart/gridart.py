#!/usr/bin/env python3
"""gridart: writes the SVG sources of the main menu and the level grid: art/selectChapter/*.svg and the menu's
buttons art/exit1.svg, art/exit2.svg, art/rank_button1.svg and art/rank_button2.svg.

    python3 tools/gridart/gridart.py [--out ART_DIR] [PICTURE ...]   (default: the repository's art/)

Forty-two grid pictures share one card shape, one cast of characters and one set of props, so they are drawn
by this script instead of by hand: a change to the sheep or the boat lands on every thumbnail that shows it.
The SVGs it writes are committed and rasterised by the normal build like every other art source; run this
again after editing it and commit both. Python 3 standard library only.

Conventions (art/README.md): one design unit is one pixel; every body is two-tone (shade fill, base fill moved
up-left and clipped, outline on top) with a 4 px outline in its material's outline tone, whatever the scale it
is placed at; details are 3 px. Pieces are drawn at a nominal height of 100 with their feet at (0, 0) and placed
by `place`, which scales them and divides the line width by the scale.

Tile geometry (307 x 250, the size of every grid picture): frame.png covers a 12 px rim and carries the caption
ribbon at the top centre, where the game writes "Logic N" in white; the thumbnails are opaque inside the rim
and keep their own content below the ribbon, roughly x 14..293, y 52..236.
"""

import argparse
import math
import os
import sys

W, H = 307, 250
XLINK = 'xmlns:xlink="http://www.w3.org/1999/xlink"'

# material: (base, shade, outline). The first block is art/README.md's table; the rest are the materials this
# cast adds, also listed there.
MAT = {
    'cloud': ('#FFFFFF', '#DDEBF3', '#A9C6D6'),
    'gold': ('#FFD25E', '#E9A93A', '#8F6A1E'),
    'grass': ('#8CC85A', '#6FAE45', '#4C7F2E'),
    'earth': ('#C98B55', '#A96E3F', '#7A4B27'),
    'wood': ('#C8844A', '#A5663A', '#6E4022'),
    'lightwood': ('#D9A66A', '#C8844A', '#6E4022'),
    'skin': ('#F4C29B', '#E0A57C', '#9C6440'),
    'red': ('#E2574C', '#C0433A', '#7F2A24'),
    'blue': ('#4F7FC1', '#3D66A3', '#28456F'),
    'straw': ('#F5CD66', '#E8B84C', '#8F6A1E'),
    'wolf': ('#8E98A8', '#717B8C', '#4A5262'),
    'wool': ('#FFFDF5', '#E6DFCF', '#8A7F6A'),
    'sheepface': ('#5E4B3C', '#4E3D31', '#3C2F25'),
    'leaf': ('#A2D56E', '#7DB84D', '#4E7F2C'),
    'paper': ('#FFF6E3', '#F2DDB8', '#9A6A45'),
    # added by the cast of the level grid
    'hair': ('#7A5236', '#5E3E28', '#3E2819'),
    'tiger': ('#F39A3C', '#D97E25', '#8A4A14'),
    'buffalo': ('#7B6E68', '#64584F', '#3F352F'),
    'horn': ('#F3EAD6', '#DCCFB3', '#8A7F6A'),
    'snake': ('#5CBF8E', '#43A074', '#2A6650'),
    'frog': ('#6CC46A', '#4FA552', '#2F6F3A'),
    'stone': ('#C4BFB4', '#A7A195', '#6B665D'),
    'robe': ('#F3A03A', '#DC8422', '#8A4E12'),
    'pink': ('#F28DB2', '#D96E96', '#8C3A5A'),
    'purple': ('#9B7FD1', '#7F63B8', '#4B3878'),
    'green': ('#6DBB8A', '#549E70', '#2F6446'),
    'dark': ('#545866', '#42454F', '#25272D'),
    'black_horse': ('#5B5766', '#46434F', '#232129'),
    'glass': ('#EEF8FB', '#D2EAF1', '#5E8FA3'),
    'water': ('#86D0E6', '#4AA8CF', '#2E6F8E'),
    'slate': ('#A9B4BF', '#8F9AA6', '#5C6672'),
    'lily': ('#7FC25B', '#66A847', '#3F7A2C'),
    'candy': ('#F77FA8', '#DE5F8B', '#8C2F52'),
    'teal': ('#4FB7C1', '#3A99A3', '#22626A'),
}

EYE = '#2F2520'
CHEEK = '#F59A8B'
INK = '#4A3426'


def f(v):
    """Short, stable number formatting for the SVG text."""
    s = f'{v:.2f}'.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


# --- shapes as path data ------------------------------------------------------------------------------------------

def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ellipse(cx, cy, rx, ry):
    return (f'M{f(cx - rx)},{f(cy)} a{f(rx)},{f(ry)} 0 1,0 {f(2 * rx)},0 '
            f'a{f(rx)},{f(ry)} 0 1,0 {f(-2 * rx)},0 Z')


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (f'M{f(x + r)},{f(y)} H{f(x + w - r)} A{f(r)},{f(r)} 0 0,1 {f(x + w)},{f(y + r)} V{f(y + h - r)} '
            f'A{f(r)},{f(r)} 0 0,1 {f(x + w - r)},{f(y + h)} H{f(x + r)} A{f(r)},{f(r)} 0 0,1 {f(x)},{f(y + h - r)} '
            f'V{f(y + r)} A{f(r)},{f(r)} 0 0,1 {f(x + r)},{f(y)} Z')


def poly(points):
    return 'M' + ' L'.join(f'{f(x)},{f(y)}' for x, y in points) + ' Z'


def scallop(cx, cy, rx, ry, n, bulge=0.55, start=0.0):
    """A cloud or wool outline: n round puffs around an ellipse."""
    pts = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    d = f'M{f(pts[0][0])},{f(pts[0][1])}'
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        r = math.hypot(x1 - x0, y1 - y0) * bulge
        d += f' A{f(r)},{f(r)} 0 0,1 {f(x1)},{f(y1)}'
    return d + ' Z'


PICTURES = {}   # path under art/ without .svg -> function returning its Doc


def picture(name):
    def reg(fn):
        PICTURES[name] = fn
        return fn
    return reg


# --- the document ------------------------------------------------------------------------------------------------

class Doc:
    def __init__(self, width, height, title):
        self.width, self.height, self.title = width, height, title
        self.parts = []
        self.defs = []
        self.n = 0

    def uid(self, prefix):
        self.n += 1
        return f'{prefix}{self.n}'

    def add(self, *s):
        self.parts.extend(s)

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" {XLINK} width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n'
                f'  <title>{self.title}</title>\n'
                '  <!-- Generated by tools/gridart/gridart.py: edit the script, not this file. -->\n')
        defs = '  <defs>\n' + ''.join(f'    {x}\n' for x in self.defs) + '  </defs>\n' if self.defs else ''
        return head + defs + ''.join(f'  {x}\n' for x in self.parts) + '</svg>\n'


class Pen:
    """Drawing context for one placed piece: `sw` is the 4 px outline and `sd` the 3 px detail line, both in the
    piece's own units; `fx` is -1 when the piece is mirrored, so the light still comes from the upper left."""

    def __init__(self, doc, scale=1.0, fx=1):
        self.doc, self.s, self.fx = doc, scale, fx
        self.sw, self.sd = 4 / scale, 3 / scale

    def body(self, d, mat, shift=8, inner='', sw=None):
        """A two-tone body: shade fill, base fill moved up-left and clipped to the shape, outline on top.
        `mat` is a material name or a (base, shade, outline) triple; `inner` is drawn inside the clip (markings
        that must not spill over the outline)."""
        base, shade, outline = MAT[mat] if isinstance(mat, str) else mat
        pid, cid = self.doc.uid('p'), self.doc.uid('c')
        sw = self.sw if sw is None else sw
        dx = -shift * self.fx
        return (f'<defs><path id="{pid}" d="{d}"/><clipPath id="{cid}"><use xlink:href="#{pid}"/></clipPath></defs>'
                f'<use xlink:href="#{pid}" fill="{shade}"/>'
                f'<g clip-path="url(#{cid})"><use xlink:href="#{pid}" fill="{base}" '
                f'transform="translate({f(dx)},{f(-shift)})"/>{inner}</g>'
                f'<use xlink:href="#{pid}" fill="none" stroke="{outline}" stroke-width="{f(sw)}" '
                'stroke-linejoin="round"/>')

    def flat(self, d, fill, stroke=None, sw=None, extra=''):
        sw = self.sw if sw is None else sw
        s = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ''
        return f'<path d="{d}" fill="{fill}"{s}{extra}/>'

    def line(self, d, stroke, sw=None, extra=''):
        sw = self.sd if sw is None else sw
        return (f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{f(sw)}" stroke-linecap="round" '
                f'stroke-linejoin="round"{extra}/>')

    def limb(self, d, mat, width, light=True):
        """A limb, tail or rope drawn as a stroke: outline tone, then the fill inside it."""
        base, shade, outline = MAT[mat]
        inner = max(width - 2 * self.sw, width * 0.3)
        return (self.line(d, outline, width) + self.line(d, base if light else shade, inner))

    def eyes(self, xs, y, r, light=True):
        """Two dark oval eyes with a light dot at the upper right, and soft cheeks below them."""
        out = ''.join(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 0.8)}" ry="{f(r)}" fill="{EYE}"/>' for x in xs)
        if light:
            out += ''.join(f'<circle cx="{f(x + r * 0.3 * self.fx)}" cy="{f(y - r * 0.35)}" r="{f(r * 0.32)}" '
                           'fill="#FFFFFF"/>' for x in xs)
        return out

    def cheeks(self, xs, y, rx, ry):
        return ''.join(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="{CHEEK}" opacity="0.6"/>'
                       for x in xs)

    def text(self, x, y, size, s, fill=INK, anchor='middle', extra=''):
        return (f'<text x="{f(x)}" y="{f(y)}" font-family="Quicksand" font-weight="bold" font-size="{f(size)}" '
                f'text-anchor="{anchor}" fill="{fill}"{extra}>{s}</text>')


def place(doc, piece, x, y, h, flip=False, **kw):
    """Puts a piece drawn at nominal height 100 (feet at the origin) with its feet at (x, y), `h` px tall."""
    s = h / 100.0
    fx = -1 if flip else 1
    pen = Pen(doc, s, fx)
    return (f'<g transform="translate({f(x)},{f(y)}) scale({f(s * fx)},{f(s)})">' + piece(pen, **kw) + '</g>')


def at(doc, x, y, draw, scale=1.0):
    """Draws with `draw(pen)` in coordinates moved to (x, y) and scaled; the line stays 4 px."""
    pen = Pen(doc, scale)
    return f'<g transform="translate({f(x)},{f(y)}) scale({f(scale)})">' + draw(pen) + '</g>'


# --- the cast: people -----------------------------------------------------------------------------------------------

def person(p, cloth='red', hair='short', hat=None, child=False, dress=False, num=None, mask=False,
           stripes=False, sash=False, leafskirt=False, bib=False, hair_mat='hair', arms='down'):
    """A person about 2.5 heads tall (a child about 2), front view, feet at the origin; `arms` is 'down' or
    'up' (waving)."""
    sw, sd = p.sw, p.sd
    o = []
    r, hy, top = (25, -75, -50) if child else (22, -78, -58)
    wide = 22 if child else 27
    flare = 6 if dress else 0
    # shoes peek out under the garment
    o.append(p.flat(ellipse(-10, -5.5, 10, 5.5), MAT['sheepface'][0], MAT['sheepface'][2]))
    o.append(p.flat(ellipse(10, -5.5, 10, 5.5), MAT['sheepface'][0], MAT['sheepface'][2]))
    # hair that falls behind the head
    if hair == 'bob':
        o.append(p.body(ellipse(0, hy + 3, r * 1.2, r * 1.12), hair_mat, shift=3))
    elif hair == 'bun':
        o.append(p.body(circle(0, hy - r * 1.02, r * 0.45), hair_mat, shift=2))
    elif hair == 'pigtails':
        for sx in (-1, 1):
            o.append(p.body(circle(sx * r * 1.05, hy - r * 0.15, r * 0.38), hair_mat, shift=2))
    # arms go behind the garment, so only the sleeves and hands show beside it
    def arm(sx):
        sh = (sx * (wide - 8), top + 8)
        hand = (sx * (wide + 6), top - 14) if arms == 'up' else (sx * (wide + 1), top + 32)
        d = f'M{f(sh[0])},{f(sh[1])} L{f(hand[0])},{f(hand[1])}'
        mat = 'skin' if leafskirt else cloth
        return p.limb(d, mat, 13) + p.flat(circle(hand[0], hand[1], 6.5), MAT['skin'][0], MAT['skin'][2])
    # the garment
    b = (f'M-14,{top} C{-wide + 2},{top + 3} {-wide - 1},{top + 18} {-wide - flare},-12 '
         f'C{-wide - flare},-6 {-wide + 8},-4 0,-4 C{wide - 8},-4 {wide + flare},-6 {wide + flare},-12 '
         f'C{wide + 1},{top + 18} {wide - 2},{top + 3} 14,{top} Z')
    inner = ''
    if stripes:
        inner += ''.join(p.line(f'M-40,{y} H40', '#F4F1EA', 5.5) for y in range(top + 10, -4, 11))
    if sash:
        inner += p.line(f'M-20,{top - 2} L24,-10', MAT['robe'][2], 7, extra=' opacity="0.55"')
    if bib:
        inner += p.flat(rrect(-15, top + 16, 30, 60, 6), MAT['blue'][0], MAT['blue'][2])
    body_mat = 'skin' if leafskirt else cloth
    o.append(arm(-1) + arm(1))
    o.append(p.body(b, body_mat, shift=6, inner=inner))
    if leafskirt:
        skirt = f'M{-wide - 1},{-34} '
        n = 5
        for i in range(n):
            x0 = -wide - 1 + (2 * wide + 2) * (i + 0.5) / n
            x1 = -wide - 1 + (2 * wide + 2) * (i + 1) / n
            skirt += f'L{f(x0)},-4 L{f(x1)},-13 '
        skirt += f'L{wide + 1},-34 C{wide / 2},-30 {-wide / 2},-30 {-wide - 1},-34 Z'
        o.append(p.body(skirt, 'leaf', shift=4))
        # bead necklace
        o.append(''.join(p.flat(circle(x, top + 7 + abs(x) * -0.12, 3.2), MAT['red'][0], MAT['red'][2], sw=sd * 0.8)
                         for x in (-10, -3.5, 3.5, 10)))
    if bib:
        for sx in (-1, 1):
            o.append(p.flat(circle(sx * 9, top + 22, 3.4), MAT['gold'][0], MAT['gold'][2], sw=sd * 0.8))
    if num is not None:
        by = top + 26
        o.append(p.flat(circle(0, by, 15), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, by + 7.5, 21 if len(str(num)) < 2 else 17, str(num)))
    # head
    o.append(p.body(circle(0, hy, r), 'skin', shift=4))
    o.append(p.cheeks((-r * 0.62, r * 0.62), hy + r * 0.38, r * 0.24, r * 0.15))
    if mask:
        o.append(p.flat(rrect(-r * 1.02, hy - r * 0.42, r * 2.04, r * 0.52, r * 0.24), MAT['dark'][1], MAT['dark'][2],
                        sw=sd))
        o.append(''.join(p.flat(circle(x, hy - r * 0.16, r * 0.2), '#FFFFFF') for x in (-r * 0.38, r * 0.38)))
        o.append(p.eyes((-r * 0.38, r * 0.38), hy - r * 0.14, r * 0.14, light=False))
    else:
        o.append(p.eyes((-r * 0.38, r * 0.38), hy - r * 0.05, r * 0.2))
    o.append(p.line(f'M{f(-r * 0.26)},{f(hy + r * 0.42)} Q0,{f(hy + r * 0.64)} {f(r * 0.26)},{f(hy + r * 0.42)}',
                    MAT['skin'][2]))
    # hair and hats on top
    k = r / 22
    if hair in ('short', 'bob', 'bun', 'pigtails'):
        cap = (f'M{f(-r)},{f(hy - 1 * k)} C{f(-r - 1 * k)},{f(hy - 20 * k)} {f(-11 * k)},{f(hy - r - 2 * k)} 0,{f(hy - r - 1.5 * k)} '
               f'C{f(12 * k)},{f(hy - r - 2 * k)} {f(r + 1 * k)},{f(hy - 20 * k)} {f(r)},{f(hy - 1 * k)} '
               f'C{f(16 * k)},{f(hy - 11 * k)} {f(4 * k)},{f(hy - 12 * k)} {f(-4 * k)},{f(hy - 10 * k)} '
               f'C{f(-12 * k)},{f(hy - 9 * k)} {f(-18 * k)},{f(hy - 7 * k)} {f(-r)},{f(hy - 1 * k)} Z')
        o.append(p.body(cap, hair_mat, shift=3))
    if hat == 'straw':
        o.append(p.body(ellipse(0, hy - r * 0.55, r * 1.55, r * 0.34), 'straw', shift=3))
        crown = (f'M{f(-r * 0.8)},{f(hy - r * 0.6)} C{f(-r * 0.84)},{f(hy - r * 1.5)} {f(r * 0.84)},{f(hy - r * 1.5)} '
                 f'{f(r * 0.8)},{f(hy - r * 0.6)} C{f(r * 0.4)},{f(hy - r * 0.45)} {f(-r * 0.4)},{f(hy - r * 0.45)} '
                 f'{f(-r * 0.8)},{f(hy - r * 0.6)} Z')
        o.append(p.body(crown, 'straw', shift=4,
                        inner=p.flat(rrect(-r, hy - r * 0.88, 2 * r, r * 0.24, 1), MAT['red'][0])))
    elif hat == 'police':
        crown = (f'M{f(-r * 0.92)},{f(hy - r * 0.52)} L{f(-r * 1.12)},{f(hy - r * 1.2)} '
                 f'C{f(-r * 0.6)},{f(hy - r * 1.5)} {f(r * 0.6)},{f(hy - r * 1.5)} {f(r * 1.12)},{f(hy - r * 1.2)} '
                 f'L{f(r * 0.92)},{f(hy - r * 0.52)} Z')
        o.append(p.body(crown, 'blue', shift=4))
        o.append(p.flat(ellipse(0, hy - r * 0.5, r * 0.98, r * 0.2), MAT['dark'][0], MAT['dark'][2], sw=sd))
        o.append(p.flat(circle(0, hy - r * 0.96, r * 0.2), MAT['gold'][0], MAT['gold'][2], sw=sd))
    elif hat == 'beanie':
        dome = (f'M{f(-r * 1.02)},{f(hy - r * 0.3)} C{f(-r * 1.05)},{f(hy - r * 1.45)} {f(r * 1.05)},{f(hy - r * 1.45)} '
                f'{f(r * 1.02)},{f(hy - r * 0.3)} Z')
        o.append(p.body(dome, 'dark', shift=3))
        o.append(p.flat(rrect(-r * 1.08, hy - r * 0.52, r * 2.16, r * 0.34, r * 0.15), MAT['dark'][1], MAT['dark'][2],
                        sw=sd))
    elif hat == 'feather':
        o.append(p.body(f'M{f(r * 0.1)},{f(hy - r * 0.9)} C{f(r * 0.2)},{f(hy - r * 1.9)} {f(r * 0.75)},{f(hy - r * 2.2)} '
                        f'{f(r * 0.95)},{f(hy - r * 2.3)} C{f(r * 0.95)},{f(hy - r * 1.8)} {f(r * 0.7)},{f(hy - r * 1.2)} '
                        f'{f(r * 0.45)},{f(hy - r * 0.8)} Z', 'red', shift=2))
        o.append(p.body(f'M{f(-r * 0.2)},{f(hy - r * 0.9)} C{f(-r * 0.3)},{f(hy - r * 1.9)} {f(-r * 0.1)},{f(hy - r * 2.3)} '
                        f'0,{f(hy - r * 2.45)} C{f(r * 0.18)},{f(hy - r * 2.0)} {f(r * 0.2)},{f(hy - r * 1.3)} '
                        f'{f(r * 0.15)},{f(hy - r * 0.85)} Z', 'straw', shift=2))
        o.append(p.limb(f'M{f(-r * 0.98)},{f(hy - r * 0.42)} Q0,{f(hy - r * 0.78)} {f(r * 0.98)},{f(hy - r * 0.42)}',
                        'red', 10))
    return ''.join(o)


# --- the cast: animals, plants and food --------------------------------------------------------------------------

def wolf(p):
    """Sitting wolf, front view: pointed ears, pale muzzle and belly, bushy tail."""
    o = []
    tail = 'M14,-3 C40,-2 52,-20 46,-42 C43,-52 34,-56 29,-50 C36,-36 33,-20 14,-16 Z'
    o.append(p.body(tail, 'wolf', shift=4, inner=p.line('M40,-50 C44,-45 46,-40 46,-34', '#E4E8EE', 5)))
    bodyd = 'M-23,-2 C-28,-20 -25,-42 -13,-52 L13,-52 C25,-42 28,-20 23,-2 C12,0 -12,0 -23,-2 Z'
    belly = p.flat('M-11,0 C-13,-18 -9,-34 0,-44 C9,-34 13,-18 11,0 Z', '#E4E8EE')
    o.append(p.body(bodyd, 'wolf', shift=5, inner=belly))
    for sx in (-1, 1):
        o.append(p.flat(ellipse(sx * 12, -4.5, 8, 5), MAT['wolf'][0], MAT['wolf'][2]))
        o.append(p.body(f'M{sx * 23},-76 L{sx * 21},-104 L{sx * 4},-90 Z', 'wolf', shift=2))
        o.append(p.flat(f'M{sx * 19},-82 L{sx * 18},-97 L{sx * 10},-89 Z', '#F2B8B0'))
    head = 'M-26,-64 C-28,-85 -14,-96 0,-96 C14,-96 28,-85 26,-64 C25,-52 13,-46 0,-46 C-13,-46 -25,-52 -26,-64 Z'
    o.append(p.body(head, 'wolf', shift=4,
                    inner=p.flat('M-20,-60 C-13,-68 -5,-65 0,-61 C5,-65 13,-68 20,-60 C18,-49 9,-46 0,-46 '
                                 'C-9,-46 -18,-49 -20,-60 Z', '#E4E8EE')))
    o.append(p.eyes((-10, 10), -72, 4.6))
    o.append(p.flat(ellipse(0, -58, 12, 8.5), '#E4E8EE', MAT['wolf'][2], sw=p.sd))
    o.append(p.flat(ellipse(0, -62, 5.5, 4), EYE))
    o.append(p.line('M-6,-54 Q-3,-51 0,-54 Q3,-51 6,-54', EYE))
    o.append(p.cheeks((-17, 17), -62, 4.5, 2.8))
    return ''.join(o)


def sheep(p):
    """Standing sheep facing right: a white cloud of wool, dark face and legs."""
    o = []
    fm = MAT['sheepface']
    for x in (-30, -16, 12, 26):
        o.append(p.flat(rrect(x - 5, -34, 10, 33, 5), fm[1], fm[2]))
    o.append(p.body(scallop(-4, -56, 46, 28, 11, 0.62, 0.3), 'wool', shift=6))
    # head
    o.append(p.flat(ellipse(33, -74, 11, 5.5, ), fm[0], fm[2]).replace('/>', f' transform="rotate(-25 33 -74)"/>'))
    o.append(p.body(ellipse(44, -64, 15, 19), 'sheepface', shift=3))
    o.append(p.body(scallop(42, -83, 12, 6, 6, 0.6, 3.3), 'wool', shift=2))
    o.append(''.join(f'<ellipse cx="{f(x)}" cy="-67" rx="5" ry="6" fill="#FFFFFF"/>' for x in (38, 51)))
    o.append(''.join(f'<circle cx="{f(x)}" cy="-66" r="3.2" fill="#2A211B"/>' for x in (39, 52)))
    o.append(p.line('M41,-53 Q45,-50 49,-53', '#F4D8C4', p.sd))
    o.append(p.cheeks((35, 55), -57, 3.2, 2.2))
    return ''.join(o)


def cabbage(p):
    """A round green cabbage with two outer leaves and pale veins; no face."""
    o = []
    lm = MAT['leaf']
    o.append(p.flat('M-40,-3 C-60,-14 -60,-44 -40,-48 C-39,-28 -31,-12 -19,-2 Z', '#78B34A', lm[2]))
    o.append(p.flat('M40,-3 C60,-14 60,-44 40,-48 C39,-28 31,-12 19,-2 Z', '#78B34A', lm[2]))
    ball = 'M-37,-5 C-48,-28 -36,-62 0,-64 C36,-62 48,-28 37,-5 C26,2 -26,2 -37,-5 Z'
    veins = (p.line('M0,-4 C0,-20 0,-36 -1,-52', '#D6F0B0', 3)
             + p.line('M0,-24 C-7,-28 -12,-31 -17,-38', '#D6F0B0', 3)
             + p.line('M0,-34 C7,-38 11,-41 15,-47', '#D6F0B0', 3))
    o.append(p.body(ball, 'leaf', shift=6, inner=veins))
    o.append(p.line('M-24,-2 C-20,-27 -12,-44 3,-53', lm[2], p.sw))
    o.append(p.line('M24,-2 C20,-27 11,-41 -4,-49', lm[2], p.sw))
    return ''.join(o)


def tiger(p):
    """Sitting tiger, front view: round ears, orange coat with dark stripes, white muzzle."""
    o = []
    tm = MAT['tiger']
    stripe = '#5A3214'
    tail = 'M16,-4 C38,-2 50,-16 48,-36 C47,-44 41,-46 37,-42 C40,-28 34,-16 16,-14 Z'
    o.append(p.body(tail, 'tiger', shift=3,
                    inner=p.line('M30,-9 L34,-16 M40,-15 L46,-20 M43,-28 L49,-28', stripe, 3.4)))
    bodyd = 'M-24,-2 C-29,-22 -26,-42 -14,-52 L14,-52 C26,-42 29,-22 24,-2 C12,0 -12,0 -24,-2 Z'
    inner = (p.flat('M-11,0 C-13,-16 -9,-30 0,-38 C9,-30 13,-16 11,0 Z', '#FFF1DC')
             + p.line('M-26,-30 L-17,-27 M-27,-18 L-17,-16 M26,-30 L17,-27 M27,-18 L17,-16', stripe, 3.4))
    o.append(p.body(bodyd, 'tiger', shift=5, inner=inner))
    for sx in (-1, 1):
        o.append(p.flat(ellipse(sx * 12, -4.5, 8, 5), tm[0], tm[2]))
        o.append(p.body(circle(sx * 20, -86, 9), 'tiger', shift=2))
        o.append(p.flat(circle(sx * 20, -86, 4.2), '#F7C9B4'))
    head = ellipse(0, -70, 29, 24)
    inner = (p.line('M-6,-92 L-5,-84 M0,-94 L0,-85 M6,-92 L5,-84', stripe, 3.4)
             + p.line('M-29,-74 L-20,-72 M-29,-64 L-21,-64 M29,-74 L20,-72 M29,-64 L21,-64', stripe, 3.4))
    o.append(p.body(head, 'tiger', shift=4, inner=inner))
    o.append(p.flat(ellipse(-7, -58, 10, 8), '#FFF8EE'))
    o.append(p.flat(ellipse(7, -58, 10, 8), '#FFF8EE'))
    o.append(p.eyes((-11, 11), -73, 4.6))
    o.append(p.flat('M-5,-64 L5,-64 L0,-59 Z', '#8A4A3A', '#5A3214', sw=p.sd * 0.8))
    o.append(p.line('M-6,-54 Q-3,-51 0,-55 Q3,-51 6,-54', '#5A3214'))
    return ''.join(o)


def buffalo(p):
    """Water buffalo, front view: a broad dark body and big curved horns."""
    o = []
    bodyd = 'M-34,-2 C-40,-24 -34,-50 0,-54 C34,-50 40,-24 34,-2 C18,0 -18,0 -34,-2 Z'
    o.append(p.body(bodyd, 'buffalo', shift=6))
    for sx in (-1, 1):
        o.append(p.flat(rrect(sx * 17 - 7, -18, 14, 17, 5), MAT['buffalo'][1], MAT['buffalo'][2]))
        # horns sweep out and up
        horn = (f'M{sx * 14},-80 C{sx * 34},-80 {sx * 46},-88 {sx * 44},-104 '
                f'C{sx * 38},-94 {sx * 28},-90 {sx * 12},-92 Z')
        o.append(p.body(horn, 'horn', shift=2))
        o.append(p.body(ellipse(sx * 26, -74, 9, 5), 'buffalo', shift=2))
    head = 'M-20,-84 C-22,-96 22,-96 20,-84 C24,-70 20,-52 0,-50 C-20,-52 -24,-70 -20,-84 Z'
    o.append(p.body(head, 'buffalo', shift=4))
    o.append(p.flat(ellipse(0, -58, 15, 9.5), '#A79A92', MAT['buffalo'][2], sw=p.sd))
    o.append(''.join(p.flat(ellipse(x, -58, 2.6, 3.2), '#3F352F') for x in (-6, 6)))
    o.append(p.eyes((-10, 10), -76, 4.4))
    o.append(p.flat(f'M-9,-92 C-4,-98 4,-98 9,-92 C4,-89 -4,-89 -9,-92 Z', MAT['buffalo'][2]))
    return ''.join(o)


def snake(p):
    """A coiled snake rising in a zig-zag, head on top, forked tongue."""
    o = []
    sm = MAT['snake']
    d = 'M34,-7 C10,-1 -30,-2 -30,-18 C-30,-34 28,-28 28,-46 C28,-62 -8,-58 -8,-72'
    o.append(p.line(d, sm[2], 19))
    o.append(p.line(d, sm[1], 19 - 2 * p.sw))
    o.append(p.line(d, sm[0], 7, extra=' transform="translate(-2,-3)"'))
    o.append(p.line('M-24,-14 L-19,-10 M-4,-21 L1,-25 M16,-37 L21,-33 M14,-54 L19,-58', '#E8F5B0', 3))
    o.append(p.line('M-10,-78 L-12,-88 M-12,-88 L-16,-92 M-12,-88 L-9,-93', MAT['red'][0], 2.6))
    o.append(p.body(ellipse(-6, -78, 15, 11), 'snake', shift=3))
    o.append(p.eyes((-12, 1), -80, 3.8))
    o.append(p.cheeks((-16, 5), -73, 3, 2))
    return ''.join(o)


def cheese(p, danger=False):
    """A wedge of cheese with holes; the 'danger' cheese is red, with dark spots and a white cross, as in its level."""
    o = []
    top = 'M-34,-38 L14,-56 L38,-40 Z'
    front = 'M-34,-38 L38,-40 L38,-2 L-34,-2 Z'
    body, lid = ('red', 'red') if danger else ('gold', 'straw')
    spots = ((-24, -12, 5, 4.5), (26, -28, 5, 4.5), (26, -12, 4, 3.5)) if danger else \
        ((-20, -20, 6, 5), (2, -14, 4, 3.5), (20, -26, 5.5, 4.5), (-6, -32, 3.5, 3))
    holes = ''.join(p.flat(ellipse(x, y, rx, ry), MAT[body][2 if danger else 1]) for x, y, rx, ry in spots)
    if danger:
        holes += p.line('M-10,-30 L10,-10 M10,-30 L-10,-10', MAT['red'][2], 11) + \
            p.line('M-10,-30 L10,-10 M10,-30 L-10,-10', '#FFFFFF', 5)
    o.append(p.body(front, body, shift=3, inner=holes))
    o.append(p.body(top, lid, shift=2,
                    inner=p.flat(ellipse(4, -46, 4, 2), MAT[lid][1])))
    return ''.join(o)


def frog(p, mat='frog'):
    """A sitting frog, front view: eyes on top, wide smile, pale belly."""
    o = []
    fm = MAT[mat]
    for sx in (-1, 1):
        o.append(p.body(ellipse(sx * 36, -14, 18, 12), mat, shift=3))
    o.append(p.body(ellipse(0, -36, 44, 32), mat, shift=6,
                    inner=p.flat(ellipse(0, -20, 26, 16), '#E8F5B0', extra=' opacity="0.9"')))
    for sx in (-1, 1):
        o.append(p.flat(ellipse(sx * 14, -5, 9, 5), fm[0], fm[2]))
        o.append(p.body(circle(sx * 21, -64, 15), mat, shift=2))
        o.append(p.flat(circle(sx * 21, -65, 10), '#FFFFFF'))
    o.append(p.eyes((-21, 21), -65, 6))
    o.append(p.line('M-18,-42 Q0,-30 18,-42', fm[2], p.sw))
    o.append(p.cheeks((-28, 28), -42, 5, 3))
    return ''.join(o)


def knight(p, mat='wood'):
    """A chess knight: a horse's head on a round base, facing left."""
    o = []
    m = MAT[mat]
    o.append(p.body(rrect(-32, -20, 64, 19, 8), mat, shift=3))
    o.append(p.flat(rrect(-24, -28, 48, 11, 5), m[1], m[2]))
    head = ('M-20,-27 C-22,-46 -16,-56 -28,-62 C-40,-68 -40,-80 -30,-86 C-18,-94 -6,-100 4,-98 L9,-109 L14,-96 '
            'C27,-88 31,-62 22,-27 Z')
    mane = 'M4,-98 C18,-92 28,-76 26,-52 L22,-27 L14,-27 C20,-50 16,-76 4,-90 Z'
    o.append(p.body(head, mat, shift=5, inner=p.flat(mane, m[2], extra=' opacity="0.45"')))
    o.append(p.flat(circle(-10, -80, 4.8), EYE))
    o.append(p.flat(circle(-8.5, -81.5, 1.6), '#FFFFFF'))
    o.append(p.flat(circle(-31, -73, 2.6), m[2]))
    return ''.join(o)


# --- scenery ------------------------------------------------------------------------------------------------------

def gradients(doc):
    doc.defs.append('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8FD3EC"/>'
                    '<stop offset="0.6" stop-color="#CDEEF4"/><stop offset="1" stop-color="#FFF1D0"/></linearGradient>')
    doc.defs.append('<linearGradient id="river" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#86D0E6"/>'
                    '<stop offset="1" stop-color="#4AA8CF"/></linearGradient>')


def mirrored(doc, draw):
    """Draws `draw(pen)` mirrored about the tile's vertical centre line, light still from the upper left."""
    return f'<g transform="translate({W},0) scale(-1,1)">' + draw(Pen(doc, 1, -1)) + '</g>'


def cloud_at(doc, x, y, scale):
    return at(doc, x, y, lambda p: p.body(scallop(0, 0, 26, 11, 7, 0.62, 0.4), 'cloud', shift=3 / scale), scale)


def sky(doc, horizon=142, hills=True, clouds=((40, 40, 0.62),)):
    o = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    for x, y, s in clouds:
        o.append(cloud_at(doc, x, y, s))
    if hills:
        h = horizon
        o.append(f'<path d="M-10,{h} L-10,{h - 26} C40,{h - 46} 80,{h - 42} 120,{h - 28} C160,{h - 48} 220,{h - 50} '
                 f'262,{h - 30} C286,{h - 38} 300,{h - 36} 320,{h - 30} L320,{h} Z" fill="#B7DDB1" stroke="#9CC997" '
                 'stroke-width="4" stroke-linejoin="round"/>')
        o.append(f'<path d="M-10,{h} L-10,{h - 12} C60,{h - 24} 120,{h - 22} 170,{h - 12} C220,{h - 24} 280,{h - 24} '
                 f'320,{h - 14} L320,{h} Z" fill="#A1D38F" stroke="#86BE75" stroke-width="4" stroke-linejoin="round"/>')
    return ''.join(o)


def water(doc, top=142, ripples=True):
    o = [f'<path d="M-10,{top - 6} C90,{top - 10} 210,{top - 10} 320,{top - 6} L320,{top + 4} L-10,{top + 4} Z" '
         'fill="#8CC85A" stroke="#6FAE45" stroke-width="4" stroke-linejoin="round"/>',
         f'<rect x="-10" y="{top}" width="330" height="{H - top + 10}" fill="url(#river)"/>',
         f'<path d="M-10,{top + 1} C100,{top + 6} 210,{top + 6} 320,{top + 1}" fill="none" stroke="#3F9CC2" '
         'stroke-width="4" opacity="0.5"/>']
    if ripples:
        o.append('<g fill="none" stroke="#D9F4FB" stroke-width="4" stroke-linecap="round" opacity="0.85">'
                 f'<path d="M120,{top + 18} q9,-5 18,0 q9,5 18,0"/><path d="M190,{top + 30} q8,-4 16,0"/>'
                 f'<path d="M100,{top + 78} q9,-5 18,0"/><path d="M170,{top + 92} q9,-5 18,0 q9,5 18,0"/></g>')
    return ''.join(o)


def bank(p, y=182, reach=84):
    """The left bank's earth and grass (mirror it for the right bank); its surface is at `y`."""
    r = reach
    earth = (f'M-10,{y - 4} C{r * 0.5},{y - 7} {r * 0.85},{y - 4} {r},{y + 6} C{r + 12},{y + 18} {r + 8},{y + 46} '
             f'{r - 12},{y + 60} L-10,{y + 72} Z')
    o = [p.body(earth, 'earth', shift=7,
                inner=p.flat(ellipse(r * 0.35, y + 34, 8, 4.5), MAT['earth'][1])
                + p.flat(ellipse(r * 0.75, y + 44, 5, 3), MAT['earth'][1]))]
    grass = f'M-10,{y - 10} C{r * 0.5},{y - 14} {r * 0.85},{y - 10} {r + 4},{y + 2} C{r + 8},{y + 8} {r},{y + 12} {r - 6},{y + 8} '
    x = r - 6
    while x > 4:
        grass += f'C{f(x - 4)},{y + 14} {f(x - 14)},{y + 14} {f(x - 18)},{y + 8} '
        x -= 18
    grass += f'L-10,{y + 8} Z'
    o.append(p.body(grass, 'grass', shift=4))
    return ''.join(o)


def banks(doc, y=182, reach=84, left=True, right=True):
    o = []
    if left:
        o.append(bank(Pen(doc), y, reach))
    if right:
        o.append(mirrored(doc, lambda p: bank(p, y, reach)))
    return ''.join(o)


def island(doc, cx, y, half=40):
    p = Pen(doc)
    mound = (f'M{cx - half - 8},{y + 16} C{cx - half},{y - 2} {cx - half * 0.4},{y - 6} {cx},{y - 6} '
             f'C{cx + half * 0.4},{y - 6} {cx + half},{y - 2} {cx + half + 8},{y + 16} C{cx + half * 0.5},{y + 26} '
             f'{cx - half * 0.5},{y + 26} {cx - half - 8},{y + 16} Z')
    grass = (f'M{cx - half - 4},{y + 6} C{cx - half},{y - 6} {cx - half * 0.4},{y - 10} {cx},{y - 10} '
             f'C{cx + half * 0.4},{y - 10} {cx + half},{y - 6} {cx + half + 4},{y + 6} '
             f'C{cx + half * 0.5},{y + 12} {cx - half * 0.5},{y + 12} {cx - half - 4},{y + 6} Z')
    return (p.body(mound, 'earth', shift=5) + p.body(grass, 'grass', shift=3)
            + f'<path d="M{cx - half - 14},{y + 24} q10,-5 20,0 M{cx + half - 6},{y + 24} q10,-5 20,0" fill="none" '
              'stroke="#D9F4FB" stroke-width="4" stroke-linecap="round"/>')


def hull(doc, cx, y, length=120, depth=30):
    """A rowing boat's hull, gunwale at `y`; drawn after its passengers so it hides their legs."""
    p = Pen(doc)
    x0, x1 = cx - length / 2, cx + length / 2
    d = (f'M{f(x0)},{f(y)} L{f(x1)},{f(y)} C{f(x1 - 6)},{f(y + depth * 0.6)} {f(x1 - 24)},{f(y + depth)} '
         f'{f(x1 - 44)},{f(y + depth)} L{f(x0 + 44)},{f(y + depth)} C{f(x0 + 24)},{f(y + depth)} '
         f'{f(x0 + 6)},{f(y + depth * 0.6)} {f(x0)},{f(y)} Z')
    planks = p.line(f'M{f(x0)},{f(y + depth * 0.45)} C{f(cx - 20)},{f(y + depth * 0.55)} {f(cx + 20)},'
                    f'{f(y + depth * 0.55)} {f(x1)},{f(y + depth * 0.45)}', '#8E5530', 3)
    o = [p.body(d, 'wood', shift=6, inner=planks),
         p.flat(rrect(x0 - 5, y - 5, length + 10, 10, 5), MAT['lightwood'][0], MAT['wood'][2]),
         p.line(f'M{f(x0 + 10)},{f(y - 1.5)} L{f(cx + 10)},{f(y - 1.5)}', '#F2CF98', 3)]
    wy = y + depth - 5
    o.append(f'<path d="M{f(x0 - 8)},{f(wy + 4)} Q{f(cx)},{f(wy - 4)} {f(x1 + 8)},{f(wy + 4)}" fill="none" '
             'stroke="#D9F4FB" stroke-width="4" stroke-linecap="round"/>')
    return ''.join(o)


def oar(doc, x0, y0, x1, y1):
    p = Pen(doc)
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    return (p.line(f'M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}', MAT['wood'][2], 9)
            + p.line(f'M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}', MAT['lightwood'][0], 3.5)
            + f'<g transform="translate({f(x1)},{f(y1)}) rotate({f(ang)})">'
            + p.flat(ellipse(6, 0, 12, 6), MAT['lightwood'][0], MAT['wood'][2]) + '</g>')


def raft(doc, cx, y, length=110):
    """The ferry of the three-stop puzzles: a flat plank raft with a post at each end; no rower."""
    p = Pen(doc)
    x0 = cx - length / 2
    o = [p.body(rrect(x0, y, length, 16, 6), 'wood', shift=3,
                inner=''.join(p.line(f'M{f(x0 + i * length / 5)},{y} V{y + 16}', '#8E5530', 3) for i in range(1, 5)))]
    o.append(p.flat(rrect(x0 - 4, y - 5, length + 8, 8, 4), MAT['lightwood'][0], MAT['wood'][2]))
    for x in (x0 + 5, x0 + length - 5):
        o.append(p.flat(rrect(x - 4, y - 16, 8, 16, 3), MAT['wood'][0], MAT['wood'][2]))
    o.append(p.line(f'M{f(x0 - 6)},{y + 16} Q{f(cx)},{y + 10} {f(x0 + length + 6)},{y + 16}', '#D9F4FB', 4))
    return ''.join(o)


# --- the card ------------------------------------------------------------------------------------------------------

RIM = 12          # frame rim width, inside the outer outline
CARD = (2, 2, W - 4, H - 4, 20)   # outer edge of the frame (x, y, w, h, r)
RIBBON = (64, 7, W - 128, 42)      # caption band under "Logic N": x, y, w, h


def thumbnail(title, draw):
    """A grid picture: `draw(doc)` paints the scene; everything is clipped to the card, the frame covers the rim."""
    doc = Doc(W, H, title)
    gradients(doc)
    doc.defs.append(f'<clipPath id="card"><rect x="3" y="3" width="{W - 6}" height="{H - 6}" rx="19"/></clipPath>')
    doc.add('<g clip-path="url(#card)">', draw(doc), '</g>')
    return doc


def rim_path():
    x, y, w, h, r = CARD
    return rrect(x, y, w, h, r) + ' ' + rrect(x + RIM, y + RIM, w - 2 * RIM, h - 2 * RIM, 9)


def ribbon(p):
    """The caption band: blue cloth with folded tails, dark enough for the game's white caption."""
    x, y, w, h = RIBBON
    bm = MAT['blue']
    o = []
    for sx in (-1, 1):
        # tails fold behind the band and end in a notch
        ex = x - 16 if sx < 0 else x + w + 16
        ix = x + 8 if sx < 0 else x + w - 8
        tail = poly([(ix, y + 10), (ex, y + 10), (ex - 9 * sx, y + 27),
                     (ex, y + h + 4), (ix, y + h + 4)])
        o.append(p.flat(tail, bm[1], bm[2]))
        fold = poly([(ix, y + h + 4), (x if sx < 0 else x + w, y + h), (x if sx < 0 else x + w, y + h + 4)])
        o.append(p.flat(fold, bm[2]))
    o.append(p.body(rrect(x, y, w, h, 9), 'blue', shift=5))
    o.append(p.line(f'M{x + 12},{y + 7} H{x + 48}', '#8FB3E6', 4))
    return ''.join(o)


def frame_doc():
    doc = Doc(W, H, 'Tile frame: a cream card rim with the blue caption ribbon; the middle is clear')
    p = Pen(doc)
    pm = MAT['paper']
    rid, cid = 'rim', 'rimClip'
    doc.defs.append(f'<path id="{rid}" d="{rim_path()}" fill-rule="evenodd"/>')
    doc.defs.append(f'<clipPath id="{cid}"><use xlink:href="#{rid}" clip-rule="evenodd"/></clipPath>')
    doc.add(f'<use xlink:href="#{rid}" fill="{pm[1]}" fill-rule="evenodd"/>',
            f'<g clip-path="url(#{cid})"><use xlink:href="#{rid}" fill="{pm[0]}" fill-rule="evenodd" '
            'transform="translate(-3,-3)"/></g>',
            f'<use xlink:href="#{rid}" fill="none" stroke="{pm[2]}" stroke-width="4" stroke-linejoin="round"/>',
            ribbon(p))
    return doc


def padlock(p):
    """A closed padlock, 100 tall at nominal size: steel shackle, brass body, keyhole."""
    o = [p.limb('M-22,-54 V-72 C-22,-104 22,-104 22,-72 V-54', 'slate', 15)]
    o.append(p.line('M-16,-74 C-16,-92 -6,-96 2,-96', '#E4E8EE', 3.5))
    o.append(p.body(rrect(-38, -58, 76, 56, 12), 'gold', shift=6,
                    inner=p.line('M-30,-48 H-8', '#FFF2B8', 4)))
    o.append(p.flat(circle(0, -36, 8) + ' M-4.5,-32 L4.5,-32 L6,-16 L-6,-16 Z', MAT['gold'][2]))
    return ''.join(o)


def locked_doc():
    def draw(doc):
        doc.defs.append('<linearGradient id="mist" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#C9D2DA"/>'
                        '<stop offset="1" stop-color="#A3AFBB"/></linearGradient>')
        o = [f'<rect width="{W}" height="{H}" fill="url(#mist)"/>']
        # faint hatching says "not yet" without a word
        o.append('<g stroke="#B8C2CC" stroke-width="10" opacity="0.7">' +
                 ''.join(f'<path d="M{x},{H + 10} L{x + 260},-10"/>' for x in range(-300, 320, 34)) + '</g>')
        o.append(f'<ellipse cx="153.5" cy="214" rx="70" ry="9" fill="#8894A1" opacity="0.5"/>')
        o.append(place(doc, padlock, 153.5, 214, 128))
        return ''.join(o)
    return thumbnail('Locked level: a brass padlock on a misty grey card', draw)


def gift_box(p):
    """An open gift box with a question mark; what pops out of it is drawn before it, so the box hides its feet."""
    gm = MAT['gold']
    o = [p.body(rrect(-40, -62, 80, 60, 6), 'red', shift=6,
                inner=p.flat(rrect(-8, -70, 16, 72, 0), gm[0]))]
    o.append(p.line('M-8,-62 V-2 M8,-62 V-2', gm[2], p.sd))
    o.append(p.flat(circle(0, -32, 15), MAT['paper'][0], MAT['paper'][2]))
    o.append(p.text(0, -24, 24, '?'))
    return ''.join(o)


def gift_lid(p):
    """The lid, with its bow, at the origin of its left edge."""
    gm = MAT['gold']
    return (p.body(rrect(0, -18, 92, 18, 6), 'red', shift=3, inner=p.flat(rrect(38, -24, 16, 30, 0), gm[0]))
            + p.line('M38,-18 V0 M54,-18 V0', gm[2], p.sd)
            + p.body('M46,-18 C36,-38 16,-36 24,-22 C28,-18 38,-18 46,-18 Z', 'gold', shift=2)
            + p.body('M46,-18 C56,-38 76,-36 68,-22 C64,-18 54,-18 46,-18 Z', 'gold', shift=2))


def star(p, cx, cy, r, mat='gold'):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return p.body(poly(pts), mat, shift=r * 0.15)


def coming_soon_doc(words='Coming soon'):
    def draw(doc):
        p = Pen(doc)
        o = [sky(doc, horizon=190, clouds=((44, 44, 0.6), (262, 80, 0.5)))]
        o.append(f'<path d="M-10,186 C80,178 220,178 320,186 L320,260 L-10,260 Z" fill="#8CC85A" stroke="#6FAE45" '
                 'stroke-width="4" stroke-linejoin="round"/>')
        # pieces of games to come rise out of the open box
        o.append(f'<g transform="rotate(-12 122 134)">' + place(doc, frog, 122, 142, 36) + '</g>')
        o.append(place(doc, knight, 156, 138, 56))
        o.append(f'<g transform="rotate(12 188 134)">' + place(doc, jug_piece, 188, 144, 50, cap=5, level=0.6) + '</g>')
        o.append(place(doc, gift_box, 153.5, 198, 104))
        o.append(f'<g transform="translate(70,118) rotate(-38)">' + at(doc, 0, 0, gift_lid, 1.0) + '</g>')
        o.append(star(p, 238, 92, 10) + star(p, 258, 160, 7) + star(p, 96, 78, 7) + star(p, 56, 168, 6))
        o.append(p.flat(rrect(78, 200, 151, 32, 12), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(153.5, 223, 21, words))
        return ''.join(o)
    return thumbnail('More games, coming soon: a gift box spilling out new puzzle pieces', draw)


def title_doc(t='Select a Game'):
    doc = Doc(760, 140, f'Level grid title: "{t}" in the title lettering of the splash')
    doc.defs.append('<linearGradient id="titleFill" x1="0" y1="0" x2="0" y2="1"><stop offset="0.15" '
                    'stop-color="#FFE98F"/><stop offset="0.9" stop-color="#FFAE3A"/></linearGradient>')
    x, y, size = 380, 96, 100
    doc.add(f'<g font-family="Quicksand" font-weight="bold" font-size="{size}" text-anchor="middle" '
            'stroke-linejoin="round">',
            f'<text x="{x}" y="{y + 8}" fill="#3A2416" opacity="0.22" stroke="#3A2416" stroke-width="30">{t}</text>',
            f'<text x="{x}" y="{y}" fill="#6E4022" stroke="#6E4022" stroke-width="30">{t}</text>',
            f'<text x="{x}" y="{y}" fill="url(#titleFill)" stroke="#FFF6E3" stroke-width="8" '
            f'paint-order="stroke">{t}</text>',
            f'<text x="{x}" y="{y}" fill="url(#titleFill)">{t}</text>', '</g>')
    wave = 'M250,128 ' + ' '.join(f'q26,{-11 if i % 2 == 0 else 11} 52,0' for i in range(5))
    doc.add(f'<path d="{wave}" fill="none" stroke="#2E6F8E" stroke-width="13" stroke-linecap="round"/>',
            f'<path d="{wave}" fill="none" stroke="#7FD0EA" stroke-width="5" stroke-linecap="round"/>')
    return doc


# --- props -----------------------------------------------------------------------------------------------------------

def jug_piece(p, cap=None, level=1.0, wide=1.0, beer=False):
    """A glass jug with water up to `level` (0..1) and its capacity on a paper tag; `beer`: the jugs levels'
    handleless glass of beer."""
    k = wide
    jar = (f'M{f(-13 * k)},-98 L{f(13 * k)},-98 L{f(13 * k)},-86 C{f(30 * k)},-78 {f(32 * k)},-66 {f(32 * k)},-50 '
           f'L{f(32 * k)},-14 C{f(32 * k)},-4 {f(24 * k)},-2 {f(14 * k)},-2 L{f(-14 * k)},-2 C{f(-24 * k)},-2 '
           f'{f(-32 * k)},-4 {f(-32 * k)},-14 L{f(-32 * k)},-50 C{f(-32 * k)},-66 {f(-30 * k)},-78 {f(-13 * k)},-86 Z')
    o = [] if beer else [p.limb(f'M{f(30 * k)},-70 C{f(48 * k)},-70 {f(48 * k)},-30 {f(31 * k)},-30', 'glass', 11)]
    liquid = (MAT['robe'][1], MAT['gold'][1]) if beer else (MAT['water'][1], MAT['water'][0])
    wl = -2 - 84 * level
    wat = ''
    if level > 0:
        wat = (f'<path d="M-60,{f(wl)} q{f(8 * k)},-4 {f(16 * k)},0 t{f(16 * k)},0 t{f(16 * k)},0 t{f(16 * k)},0 '
               f't{f(16 * k)},0 t{f(16 * k)},0 t{f(16 * k)},0 t{f(16 * k)},0 L60,0 L-60,0 Z" fill="{liquid[0]}"/>'
               f'<path d="M-60,{f(wl + 3)} L60,{f(wl + 3)} L60,0 L-60,0 Z" fill="{liquid[1]}" '
               f'transform="translate(-5,0)" opacity="0.55"/>')
    shine = p.line(f'M{f(-22 * k)},-60 V-24', '#FFFFFF', 5, extra=' opacity="0.9"')
    o.append(p.body(jar, 'glass', shift=4, inner=wat + shine))
    o.append(p.flat(rrect(-15 * k, -102, 30 * k, 8, 4), MAT['glass'][1], MAT['glass'][2]))
    if cap is not None:
        o.append(p.flat(circle(0, -44, 15), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, -36.5, 21 if cap < 10 else 17, str(cap)))
    return ''.join(o)



def hourglass(p, num=None, sand_top=0.5):
    """An hourglass in a wooden stand; `sand_top` is the share of sand still above the waist."""
    o = []
    glass = ('M-22,-86 C-22,-64 -5,-58 -5,-50 C-5,-42 -22,-36 -22,-14 L22,-14 C22,-36 5,-42 5,-50 '
             'C5,-58 22,-64 22,-86 Z')
    sand = ''
    if sand_top > 0:
        ty = -54 - 26 * sand_top
        sand += p.flat(f'M-30,{f(ty)} L30,{f(ty)} L30,-50 L-30,-50 Z', MAT['straw'][0])
    by = -14 - 26 * (1 - sand_top)
    sand += p.flat(f'M-30,-14 L-30,{f(by + 6)} Q0,{f(by - 6)} 30,{f(by + 6)} L30,-14 Z', MAT['straw'][1])
    sand += p.line('M0,-50 V-16', MAT['straw'][1], 2.5)
    sand += p.line('M-14,-78 C-14,-70 -10,-66 -8,-62', '#FFFFFF', 4, extra=' opacity="0.9"')
    o.append(p.body(glass, 'glass', shift=3, inner=sand))
    for sx in (-1, 1):
        o.append(p.limb(f'M{sx * 27},-90 V-10', 'wood', 9))
    o.append(p.body(rrect(-34, -100, 68, 14, 6), 'wood', shift=3))
    o.append(p.body(rrect(-34, -16, 68, 14, 6), 'wood', shift=3))
    if num is not None:
        o.append(p.flat(circle(0, -93, 13), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, -86.5, 18 if num < 10 else 15, str(num)))
    return ''.join(o)


def money_bag(p, num=None):
    """A tied sack of coins with its worth on it."""
    o = []
    sack = 'M-10,-70 C-34,-60 -40,-30 -36,-14 C-32,-2 32,-2 36,-14 C40,-30 34,-60 10,-70 Z'
    o.append(p.body(sack, 'straw', shift=6))
    o.append(p.body('M-12,-70 L-20,-88 C-10,-82 -4,-90 0,-84 C4,-90 10,-82 20,-88 L12,-70 Z', 'straw', shift=2))
    o.append(p.limb('M-13,-70 Q0,-64 13,-70', 'red', 8))
    if num is not None:
        o.append(p.flat(circle(0, -32, 15), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, -24.5, 21, str(num)))
    return ''.join(o)


def pie(p, num=None):
    """A round pie in its dish: golden crust, a fluted rim and steam slits."""
    o = [p.body('M-46,-22 L46,-22 L38,-2 L-38,-2 Z', 'blue', shift=3)]
    crust = scallop(0, -26, 44, 15, 16, 0.62, 0.1)
    slits = (p.line('M-18,-30 q6,-4 12,0', MAT['straw'][2], 3) + p.line('M4,-32 q6,-4 12,0', MAT['straw'][2], 3)
             + p.line('M-6,-22 q6,-4 12,0', MAT['straw'][2], 3))
    o.append(p.body(crust, 'straw', shift=4, inner=slits + p.flat(ellipse(-4, -28, 30, 8), '#FCE7A6', extra=' opacity="0.6"')))
    if num is not None:
        o.append(p.flat(rrect(-22, -82, 44, 30, 10), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, -59, 23, str(num)))
    return ''.join(o)


def candy_box(p, num=None, mat='candy'):
    """A candy box brimming with wrapped sweets."""
    o = []
    for i, (x, c) in enumerate(((-16, 'gold'), (0, 'teal'), (16, 'purple'))):
        o.append(p.flat(ellipse(x, -52 + (i % 2) * -4, 9, 7), MAT[c][0], MAT[c][2]))
    o.append(p.body(rrect(-30, -50, 60, 48, 6), mat, shift=4,
                    inner=p.line('M-30,-38 H30', '#FFFFFF', 5, extra=' opacity="0.7"')))
    if num is not None:
        o.append(p.flat(circle(0, -22, 12), MAT['paper'][0], MAT['paper'][2]))
        o.append(p.text(0, -16, 17, str(num)))
    return ''.join(o)


def scale_weigher(p, reading='?'):
    """A kitchen scale with a pan and a read-out."""
    o = []
    o.append(p.limb('M0,-58 V-40', 'slate', 12))
    o.append(p.body(rrect(-40, -44, 80, 42, 10), 'red', shift=4))
    o.append(p.flat(rrect(-26, -36, 52, 24, 5), '#23384F', '#28456F'))
    o.append(p.text(0, -17, 20, reading, fill='#9CF0B8'))
    o.append(p.body('M-46,-66 L46,-66 C40,-54 -40,-54 -46,-66 Z', 'slate', shift=2))
    return ''.join(o)


def plaque(doc, x, y, text, w=52, size=24):
    """A small wooden counter plaque with a number, like the level counters."""
    p = Pen(doc)
    return (p.body(rrect(x - w / 2, y - 17, w, 34, 10), 'wood', shift=3)
            + p.flat(rrect(x - w / 2 + 7, y - 10, w - 14, 20, 6), '#5A3A22')
            + p.text(x, y + size * 0.36, size, text, fill='#FFFFFF'))


def arrow(doc, d, mat='red', width=9, head=13):
    """A bold curved arrow along path `d`, ending at the path's last point (given as the last two numbers)."""
    p = Pen(doc)
    nums = [float(v) for v in d.replace(',', ' ').replace('M', ' ').replace('Q', ' ').replace('C', ' ').replace('L', ' ').split()]
    x1, y1 = nums[-2], nums[-1]
    x0, y0 = nums[-4], nums[-3]
    a = math.atan2(y1 - y0, x1 - x0)
    tip = (x1 + math.cos(a) * head * 0.9, y1 + math.sin(a) * head * 0.9)
    l = (x1 + math.cos(a + 2.1) * head * 0.8, y1 + math.sin(a + 2.1) * head * 0.8)
    r = (x1 + math.cos(a - 2.1) * head * 0.8, y1 + math.sin(a - 2.1) * head * 0.8)
    m = MAT[mat]
    return (p.line(d, m[2], width + 4) + p.flat(poly([tip, l, r]), m[0], m[2])
            + p.line(d, m[0], width - 2))



# --- the thumbnails ----------------------------------------------------------------------------------------------
# Each function paints one puzzle at a glance. Crossings share the river scene (banks at y 184, reaching 84 px in
# from each side); board puzzles sit over the river with the banks hidden, as they do in the game.

HORIZON = 128     # where the far bank meets the water
BANK_Y = 172      # surface of the near banks
REACH = 96        # how far each bank reaches in from the side
GUNWALE = 192     # top edge of a boat in mid-river
SEAT = GUNWALE + 18   # feet of a seated passenger (the hull hides the legs)
# where pieces stand on the right bank: a back pair and a front pair
RB = (222, 260)   # back row, feet at BANK_Y - 6
RF = (240, 274)   # front row, feet at BANK_Y + 8


def river_scene(doc, left=True, right=True, reach=REACH, clouds=((40, 40, 0.62),), isle=None, bank_y=BANK_Y):
    o = [sky(doc, horizon=HORIZON, clouds=clouds), water(doc, HORIZON)]
    if isle is not None:
        o.append(island(doc, isle, bank_y + 10))
    o.append(banks(doc, bank_y, reach, left, right))
    return ''.join(o)


def board_scene(doc, clouds=((40, 40, 0.62), (268, 40, 0.5))):
    return sky(doc, horizon=HORIZON, clouds=clouds) + water(doc, HORIZON, ripples=False)


def meadow_scene(doc, ground=170, clouds=((40, 40, 0.62),)):
    return (sky(doc, horizon=ground, clouds=clouds)
            + f'<path d="M-10,{ground} C80,{ground - 8} 220,{ground - 8} 320,{ground} L320,260 L-10,260 Z" '
              'fill="#8CC85A" stroke="#6FAE45" stroke-width="4" stroke-linejoin="round"/>')


def table(doc, y=206, mat='wood'):
    p = Pen(doc)
    return (p.body(f'M-10,{y} L320,{y} L320,260 L-10,260 Z', mat, shift=4)
            + p.flat(rrect(-10, y - 8, 330, 12, 4), MAT['lightwood'][0], MAT[mat][2])
            + p.line(f'M20,{y - 3} H160', '#F2CF98', 3))


def boat_with(doc, riders, cx=153, y=GUNWALE, length=116, depth=28, oar_at=None):
    """A rowing boat with `riders` (already placed SVG) sitting in it, gunwale at `y`; `oar_at` is the rower's
    hand, from which an oar reaches down into the water behind the stern."""
    o = [''.join(riders), hull(doc, cx, y, length, depth)]
    if oar_at is not None:
        x0, y0 = oar_at[0], max(oar_at[1], y - 6)   # from the gunwale, clear of shirt numbers
        o.append(oar(doc, x0, y0, x0 + 24, y + depth + 12))
    return ''.join(o)


def seated(doc, x, piece=None, h=66, **kw):
    """A passenger in a mid-river boat. Those with a number on their shirt stand up, so the number shows over
    the gunwale."""
    y = SEAT
    if kw.get('num') is not None:
        y = GUNWALE + (-4 if kw.get('child') else 6)
    return place(doc, piece or person, x, y, h, **kw)


FARMER = dict(cloth='red', hat='straw', bib=True)


@picture('selectChapter/frame1')
def wolf_sheep_cabbage():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            place(doc, cabbage, 50, BANK_Y + 4, 44),
            place(doc, wolf, 258, BANK_Y + 8, 80),
            boat_with(doc, [seated(doc, 124, **FARMER), place(doc, sheep, 180, GUNWALE + 14, 50)],
                      oar_at=(134, 182)),
        ])
    return thumbnail('Level thumbnail: the farmer rows the sheep; the wolf and the cabbage wait on the banks', draw)


@picture('selectChapter/frame12')
def mother_and_children():
    def draw(doc):
        kid = dict(child=True, h=50)
        return ''.join([
            river_scene(doc),
            place(doc, person, 48, BANK_Y + 6, 50, cloth='purple', hair='pigtails', dress=True, num=10, child=True),
            place(doc, person, 244, BANK_Y + 4, 50, cloth='green', hair='short', num=7, child=True),
            place(doc, person, 272, BANK_Y + 8, 50, cloth='blue', hair='short', num=9, child=True),
            boat_with(doc, [seated(doc, 118, cloth='pink', hair='bun', dress=True),
                            seated(doc, 156, h=50, cloth='red', hair='short', num=6, child=True),
                            seated(doc, 188, h=50, cloth='straw', hair='pigtails', dress=True, num=8, child=True)],
                      oar_at=(128, 182)),
        ])
    return thumbnail('Level thumbnail: a mother rows her numbered children across, two at a time', draw)


@picture('selectChapter/frame40')
def sheep_tigers_buffaloes():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            place(doc, buffalo, 46, BANK_Y + 6, 64),
            place(doc, tiger, RB[0], BANK_Y - 6, 58),
            place(doc, buffalo, RB[1] + 6, BANK_Y - 6, 62),
            place(doc, tiger, RF[0] + 4, BANK_Y + 10, 62),
            boat_with(doc, [seated(doc, 124, **FARMER), place(doc, sheep, 180, GUNWALE + 14, 50)],
                      oar_at=(134, 182)),
        ])
    return thumbnail('Level thumbnail: one sheep, two tigers and two buffaloes wait for the ferryman', draw)


MONK = dict(cloth='robe', hair='bald', sash=True)
TRIBE = dict(cloth='leaf', hat='feather', leafskirt=True)


@picture('selectChapter/frame2')
def monks_and_tribesmen():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            place(doc, person, 44, BANK_Y + 8, 66, **TRIBE),
            place(doc, person, RB[0], BANK_Y - 6, 62, **MONK),
            place(doc, person, RB[1], BANK_Y - 6, 62, **TRIBE),
            place(doc, person, RF[0], BANK_Y + 8, 66, **MONK),
            boat_with(doc, [seated(doc, 126, **MONK), seated(doc, 178, **TRIBE)], oar_at=(136, 182)),
        ])
    return thumbnail('Level thumbnail: monks in orange robes and feathered tribesmen share one boat', draw)


@picture('selectChapter/frame3')
def timed_crossing():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            plaque(doc, 52, 84, '30'),
            place(doc, person, 48, BANK_Y + 8, 64, cloth='green', hair='short', num=12),
            place(doc, person, 242, BANK_Y + 4, 62, cloth='purple', hair='bob', dress=True, num=6),
            place(doc, person, 272, BANK_Y + 8, 62, cloth='blue', hair='short', num=8),
            boat_with(doc, [seated(doc, 126, cloth='red', hair='short', num=1),
                            seated(doc, 178, cloth='straw', hair='bun', dress=True, num=3)], oar_at=(136, 182)),
        ])
    return thumbnail('Level thumbnail: five people with crossing times on their shirts and 30 to spend', draw)


COUPLE = ('red', 'blue', 'green', 'purple')


def husband(doc, x, y, h, c):
    return place(doc, person, x, y, h, cloth=COUPLE[c], hair='short')


def wife(doc, x, y, h, c):
    return place(doc, person, x, y, h, cloth=COUPLE[c], hair='bob', dress=True)


@picture('selectChapter/frame4')
def three_couples():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            husband(doc, RB[0], BANK_Y - 6, 62, 1), wife(doc, RB[1], BANK_Y - 6, 62, 2),
            wife(doc, RF[0] - 6, BANK_Y + 8, 66, 1), husband(doc, RF[1] - 4, BANK_Y + 8, 66, 2),
            boat_with(doc, [husband(doc, 126, SEAT, 66, 0), wife(doc, 178, SEAT, 66, 0)], oar_at=(136, 182)),
        ])
    return thumbnail('Level thumbnail: three couples, each dressed alike, cross two at a time', draw)


@picture('selectChapter/frame7')
def police_thief_family():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            place(doc, person, 34, BANK_Y + 8, 64, cloth='pink', hair='bun', dress=True),
            place(doc, person, 72, BANK_Y + 10, 46, cloth='pink', hair='short', child=True),
            place(doc, person, RB[0], BANK_Y - 6, 62, cloth='purple', hair='bob', dress=True),
            place(doc, person, RB[1] - 6, BANK_Y - 6, 46, cloth='purple', hair='pigtails', dress=True, child=True),
            place(doc, person, RF[1] - 2, BANK_Y + 10, 46, cloth='purple', hair='pigtails', dress=True, child=True),
            place(doc, person, RF[0] - 4, BANK_Y + 10, 46, cloth='pink', hair='short', child=True),
            boat_with(doc, [seated(doc, 126, cloth='blue', hat='police'),
                            seated(doc, 178, cloth='dark', hat='beanie', mask=True, stripes=True)],
                      oar_at=(136, 182)),
        ])
    return thumbnail('Level thumbnail: the policeman ferries the thief while two mothers mind their children', draw)


@picture('selectChapter/frame11')
def men_and_money():
    def draw(doc):
        return ''.join([
            river_scene(doc),
            place(doc, person, 34, BANK_Y + 6, 62, cloth='blue', hair='short', num=3),
            place(doc, money_bag, 68, BANK_Y + 8, 44, num=3),
            place(doc, person, 242, BANK_Y + 4, 62, cloth='green', hair='short', num=5),
            place(doc, money_bag, 274, BANK_Y + 8, 44, num=5),
            boat_with(doc, [seated(doc, 126, cloth='red', hair='short', num=8),
                            place(doc, money_bag, 180, GUNWALE + 2, 50, num=8)], oar_at=(136, 182)),
        ])
    return thumbnail('Level thumbnail: three men and three money bags, each marked with its worth', draw)


# The three-stop puzzles: narrower banks, an island in mid-river and a plank ferry moored in front of it. Piece
# centres stay within x 34..272 so nothing slips under the frame's rim.
REACH3 = 80
ISLE = 153
ISLE_Y = BANK_Y + 10
RAFT = (94, 212)      # centre x and deck of the ferry, in the water between the left bank and the island
R3 = (244, 272)       # right bank: two pieces side by side
R3_Y = (BANK_Y + 4, BANK_Y + 8)


def three_stops(doc, clouds=((40, 40, 0.62),)):
    return river_scene(doc, reach=REACH3, clouds=clouds, isle=ISLE)


def ferry(doc, riders, cx=RAFT[0], y=RAFT[1], length=84):
    return raft(doc, cx, y, length) + ''.join(riders)


# a piece's height by kind, so the animals keep their sizes from one thumbnail to the next
SIZES = {wolf: 60, sheep: 42, cabbage: 36, snake: 48, tiger: 54, buffalo: 56, cheese: 34}


def put(doc, piece, x, y, scale=1.0, **kw):
    return place(doc, piece, x, y, SIZES[piece] * scale, **kw)


def right_bank(doc, pieces):
    """Up to two pieces on the right bank of a three-stop scene; wolves and tigers turn their tails inward."""
    out = []
    for (piece, kw), x, y in zip(pieces, R3, R3_Y):
        kw = dict(kw)
        out.append(put(doc, piece, x, y, flip=kw.pop('flip', piece in (wolf, tiger)), **kw))
    return ''.join(out)


@picture('selectChapter/frame16')
def four_couples():
    def draw(doc):
        h = 56
        return ''.join([
            three_stops(doc),
            husband(doc, 34, BANK_Y + 2, h, 3), wife(doc, 62, BANK_Y + 4, h, 3),
            husband(doc, ISLE - 18, ISLE_Y, h, 2), wife(doc, ISLE + 18, ISLE_Y, h, 2),
            husband(doc, R3[0], BANK_Y + 4, h, 1), wife(doc, R3[1], BANK_Y + 8, h, 1),
            ferry(doc, [husband(doc, 92, 224, 52, 0), wife(doc, 122, 224, 52, 0)], cx=108, y=224, length=70),
        ])
    return thumbnail('Level thumbnail: four couples, an island and a two-seat ferry', draw)


@picture('selectChapter/frame17')
def food_chain():
    def draw(doc):
        return ''.join([
            three_stops(doc),
            put(doc, wolf, 44, BANK_Y + 6),
            right_bank(doc, [(wolf, {}), (snake, {})]),
            put(doc, sheep, ISLE - 18, ISLE_Y), put(doc, sheep, ISLE + 20, ISLE_Y + 2, flip=True),
            ferry(doc, [put(doc, sheep, RAFT[0] - 16, RAFT[1]), put(doc, cabbage, RAFT[0] + 20, RAFT[1])],
                  y=RAFT[1] + 6),
        ])
    return thumbnail('Level thumbnail: wolves, sheep, a snake and a cabbage on a ferry with three stops', draw)


@picture('selectChapter/frame23')
def food_chain_tiger():
    def draw(doc):
        return ''.join([
            three_stops(doc),
            put(doc, cheese, 42, BANK_Y + 4),
            right_bank(doc, [(tiger, {}), (snake, {})]),
            put(doc, cabbage, ISLE, ISLE_Y),
            ferry(doc, [put(doc, sheep, RAFT[0] - 16, RAFT[1]), put(doc, wolf, RAFT[0] + 20, RAFT[1], 0.85)],
                  y=RAFT[1] + 6),
        ])
    return thumbnail('Level thumbnail: a snake and a tiger join the food chain; a cheese waits as a decoy', draw)


@picture('selectChapter/frame24')
def food_chain_snakes():
    def draw(doc):
        return ''.join([
            three_stops(doc),
            put(doc, cheese, 42, BANK_Y + 4),
            right_bank(doc, [(wolf, {}), (wolf, {})]),
            put(doc, snake, ISLE, ISLE_Y),
            ferry(doc, [put(doc, sheep, RAFT[0] - 16, RAFT[1]), put(doc, snake, RAFT[0] + 22, RAFT[1], 0.85)],
                  y=RAFT[1] + 6),
        ])
    return thumbnail('Level thumbnail: sheep, wolves and snakes, with a cheese on the far bank', draw)


@picture('selectChapter/frame19')
def food_chain_two_rows():
    def draw(doc):
        return ''.join([
            three_stops(doc),
            ledge(doc, 220, 320, 138, BANK_Y - 6),
            put(doc, snake, 246, 134), put(doc, cheese, 274, 135),
            put(doc, sheep, 44, BANK_Y + 6),
            put(doc, tiger, 246, BANK_Y + 8, flip=True), put(doc, cheese, 276, BANK_Y + 10),
            put(doc, sheep, ISLE, ISLE_Y),
            ferry(doc, [put(doc, cabbage, RAFT[0] - 16, RAFT[1]), put(doc, snake, RAFT[0] + 22, RAFT[1], 0.85)],
                  y=RAFT[1] + 6),
        ])
    return thumbnail('Level thumbnail: a tiger, snakes, sheep, a cabbage and two cheese decoys', draw)


def ledge(doc, x0, x1, top, base):
    """The raised rock ledge on which a back row of pieces stands."""
    p = Pen(doc)
    d = (f'M{x0},{base} L{x0 + 6},{top + 8} C{x0 + 8},{top} {x0 + 14},{top - 2} {x0 + 24},{top - 2} '
         f'L{x1},{top - 2} L{x1},{base} Z')
    return (p.body(d, 'earth', shift=6, inner=p.flat(ellipse(x0 + 60, top + 24, 9, 5), MAT['earth'][1])
                   + p.flat(ellipse(x0 + 120, top + 30, 6, 3.5), MAT['earth'][1]))
            + p.body(f'M{x0 + 3},{top + 6} C{x0 + 7},{top - 6} {x0 + 16},{top - 9} {x0 + 26},{top - 9} '
                     f'L{x1},{top - 9} L{x1},{top + 6} Z', 'grass', shift=2))


@picture('selectChapter/frame18')
def food_chain_decoys():
    def draw(doc):
        return ''.join([
            sky(doc, horizon=HORIZON), water(doc, HORIZON),
            banks(doc, BANK_Y, 70, right=False),
            banks(doc, BANK_Y, 190, left=False),
            ledge(doc, 128, 320, 128, BANK_Y - 8),
            put(doc, cheese, 162, 124), put(doc, snake, 194, 122), put(doc, cheese, 226, 124),
            put(doc, snake, 258, 122),
            put(doc, tiger, 150, BANK_Y + 10), put(doc, cabbage, 186, BANK_Y + 12),
            put(doc, sheep, 222, BANK_Y + 14, flip=True), put(doc, tiger, 264, BANK_Y + 10, flip=True),
            ferry(doc, [], cx=70, y=212, length=76),
        ])
    return thumbnail('Level thumbnail: two rows of tigers, sheep, cabbages and snakes, and cheeses as decoys', draw)


@picture('selectChapter/frame29')
def danger_cheese():
    def draw(doc):
        return ''.join([
            three_stops(doc),
            plaque(doc, 262, 80, '32'),
            put(doc, buffalo, 44, BANK_Y + 8),
            put(doc, cheese, ISLE - 18, ISLE_Y, 0.9), put(doc, cheese, ISLE + 18, ISLE_Y, 0.9),
            put(doc, tiger, R3[0], BANK_Y + 6, flip=True),
            place(doc, cheese, R3[1], BANK_Y + 8, 50, danger=True),
            ferry(doc, [put(doc, cabbage, RAFT[0], RAFT[1])], length=60, y=RAFT[1] + 6),
        ])
    return thumbnail('Level thumbnail: a one-seat ferry, a tiger, a buffalo, a cabbage and the danger cheese', draw)

# --- board and prop puzzles -----------------------------------------------------------------------------------

def tray(doc, x, y, w, h, mat='wood', r=14, inset=8, inner_mat='lightwood'):
    """A board: a two-tone frame and a flat playing surface inside it."""
    p = Pen(doc)
    o = p.body(rrect(x, y, w, h, r), mat, shift=5)
    if inner_mat:
        o += p.flat(rrect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, max(r - inset, 4)),
                    MAT[inner_mat][0], MAT[mat][2], sw=3)
    return o


def egg_path(cx, cy, w, h):
    rx, ry = w / 2, h / 2
    return (f'M{f(cx)},{f(cy - ry)} C{f(cx + rx * 0.75)},{f(cy - ry)} {f(cx + rx)},{f(cy + ry * 0.1)} {f(cx + rx)},{f(cy + ry * 0.35)} '
            f'C{f(cx + rx)},{f(cy + ry * 0.8)} {f(cx + rx * 0.55)},{f(cy + ry)} {f(cx)},{f(cy + ry)} '
            f'C{f(cx - rx * 0.55)},{f(cy + ry)} {f(cx - rx)},{f(cy + ry * 0.8)} {f(cx - rx)},{f(cy + ry * 0.35)} '
            f'C{f(cx - rx)},{f(cy + ry * 0.1)} {f(cx - rx * 0.75)},{f(cy - ry)} {f(cx)},{f(cy - ry)} Z')


@picture('selectChapter/frame5')
def frogs_on_stakes():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc)]
        xs = [40 + i * 38 for i in range(7)]
        for x in xs:
            o.append(p.body(rrect(x - 15, 186, 30, 70, 6), 'wood', shift=4,
                            inner=p.line(f'M{x - 6},200 V240', '#8E5530', 3)))
            o.append(p.flat(ellipse(x, 186, 15, 5), MAT['lightwood'][0], MAT['wood'][2], sw=3))
            o.append(f'<path d="M{x - 22},{222} q11,-5 22,0 q11,5 22,0" fill="none" stroke="#D9F4FB" '
                     'stroke-width="4" stroke-linecap="round"/>')
        for i, x in enumerate(xs):
            if i < 3:
                o.append(place(doc, frog, x, 188, 34))
            elif i > 3:
                o.append(place(doc, frog, x, 188, 34, mat='robe'))
        o.append(arrow(doc, 'M42,126 Q102,88 158,122', 'frog'))
        o.append(arrow(doc, 'M264,110 Q204,74 150,104', 'robe'))
        return ''.join(o)
    return thumbnail('Level thumbnail: green and orange frogs on seven stakes, about to change sides', draw)


def jugs(doc, caps, full, heights, xs, wides, surface):
    return ''.join(place(doc, jug_piece, x, surface, h, cap=c, level=1.0 if c == full else 0.0, wide=w, beer=True)
                   for c, h, x, w in zip(caps, heights, xs, wides))


@picture('selectChapter/frame6')
def jugs_3_5_8():
    def draw(doc):
        return ''.join([meadow_scene(doc, 160), table(doc, 214),
                        jugs(doc, (3, 5, 8), 8, (70, 94, 122), (58, 136, 222), (0.8, 0.95, 1.1), 208)])
    return thumbnail('Level thumbnail: jugs of 3, 5 and 8, the big one full', draw)


@picture('selectChapter/frame27')
def jugs_6_11_16():
    def draw(doc):
        return ''.join([meadow_scene(doc, 160, clouds=((268, 40, 0.55),)), table(doc, 214, 'stone'),
                        jugs(doc, (6, 11, 16), 16, (80, 102, 126), (58, 136, 222), (0.85, 1.0, 1.1), 208)])
    return thumbnail('Level thumbnail: jugs of 6, 11 and 16, the big one full', draw)


@picture('selectChapter/frame8')
def ring_tower():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc)]
        pegs = (72, 153.5, 235)
        for x in pegs:
            o.append(p.limb(f'M{x},98 V206', 'wood', 11))
        o.append(p.body(rrect(26, 204, 255, 22, 9), 'wood', shift=4))
        o.append(star(p, 235, 86, 13))
        colours = ('red', 'gold', 'frog', 'blue', 'purple')
        for i, c in enumerate(colours):
            w = 80 - i * 13
            o.append(p.body(rrect(72 - w / 2, 186 - i * 19, w, 19, 9), c, shift=3))
        o.append(p.line('M86,96 C110,56 190,56 222,84', INK, 3.5, extra=' stroke-dasharray="2 9" opacity="0.75"'))
        return ''.join(o)
    return thumbnail('Level thumbnail: a tower of rings on the first of three pegs, the top ring on its way', draw)


@picture('selectChapter/frame10')
def knights_swap():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc), tray(doc, 72, 62, 163, 163, 'wood', 14, inner_mat=None)]
        cell = 47
        x0, y0 = 82, 72
        for r in range(3):
            for c in range(3):
                fill = MAT['paper'][0] if (r + c) % 2 == 0 else MAT['lightwood'][0]
                o.append(f'<rect x="{x0 + c * cell}" y="{y0 + r * cell}" width="{cell}" height="{cell}" fill="{fill}"/>')
        o.append(f'<rect x="{x0}" y="{y0}" width="{3 * cell}" height="{3 * cell}" fill="none" stroke="{MAT["wood"][2]}" '
                 'stroke-width="4"/>')
        for r in (0, 2):
            o.append(place(doc, knight, x0 + cell / 2, y0 + r * cell + cell - 4, 40, mat='wood'))
            o.append(place(doc, knight, x0 + 2.5 * cell, y0 + r * cell + cell - 4, 40, mat='black_horse', flip=True))
        return ''.join(o)
    return thumbnail('Level thumbnail: two brown and two black knights in the corners of a 3 by 3 board', draw)


def balance_beam(doc, px, py, half, tilt):
    """A hanging balance: post, pivot, a beam tilted by `tilt` px at its ends, and the two pan strings."""
    p = Pen(doc)
    lx, ly = px - half, py + tilt
    rx, ry = px + half, py - tilt
    o = [p.limb(f'M{px},{py} V214', 'wood', 12), p.body(rrect(px - 40, 206, 80, 18, 8), 'wood', shift=3)]
    o.append(p.limb(f'M{lx},{ly} L{rx},{ry}', 'gold', 11))
    o.append(p.flat(circle(px, py, 8), MAT['gold'][0], MAT['gold'][2]))
    return ''.join(o), (lx, ly), (rx, ry)


def pan(doc, x, y, drop=46, w=74):
    p = Pen(doc)
    py = y + drop
    return (p.line(f'M{x},{y} L{x - w / 2 + 6},{py} M{x},{y} L{x + w / 2 - 6},{py}', MAT['gold'][2], 3)
            + p.body(f'M{x - w / 2},{py} L{x + w / 2},{py} C{x + w / 2 - 8},{py + 14} {x - w / 2 + 8},{py + 14} '
                     f'{x - w / 2},{py} Z', 'gold', shift=2)), py


@picture('selectChapter/frame13')
def sheep_balance():
    def draw(doc):
        o = [meadow_scene(doc, 170)]
        beam, (lx, ly), (rx, ry) = balance_beam(doc, 153.5, 82, 86, 12)
        o.append(beam)
        lp, lpy = pan(doc, lx, ly, 54)
        rp, rpy = pan(doc, rx, ry, 54)
        o.append(place(doc, sheep, lx - 14, lpy + 1, 30) + place(doc, sheep, lx + 16, lpy + 1, 30) + lp)
        o.append(place(doc, sheep, rx - 14, rpy + 1, 30) + place(doc, sheep, rx + 16, rpy + 1, 30) + rp)
        o.append(place(doc, sheep, 48, 222, 34) + place(doc, sheep, 256, 224, 34, flip=True))
        p = Pen(doc)
        o.append(p.flat(circle(153.5, 176, 14), MAT['paper'][0], MAT['paper'][2]) + p.text(153.5, 184, 21, '?'))
        return ''.join(o)
    return thumbnail('Level thumbnail: sheep weighed on a hanging balance to find the odd one', draw)


@picture('selectChapter/frame14')
def horse_tiles():
    def draw(doc):
        p = Pen(doc)
        o = [river_scene(doc)]
        cell = 37
        x0, y0 = 153.5 - 2 * cell, 70
        fallen = {(1, 0), (2, 2), (3, 1)}
        for r in range(4):
            for c in range(4):
                if (r, c) == (3, 0) or (r, c) in fallen:
                    continue
                x, y = x0 + c * cell, y0 + r * cell
                o.append(p.body(rrect(x + 2, y + 2, cell - 4, cell - 4, 6), 'stone', shift=3))
        for r, c in fallen:
            x, y = x0 + c * cell + cell / 2, y0 + r * cell + cell / 2
            o.append(f'<path d="M{x - 11},{y + 4} q5.5,-4 11,0 q5.5,4 11,0" fill="none" stroke="#D9F4FB" '
                     'stroke-width="4" stroke-linecap="round"/>')
        # the horse's next jump: two across, one down
        hx, hy = x0 + 0.5 * cell, y0 + 1.5 * cell
        o.append(p.line(f'M{hx + 8},{hy} H{hx + 2 * cell} V{hy + cell - 6}', MAT['red'][0], 4,
                        extra=' stroke-dasharray="3 8"'))
        o.append(p.flat(poly([(hx + 2 * cell - 7, hy + cell - 12), (hx + 2 * cell + 7, hy + cell - 12),
                              (hx + 2 * cell, hy + cell - 2)]), MAT['red'][0], MAT['red'][2], sw=3))
        o.append(place(doc, knight, hx, y0 + 2 * cell - 5, 42, mat='wood'))
        return ''.join(o)
    return thumbnail('Level thumbnail: a horse jumps over stone tiles that fall away behind it', draw)


def updown(doc, x, y, up=True):
    p = Pen(doc)
    mat = 'frog' if up else 'red'
    tri = [(x, y - 9), (x - 9, y + 6), (x + 9, y + 6)] if up else [(x, y + 9), (x - 9, y - 6), (x + 9, y - 6)]
    return p.body(circle(x, y, 17), mat, shift=3) + p.flat(poly(tri), '#FFFFFF')


@picture('selectChapter/frame15')
def pies():
    def draw(doc):
        o = [river_scene(doc), table(doc, 206)]
        for x, n in ((62, 17), (153.5, 26), (245, 22)):
            o.append(place(doc, pie, x, 150, 64, num=n))
        for x, n in ((108, 13), (199, 30)):
            o.append(place(doc, pie, x, 212, 64, num=n))
        o.append(updown(doc, 36, 194) + updown(doc, 271, 194, up=False))
        return ''.join(o)
    return thumbnail('Level thumbnail: five numbered pies and the up and down buttons', draw)


@picture('selectChapter/frame25')
def hourglass_5_7():
    def draw(doc):
        p = Pen(doc)
        o = [river_scene(doc)]
        o.append(plaque(doc, 50, 80, '16'))
        o.append(place(doc, person, 44, BANK_Y + 8, 50, cloth='blue', hair='short', child=True, arms='up'))
        o.append(p.line('M96,206 H76', INK, 3, extra=' stroke-dasharray="2 8" opacity="0.7"'))
        o.append(boat_with(doc, [seated(doc, 154, **FARMER)], cx=150, length=96, oar_at=(164, 182)))
        o.append(place(doc, hourglass, 230, BANK_Y + 4, 62, num=5, sand_top=0.3))
        o.append(place(doc, hourglass, 266, BANK_Y + 8, 62, num=7, sand_top=0.7))
        return ''.join(o)
    return thumbnail('Level thumbnail: hourglasses of 5 and 7 time the boat to the waiting child', draw)


@picture('selectChapter/frame26')
def hourglass_7_11():
    def draw(doc):
        o = [river_scene(doc), table(doc, 214)]
        o.append(plaque(doc, 153.5, 96, '24', w=60, size=26))
        o.append(place(doc, hourglass, 86, 210, 112, num=7, sand_top=0.6))
        o.append(place(doc, hourglass, 222, 210, 122, num=11, sand_top=0.25))
        return ''.join(o)
    return thumbnail('Level thumbnail: hourglasses of 7 and 11 measure 24', draw)


@picture('selectChapter/frame28')
def candy_boxes():
    def draw(doc):
        o = [meadow_scene(doc, 150), table(doc, 206, 'lightwood')]
        n = 1
        for row, y in ((0, 150), (1, 212)):
            for i in range(4):
                o.append(place(doc, candy_box, 40 + i * 42, y, 52, num=n,
                               mat=('candy', 'teal', 'gold', 'purple')[(i + row) % 4]))
                n += 1
        o.append(place(doc, scale_weigher, 244, 212, 86, reading='?'))
        p = Pen(doc)
        for x, c in ((230, 'gold'), (246, 'candy'), (260, 'teal'), (238, 'purple'), (253, 'gold')):
            y = 150 if x in (230, 246, 260) else 143
            o.append(p.flat(ellipse(x, y, 8, 6), MAT[c][0], MAT[c][2], sw=3))
        return ''.join(o)
    return thumbnail('Level thumbnail: eight numbered candy boxes and one weighing on the scale', draw)


EGG_COLOURS = ('red', 'gold', 'blue', 'frog', 'purple', 'robe', 'pink', 'teal', 'wool')


@picture('selectChapter/frame30')
def egg_code():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc), tray(doc, 40, 58, 227, 174, 'wood', 16)]
        rows = [None, ('red', 'blue', 'gold', 'frog'), ('blue', 'red', 'purple', 'gold'), ('gold', 'pink', 'frog', 'blue')]
        pegs = [None, (1, 1, 0, 0), (2, 1, 1, 0), (2, 2, 1, 0)]   # 2 exact, 1 colour only, 0 none
        for r, row in enumerate(rows):
            y = 86 + r * 40
            for i in range(4):
                x = 70 + i * 38
                o.append(p.flat(ellipse(x, y + 14, 15, 5), MAT['lightwood'][1]))
                if row is None:
                    o.append(p.body(egg_path(x, y, 26, 32), 'slate', shift=3))
                    o.append(p.text(x, y + 8, 18, '?', fill='#FFFFFF'))
                else:
                    o.append(p.body(egg_path(x, y, 26, 32), row[i], shift=3))
            if row is None:
                o.append(p.line(f'M58,{y + 22} H212', MAT['wood'][2], 3, extra=' opacity="0.5"'))
                continue
            for j, kind in enumerate(pegs[r]):
                px, py = 226 + (j % 2) * 16, y - 8 + (j // 2) * 16
                fill = (MAT['lightwood'][1], '#FFFFFF', '#3A2A20')[kind]
                o.append(f'<circle cx="{px}" cy="{py}" r="5.5" fill="{fill}" stroke="{MAT["wood"][2]}" '
                         'stroke-width="2.5"/>')
        return ''.join(o)
    return thumbnail('Level thumbnail: rows of coloured eggs with their pegs, the hidden row still covered', draw)


def peg_board(doc, rows, cx, cy, cell, empty, peg_mat, board_mat='wood'):
    """A peg solitaire board; `rows` are (first column, count) pairs on a square grid, `empty` the holes with no peg."""
    p = Pen(doc)
    n = len(rows)
    o = []
    # the board follows the holes' outline: a union of rounded row bands
    bands = []
    for r, (c0, k) in enumerate(rows):
        x = cx + (c0 - n / 2) * cell
        bands.append(rrect(x - 4, cy + (r - n / 2) * cell - 4, k * cell + 8, cell + 8, 12))
    pid, cid = doc.uid('b'), doc.uid('bc')
    base, shade, outline = MAT[board_mat]
    o.append(f'<defs><path id="{pid}" d="{" ".join(bands)}"/><clipPath id="{cid}"><use xlink:href="#{pid}"/></clipPath></defs>')
    o.append(f'<use xlink:href="#{pid}" fill="{outline}" stroke="{outline}" stroke-width="8" stroke-linejoin="round"/>')
    o.append(f'<use xlink:href="#{pid}" fill="{shade}"/>')
    o.append(f'<g clip-path="url(#{cid})"><use xlink:href="#{pid}" fill="{base}" transform="translate(-4,-4)"/></g>')
    for r, (c0, k) in enumerate(rows):
        for c in range(c0, c0 + k):
            x = cx + (c - n / 2 + 0.5) * cell
            y = cy + (r - n / 2 + 0.5) * cell
            o.append(p.flat(circle(x, y + 1, 5.5), MAT[board_mat][2]))
            if (r, c) not in empty:
                o.append(p.body(circle(x, y - 2, 8.5), peg_mat, shift=2))
    return ''.join(o)


@picture('selectChapter/frame31')
def peg_solitaire_33():
    def draw(doc):
        rows = [(2, 3), (2, 3), (0, 7), (0, 7), (0, 7), (2, 3), (2, 3)]
        return board_scene(doc) + peg_board(doc, rows, 153.5, 147, 23, {(3, 3)}, 'blue')
    return thumbnail('Level thumbnail: the 33-hole cross of peg solitaire with its centre empty', draw)


@picture('selectChapter/frame32')
def peg_solitaire_37():
    def draw(doc):
        rows = [(2, 3), (1, 5), (0, 7), (0, 7), (0, 7), (1, 5), (2, 3)]
        # rows run top down here: the level's empty hole, row 0 and column 2, is the bottom row's left one
        return board_scene(doc) + peg_board(doc, rows, 153.5, 147, 23, {(6, 2)}, 'purple')
    return thumbnail('Level thumbnail: the 37-hole board of peg solitaire, the bottom row\'s left hole empty', draw)


@picture('selectChapter/frame33')
def sliding_blocks():
    def draw(doc):
        p = Pen(doc)
        cell = 40
        x0, y0 = 153.5 - 2 * cell, 64
        o = [board_scene(doc), tray(doc, x0 - 9, y0 - 9, 4 * cell + 18, 4 * cell + 18, 'wood', 14, inset=9,
                                    inner_mat='stone')]
        # the goal, as the level marks it: the golden bottom-left 2 x 2 with its star
        o.append(p.flat(rrect(x0 + 3, y0 + 2 * cell + 3, 2 * cell - 6, 2 * cell - 6, 8), MAT['straw'][0],
                        MAT['straw'][2], 3).replace('/>', ' stroke-dasharray="7 6"/>'))
        o.append(p.flat(star_path(x0 + cell, y0 + 3 * cell, 16), '#FFF1D0', MAT['gold'][1], sw=3))
        def block(c, r, w, h, mat):
            return p.body(rrect(x0 + c * cell + 3, y0 + r * cell + 3, w * cell - 6, h * cell - 6, 8), mat, shift=4)
        # the start layout, top row first: the big red block top right, the tall and wide planks, six cubes
        o.append(block(2, 0, 2, 2, 'red'))
        o.append(p.flat(star_path(x0 + 3 * cell, y0 + cell, 13), MAT['gold'][0], MAT['gold'][2], sw=3))
        o.append(block(1, 0, 1, 2, 'wood'))
        o.append(block(2, 2, 2, 1, 'wood'))
        for c, r in ((0, 0), (0, 1), (1, 2), (0, 3), (2, 3), (3, 3)):
            o.append(block(c, r, 1, 1, 'lightwood'))
        return ''.join(o)
    return thumbnail('Level thumbnail: sliding blocks on a 4 by 4 board, the big red block bound for the corner', draw)


def star_path(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts)


@picture('selectChapter/frame34')
def lights():
    def draw(doc):
        p = Pen(doc)
        cell = 32
        x0, y0 = 153.5 - 2.5 * cell, 66
        o = [board_scene(doc), tray(doc, x0 - 9, y0 - 9, 5 * cell + 18, 5 * cell + 18, 'blue', 14, inset=9,
                                    inner_mat=None)]
        o.append(p.flat(rrect(x0 - 2, y0 - 2, 5 * cell + 4, 5 * cell + 4, 8), '#23384F'))
        off = {(1, 2), (2, 1), (2, 2), (2, 3), (3, 2), (0, 4), (4, 0), (4, 1)}
        for r in range(5):
            for c in range(5):
                x, y = x0 + c * cell + cell / 2, y0 + r * cell + cell / 2
                if (r, c) in off:
                    o.append(p.flat(circle(x, y, 11), '#4A5A70', '#1B2A3C'))
                else:
                    o.append(f'<circle cx="{x}" cy="{y}" r="15" fill="#FFE27A" opacity="0.35"/>')
                    o.append(p.body(circle(x, y, 11), 'gold', shift=2))
                    o.append(p.line(f'M{x - 5},{y - 4} Q{x - 3},{y - 7} {x},{y - 7}', '#FFF8D8', 3))
        return ''.join(o)
    return thumbnail('Level thumbnail: a 5 by 5 board of lights, a cross of them switched off', draw)


NUMBER_BOARD = ['3571a8246', '9b2468137', '1846357b2', '6293a4851', '47518b369',
                '8a3692714', '2695178a3', '5187294b6', '7324a5918']


@picture('selectChapter/frame35')
def number_boxes():
    def draw(doc):
        p = Pen(doc)
        cell = 19
        x0, y0 = 153.5 - 4.5 * cell, 62
        o = [board_scene(doc), tray(doc, x0 - 7, y0 - 5, 9 * cell + 14, 9 * cell + 12, 'wood', 10, inset=0,
                                    inner_mat=None)]
        off = {(2, c) for c in range(2, 7)} | {(6, 4), (7, 4), (5, 4)}
        for r, row in enumerate(NUMBER_BOARD):
            for c, ch in enumerate(row):
                x, y = x0 + c * cell, y0 + r * cell
                if (r, c) in off:
                    o.append(f'<rect x="{f(x + 1.5)}" y="{f(y + 1.5)}" width="{f(cell - 3)}" height="{f(cell - 3)}" rx="4" '
                             f'fill="{MAT["wood"][1]}"/>')
                    continue
                o.append(f'<rect x="{f(x + 1.5)}" y="{f(y + 1.5)}" width="{f(cell - 3)}" height="{f(cell - 3)}" rx="4" '
                         f'fill="{MAT["paper"][1]}"/>'
                         f'<rect x="{f(x + 1.5)}" y="{f(y + 1.5)}" width="{f(cell - 5)}" height="{f(cell - 6)}" rx="4" '
                         f'fill="{MAT["paper"][0]}"/>')
                o.append(p.text(x + cell / 2, y + cell / 2 + 5, 14, ch))
        # a line dragged between two equal numbers switches the boxes between them off
        y = y0 + 4.5 * cell
        o.append(f'<path d="M{f(x0 + 0.5 * cell)},{f(y)} H{f(x0 + 8.5 * cell)}" stroke="{MAT["red"][0]}" '
                 'stroke-width="7" stroke-linecap="round" opacity="0.55"/>')
        return ''.join(o)
    return thumbnail('Level thumbnail: a 9 by 9 board of numbered boxes, a line of them being cleared', draw)


@picture('selectChapter/frame36')
def frog_on_leaves():
    def draw(doc):
        p = Pen(doc)
        o = [f'<rect width="{W}" height="{H}" fill="url(#river)"/>']
        o.append('<g fill="none" stroke="#D9F4FB" stroke-width="4" stroke-linecap="round" opacity="0.8">'
                 '<path d="M30,120 q9,-5 18,0"/><path d="M250,190 q9,-5 18,0 q9,5 18,0"/><path d="M200,70 q9,-5 18,0"/>'
                 '</g>')
        cell = 38
        x0, y0 = 153.5 - 3 * cell, 62
        leaves = [(0, 0), (0, 2), (0, 3), (0, 5), (1, 1), (1, 3), (1, 6), (2, 0), (2, 2), (2, 4), (2, 5),
                  (3, 1), (3, 3), (3, 6), (4, 0), (4, 2), (4, 4)]
        for i, (r, c) in enumerate(leaves):
            x, y = x0 + c * cell + cell / 2, y0 + r * cell + cell / 2
            a = (i * 67) % 360
            o.append(f'<g transform="translate({f(x)},{f(y)}) rotate({a})">'
                     + p.body('M0,0 L14,-5 A15,15 0 1,0 14,5 Z', 'lily', shift=3) + '</g>')
        o.append(p.flat(circle(x0 + 2.5 * cell + 10, y0 + 2.5 * cell - 6, 6), '#FF9EB5', '#D8708A', sw=3))
        fx, fy = x0 + 2.5 * cell, y0 + 2.5 * cell
        o.append(arrow(doc, f'M{f(fx + 14)},{f(fy - 20)} Q{f(fx + 2 * cell)},{f(fy - 50)} {f(fx + 2 * cell - 6)},{f(fy - 14)}',
                       'gold', 8, 12))
        o.append(place(doc, frog, fx, fy + 8, 28))
        return ''.join(o)
    return thumbnail('Level thumbnail: a frog hops from lily leaf to lily leaf; each one it leaves sinks', draw)


# The level's grid, top row first; the walk drawn is the start of its one winning walk (placed on the second square
# of the fourth row, one down, then along to the right edge).
SQUARE_WALK = ['011110', '111011', '111111', '111111', '101111', '111011']


@picture('selectChapter/frame37')
def square_walk():
    def draw(doc):
        p = Pen(doc)
        cell = 28
        x0, y0 = 153.5 - 3 * cell, 62
        o = [board_scene(doc)]
        visited = {(2, 1), (3, 1), (3, 2), (3, 3), (3, 4), (3, 5)}
        for r, row in enumerate(SQUARE_WALK):
            for c, ch in enumerate(row):
                if ch == '0':
                    continue
                mat = 'frog' if (r, c) in visited else 'stone'
                o.append(p.body(rrect(x0 + c * cell + 2, y0 + r * cell + 2, cell - 4, cell - 4, 5), mat, shift=2))
        path = [(2, 1), (3, 1), (3, 5)]
        d = 'M' + ' L'.join(f'{f(x0 + c * cell + cell / 2)},{f(y0 + r * cell + cell / 2)}' for r, c in path)
        o.append(p.line(d, '#FFFFFF', 4, extra=' stroke-dasharray="2 8"'))
        o.append(place(doc, person, x0 + 5.5 * cell, y0 + 3.85 * cell, 40, cloth='red', hair='short', child=True))
        return ''.join(o)
    return thumbnail('Level thumbnail: a walker slides across a grid of squares, turning them green', draw)


@picture('selectChapter/frame38')
def bridge_walk():
    def draw(doc):
        p = Pen(doc)
        o = [f'<rect width="{W}" height="{H}" fill="url(#river)"/>']
        cols, rows, dx, dy = 6, 4, 44, 44
        x0, y0 = 153.5 - (cols - 1) * dx / 2, 80
        pts = {(r, c): (x0 + c * dx, y0 + r * dy) for r in range(rows) for c in range(cols)}
        missing = {(0, 0), (3, 5)}
        crossed = {((1, 1), (1, 2)), ((1, 2), (2, 2)), ((2, 2), (2, 3))}
        for (r, c), (x, y) in pts.items():
            for nr, nc in ((r, c + 1), (r + 1, c)):
                if (nr, nc) not in pts or (r, c) in missing or (nr, nc) in missing:
                    continue
                if (r + c) % 5 == 3 and nr == r + 1:
                    continue
                x1, y1 = pts[(nr, nc)]
                done = ((r, c), (nr, nc)) in crossed
                col = MAT['stone'][0] if done else MAT['lightwood'][0]
                o.append(p.line(f'M{x},{y} L{x1},{y1}', MAT['wood'][2], 12, extra=' opacity="0.5"' if done else ''))
                o.append(p.line(f'M{x},{y} L{x1},{y1}', col, 5, extra=' opacity="0.5"' if done else ''))
        for (r, c), (x, y) in pts.items():
            if (r, c) in missing:
                continue
            o.append(p.body(circle(x, y, 12), 'grass', shift=2))
        x, y = pts[(2, 3)]
        o.append(place(doc, person, x, y + 4, 40, cloth='red', hair='short', child=True))
        return ''.join(o)
    return thumbnail('Level thumbnail: islands joined by bridges, each bridge crossed once', draw)


@picture('selectChapter/frame39')
def box_slide():
    def draw(doc):
        p = Pen(doc)
        cell = 24
        # The level's own map: red boxes on the blue targets at the left, blue boxes on the red ones at the right;
        # the red box from the second target has slid up to the top row ('r'), leaving its blue target bare ('b').
        grid = ['###########', '##r......##', '##.#####.##', '##.#...#.##', '##.#.#.#.##', '#RbRR#BBBB#',
                '###########']
        cols, rows = len(grid[0]), len(grid)
        x0, y0 = 153.5 - cols * cell / 2, 150 - rows * cell / 2
        o = [board_scene(doc), p.flat(rrect(x0 - 2, y0 - 2, cols * cell + 4, rows * cell + 4, 4), MAT['stone'][2])]
        wood = MAT['lightwood']
        mark = {'red': lambda x, y: p.flat(circle(x, y, 4), MAT['paper'][0], MAT['red'][2], 2.5),
                'blue': lambda x, y: p.flat(poly([(x, y - 5), (x + 5, y), (x, y + 5), (x - 5, y)]), MAT['paper'][0],
                                            MAT['blue'][2], 2.5)}
        for r, row in enumerate(grid):
            for c, ch in enumerate(row):
                x, y = x0 + c * cell, y0 + r * cell
                if ch == '#':
                    o.append(p.body(rrect(x + 1.5, y + 1.5, cell - 3, cell - 3, 3), 'stone', shift=3, sw=2.5))
                    continue
                o.append(f'<rect x="{f(x)}" y="{f(y)}" width="{cell}" height="{cell}" fill="{wood[0]}"/>')
                o.append(p.line(f'M{f(x)},{f(y + cell / 2)} H{f(x + cell)}', wood[1], 2))
                if r == 5:   # the targets: the other colour's rim under each box of the bottom row
                    rim = 'blue' if c < 5 else 'red'
                    o.append(p.flat(rrect(x + 1.5, y + 1.5, cell - 3, cell - 3, 4), 'none', MAT[rim][0], 3))
                box = {'R': 'red', 'r': 'red', 'B': 'blue'}.get(ch)
                if box:
                    o.append(p.body(rrect(x + 4, y + 4, cell - 8, cell - 8, 3), box, shift=2, sw=2.5))
                    o.append(mark[box](x + cell / 2, y + cell / 2))
        xa = x0 + 2.5 * cell
        o.append(arrow(doc, f'M{f(xa)},{f(y0 + 4.6 * cell)} L{f(xa)},{f(y0 + 2.4 * cell)}', 'frog', 7, 11))
        return ''.join(o)
    return thumbnail('Level thumbnail: red and blue boxes slide on a walled tile map to swap onto the targets '
                     'of their colour', draw)


@picture('selectChapter/frame41')
def one_stroke():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc), tray(doc, 52, 60, 203, 172, 'paper', 18, inner_mat=None)]
        # The level's figure: the 5 x 5 mask, rows from the bottom, and its 32 lines (a, b, walks, one way).
        mask = [1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1]
        cx, cy, sx, sy = 153.5, 146, 40, 31
        pts = [(cx + (c % 5 - 2) * sx, cy - (c // 5 - 2) * sy) for c in range(25) if mask[c]]
        lines = [(0, 1, 2, 0), (1, 2, 2, 0), (1, 4, 2, 0), (0, 3, 1, 0), (0, 6, 1, 0), (2, 5, 1, 0), (2, 10, 1, 0),
                 (14, 15, 2, 0), (15, 16, 2, 0), (15, 12, 2, 0), (14, 6, 1, 0), (14, 11, 1, 0), (16, 13, 1, 0),
                 (16, 10, 1, 0), (3, 4, 2, 0), (4, 5, 2, 0), (11, 12, 2, 0), (12, 13, 2, 0), (3, 7, 1, 0),
                 (7, 11, 1, 0), (5, 9, 1, 0), (9, 13, 1, 0), (7, 6, 1, 1), (9, 10, 1, 1), (7, 8, 1, 0), (8, 9, 1, 0),
                 (3, 8, 2, 0), (5, 8, 2, 0), (12, 8, 2, 0), (8, 4, 2, 1), (8, 11, 2, 1), (8, 13, 2, 1)]
        for a, b, walks, one_way in lines:
            (x0, y0), (x1, y1) = pts[a], pts[b]
            col = MAT['red'][0] if walks == 2 else MAT['blue'][0]
            o.append(p.line(f'M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}', col, 5))
            if one_way:
                mx, my = (x0 + x1) / 2, (y0 + y1) / 2
                ang = math.atan2(y1 - y0, x1 - x0)
                tri = [(mx + 8 * math.cos(ang), my + 8 * math.sin(ang)),
                       (mx + 8 * math.cos(ang + 2.4), my + 8 * math.sin(ang + 2.4)),
                       (mx + 8 * math.cos(ang - 2.4), my + 8 * math.sin(ang - 2.4))]
                o.append(p.flat(poly(tri), MAT['gold'][0], MAT['gold'][2], sw=2))
        for (x, y) in pts:
            o.append(p.flat(circle(x, y, 7), MAT['paper'][0], INK))
        x, y = pts[10]
        o.append(place(doc, person, x, y + 6, 38, cloth='red', hair='short', child=True))
        return ''.join(o)
    return thumbnail('Level thumbnail: seventeen points joined by red and blue lines and arrows, walked in one stroke',
                     draw)


@picture('selectChapter/frame42')
def matchsticks():
    def draw(doc):
        p = Pen(doc)
        o = [board_scene(doc), tray(doc, 66, 60, 175, 174, 'paper', 18, inner_mat=None)]
        cell = 48
        x0, y0 = 153.5 - 1.5 * cell, 75
        gone = {('h', 1, 1), ('v', 1, 1), ('v', 2, 1), ('h', 2, 1)}
        def stick(x, y, horizontal, key):
            l = cell - 8
            if horizontal:
                d, head = f'M{x + 4},{y} h{l}', (x + 4 + l, y)
            else:
                d, head = f'M{x},{y + 4} v{l}', (x, y + 4 + l)
            if key in gone:
                return p.line(d, MAT['paper'][1], 7, extra=' stroke-dasharray="3 7"')
            return (p.line(d, MAT['wood'][2], 9) + p.line(d, MAT['lightwood'][0], 4)
                    + p.flat(ellipse(head[0], head[1], 6, 6), MAT['red'][0], MAT['red'][2]))
        for r in range(4):
            for c in range(3):
                o.append(stick(x0 + c * cell, y0 + r * cell, True, ('h', r, c)))
        for r in range(3):
            for c in range(4):
                o.append(stick(x0 + c * cell, y0 + r * cell, False, ('v', r, c)))
        return ''.join(o)
    return thumbnail('Level thumbnail: matchsticks laid out as a 3 by 3 grid of squares, a few taken away', draw)


# --- menu buttons ----------------------------------------------------------------------------------------------

def push_button(title, size, mat, icon, pressed):
    """A round push button: a dark lip under a two-tone face. Pressed, the face sinks onto the lip and darkens,
    so the normal and pressed pictures have the same size and the same centre."""
    w, h = size
    doc = Doc(w, h, title)
    p = Pen(doc)
    base, shade, outline = MAT[mat]
    cx = w / 2
    r = min(w, h) / 2 - 6
    lip_y = h / 2 + 3
    face_y = lip_y - (1 if pressed else 5)
    doc.add(p.flat(circle(cx, lip_y, r), outline, outline))
    if pressed:
        doc.add(p.body(circle(cx, face_y, r), (shade, outline_mix(shade, outline), outline), shift=5))
    else:
        doc.add(p.body(circle(cx, face_y, r), mat, shift=6))
        doc.add(p.line(f'M{f(cx - r * 0.62)},{f(face_y - r * 0.42)} A{f(r * 0.76)},{f(r * 0.76)} 0 0,1 '
                       f'{f(cx - r * 0.1)},{f(face_y - r * 0.74)}', '#FFFFFF', 4, extra=' opacity="0.55"'))
    doc.add(f'<g transform="translate({f(cx)},{f(face_y)})">' + icon(p, pressed) + '</g>')
    return doc


def outline_mix(a, b, t=0.45):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return '#' + ''.join(f'{round(x + (y - x) * t):02X}' for x, y in zip(ca, cb))


def exit_icon(p, pressed):
    """A door frame with an arrow walking out of it."""
    cream = MAT['paper'][1] if pressed else MAT['paper'][0]
    dark = MAT['red'][2]
    frame_d = 'M6,-24 H-20 V24 H6'
    arrow_d = 'M-6,0 H20'
    head = poly([(30, 0), (16, -13), (16, 13)])
    return (p.line(frame_d, dark, 15) + p.line(arrow_d, dark, 15) + p.flat(head, cream, dark, sw=4)
            + p.line(frame_d, cream, 7) + p.line(arrow_d, cream, 7) + p.flat(head, cream))


def rank_icon(p, pressed):
    """A gold cup on a three-step podium."""
    gm = MAT['gold']
    cream = MAT['paper'][1] if pressed else MAT['paper'][0]
    ink = MAT['blue'][2]
    o = []
    for x, top, n in ((-25, 16, '2'), (0, 6, '1'), (25, 22, '3')):
        o.append(p.flat(rrect(x - 12.5, top, 25, 40 - top, 3), cream, ink, sw=4))
        o.append(p.text(x, top + 14, 13, n, fill=ink))
    cup = 'M-15,-32 H15 C15,-16 9,-8 0,-8 C-9,-8 -15,-16 -15,-32 Z'
    o.append(p.limb('M-14,-28 C-26,-28 -24,-14 -10,-14 M14,-28 C26,-28 24,-14 10,-14', 'gold', 8))
    o.append(p.flat(rrect(-4, -10, 8, 10, 2), gm[1], gm[2], sw=3))
    o.append(p.flat(rrect(-11, -1, 22, 7, 3), gm[1], gm[2], sw=3))
    o.append(p.body(cup, 'gold', shift=3))
    o.append(p.line('M-9,-27 Q-9,-19 -5,-15', '#FFF2B8', 3))
    return ''.join(o)


for _name, _pressed in (('exit1', False), ('exit2', True)):
    picture(_name)(lambda pressed=_pressed: push_button(
        'Exit button, ' + ('pressed' if pressed else 'normal') + ': a door with an arrow walking out',
        (100, 100), 'red', exit_icon, pressed))
for _name, _pressed in (('rank_button1', False), ('rank_button2', True)):
    picture(_name)(lambda pressed=_pressed: push_button(
        'Ranking button, ' + ('selected' if pressed else 'normal') + ': a gold cup on the winners\' podium',
        (120, 120), 'blue', rank_icon, pressed))


# --- output --------------------------------------------------------------------------------------------------------

picture('selectChapter/frame')(frame_doc)
picture('selectChapter/framex')(locked_doc)
picture('selectChapter/framecomingsoon')(coming_soon_doc)
picture('selectChapter/select_game')(title_doc)
# The pictures with words, in Vietnamese: the game searches vi/ first when the device speaks it.
picture('vi/selectChapter/framecomingsoon')(lambda: coming_soon_doc('Sắp ra mắt'))
picture('vi/selectChapter/select_game')(lambda: title_doc('Chọn trò chơi'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', default=os.path.normpath(os.path.join(here, '..', '..', 'art')),
                    help='the art folder to write into (default: the repository\'s art/)')
    ap.add_argument('only', nargs='*', help='write only these pictures (paths under art/ without .svg)')
    args = ap.parse_args()
    for name, make in sorted(PICTURES.items()):
        if args.only and name not in args.only:
            continue
        path = os.path.join(args.out, name + '.svg')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as out:
            out.write(make().svg())
    return 0


if __name__ == '__main__':
    sys.exit(main())
