"""Finds the fields that show a text cursor in a picture of the window at 1x.

A text cursor is a dark column as tall as the text line, inside the field's border; no
character a field holds has a stroke that tall (the digits and capitals of these faces are
about half the field's height). Where the fields are comes from the facts file.

    shown = fields_with_cursor(facts, "window.png", client_x, client_y, focused="I0")

As a command: python3 -m ringcore_driver.cursor PICTURE FACTS X Y [--focused NAME]
prints each field other than NAME that shows a cursor (exit status 1), nothing when none
does (exit status 0).
"""

import argparse
import subprocess
import sys

from .facts import Facts
from .proc import Failure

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
        raise Failure(f"convert gave no binary PGM for {path}")
    return int(width), int(height), pixels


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


def fields_with_cursor(facts, picture_path, client_x, client_y, focused=""):
    """Each field but `focused` (its symbol, caption or object name; "" for none) that
    shows a text cursor in the picture, as "SYMBOL (at x COLUMN of its WIDTH pixels)".
    The client area starts at (client_x, client_y) in the picture and must lie inside it:
    a picture of another size, or a client area put in the wrong place, fails."""
    picture = grey_picture(picture_path)
    client = facts.client_area
    right, bottom = client_x + client.width, client_y + client.height
    if client_x < 0 or client_y < 0 or right > picture[0] or bottom > picture[1]:
        raise Failure(f"the client area at {client_x}, {client_y} does not lie inside the "
                      f"picture of {picture[0]} x {picture[1]} pixels: {picture_path}")
    found = []
    for field in facts.fields:
        if focused in (field.object_name, field.symbol, field.caption):
            continue
        rect = field.rect.moved(client_x, client_y)
        column = cursor_column(picture, rect.x, rect.y, rect.width, rect.height)
        if column is not None:
            found.append(f"{field.symbol} (at x {column} of its {rect.width} pixels)")
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m ringcore_driver.cursor",
                                     description="Finds the fields that show a text cursor.")
    parser.add_argument("picture")
    parser.add_argument("facts")
    parser.add_argument("x", type=int)
    parser.add_argument("y", type=int)
    parser.add_argument("--focused", default="")
    args = parser.parse_args(argv)
    try:
        found = fields_with_cursor(Facts(args.facts), args.picture, args.x, args.y,
                                   args.focused)
    except Failure as error:
        print(error, file=sys.stderr)
        return 2
    if found:
        print(" ".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
