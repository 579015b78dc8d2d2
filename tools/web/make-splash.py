#!/usr/bin/python3
"""Writes the browser page's picture of the start-up screen, committed as
assets/web/splash.svg (the page shows it from its first paint, while the
game's code downloads, and the game's own start-up screen replaces it):

    tools/web/make-splash.py [ASSETS_DIR]

The picture repeats BuildLogoScreen (src/scenes/LevelsScreen.cpp) in the
canvas units of the UI kit's reference scaler (src/scenes/UiKit.h), centred
on the screen's centre with y pointing down; the page sets the viewBox to
the screen's size in those units. The texts and the icon are the glyph
outlines of the game's own fonts, placed as the game's Text places them
(stb_truetype's metrics: em scale, hhea ascent and descent, pair kerning),
so the page needs no font. Run it again when that screen or its fonts
change. Needs Debian's python3-fonttools (only to remake it).
"""
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..', 'assets')

# The UI kit's colours (kColorAccent, kColorText, kColorTextMuted) and the
# start-up screen's backdrop and glow.
ACCENT = (1.0, 0.702, 0.231)
TEXT = (0.96, 0.97, 0.99)
MUTED = (0.66, 0.71, 0.80)
GLOW_ALPHA = 0.16


def rgb(c):
    return '#%02x%02x%02x' % tuple(round(max(0.0, min(1.0, v)) * 255) for v in c)


def pair_kerning(font, left, right):
    """The first pair adjustment GPOS gives `left` then `right` (font
    units), as stb_truetype reads it; 0 without one."""
    if 'GPOS' not in font:
        return 0
    table = font['GPOS'].table
    for lookup in table.LookupList.Lookup:
        if lookup.LookupType != 2:
            continue
        for sub in lookup.SubTable:
            if left not in sub.Coverage.glyphs:
                continue
            if sub.Format == 1:
                pairs = sub.PairSet[sub.Coverage.glyphs.index(left)].PairValueRecord
                for record in pairs:
                    if record.SecondGlyph == right:
                        return getattr(record.Value1, 'XAdvance', 0) or 0
            elif sub.Format == 2:
                c1 = sub.ClassDef1.classDefs.get(left, 0)
                c2 = sub.ClassDef2.classDefs.get(right, 0)
                value = sub.Class1Record[c1].Class2Record[c2].Value1
                return getattr(value, 'XAdvance', 0) or 0
    return 0


def text_paths(path, text, size, rect, colour):
    """An SVG path of `text` at `size` canvas units, centred in `rect`
    (left, bottom, width, height in the game's y-up units)."""
    font = TTFont(path)
    scale = size / font['head'].unitsPerEm
    ascent = font['hhea'].ascent * scale
    descent = font['hhea'].descent * scale
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    names = [cmap[ord(c)] for c in text]
    hmtx = font['hmtx']
    width = 0.0
    pens = []
    previous = None
    for name in names:
        if previous is not None:
            width += pair_kerning(font, previous, name) * scale
        pens.append(width)
        width += hmtx[name][0] * scale
        previous = name
    left, bottom, w, h = rect
    block = ascent - descent
    top = bottom + h - (h - block) * 0.5
    baseline = top - ascent  # game y, up
    x0 = left + (w - width) * 0.5
    parts = []
    for name, pen in zip(names, pens):
        svg = SVGPathPen(glyphs)
        glyphs[name].draw(svg)
        d = svg.getCommands()
        if not d:
            continue
        parts.append('<path transform="translate(%.2f %.2f) scale(%.6f %.6f)" d="%s"/>' %
                     (x0 + pen, -baseline, scale, -scale, d))
    return '<g fill="%s">%s</g>' % (rgb(colour), ''.join(parts))


def centred(size, offset):
    """kit::Centered: a rectangle of `size` whose centre is `offset` from the
    screen's centre, as (left, bottom, width, height)."""
    return (offset[0] - size[0] / 2, offset[1] - size[1] / 2, size[0], size[1])


def main():
    fonts = os.path.join(ASSETS, 'fonts')
    # The glow: a disc whose alpha falls off as (1 - r)^2, 1100 units across,
    # its centre 80 units above the screen's.
    stops = ''.join('<stop offset="%.2f" stop-color="%s" stop-opacity="%.4f"/>' %
                    (t / 20, rgb(ACCENT), GLOW_ALPHA * (1 - t / 20) ** 2) for t in range(21))
    glow = ('<defs><radialGradient id="splash-glow">%s</radialGradient></defs>'
            '<circle cx="0" cy="-80" r="550" fill="url(#splash-glow)"/>' % stops)
    icon = text_paths(os.path.join(fonts, 'MaterialIcons-Regular.ttf'), '\ue87b', 300,
                      centred((300, 300), (0, 150)), ACCENT)
    title = text_paths(os.path.join(fonts, 'Inter-SemiBold.otf'), 'Snapfit', 156,
                       centred((1000, 180), (0, -90)), TEXT)
    tagline = text_paths(os.path.join(fonts, 'Inter-Regular.otf'), 'Jigsaw puzzles', 40,
                         centred((1000, 70), (0, -210)), MUTED)
    svg = ('<svg id="splash-art" xmlns="http://www.w3.org/2000/svg" viewBox="-540 -960 1080 1920" '
           'aria-label="Snapfit">%s%s%s%s</svg>\n' % (glow, icon, title, tagline))
    out = os.path.join(ASSETS, 'web', 'splash.svg')
    with open(out, 'w') as f:
        f.write(svg)
    print('wrote %s (%d bytes)' % (out, len(svg)))


main()
