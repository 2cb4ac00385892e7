"""The page's figures next to their baselines, measured in one run in headless Chromium,
printed as one markdown table:

- ready (window drawn in its faces, engine loaded, focus in I0: the page's
  "ringcore-ready" mark) against a bare page with one label, both served alike from
  127.0.0.1, cold (a fresh profile, nothing cached) and warm (the same page again);
  rounds alternate the two pages, figures are medians;
- the wasm and the whole page in bytes, plain and compressed (gzip -9);
- a keystroke through the page: the input event to the updated fields, per event, the
  median of batches.

Targets: ready within 1.5x of the bare page; the page within 400 KB (200 KB compressed);
a keystroke within 1 ms.

Usage: web_page.py --site build-web/web/site [--rounds N]
"""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "driver"))

from ringcore_driver.web import Site, start_browser  # noqa: E402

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
    from ringcore_driver.proc import wait_for

    driver.get(url)
    return wait_for(20, f"the ready mark of {url}", lambda: driver.execute_script(READY))


def sizes(site):
    plain = {}
    packed = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as file:
            data = file.read()
        plain[name] = len(data)
        packed[name] = len(gzip.compress(data, compresslevel=9, mtime=0))
    return plain, packed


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
    plain, packed = sizes(args.site)
    total, total_packed = sum(plain.values()), sum(packed.values())
    key_ms = statistics.median(keystroke)
    rows = [
        ("ready, cold", f"{median['page cold']:.0f} ms", f"{median['bare cold']:.0f} ms",
         f"{median['page cold'] / median['bare cold']:.2f}x", "within 1.5x"),
        ("ready, warm", f"{median['page warm']:.0f} ms", f"{median['bare warm']:.0f} ms",
         f"{median['page warm'] / median['bare warm']:.2f}x", "within 1.5x"),
        ("ringcore.wasm", f"{plain['ringcore.wasm'] / 1024:.0f} KB",
         f"{packed['ringcore.wasm'] / 1024:.0f} KB compressed", "", ""),
        ("the whole page", f"{total / 1024:.0f} KB", f"{total_packed / 1024:.0f} KB compressed",
         "", "400 KB, 200 KB compressed"),
        ("keystroke through the page", f"{key_ms * 1000:.0f} µs", "", "", "within 1 ms"),
    ]
    print("| Figure | Page | Baseline | Ratio | Target |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
