#!/usr/bin/env python3
"""Writes the page's folder: each language's HTML (index.html and en.html, each with its
title, description and manifest, from which the installed app opens in that language), the
window drawn in it at run time from the page data (written by the build's host tool
web/write_page_data.cpp), the engine's wasm, the pictures as the
window's assets draw them, and the program's faces as web fonts.

The faces are the build's own subsets (assets/fonts), cut down once more to the characters
the page can show: printable ASCII, for what a person types, and every text of the page in
every language. What a person types beyond them comes from the browser's faces, as in the
window. WOFF2 (Debian's python3-brotli), which writes the same bytes for the same input.

Usage: make_page.py --page-data FILE --wasm FILE --sources DIR --pictures DIR --fonts DIR
                    --icon FILE --licence FILE --version X.Y.Z --out DIR
"""

import argparse
import hashlib
import html
import json
import os
import re
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# The page's files that its service worker holds, beside index.html.
PICTURES = ["core-1x.png", "core-2x.png", "icon-1x.png", "icon-2x.png"]
SOURCES = ["page.css", "page.js", "engine_gate.js"]
FACES = {"sans": "sans.otf", "song": "song.otf"}


def page_texts(value):
    """Every string in a JSON value."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from page_texts(item)
    elif isinstance(value, list):
        for item in value:
            yield from page_texts(item)


def web_font(source, characters, output):
    font = TTFont(source)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    options.flavor = "woff2"
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    subsetter.subset(font)
    font.flavor = "woff2"
    # The subset keeps the face's own dates, so that every build writes the same bytes.
    font.recalcTimestamp = False
    font.save(output, reorderTables=True)


def window_data(page_data, texts):
    """What page.js draws the window from (data.js): the page data as the build's writer
    wrote it, with each language's tag and link (languages.json)."""
    data = dict(page_data["page"])
    data["languages"] = {code: {**language, **texts[code]}
                         for code, language in data["languages"].items()}
    return data


def manifest_name(code):
    return "manifest.webmanifest" if code == "zh" else f"manifest-{code}.webmanifest"


def write_language(out, template, code, language, languages, product):
    """The language's HTML and its manifest, whose app starts at that HTML."""
    other = next(language for other_code, language in languages.items() if other_code != code)
    values = {
        "CODE": code,
        "HTML_LANG": language["html_lang"],
        "TITLE": language["title"],
        "DESCRIPTION": language["description"],
        "MANIFEST": manifest_name(code),
        "NOSCRIPT": language["noscript"],
        "CLOSE_NAME": language["close_name"],
        "SWITCH_HREF": language["switch_href"],
        "SWITCH_LANG": other["html_lang"],
        "SWITCH_LABEL": language["switch_label"],
    }
    page = template
    for key, value in values.items():
        page = page.replace(f"@{key}@", html.escape(value))
    if re.search(r"@[A-Z_]+@", page):
        raise SystemExit(f"make_page.py: a placeholder is left in {language['page']}")
    with open(os.path.join(out, language["page"]), "w", encoding="utf-8", newline="\n") as file:
        file.write(page)

    manifest = {
        "name": product,
        "short_name": product,
        "description": language["description"],
        "lang": language["html_lang"],
        "id": language["start_url"],
        "start_url": language["start_url"],
        "scope": "./",
        "display": "standalone",
        "background_color": "#efefef",
        "theme_color": "#efefef",
        "icons": [{"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"}],
    }
    with open(os.path.join(out, manifest_name(code)), "w", encoding="utf-8",
              newline="\n") as file:
        json.dump(manifest, file, ensure_ascii=False, indent=2, sort_keys=True)
        file.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("page-data", "wasm", "sources", "pictures", "fonts", "icon",
                 "licence", "version", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    with open(args.page_data, encoding="utf-8") as file:
        page_data = json.load(file)
    with open(os.path.join(args.sources, "languages.json"), encoding="utf-8") as file:
        texts = json.load(file)
    data = window_data(page_data, texts)

    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name in SOURCES:
        shutil.copyfile(os.path.join(args.sources, name), os.path.join(out, name))
    for name in PICTURES:
        shutil.copyfile(os.path.join(args.pictures, name), os.path.join(out, name))
    shutil.copyfile(args.wasm, os.path.join(out, "ringcore.wasm"))
    shutil.copyfile(args.icon, os.path.join(out, "icon.svg"))
    shutil.copyfile(args.licence, os.path.join(out, "OFL.txt"))

    # The Sans face shows every text; the Song face only the banner.
    ascii_characters = set(range(0x20, 0x7F))
    faces = {"sans": set(ascii_characters), "song": set(ascii_characters)}
    for text in page_texts(data["languages"]):
        faces["sans"].update(ord(c) for c in text if ord(c) > 0x7E)
    for language in data["languages"].values():
        faces["song"].update(ord(c) for c in language["banner"] if ord(c) > 0x7E)
    for face, source in FACES.items():
        web_font(os.path.join(args.fonts, source), faces[face], os.path.join(out, face + ".woff2"))

    with open(os.path.join(out, "data.js"), "w", encoding="utf-8", newline="\n") as file:
        file.write("// The window's geometry and texts, written by the build (web/make_page.py).\n")
        file.write("self.RINGCORE_DATA = ")
        json.dump(data, file, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
        file.write(";\n")

    with open(os.path.join(args.sources, "index.html"), encoding="utf-8") as file:
        template = file.read()
    for code, language in data["languages"].items():
        write_language(out, template, code, language, data["languages"],
                       page_data["product"][code])

    # The service worker's cache is named by the files it holds, so that a new build
    # replaces the old cache as a whole.
    files = sorted(os.listdir(out))
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(out, name), "rb") as file:
            digest.update(name.encode() + b"\0" + file.read())
    with open(os.path.join(args.sources, "sw.js"), encoding="utf-8") as file:
        worker = file.read()
    worker = worker.replace("@CACHE@", f"ringcore-{args.version}-{digest.hexdigest()[:16]}")
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8", newline="\n") as file:
        file.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
