"""The page's figures next to their baselines, measured in one run in headless Chromium,
printed as one markdown table:

- ready (window drawn in its faces, engine loaded, focus in I0: the page's
  "ringcore-ready" mark) against a bare page with one label, both served alike from
  127.0.0.1, cold (a fresh profile, nothing cached) and warm (the same page again);
  rounds alternate the two pages, figures are medians;
- the wasm and the whole page in bytes, plain and as the server sends them compressed
  (the build's brotli and gzip copies);
- a keystroke through the page: the input event to the updated fields, per event, the
  median of batches.

Targets: ready within 1.5x of the bare page; the page within 400 KB (200 KB compressed);
a keystroke within 1 ms.

The page is served as web/serve serves it (web/page_server.py, on PYTHONPATH).

Usage: PYTHONPATH=web web_page.py --site build-web/web/site [--rounds N]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

from page_server import Site
from ringcore_driver.web import start_browser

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


def ready_time(driver, url):
    driver.get(url)
    deadline = time.monotonic() + 20
    while (mark := driver.execute_script(READY)) is None:
        if time.monotonic() > deadline:
            sys.exit(f"web_page: no ready mark from {url} within 20 s")
        time.sleep(0.01)
    return mark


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
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="ringcore-bench-web.")
    try:
        bare_dir = os.path.join(work, "bare")
        os.makedirs(bare_dir)
        with open(os.path.join(bare_dir, "index.html"), "w", encoding="utf-8") as file:
            file.write(BARE)
        page, bare = Site(args.site), Site(bare_dir)
        times = {key: [] for key in ("page cold", "page warm", "bare cold", "bare warm")}
        keystroke = []
        for round_number in range(args.rounds):
            pair = [("page", page.url), ("bare", bare.url)]
            if round_number % 2:
                pair.reverse()
            for name, url in pair:
                driver = start_browser("/usr/bin/chromium", "/usr/bin/chromedriver",
                                       tempfile.mkdtemp(dir=work))
                try:
                    times[f"{name} cold"].append(ready_time(driver, url))
                    times[f"{name} warm"].append(ready_time(driver, url))
                    if name == "page":
                        keystroke.append(driver.execute_script(KEYSTROKES, 2000))
                finally:
                    driver.quit()
        page.stop()
        bare.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    median = {key: statistics.median(values) for key, values in times.items()}
    plain, brotli, gzip = sizes(args.site)
    wasm = next(name for name in plain if name.endswith(".wasm"))
    total, total_brotli, total_gzip = (sum(table.values()) for table in (plain, brotli, gzip))
    key_ms = statistics.median(keystroke)
    rows = [
        ("ready, cold", f"{median['page cold']:.0f} ms", f"{median['bare cold']:.0f} ms",
         f"{median['page cold'] / median['bare cold']:.2f}x", "within 1.5x"),
        ("ready, warm", f"{median['page warm']:.0f} ms", f"{median['bare warm']:.0f} ms",
         f"{median['page warm'] / median['bare warm']:.2f}x", "within 1.5x"),
        ("the engine (.wasm)", f"{plain[wasm] / 1024:.0f} KB",
         f"{brotli[wasm] / 1024:.0f} KB brotli, {gzip[wasm] / 1024:.0f} KB gzip", "", ""),
        ("the whole page", f"{total / 1024:.0f} KB",
         f"{total_brotli / 1024:.0f} KB brotli, {total_gzip / 1024:.0f} KB gzip", "",
         "400 KB, 200 KB compressed"),
        ("keystroke through the page", f"{key_ms * 1000:.0f} µs", "", "", "within 1 ms"),
    ]
    print("| Figure | Page | Baseline | Ratio | Target |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
