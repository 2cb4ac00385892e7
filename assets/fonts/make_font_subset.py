#!/usr/bin/env python3
"""Writes a subset of one face of a font file under a family name of its own.

The subset holds printable ASCII and Latin-1 and every further character of the program's
texts: the translations of its compiled catalogues, every language's (.qm), and the texts
of plain text files (the Qt texts that the window shows, the build's product names). What
a user types beyond that falls back to the system's fonts, so the subset may stay small:
it is compiled into the program. Whether it holds every character is checked by
check_font_coverage.py, since a character that the source face lacks drops out silently.

Latin-1 is there for fontconfig, which counts a face as one for English only when it
covers English's letters, accented ones included. Qt asks that when it adds the face:
only a face that supports Latin text serves the Han characters of a caption from the
font engine it has already loaded for the Latin ones; any other needs a second engine,
at every size, costing start-up time.

Usage: make_font_subset.py FONT FACE FAMILY OUTPUT TEXTFILE...
  FONT     a font file or collection (.otf, .ttc)
  FACE     the family name of the face to take from a collection ("Noto Sans Mono CJK SC")
  FAMILY   the family name of the subset ("Zanmiro Sans Mono SC")
  OUTPUT   the subset's file
  TEXTFILE compiled catalogues (.qm) and UTF-8 text files whose characters the subset
           must cover
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from catalogue_texts import texts_of  # noqa: E402
from fontTools import subset  # noqa: E402
from fontTools.ttLib import TTCollection, TTFont  # noqa: E402


def open_face(path, face):
    if not path.endswith((".ttc", ".otc")):
        return TTFont(path)
    for font in TTCollection(path).fonts:
        if font["name"].getDebugName(1) == face:
            return font
    sys.exit(f"{path}: no face named {face!r}")


def characters(paths):
    wanted = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
    for path in paths:
        for text in texts_of(path):
            wanted.update(ord(c) for c in text if ord(c) > 0x7F)
    return wanted


def rename(font, family):
    """The subset is not the original face: it must not be taken for it, by name."""
    postscript = family.replace(" ", "") + "-Regular"
    names = {1: family, 2: "Regular", 3: postscript, 4: family, 6: postscript,
             16: family, 17: "Regular"}
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in names]
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = family
        top.FamilyName = family


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    path, face, family, output = sys.argv[1:5]
    font = open_face(path, face)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True  # as the original faces: their CFF hints shape the 12 px captions
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters(sys.argv[5:]))
    subsetter.subset(font)
    rename(font, family)
    # The subset keeps the face's own dates (head.created, head.modified) rather than the time
    # of the build, so that every build writes the same bytes. No other table it keeps holds
    # a time.
    font.recalcTimestamp = False
    font.save(output)


if __name__ == "__main__":
    main()
