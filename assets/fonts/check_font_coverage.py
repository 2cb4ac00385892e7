#!/usr/bin/env python3
"""Fails when a text of the program has a character that one of its faces lacks.

Every translation of every compiled catalogue (.qm) and every text of the plain text files
is checked against each face's character map; line breaks need no glyph. The faces are
the program's font subsets as built: a character that the Noto face they are made from
lacks is dropped from the subset without a word, and Qt would then draw it from whatever
face the system has, or as a box.

Usage: check_font_coverage.py FACE... -- TEXTFILE...
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from catalogue_texts import texts_of  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

NO_GLYPH_NEEDED = {"\n"}


def missing(face, texts):
    cmap = TTFont(face).getBestCmap()
    lacking = {}
    for source, text in texts:
        for char in text:
            if char not in NO_GLYPH_NEEDED and ord(char) not in cmap:
                lacking.setdefault(char, source)
    return lacking


def main(argv):
    if "--" not in argv or argv.index("--") == 0 or argv[-1] == "--":
        sys.exit(__doc__)
    split = argv.index("--")
    faces, files = argv[:split], argv[split + 1:]
    texts = [(f"{os.path.basename(path)}: {text!r}", text)
             for path in files for text in texts_of(path)]
    failed = False
    for face in faces:
        for char, source in sorted(missing(face, texts).items()):
            print(f"{os.path.basename(face)} lacks U+{ord(char):04X} {char!r}, of {source}")
            failed = True
    if failed:
        return 1
    print(f"{len(faces)} faces cover all {len(texts)} texts of {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
