"""Sets the GNU build ID of an ELF program to a hash of what the loader maps of it, so that the
ID depends on the shipped program alone.

The linker's ID (--build-id=sha1) hashes the whole linked file, debug information included,
and the debug information holds the system headers' line numbers, which differ between point
releases of libc6-dev and linux-libc-dev that declare the same: the same code and data would
get another ID, which strip keeps and the package ships. Here the ID is the SHA-1 of the ELF
header, the program headers and every PT_LOAD segment's bytes in the file, with the ID itself
and the header's section-table fields (which move when strip drops sections) read as zeros.
Stripped or not, a program gives the same hash: the build tree's copy, with its debug
information, carries the ID of the package's copy, as a debugger expects.

Usage: build_id.py [--check] PROGRAM
  sets the ID in place; with --check changes nothing and exits 1 when the ID is not the hash.
Exits 2 when PROGRAM is not an ELF file with a 20-byte NT_GNU_BUILD_ID note in a loaded
segment: the step cannot do its job, and the build stops.
"""

import hashlib
import struct
import sys

PT_LOAD = 1
PT_NOTE = 4
NT_GNU_BUILD_ID = 3
ID_SIZE = hashlib.sha1().digest_size

# By ELF class (1: 32-bit, 2: 64-bit): the header's fields after e_ident, the offset and size
# of e_shoff and of e_shentsize..e_shstrndx (the section table's fields), and a program
# header's fields with the positions of p_type, p_offset, p_filesz and p_align in them.
LAYOUTS = {
    1: ("HHIIIIIHHHHHH", (0x20, 4), (0x2E, 6), "IIIIIIII", (0, 1, 4, 7)),
    2: ("HHIQQQIHHHHHH", (0x28, 8), (0x3A, 6), "IIQQQQQQ", (0, 2, 5, 7)),
}


class NotAProgram(Exception):
    """The file is not a program whose build ID this can set: exit status 2."""


def segments(image):
    """(byte order, the header's size, its section-table fields as (offset, size) ranges, the
    program headers' range, the program headers as (type, offset, size, align))."""
    if len(image) < 16 or image[:4] != b"\x7fELF" or image[4] not in LAYOUTS \
            or image[5] not in (1, 2):
        raise NotAProgram("not an ELF file")
    order = "<" if image[5] == 1 else ">"
    header, shoff, shfields, phdr, fields = LAYOUTS[image[4]]
    header_size = 16 + struct.calcsize(order + header)
    if len(image) < header_size:
        raise NotAProgram("its ELF header is cut short")
    values = struct.unpack_from(order + header, image, 16)
    phoff, phentsize, phnum = values[4], values[8], values[9]
    if phentsize < struct.calcsize(order + phdr) or phoff + phentsize * phnum > len(image):
        raise NotAProgram("its program headers lie outside the file")
    programs = []
    for index in range(phnum):
        entry = struct.unpack_from(order + phdr, image, phoff + index * phentsize)
        kind, offset, size, align = (entry[i] for i in fields)
        if offset + size > len(image):
            raise NotAProgram(f"its segment {index} lies outside the file")
        programs.append((kind, offset, size, align))
    return order, header_size, (shoff, shfields), (phoff, phentsize * phnum), programs


def build_id_range(image, order, programs):
    """Where the descriptor of the NT_GNU_BUILD_ID note lies: (offset, size)."""
    found = []
    for kind, offset, size, align in programs:
        if kind != PT_NOTE:
            continue
        # Notes are 4-aligned, those of a segment aligned to 8 (.note.gnu.property) 8-aligned.
        pad = 8 if align == 8 else 4
        position, end = offset, offset + size
        while position + 12 <= end:
            namesz, descsz, note_type = struct.unpack_from(order + "III", image, position)
            name_at = position + 12
            desc_at = name_at + -(-namesz // pad) * pad
            next_note = desc_at + -(-descsz // pad) * pad
            if next_note > end:
                break
            if note_type == NT_GNU_BUILD_ID and image[name_at:name_at + namesz] == b"GNU\0":
                found.append((desc_at, descsz))
            position = next_note
    if not found:
        raise NotAProgram("it has no NT_GNU_BUILD_ID note (link it with --build-id=sha1)")
    if len(found) > 1:
        raise NotAProgram(f"it has {len(found)} NT_GNU_BUILD_ID notes")
    if found[0][1] != ID_SIZE:
        raise NotAProgram(f"its build ID has {found[0][1]} bytes, not SHA-1's {ID_SIZE} "
                          "(link it with --build-id=sha1)")
    if not any(kind == PT_LOAD and offset <= found[0][0] and found[0][0] + ID_SIZE <= offset + size
               for kind, offset, size, _ in programs):
        raise NotAProgram("its build ID is in no loaded segment")
    return found[0]


def shipped_hash(image):
    """(the hash, where the ID lies) of an ELF program."""
    order, header_size, header_masks, (phoff, phsize), programs = segments(image)
    id_at, id_size = build_id_range(image, order, programs)
    masked = bytearray(image)
    for offset, size in (*header_masks, (id_at, id_size)):
        masked[offset:offset + size] = bytes(size)
    digest = hashlib.sha1()
    digest.update(masked[:header_size])
    digest.update(masked[phoff:phoff + phsize])
    for kind, offset, size, _ in programs:
        if kind == PT_LOAD:
            digest.update(masked[offset:offset + size])
    return digest.digest(), id_at


def main(argv):
    check = argv[1:2] == ["--check"]
    arguments = argv[2:] if check else argv[1:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    path = arguments[0]
    try:
        with open(path, "rb") as file:
            image = file.read()
        digest, id_at = shipped_hash(image)
    except (OSError, NotAProgram) as error:
        print(f"build_id.py: {path}: {error}", file=sys.stderr)
        return 2
    present = image[id_at:id_at + ID_SIZE]
    if check:
        if present != digest:
            print(f"build_id.py: {path}: build ID {present.hex()}, but what it ships hashes to "
                  f"{digest.hex()}", file=sys.stderr)
            return 1
        return 0
    if present != digest:
        with open(path, "r+b") as file:
            file.seek(id_at)
            file.write(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
