#!/usr/bin/env python3
"""Rewrites a zip with its entries in sorted order, each with one time and a normalised mode.

CPack's zip lists the files in the order the file system returns them and stores times as
local time, so two builds of one commit in other folders, file systems or time zones differ.
The rewrite keeps every entry's name, data and Unix mode (0755 or 0644, as the staged tree
has them) and gives each the time EPOCH, in UTC.

Usage: sorted_zip.py ZIP EPOCH
  ZIP    the zip to rewrite in place
  EPOCH  seconds since 1970 (SOURCE_DATE_EPOCH), at least 1980-01-01 (the zip's first date)
"""

import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, epoch = sys.argv[1], int(sys.argv[2])
    date_time = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    rewritten = path + ".sorted"
    with zipfile.ZipFile(rewritten, "w") as target:
        for info, data in entries:
            entry = zipfile.ZipInfo(info.filename, date_time)
            entry.create_system = 3  # Unix: the high 16 bits of external_attr are its mode
            mode = info.external_attr >> 16
            if info.is_dir():
                entry.external_attr = (0o40755 << 16) | 0x10  # MS-DOS directory flag
                entry.compress_type = zipfile.ZIP_STORED
            else:
                executable = mode & 0o111
                entry.external_attr = (0o100755 if executable else 0o100644) << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, data, compresslevel=9)
    os.replace(rewritten, path)


if __name__ == "__main__":
    main()
