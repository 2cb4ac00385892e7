"""Fails when a file that the release ships names a folder of the machine that built it: the
checkout, the home, the Windows Qt's cache, the temporary folder. Such a path would make
another builder's bytes differ and tells the user about the builder. Reads every member of the
Debian package's data and of the Windows zip, and the installer's own bytes.

Usage: check_shipped_paths.py DIST FOLDER...
"""

import glob
import io
import os
import subprocess
import sys
import tarfile
import zipfile


def shipped(dist):
    """(name, bytes) of every shipped file."""
    for deb in sorted(glob.glob(os.path.join(dist, "*.deb"))):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True,
                              capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            for member in archive:
                if member.isfile():
                    content = archive.extractfile(member).read()
                    yield f"{os.path.basename(deb)}:{member.name}", content
    for package in sorted(glob.glob(os.path.join(dist, "*.zip"))):
        with zipfile.ZipFile(package) as archive:
            for name in archive.namelist():
                yield f"{os.path.basename(package)}:{name}", archive.read(name)
    for installer in sorted(glob.glob(os.path.join(dist, "*.exe"))):
        with open(installer, "rb") as content:
            yield os.path.basename(installer), content.read()


def main(dist, *folders):
    needles = sorted({os.path.normpath(folder).rstrip("/") + "/" for folder in folders
                      if folder and os.path.normpath(folder) != "/"})
    found = []
    count = 0
    for name, content in shipped(dist):
        count += 1
        for needle in needles:
            for encoded in (needle.encode(), needle.encode("utf-16-le")):
                if encoded in content:
                    found.append(f"{name} names {needle}")
    if count == 0:
        sys.exit(f"check_shipped_paths.py: no shipped file in {dist}")
    if found:
        sys.exit("check_shipped_paths.py: shipped files name folders of the build machine:\n  "
                 + "\n  ".join(found))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
