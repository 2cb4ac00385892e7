"""The texts a font subset must cover, read from the program's compiled catalogues (.qm,
as lrelease writes them) and from plain UTF-8 text files (every other name).

A .qm file is a 16-byte magic number followed by tagged blocks, each a tag byte and a
32-bit big-endian length; the messages block (tag 0x69) holds each message as tagged
fields: 1 ends a message, 3 is a translation in UTF-16BE (length 0xFFFFFFFF: none), 6
and 7 are the source text and context in UTF-8, 8 a comment, 4 and 2 are older UTF-16
forms of context and source; 5 and 9 are obsolete fields without data.
"""

import struct

QM_MAGIC = bytes([0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                  0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD])
MESSAGES_BLOCK = 0x69
TAG_END, TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT = 1, 3, 6, 7, 8
TAG_SOURCE16, TAG_CONTEXT16 = 2, 4
NO_DATA_TAGS = {5, 9}


class CatalogueError(Exception):
    pass


def _u32(data, at):
    if at + 4 > len(data):
        raise CatalogueError("the file ends inside a length")
    return struct.unpack_from(">I", data, at)[0]


def qm_translations(path):
    """Every translation of a compiled catalogue, as text."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(QM_MAGIC):
        raise CatalogueError(f"{path}: not a compiled Qt catalogue")
    at = len(QM_MAGIC)
    translations = []
    while at < len(data):
        tag, length = data[at], _u32(data, at + 1)
        at += 5
        if tag == MESSAGES_BLOCK:
            translations += _messages(data[at:at + length], path)
        at += length
    return translations


def _messages(block, path):
    at, found = 0, []
    while at < len(block):
        tag = block[at]
        at += 1
        if tag == TAG_END or tag in NO_DATA_TAGS:
            continue
        if tag not in (TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT,
                       TAG_SOURCE16, TAG_CONTEXT16):
            raise CatalogueError(f"{path}: unknown field {tag:#x} in a message")
        length = _u32(block, at)
        at += 4
        if length == 0xFFFFFFFF:
            continue
        if tag == TAG_TRANSLATION:
            found.append(block[at:at + length].decode("utf-16-be"))
        at += length
    return found


def texts_of(path):
    """The texts of one file: a compiled catalogue's translations, or a text file whole."""
    if path.endswith(".qm"):
        return qm_translations(path)
    with open(path, encoding="utf-8") as file:
        return [file.read()]
