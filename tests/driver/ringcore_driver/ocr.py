"""The printed window read back: the page rendered at 300 dpi, the window found on it as the
part that is not white, each control cut out by the facts' geometry and read with tesseract.
"""

import os
import re
import subprocess

from .proc import Failure, run

DPI = 300
# The OCR of the printout confuses a few shapes of these faces, differently for each way a
# field is prepared for it (ImageMagick options); both sides are read alike, and any one
# reading may match.
PREPARATIONS = ([], ["-normalize", "-threshold", "60%"], ["-resize", "50%"])
RESULT_CHARACTERS = "0123456789.CMKGTSVAW^ "
TOOLS = {"pdftoppm": "poppler-utils", "convert": "imagemagick", "tesseract": "tesseract-ocr"}
LANGUAGES = {"eng": "tesseract-ocr-eng", "chi_sim": "tesseract-ocr-chi-sim"}


def missing_languages():
    """The tesseract language packages that are not installed."""
    result = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True)
    have = set(result.stdout.split())
    return [package for language, package in LANGUAGES.items() if language not in have]


def fold(text):
    """A reading as it is compared: without spaces, 7 for T, and the caret of CM^2 read as
    itself, as A or 4, or not at all."""
    return re.sub(r"CM[A4^]?2$", "CM2", text.replace(" ", "")).replace("T", "7")


class PrintedWindow:
    """The first page of `pdf`, rendered into work, with the window on it in the proportions
    of the facts' client area."""

    def __init__(self, pdf, facts, work):
        self.facts = facts
        self.work = work
        self.page = os.path.join(work, "page300.png")
        run(["pdftoppm", "-png", "-r", str(DPI), "-f", "1", "-l", "1", "-singlefile", pdf,
             self.page[:-4]], f"pdftoppm at {DPI} dpi")
        trimmed = run(["convert", self.page, "-trim", "-format", "%w %h %X %Y", "info:"],
                      "convert -trim").replace("+", "")
        self.width, self.height, self.x, self.y = (int(v) for v in trimmed.split())
        client = facts.client_area
        ratio = (self.width / client.width) / (self.height / client.height)
        if not 0.99 < ratio < 1.01:
            raise Failure(f"the printed window is {self.width} x {self.height}, not in the "
                          f"proportions of {client.width} x {client.height}")
        self.scale = self.width / client.width

    def read(self, what, inset, prepare, language, characters=None):
        """The text that OCR reads in a control (by object name, symbol or caption), cut out
        `inset` pixels (at 1x) inside its edges, with the ImageMagick options `prepare`."""
        rect = self.facts.control(what).rect
        s = self.scale
        crop = (f"{int((rect.width - 2 * inset) * s)}x{int((rect.height - 2 * inset) * s)}"
                f"+{int(self.x + (rect.x + inset) * s)}+{int(self.y + (rect.y + inset) * s)}")
        picture = os.path.join(self.work, "read.png")
        run(["convert", self.page, "-crop", crop, "+repage", "-colorspace", "Gray", *prepare,
             "-bordercolor", "white", "-border", "30", picture], "convert -crop")
        argv = ["tesseract", picture, "-", "--psm", "7", "-l", language]
        if characters:
            argv += ["-c", f"tessedit_char_whitelist={characters}"]
        return subprocess.run(argv, capture_output=True, text=True).stdout.replace("\n", "")

    def misread_buttons(self):
        """The buttons whose caption does not read as itself (inside the focus rectangle):
        the Chinese texts print in a face the program brought along."""
        misread = []
        for button in self.facts.buttons:
            text = self.read(button.object_name, 4, [], "chi_sim")
            if text.replace(" ", "") != button.caption:
                misread.append(f"button {text!r} (expected {button.caption!r})")
        return misread

    def misread_results(self):
        """The results that no preparation reads as they are (inside the field's border)."""
        misread = []
        for symbol, expected in self.facts.results.items():
            readings = []
            for prepare in PREPARATIONS:
                text = self.read(symbol, 2, prepare, "eng", RESULT_CHARACTERS)
                if fold(text) == fold(expected):
                    break
                readings.append(repr(text))
            else:
                misread.append(f"{symbol} {' '.join(readings)} (expected {expected!r})")
        return misread
