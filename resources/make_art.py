#!/usr/bin/env python3
"""Draws the suite's button glyphs, tool-bar pictures, program icon, About-box
logo and the wizards' header picture as XPM files.

Every glyph bitmap holds two 16x16 glyphs side by side: the normal one and
the disabled one (grey with a white emboss), as the bitmap buttons expect.
Run from this folder: python3 make_art.py
"""

import os

PALETTE = {
    '.': None,        # transparent
    'k': '#000000', 'w': '#FFFFFF', 'g': '#808080', 'l': '#C0C0C0',
    'r': '#C00000', 'R': '#FF4040', 'b': '#0033CC', 'B': '#6699FF',
    'n': '#003366', 'y': '#FFD040', 'Y': '#C09000', 'G': '#008000',
    'm': '#800000', 'c': '#D0E8FF',
}

GLYPHS = {
 'bmpglBtnHelp': [
    "................",
    ".....bbbbbb.....",
    "....bbBBBBbb....",
    "...bbB....Bbb...",
    "...bb......bb...",
    "...........bb...",
    "..........bbb...",
    ".........bbb....",
    "........bbb.....",
    ".......bbb......",
    ".......bb.......",
    ".......bb.......",
    "................",
    ".......bb.......",
    ".......bb.......",
    "................"],
 'bmpglBtnInfo': [
    ".....bbbbbb.....",
    "...bbbbbbbbbb...",
    "..bbbbbwwbbbbb..",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbbbbbbbbb.",
    "bbbbbbwwwbbbbbbb",
    "bbbbbbbwwbbbbbbb",
    "bbbbbbbwwbbbbbbb",
    "bbbbbbbwwbbbbbbb",
    "bbbbbbbwwbbbbbbb",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbwwwwbbbbb.",
    "..bbbbbbbbbbbb..",
    "...bbbbbbbbbb...",
    ".....bbbbbb.....",
    "................"],
 'bmpglBtnPlus': [
    "................",
    "................",
    "......GGGG......",
    "......GGGG......",
    "......GGGG......",
    "......GGGG......",
    "..GGGGGGGGGGGG..",
    "..GGGGGGGGGGGG..",
    "..GGGGGGGGGGGG..",
    "..GGGGGGGGGGGG..",
    "......GGGG......",
    "......GGGG......",
    "......GGGG......",
    "......GGGG......",
    "................",
    "................"],
 'bmpglBtnMinus': [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..rrrrrrrrrrrr..",
    "..rrrrrrrrrrrr..",
    "..rrrrrrrrrrrr..",
    "..rrrrrrrrrrrr..",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................"],
 'bmpglBtnPrint': [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kllllllllllllk.",
    ".kllllllllllGlk.",
    ".kllllllllllllk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "..kwwwwwwwwwwk..",
    "..kwkkkkkkkkwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................"],
 'bmpglBtnReport': [
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwbbbbwwkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwggggggwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................"],
 'bmpglBtnCopy': [
    "kkkkkkk.........",
    "kwwwwwkk........",
    "kwgggwkwk.......",
    "kwwwwwkkkk......",
    "kwggkkkkkkk.....",
    "kwwwkwwwwwkk....",
    "kwggkwgggwkwk...",
    "kwwwkwwwwwkkkk..",
    "kkkkkwgggggwwk..",
    "....kwwwwwwwwk..",
    "....kwgggggwwk..",
    "....kwwwwwwwwk..",
    "....kwgggggwwk..",
    "....kwwwwwwwwk..",
    "....kkkkkkkkkk..",
    "................"],
 'bmpglBtnPaste': [
    ".....kkkkk......",
    "..kkkklllkkkk...",
    ".kYYkkkkkkkYYk..",
    ".kYYYYYYYYYYYk..",
    ".kYYYYkkkkkkkkk.",
    ".kYYYYkwwwwwwkwk",
    ".kYYYYkwgggwwkkk",
    ".kYYYYkwwwwwwwwk",
    ".kYYYYkwggggggwk",
    ".kYYYYkwwwwwwwwk",
    ".kYYYYkwggggggwk",
    ".kYYYYkwwwwwwwwk",
    ".kYYYYkwggggggwk",
    "..kkkkkwwwwwwwwk",
    "......kkkkkkkkkk",
    "................"],
 'bmpglBtnSave': [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbklllllkkbbk.",
    ".kbbklllllkkbbk.",
    ".kbbklllllkkbbk.",
    ".kbbklllllkkbbk.",
    "..kkkkkkkkkkkkk.",
    "................",
    "................"],
 'bmpglBtnOpen': [
    "................",
    "................",
    ".kkkk...........",
    "kyyyyk..........",
    "kyyyyykkkkkkk...",
    "kyyyyyyyyyyyk...",
    "kyyyykkkkkkkkkkk",
    "kyyykYYYYYYYYYk.",
    "kyykYYYYYYYYYk..",
    "kykYYYYYYYYYk...",
    "kkYYYYYYYYYk....",
    "kkkkkkkkkkk.....",
    "................",
    "................",
    "................",
    "................"],
 'bmpglBtnNotepad': [
    "..k.k.k.k.k.....",
    ".kkkkkkkkkkk....",
    ".kwkwkwkwkwk....",
    ".kwwwwwwwwwk....",
    ".kwggggggwwk....",
    ".kwwwwwwwwwk....",
    ".kwgggggggwk....",
    ".kwwwwwwwwwk..r.",
    ".kwggggggwwk.rRr",
    ".kwwwwwwwwwkrRr.",
    ".kwgggggwwwrRr..",
    ".kwwwwwwwwkRr...",
    ".kwggggwwkYk....",
    ".kwwwwwwwkkk....",
    ".kkkkkkkkkkk....",
    "................"],
 'bmpglBtnDelete': [
    "................",
    ".rr.........rr..",
    ".rrr.......rrr..",
    "..rrr.....rrr...",
    "...rrr...rrr....",
    "....rrr.rrr.....",
    ".....rrrrr......",
    "......rrr.......",
    ".....rrrrr......",
    "....rrr.rrr.....",
    "...rrr...rrr....",
    "..rrr.....rrr...",
    ".rrr.......rrr..",
    ".rr.........rr..",
    "................",
    "................"],
}

# Single 16x16 pictures (no disabled half): tool-bar actions take the whole
# picture and let the style draw the disabled state.
PICTURES = {
 # The filter editor's AND/OR: a green plus with a dark rim.
 'resbmpstdBtnPlus': [
    "................",
    "......kkkk......",
    "......kGGk......",
    "......kGGk......",
    "......kGGk......",
    "......kGGk......",
    ".kkkkkkGGkkkkkk.",
    ".kGGGGGGGGGGGGk.",
    ".kGGGGGGGGGGGGk.",
    ".kkkkkkGGkkkkkk.",
    "......kGGk......",
    "......kGGk......",
    "......kGGk......",
    "......kGGk......",
    "......kkkk......",
    "................"],
 # Delete: a red cross.
 'resbmpstdDelete': [
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................"],
 # Edit: a yellow pencil with a grey tip, drawn on a sheet.
 'resbmpstdEdit': [
    "................",
    ".kkkkkkkkk......",
    ".kwwwwwwwk...mm.",
    ".kwggggwwk..myYm",
    ".kwwwwwwwk.myYm.",
    ".kwgggggwkmyYm..",
    ".kwwwwwwwmyYm...",
    ".kwggggwmyYm....",
    ".kwwwwwmyYmk....",
    ".kwgggmyYmwk....",
    ".kwwwwlYmwwk....",
    ".kwggglkwwwk....",
    ".kwwwwwwwwwk....",
    ".kwwwwwwwwwk....",
    ".kkkkkkkkkkk....",
    "................"],
 # The settings library: three bound books on a shelf.
 'bmpLibrary': [
    "................",
    "...nnn..........",
    "...nBn.rrr......",
    "...nBn.rRr.GGG..",
    "...nnn.rRr.GwG..",
    "...nBn.rrr.GwG..",
    "...nBn.rRr.GGG..",
    "...nBn.rRr.GwG..",
    "...nBn.rRr.GwG..",
    "...nBn.rRr.GwG..",
    "...nnn.rrr.GwG..",
    "...nBn.rRr.GGG..",
    "...nnn.rrr.GGG..",
    ".YYYYYYYYYYYYYY.",
    ".kkkkkkkkkkkkkk.",
    "................"],
}

MAINICON = [
    "nnnnnnnnnnnnnnnn",
    "nmmmmmmmmmmmmmmn",
    "nmwwmmmmmmmwwmmn",
    "nmwwmmmmmmwwmmmn",
    "nmwwmmmmmwwmmmmn",
    "nmwwmmmmwwmmmmmn",
    "nmwwmmmwwmmmmmmn",
    "nmwwwwwwmmmmmmmn",
    "nmwwwwwwmmmmmmmn",
    "nmwwmmmwwmmmmmmn",
    "nmwwmmmmwwmmmmmn",
    "nmwwmmmmmwwmmmmn",
    "nmwwmmmmmmwwmmmn",
    "nmwwmmmmmmmwwmmn",
    "nmmmmmmmmmmmmmmn",
    "nnnnnnnnnnnnnnnn",
]


def disabled(rows):
    h, w = len(rows), len(rows[0])
    out = [['.'] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if rows[y][x] != '.' and x + 1 < w and y + 1 < h:
                out[y + 1][x + 1] = 'w'
    for y in range(h):
        for x in range(w):
            if rows[y][x] != '.':
                out[y][x] = 'g'
    return [''.join(r) for r in out]


def write_xpm(path, name, rows):
    used = sorted({c for r in rows for c in r})
    lines = ['/* XPM */', 'static const char *%s[] = {' % name,
             '"%d %d %d 1",' % (len(rows[0]), len(rows), len(used))]
    for c in used:
        col = PALETTE[c]
        lines.append('"%s c %s",' % (c, col if col else 'None'))
    lines += ['"%s",' % r for r in rows]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def logo():
    """The About-box logo: a decaying acoustic-emission burst over a base line,
    white and light blue on transparent, 96 x 40 pixels."""
    import math
    w, h = 96, 40
    img = [['.'] * w for _ in range(h)]
    mid = 20
    for x in range(w):
        img[mid][x] = 'B'
    prev = mid
    for x in range(4, w - 2):
        t = (x - 14) / 6.0
        env = 0 if x < 14 else 17 * math.exp(-t / 2.2)
        y = int(round(mid - env * math.sin(t * 2.6)))
        y = max(1, min(h - 2, y))
        lo, hi = min(prev, y), max(prev, y)
        for yy in range(lo, hi + 1):
            img[yy][x] = 'w'
            img[yy][x - 1] = 'w' if img[yy][x - 1] == '.' else img[yy][x - 1]
        prev = y
    for y in range(h - 4, h - 2):
        for x in range(2, w - 2):
            img[y][x] = 'y'
    return [''.join(r) for r in img]


def installer():
    """The header picture of the stimulator's wizards: a function generator
    whose screen shows a sine burst, with its knobs and output jack, and a
    cable to a sensor, 48 x 48 pixels on transparent."""
    import math
    w, h = 48, 48
    img = [['.'] * w for _ in range(h)]

    def box(x0, y0, x1, y1, edge, fill):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                img[y][x] = edge if border else fill

    # The case with a shadow, the screen and the front panel.
    box(3, 9, 44, 36, 'k', 'l')
    for x in range(4, 46):
        img[37][x] = 'g'
    for y in range(10, 38):
        img[y][45] = 'g'
    box(6, 12, 29, 27, 'n', 'n')
    # A sine burst under an envelope on the screen.
    prev = None
    for x in range(8, 28):
        t = (x - 8) / 19.0
        env = math.sin(math.pi * t)
        y = int(round(19.5 - 5.5 * env * math.sin(2 * math.pi * 4 * t)))
        lo, hi = (y, y) if prev is None else (min(prev, y), max(prev, y))
        for yy in range(lo, hi + 1):
            img[yy][x] = 'y'
        prev = y
    # Two knobs and the output jack.
    for cx, cy, col in ((34, 16, 'k'), (41, 16, 'k')):
        for y in range(cy - 2, cy + 3):
            for x in range(cx - 2, cx + 3):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 5:
                    img[y][x] = col
        img[cy - 1][cx] = 'w'
    for y in range(27, 32):
        for x in range(36, 41):
            if (x - 38) ** 2 + (y - 29) ** 2 <= 5:
                img[y][x] = 'Y'
    img[29][38] = 'k'
    # Buttons below the screen.
    for x0 in (7, 13, 19, 25):
        box(x0, 30, x0 + 3, 33, 'g', 'w')
    # The cable from the jack down to a sensor.
    for y in range(32, 42):
        img[y][38] = 'b'
    for x in range(30, 39):
        img[42][x] = 'b'
    box(24, 40, 30, 45, 'k', 'r')
    for x in range(25, 30):
        img[44][x] = 'R'
    return [''.join(r) for r in img]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in GLYPHS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        both = [a + b for a, b in zip(rows, disabled(rows))]
        write_xpm(os.path.join(here, 'glyphs', name + '.xpm'), name, both)
    for name, rows in PICTURES.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        write_xpm(os.path.join(here, 'glyphs', name + '.xpm'), name, rows)
    write_xpm(os.path.join(here, 'glyphs', 'MAINICON.xpm'), 'MAINICON', MAINICON)
    write_xpm(os.path.join(here, 'glyphs', 'fminfo_Header.xpm'), 'fminfo_Header', logo())
    write_xpm(os.path.join(here, 'glyphs', 'bmpInstaller.xpm'), 'bmpInstaller', installer())


if __name__ == '__main__':
    main()
