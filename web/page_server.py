#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 as a web server should: the brotli or gzip copy
that the build wrote beside a file where the request accepts it (Content-Encoding, and Vary
for caches between), and Cache-Control by the file's name: the entries (ENTRIES, and
sw.js) are checked again on every load, files named by their content (hashed_name) are kept
for a year and never checked. What web/serve, the page's suite and its benchmark serve the
page with; run alone, it serves a folder and prints its address until Ctrl+C.

Usage: page_server.py [--port N] FOLDER   (N 0, the default 8080 taken, picks a free port)
"""

import argparse
import email.utils
import http.server
import os
import re
import sys
import threading
import urllib.parse

# The files that keep their names from release to release: what a person or a browser opens
# first (each language's page with its manifest, its table view, the icon) and the licence,
# which a person may link to.
ENTRIES = frozenset({"index.html", "en.html", "manifest.webmanifest",
                     "manifest-en.webmanifest", "table.html", "table-en.html", "icon.svg",
                     "OFL.txt"})
# The names of the files that the build writes a compressed copy of.
COMPRESSED = (".html", ".css", ".js", ".wasm", ".svg", ".txt", ".webmanifest", ".json")
# A name by content: the file's stem, 12 hex digits of its SHA-256 and its extension.
HASHED = re.compile(r"^[\w-]+\.[0-9a-f]{12}\.\w+$")
# Content codings by preference, and the suffix of their copies.
CODINGS = (("br", ".br"), ("gzip", ".gz"))

REVALIDATE = "no-cache"
IMMUTABLE = "public, max-age=31536000, immutable"


def hashed_name(name, digest):
    stem, dot, extension = name.partition(".")
    return f"{stem}.{digest[:12]}{dot}{extension}"


def cache_control(name):
    return IMMUTABLE if HASHED.match(name) else REVALIDATE


def accepted(header):
    """The content codings that an Accept-Encoding header accepts (q > 0)."""
    codings = set()
    for item in (header or "").split(","):
        coding, _, parameters = item.strip().partition(";")
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if coding and quality > 0:
            codings.add(coding.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    # The engine streams only as application/wasm; the manifest has its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".woff2": "font/woff2"}
    quiet = False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        name = os.path.basename(path)
        served, coding = path, None
        if name.endswith(COMPRESSED):
            wanted = accepted(self.headers.get("Accept-Encoding"))
            for candidate, suffix in CODINGS:
                if (candidate in wanted or "*" in wanted) and os.path.isfile(path + suffix):
                    served, coding = path + suffix, candidate
                    break
        file = open(served, "rb")  # noqa: SIM115 - copyfile() reads it, finish() closes it
        try:
            status = os.fstat(file.fileno())
            modified = email.utils.formatdate(status.st_mtime, usegmt=True)
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    unchanged = (email.utils.parsedate_to_datetime(since).timestamp()
                                 >= int(status.st_mtime))
                except (TypeError, ValueError, IndexError, OverflowError):
                    unchanged = False
                if unchanged:
                    self.send_response(304)
                    self.send_common(name, coding, modified)
                    self.end_headers()
                    file.close()
                    return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(status.st_size))
            self.send_common(name, coding, modified)
            self.end_headers()
            return file
        except BaseException:
            file.close()
            raise

    def cache_control(self, name):
        return cache_control(name)

    def send_common(self, name, coding, modified):
        self.send_header("Last-Modified", modified)
        control = self.cache_control(name)
        if control:
            self.send_header("Cache-Control", control)
        if name.endswith(COMPRESSED):
            self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if not self.quiet:
            super().log_message(format, *args)


class Site:
    """A folder served on 127.0.0.1 (a free port by default) in a thread of its own, until
    stop(); its address in `url`. A subclass of Handler serves it otherwise."""

    def __init__(self, folder, port=0, quiet=True, handler=Handler):
        handler = type("SiteHandler", (handler,), {"quiet": quiet})

        def make(*args, **kwargs):
            return handler(*args, directory=folder, **kwargs)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    try:
        site = Site(args.folder, args.port, quiet=False)
    except OSError as error:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{args.port}: {error}")
    print(f"The page: {site.url}  (Ctrl+C stops it)", flush=True)
    try:
        site.thread.join()
    except KeyboardInterrupt:
        pass
    finally:
        site.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
