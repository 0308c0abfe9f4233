#!/usr/bin/python3
"""Cuts the game's fonts down to the characters of content/glyphs.txt for the web build.

First holds every text of the content to those characters (a text with any other would
draw a missing glyph), and fails naming each one that is not. The cut fonts keep their
outlines and hinting, so they draw exactly as the whole fonts do
(tests/platform/cut_fonts_test.cpp holds them to it); their old-style kerning table, which
changes nothing the game draws, is left out. As their licence asks of a modified font,
they no longer carry its name.

With --first NAME, the font named NAME (one of FONT...) is also cut to the characters of the
interface's texts (content/*/ui.toml) and the digits, into OUT_DIR/first/: the first screens
draw with it while the page's second download, with the whole cut, is still coming.

  subset_fonts.py GLYPHS CONTENT_DIR OUT_DIR [--first NAME] FONT...
"""
import logging
import os
import re
import sys
import tomllib

from fontTools import subset
from fontTools.ttLib import TTFont

ENTRY = re.compile(r'^U\+([0-9A-Fa-f]{4,6})(?:-([0-9A-Fa-f]{4,6}))?$')


def read_glyphs(path):
    """The code points of a glyphs file; exits naming the line of a bad entry."""
    points = set()
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            for token in line.split('#', 1)[0].split():
                m = ENTRY.match(token)
                if not m or (m.group(2) and int(m.group(2), 16) < int(m.group(1), 16)):
                    sys.exit(f'{path}:{number}: "{token}" is neither U+XXXX nor U+XXXX-YYYY')
                first = int(m.group(1), 16)
                points.update(range(first, int(m.group(2) or m.group(1), 16) + 1))
    return points


def texts(value, key=''):
    """Every string in a TOML document, with its dotted key."""
    if isinstance(value, str):
        yield key, value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from texts(v, f'{key}.{k}' if key else k)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from texts(v, f'{key}[{i}]')


def outside(content_dir, points):
    """Lines naming each text that uses a character outside `points`."""
    faults = []
    for folder, _, files in sorted(os.walk(content_dir)):
        for name in sorted(files):
            if not name.endswith('.toml') or name == 'settings.toml':
                continue
            path = os.path.join(folder, name)
            with open(path, 'rb') as f:
                document = tomllib.load(f)
            for key, text in texts(document):
                missing = sorted({c for c in text if ord(c) not in points})
                if missing:
                    shown = ', '.join(f'"{c}" (U+{ord(c):04X})' for c in missing)
                    faults.append(f'content/{os.path.relpath(path, content_dir)}: {key}: uses {shown}, '
                                  'which the fonts do not carry: add it to content/glyphs.txt')
    return faults


# FreeType's light hinting fits each glyph to heights it measures on these letters of the
# font (its autofitter's blue zones, Latin and Cyrillic): a cut without them would place
# the descenders of "g", "q" and "y" a pixel apart from the whole font's at some sizes.
AUTOFITTER_LETTERS = 'THEZOCQSLUfijkdbhxzroescpqgjyБВЕПЗОСЭШхпншезосруф'


def interface_points(content_dir, points):
    """The code points of every interface text of every language, the digits, and the letters
    the autofitter measures the font by."""
    found = {ord(c) for c in '0123456789' + AUTOFITTER_LETTERS}
    for folder, _, files in sorted(os.walk(content_dir)):
        if 'ui.toml' in files:
            with open(os.path.join(folder, 'ui.toml'), 'rb') as f:
                for _, text in texts(tomllib.load(f)):
                    found.update(ord(c) for c in text)
    return found & points


def rename(font):
    """Names the cut font after the game, never after the font it was cut from."""
    table = font['name']
    style = table.getDebugName(2) or 'Regular'
    stem = re.sub(r'^PT\s+', '', table.getDebugName(1) or 'Text')
    family = f'Tambrik {stem}'
    for record in list(table.names):
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID == 3:
            record.string = f'{family} {style}; cut for the web'
        elif record.nameID == 4:
            record.string = f'{family} {style}'
        elif record.nameID == 6:
            record.string = f'Tambrik{stem}-{style}'.replace(' ', '')


def cut(source, target, points):
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.hinting = True
    options.legacy_kern = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=points)
    subsetter.subset(font)
    rename(font)
    font.save(target)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    glyphs, content_dir, out_dir, fonts = argv[1], argv[2], argv[3], argv[4:]
    first = None
    if fonts[:1] == ['--first']:
        if len(fonts) < 3:
            sys.exit(__doc__.strip().splitlines()[-1].strip())
        first, fonts = fonts[1], fonts[2:]
    # The fonts' kerning tables are longer than their 16-bit length fields say; they are read
    # right all the same, and the cut ones are short enough to say their length.
    logging.getLogger('fontTools.ttLib.tables._k_e_r_n').setLevel(logging.ERROR)
    points = read_glyphs(glyphs)
    faults = outside(content_dir, points)
    if faults:
        print('\n'.join(faults), file=sys.stderr)
        sys.exit(f'{len(faults)} text(s) use characters outside content/glyphs.txt')
    os.makedirs(out_dir, exist_ok=True)
    for source in fonts:
        cut(source, os.path.join(out_dir, os.path.basename(source)), points)
    if first is not None:
        named = [f for f in fonts if os.path.basename(f) == first]
        if not named:
            sys.exit(f'--first {first}: not one of the fonts given')
        os.makedirs(os.path.join(out_dir, 'first'), exist_ok=True)
        cut(named[0], os.path.join(out_dir, 'first', first), interface_points(content_dir, points))


if __name__ == '__main__':
    main(sys.argv)
