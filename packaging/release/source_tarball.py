"""Packs a source tree into the release's tarball, the same bytes from a git checkout and from
an unpacked tarball: the entries in sorted order (byte order of the paths, each folder before
what it holds), under one top folder, with the time given, owner root, modes 0755 for folders
and programs and 0644 for the rest, in pax format; gzip at level 9 with no name and no time.

Usage: source_tarball.py TREE TOP_FOLDER EPOCH OUTPUT.tar.gz
"""

import gzip
import os
import stat
import sys
import tarfile


def entries(tree):
    """(relative path, full path) of everything below `tree`, a folder before its contents."""
    def walk(relative):
        folder = os.path.join(tree, relative) if relative else tree
        for name in sorted(os.listdir(folder), key=os.fsencode):
            path = os.path.join(relative, name) if relative else name
            yield path
            full = os.path.join(tree, path)
            if os.path.isdir(full) and not os.path.islink(full):
                yield from walk(path)
    return walk("")


def main(tree, top, epoch, output):
    epoch = int(epoch)
    with open(output, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw,
                          mtime=0) as zipped, \
            tarfile.open(fileobj=zipped, mode="w", format=tarfile.PAX_FORMAT) as archive:
        def add(info, full=None):
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            if full is None or info.isdir():
                archive.addfile(info)
            else:
                with open(full, "rb") as content:
                    archive.addfile(info, content)

        top_info = tarfile.TarInfo(top)
        top_info.type, top_info.mode = tarfile.DIRTYPE, 0o755
        add(top_info)
        for relative in entries(tree):
            full = os.path.join(tree, relative)
            info = archive.gettarinfo(full, arcname=f"{top}/{relative}")
            if not (info.isdir() or info.isfile() or info.issym()):
                sys.exit(f"source_tarball.py: {full} is neither a file, a folder nor a link")
            executable = info.isdir() or (os.lstat(full).st_mode & stat.S_IXUSR)
            info.mode = 0o755 if executable else 0o644
            add(info, full)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
