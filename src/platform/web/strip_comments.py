#!/usr/bin/python3
"""Copies the content for the page's first download with its writers' notes left out.

The TOML files' whole-line comments become empty lines: what is left reads the same and a
fault is named at the same line as in the source, and a phone downloads some 4 KB of gzip
less before the menu. The content's README (for writers) is left out.

  strip_comments.py CONTENT_DIR OUT_DIR
"""
import os
import re
import shutil
import sys

COMMENT = re.compile(r'^[ \t]*#.*$', re.MULTILINE)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    source, target = argv[1], argv[2]
    shutil.rmtree(target, ignore_errors=True)
    for folder, _, files in os.walk(source):
        out = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(out, exist_ok=True)
        for name in files:
            if name == 'README.md':
                continue
            if name.endswith('.toml'):
                # Whole lines only: a "#" inside a string or after a value is the text's own.
                # No file of the content has multi-line strings, whose lines could begin so.
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    text = f.read()
                if '"""' in text or "'''" in text:
                    sys.exit(f'{os.path.join(folder, name)}: a multi-line string; its comments are not left out')
                with open(os.path.join(out, name), 'w', encoding='utf-8') as f:
                    f.write(COMMENT.sub('', text))
            else:
                shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))


if __name__ == '__main__':
    main(sys.argv)
