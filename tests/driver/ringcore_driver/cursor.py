"""Finds the fields that show a text cursor in a picture of the window at 1x.

A text cursor is a dark column as tall as the text line, inside the field's border; no
character a field holds has a stroke that tall (the digits and capitals of these faces are
about half the field's height). The fields are read from the window's geometry data that
the build writes (tests/e2e/window_geometry).

Usage: cursor_check.py PICTURE GEOMETRY X Y [--focused NAME]
  PICTURE   a picture of the window, at 1x
  GEOMETRY  the window's geometry data
  X Y       where the client area's top-left corner is in the picture; the whole client
            area must lie inside it
  NAME      the field that has the focus, by its object name, symbol or caption: it may
            show its cursor
Prints each other field with a cursor and where (exit status 1), nothing when there is
none (exit status 0); exit status 2 when the client area does not fit the picture.
"""

import argparse
import csv
import subprocess
import sys

# Darker than this (of 255) is ink: the cursor is drawn in the text's colour, black or blue.
kInk = 128
# The shortest run of ink down one column that counts as a cursor, as a part of the height
# inside the field's border. Measured in the pictures of both builds at 1x: the cursor runs
# 16 of the 16 pixels, the tallest stroke of a character (digits, the capitals of the
# units, in black or in blue on pink) 9.
kCursorPart = 0.75


def grey_picture(path):
    """The picture as (width, height, bytes), one byte of grey per pixel, row by row."""
    pgm = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                         capture_output=True, check=True).stdout
    magic, width, height, _, pixels = pgm.split(maxsplit=4)
    if magic != b"P5":
        raise ValueError(f"convert gave no binary PGM for {path}")
    return int(width), int(height), pixels


def controls(geometry):
    with open(geometry, encoding="utf-8", newline="") as data:
        return list(csv.DictReader(data, delimiter="\t"))


def longest_ink_run(picture, x, top, bottom):
    width, _, pixels = picture
    longest = run = 0
    for y in range(top, bottom):
        run = run + 1 if pixels[y * width + x] < kInk else 0
        longest = max(longest, run)
    return longest


def cursor_column(picture, left, top, width, height):
    """The first column inside the border that holds a cursor, or None."""
    inside_top, inside_bottom = top + 1, top + height - 1
    needed = kCursorPart * (inside_bottom - inside_top)
    for x in range(left + 1, left + width - 1):
        if longest_ink_run(picture, x, inside_top, inside_bottom) >= needed:
            return x - left
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("picture")
    parser.add_argument("geometry")
    parser.add_argument("x", type=int)
    parser.add_argument("y", type=int)
    parser.add_argument("--focused", default="")
    args = parser.parse_args()

    picture = grey_picture(args.picture)
    client, *others = controls(args.geometry)
    # A picture of another size, or a client area put in the wrong place, shows here.
    right, bottom = args.x + int(client["width"]), args.y + int(client["height"])
    if args.x < 0 or args.y < 0 or right > picture[0] or bottom > picture[1]:
        print(f"the client area at {args.x}, {args.y} does not lie inside the picture of "
              f"{picture[0]} x {picture[1]} pixels", file=sys.stderr)
        return 2
    found = []
    for field in others:
        if field["symbol"] == "-" or args.focused in (field["objectName"], field["symbol"],
                                                      field["caption"]):
            continue
        left, top = args.x + int(field["x"]), args.y + int(field["y"])
        width, height = int(field["width"]), int(field["height"])
        column = cursor_column(picture, left, top, width, height)
        if column is not None:
            found.append(f"{field['symbol']} (at x {column} of its {width} pixels)")
    if found:
        print(" ".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
