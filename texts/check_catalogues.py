#!/usr/bin/env python3
"""Fails when a catalogue is behind the source texts: lupdate, run on copies, would change
one (a text added to or removed from texts.cpp and not yet in the catalogues), or a
message of one is left unfinished (not yet translated).

Usage: check_catalogues.py LUPDATE SOURCE TS...
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def unfinished(path):
    return [message.findtext("source") for message in ElementTree.parse(path).iter("message")
            if message.find("translation").get("type") == "unfinished"]


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    lupdate, source, catalogues = argv[0], argv[1], argv[2:]
    failed = False
    with tempfile.TemporaryDirectory(prefix="ringcore-catalogues.") as work:
        copies = [shutil.copy(path, work) for path in catalogues]
        result = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                                 "-source-language", "zh_CN", source, "-ts", *copies],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(f"lupdate failed:\n{result.stdout}{result.stderr}")
            return 1
        for path, copy in zip(catalogues, copies):
            if not filecmp.cmp(path, copy, shallow=False):
                print(f"{path} is behind {os.path.basename(source)}: run the build's "
                      "update_catalogues target and translate what it adds")
                failed = True
            for text in unfinished(copy):
                print(f"{os.path.basename(path)}: not translated: {text!r}")
                failed = True
    if failed:
        return 1
    print(f"{len(catalogues)} catalogues hold every source text, all translated")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
