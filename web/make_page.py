#!/usr/bin/env python3
"""Writes the page's folder: each language's HTML (index.html and en.html, each with its
title, description and manifest, from which the installed app opens in that language) and
its table view's (table.html, table-en.html), the window drawn in it at run time from the
page data (written by the build's host tool
web/write_page_data.cpp), the engine's wasm, the pictures as the
window's assets draw them, and the program's faces as web fonts.

Every file but the entries (page_server.ENTRIES) is named by its content, and the files
that name it name it so: a browser or a proxy that keeps a file for good keeps the right one,
and one release's entry never loads another's files. The service worker holds the files with
their SHA-256 digests. Beside each file that compresses, its brotli (.br) and gzip (.gz)
copies, for a server to send as they are.

The faces are the build's own subsets (assets/fonts), cut down once more to the characters
the page can show: printable ASCII, for what a person types, and every text of the page in
every language. What a person types beyond them comes from the browser's faces, as in the
window. WOFF2 (Debian's python3-brotli), which writes the same bytes for the same input.

Usage: make_page.py --page-data FILE --wasm FILE --sources DIR --pictures DIR --fonts DIR
                    --icon FILE --licence FILE --version X.Y.Z --out DIR
       (@FILE in their place: arguments read from FILE, one a line)
"""

import argparse
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import sys

import brotli
from fontTools import subset
from fontTools.ttLib import TTFont

from page_server import COMPRESSED, ENTRIES, hashed_name

# The page's files that its service worker holds, beside index.html.
PICTURES = ["core-1x.png", "core-2x.png", "icon-1x.png", "icon-2x.png"]
SOURCES = ["page.css", "page.js", "engine_gate.js", "table.css", "table.js"]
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


def fill(template, values, name):
    """The template with each @KEY@ replaced by its value, escaped for HTML."""
    for key, value in values.items():
        template = template.replace(f"@{key}@", html.escape(value))
    if re.search(r"@[A-Z_]+@", template):
        raise SystemExit(f"make_page.py: a placeholder is left in {name}")
    return template


def write_table(out, template, code, language, languages):
    """The language's table view, which names the language's window and the other
    language's view."""
    other = next(language for other_code, language in languages.items() if other_code != code)
    values = {
        "CODE": code,
        "HTML_LANG": language["html_lang"],
        "TITLE": language["table"]["title"],
        "MANIFEST": manifest_name(code),
        "NOSCRIPT": language["noscript"],
        "BACK_HREF": language["start_url"],
        "SWITCH_HREF": other["table_page"],
        "SWITCH_LANG": other["html_lang"],
        "SWITCH_LABEL": language["switch_label"],
    }
    with open(os.path.join(out, language["table_page"]), "w", encoding="utf-8",
              newline="\n") as file:
        file.write(fill(template, values, language["table_page"]))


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
        "TABLE_HREF": language["table_page"],
        "TABLE_LABEL": language["table"]["link"],
    }
    with open(os.path.join(out, language["page"]), "w", encoding="utf-8", newline="\n") as file:
        file.write(fill(template, values, language["page"]))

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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     fromfile_prefix_chars="@")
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

    data["version"] = args.version
    with open(os.path.join(out, "data.js"), "w", encoding="utf-8", newline="\n") as file:
        file.write("// The window's geometry and texts, written by the build (web/make_page.py).\n")
        file.write("self.RINGCORE_DATA = ")
        json.dump(data, file, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
        file.write(";\n")

    with open(os.path.join(args.sources, "index.html"), encoding="utf-8") as file:
        template = file.read()
    with open(os.path.join(args.sources, "table.html"), encoding="utf-8") as file:
        table = file.read()
    for code, language in data["languages"].items():
        write_language(out, template, code, language, data["languages"],
                       page_data["product"][code])
        write_table(out, table, code, language, data["languages"])

    name_by_content(out)
    write_worker(out, os.path.join(args.sources, "sw.js"), args.version)
    compress(out)
    return 0


# The files in which other files' names are looked for: the page's own texts.
TEXTS = (".html", ".css", ".js", ".webmanifest")


def name_pattern(name):
    """A file's name where it stands as a name: not inside another name, though a sentence
    may end after it."""
    return re.compile(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-]|\.\w)")


def name_by_content(out):
    """Renames every file but the entries by its content, each file named after the files
    it names, which then name it so: a file whose content names no file still to be named
    goes next. Files that name each other cannot both be named by their content."""
    waiting = {name for name in os.listdir(out) if name not in ENTRIES}
    renamed = {}
    while True:
        # Every text names what has been renamed by its new name.
        for name in os.listdir(out):
            if name.endswith(TEXTS):
                path = os.path.join(out, name)
                with open(path, encoding="utf-8") as file:
                    text = file.read()
                for old, new in renamed.items():
                    text = name_pattern(old).sub(new, text)
                with open(path, "w", encoding="utf-8", newline="\n") as file:
                    file.write(text)
        renamed = {}
        for name in sorted(waiting):
            path = os.path.join(out, name)
            if name.endswith(TEXTS):
                with open(path, encoding="utf-8") as file:
                    text = file.read()
                if any(name_pattern(other).search(text) for other in waiting if other != name):
                    continue
            with open(path, "rb") as file:
                new = hashed_name(name, hashlib.sha256(file.read()).hexdigest())
            os.rename(path, os.path.join(out, new))
            renamed[name] = new
        if not waiting:
            return
        if not renamed:
            sys.exit(f"make_page: {', '.join(sorted(waiting))} name each other")
        waiting -= renamed.keys()


def write_worker(out, source, version):
    """sw.js with the page's files and their digests; its cache is named by the release
    and the files it holds, so that a new build fills a cache of its own."""
    files = [["./", None]]
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as file:
            files.append([name, hashlib.sha256(file.read()).hexdigest()])
    files[0][1] = dict(files)["index.html"]
    release = hashlib.sha256(json.dumps(files).encode()).hexdigest()[:16]
    with open(source, encoding="utf-8") as file:
        worker = file.read()
    worker = worker.replace("@RELEASE@", f"{version}-{release}")
    worker = worker.replace(
        "@FILES@", "[\n" + "".join(f"  {json.dumps(file)},\n" for file in files) + "]")
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8", newline="\n") as file:
        file.write(worker)


def compress(out):
    """Brotli and gzip copies beside each file that compresses, each kept only where it is
    smaller. Both write the same bytes for the same input: gzip with no name and time 0."""
    for name in sorted(os.listdir(out)):
        if not name.endswith(COMPRESSED):
            continue
        with open(os.path.join(out, name), "rb") as file:
            data = file.read()
        copies = {".br": brotli.compress(data, quality=11),
                  ".gz": gzip.compress(data, compresslevel=9, mtime=0)}
        for suffix, packed in copies.items():
            if len(packed) < len(data):
                with open(os.path.join(out, name + suffix), "wb") as file:
                    file.write(packed)


if __name__ == "__main__":
    sys.exit(main())
