"""The page's figures next to their baselines, measured in one run in headless Chromium,
printed as one markdown table:

- ready (window drawn in its faces, engine loaded, focus in I0: the page's
  "ringcore-ready" mark) against a bare page with one label, both from one server on
  127.0.0.1 (web/serve's, web/page_server.py), cold (a fresh profile: no HTTP cache, no
  service worker, no code cache) and warm (the same page again); rounds alternate the two
  pages, figures are medians;
- ready on an emulated slow phone (150 ms latency, 1.6 Mbit/s down, CPU 4x slower,
  through the DevTools protocol), cold, against the floor that the bytes it fetched set:
  bytes over the bandwidth plus three round trips;
- the bytes of a first visit as web/serve sends them (headers and bodies, counted at the
  server until the service worker has its files), and the wasm and the whole page's
  files, plain and as the server sends them compressed (the build's brotli and gzip
  copies);
- a keystroke through the page: the input event to the updated fields, per event, the
  median of batches;
- with --lighthouse, Lighthouse's scores of every category, mobile and desktop, against
  Debian's Chromium.

Targets: ready within 1.5x of the bare page; on the slow phone within 1.25x of its floor;
a first visit within 200 kB (150 kB the goal beyond); the page's files within 400 KB
(200 KB compressed); a keystroke within 1 ms; Lighthouse 100 in every category.

The page is served as web/serve serves it (web/page_server.py, on PYTHONPATH).

Usage: PYTHONPATH=web web_page.py --site build-web/web/site [--rounds N] [--lighthouse FOLDER]
  (FOLDER: where npm installed bench/lighthouse/package.json)
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from page_server import Handler, Site
from ringcore_driver.web import chromium_arguments, chromium_environment, start_browser

# The slow phone: Lighthouse's mobile throttling, as the DevTools protocol takes it.
LATENCY_MS = 150
DOWN_BITS = 1.6e6
UP_BITS = 750e3
CPU_SLOWDOWN = 4
LIGHTHOUSE_CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]

BARE = """<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>bare</title></head>
<body><label>铁芯外径OD(mm)</label>
<script>requestAnimationFrame(() => performance.mark("ringcore-ready"));</script>
</body></html>
"""

READY = """
const mark = performance.getEntriesByName("ringcore-ready")[0];
return mark ? mark.startTime : null;
"""

KEYSTROKES = """
const input = document.getElementById("Text1_0");
input.focus();
const count = arguments[0];
const start = performance.now();
for (let i = 0; i < count; ++i) {
  input.value = String(60 + (i % 90));
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText" }));
}
return (performance.now() - start) / count;
"""


class _Count:
    def __init__(self):
        self.sent = 0
        self.lock = threading.Lock()


class _CountingWriter:
    def __init__(self, raw, count):
        self.raw = raw
        self.count = count

    def write(self, data):
        with self.count.lock:
            self.count.sent += len(data)
        return self.raw.write(data)

    def __getattr__(self, name):
        return getattr(self.raw, name)


class CountingHandler(Handler):
    """page_server's handler, adding up the bytes it sends (status lines, headers and
    bodies) in its class's `count`."""

    count = None

    def setup(self):
        super().setup()
        self.wfile = _CountingWriter(self.wfile, self.count)


class CountingSite(Site):
    """`folder` served as web/serve serves it; `sent` is what it has sent so far."""

    def __init__(self, folder):
        self.count = _Count()
        super().__init__(folder, handler=type("Counting", (CountingHandler,),
                                              {"count": self.count}))

    @property
    def sent(self):
        with self.count.lock:
            return self.count.sent


def ready_time(driver, url):
    driver.get(url)
    deadline = time.monotonic() + 20
    while (mark := driver.execute_script(READY)) is None:
        if time.monotonic() > deadline:
            sys.exit(f"web_page: no ready mark from {url} within 20 s")
        time.sleep(0.01)
    return mark


def slow_phone(driver):
    """The DevTools protocol's slow phone for what `driver` loads from now on."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": LATENCY_MS, "downloadThroughput": DOWN_BITS / 8,
        "uploadThroughput": UP_BITS / 8})
    driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN})


# The bytes of the responses that had arrived by the ready mark, headers included: what
# the page's own loading fetched, and nothing the service worker fetches after it.
OWN_BYTES = """
const ready = performance.getEntriesByName("ringcore-ready")[0].startTime;
return [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
    .filter((entry) => entry.responseEnd <= ready)
    .reduce((sum, entry) => sum + entry.transferSize, 0);
"""


def floor_ms(sent):
    return sent * 8 / DOWN_BITS * 1000 + 3 * LATENCY_MS


def first_visit_bytes(driver, site, url):
    """What the server sends for a first visit: from the page's request until the service
    worker has installed and nothing more has come for a second."""
    from ringcore_driver.proc import wait_for

    start = site.sent
    ready_time(driver, url)
    wait_for(20, "the service worker to be active", lambda: driver.execute_script(
        "return navigator.serviceWorker.getRegistration()"
        ".then((r) => !!(r && r.active && r.active.state === 'activated'))"))
    last, since = site.sent, time.monotonic()
    while time.monotonic() - since < 1:
        time.sleep(0.1)
        if site.sent != last:
            last, since = site.sent, time.monotonic()
    return last - start


def lighthouse(folder, url, work, desktop):
    """{category: score 0..100} of Lighthouse (installed in `folder`) for `url`, run against
    Debian's Chromium in a home of its own."""
    cli = os.path.join(folder, "node_modules", "lighthouse", "cli", "index.js")
    report = os.path.join(work, "desktop.json" if desktop else "mobile.json")
    flags = [flag for flag in chromium_arguments(tempfile.mkdtemp(dir=work))
             if not flag.startswith(("--user-data-dir", "--window-size", "--headless"))]
    argv = ["node", cli, url, "--quiet", "--output=json", f"--output-path={report}",
            "--chrome-path=" + (shutil.which("chromium") or "/usr/bin/chromium"),
            "--chrome-flags=" + " ".join(["--headless=new"] + flags),
            "--only-categories=" + ",".join(LIGHTHOUSE_CATEGORIES)]
    if desktop:
        argv.append("--preset=desktop")
    subprocess.run(argv, check=True, env=chromium_environment(tempfile.mkdtemp(dir=work)),
                   stdout=subprocess.DEVNULL, timeout=240)
    with open(report, encoding="utf-8") as file:
        result = json.load(file)
    categories, audits = result["categories"], result["audits"]
    scores = {name: round(categories[name]["score"] * 100) for name in LIGHTHOUSE_CATEGORIES}
    missed = sorted({ref["id"] for name in LIGHTHOUSE_CATEGORIES
                     for ref in categories[name]["auditRefs"]
                     if ref["weight"] > 0 and audits[ref["id"]]["score"] is not None
                     and audits[ref["id"]]["score"] < 1})
    return scores, missed


def sizes(site):
    """Each file's size plain, and as sent to a browser that takes brotli and to one that
    takes gzip only."""
    plain, brotli, gzip = {}, {}, {}
    for name in sorted(os.listdir(site)):
        if name.endswith((".br", ".gz")):
            continue
        path = os.path.join(site, name)
        plain[name] = os.path.getsize(path)
        for sizes_of, suffix in ((brotli, ".br"), (gzip, ".gz")):
            sizes_of[name] = os.path.getsize(path + suffix) \
                if os.path.exists(path + suffix) else plain[name]
    return plain, brotli, gzip


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--lighthouse", help="where npm installed bench/lighthouse")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or "/usr/bin/chromium"
    chromedriver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    work = tempfile.mkdtemp(prefix="ringcore-bench-web.")
    scores = {}
    try:
        # One server for both pages: the page's folder and the bare page beside it.
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "bare"))
        os.symlink(os.path.abspath(args.site), os.path.join(root, "page"))
        with open(os.path.join(root, "bare", "index.html"), "w", encoding="utf-8") as file:
            file.write(BARE)
        site = CountingSite(root)
        urls = {"page": site.url + "page/", "bare": site.url + "bare/"}
        times = {key: [] for key in ("page cold", "page warm", "bare cold", "bare warm")}
        keystroke = []
        slow, slow_floor, first_visit = [], [], []
        for round_number in range(args.rounds):
            pair = ["page", "bare"]
            if round_number % 2:
                pair.reverse()
            for name in pair:
                driver = start_browser(chromium, chromedriver, tempfile.mkdtemp(dir=work))
                try:
                    times[f"{name} cold"].append(ready_time(driver, urls[name]))
                    times[f"{name} warm"].append(ready_time(driver, urls[name]))
                    if name == "page":
                        keystroke.append(driver.execute_script(KEYSTROKES, 2000))
                finally:
                    driver.quit()
            driver = start_browser(chromium, chromedriver, tempfile.mkdtemp(dir=work))
            try:
                slow_phone(driver)
                slow.append(ready_time(driver, urls["page"]))
                slow_floor.append(floor_ms(driver.execute_script(OWN_BYTES)))
            finally:
                driver.quit()
            driver = start_browser(chromium, chromedriver, tempfile.mkdtemp(dir=work))
            try:
                first_visit.append(first_visit_bytes(driver, site, urls["page"]))
            finally:
                driver.quit()
        if args.lighthouse:
            for form in ("mobile", "desktop"):
                scores[form] = lighthouse(args.lighthouse, urls["page"], work,
                                          form == "desktop")
        site.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    median = {key: statistics.median(values) for key, values in times.items()}
    plain, brotli, gzip = sizes(args.site)
    wasm = next(name for name in plain if name.endswith(".wasm"))
    total, total_brotli, total_gzip = (sum(table.values()) for table in (plain, brotli, gzip))
    key_ms = statistics.median(keystroke)
    slow_ms, slow_floor_ms = statistics.median(slow), statistics.median(slow_floor)
    first_kb = statistics.median(first_visit) / 1000
    rows = [
        ("ready, cold", f"{median['page cold']:.0f} ms", f"{median['bare cold']:.0f} ms",
         f"{median['page cold'] / median['bare cold']:.2f}x", "within 1.5x"),
        ("ready, warm", f"{median['page warm']:.0f} ms", f"{median['bare warm']:.0f} ms",
         f"{median['page warm'] / median['bare warm']:.2f}x", "within 1.5x"),
        ("ready on a slow phone (150 ms, 1.6 Mbit/s, CPU 4x), cold", f"{slow_ms:.0f} ms",
         f"{slow_floor_ms:.0f} ms floor of its bytes", f"{slow_ms / slow_floor_ms:.2f}x",
         "within 1.25x"),
        ("a first visit as web/serve sends it", f"{first_kb:.0f} kB", "", "",
         "200 kB (150 kB the goal)"),
        ("the engine (.wasm)", f"{plain[wasm] / 1024:.0f} KB",
         f"{brotli[wasm] / 1024:.0f} KB brotli, {gzip[wasm] / 1024:.0f} KB gzip", "", ""),
        ("the whole page", f"{total / 1024:.0f} KB",
         f"{total_brotli / 1024:.0f} KB brotli, {total_gzip / 1024:.0f} KB gzip", "",
         "400 KB, 200 KB compressed"),
        ("keystroke through the page", f"{key_ms * 1000:.0f} µs", "", "", "within 1 ms"),
    ]
    for form, (found, missed) in scores.items():
        rows.append((f"Lighthouse, {form}",
                     ", ".join(f"{name} {score}" for name, score in found.items()),
                     "", "", "100 each"))
        if missed:
            rows.append((f"Lighthouse, {form}: audits below 1", ", ".join(missed), "", "", ""))
    print("| Figure | Page | Baseline | Ratio | Target |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
