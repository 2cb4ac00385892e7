#!/usr/bin/env python3
"""Prints the benchmark table from the results that bench/run collected in one folder.

In-process figures are medians over Google Benchmark's randomly interleaved repetitions;
start-up figures are medians over hyperfine rounds that alternate the two programs, and
over alternating /usr/bin/time runs for the peak memory.
"""

import json
import os
import re
import statistics
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
FRAME = 1 / 60


def load_medians(path):
    """Median real time in seconds (and counters) of every benchmark, by plain name."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    errors = []
    for run in data["benchmarks"]:
        name = re.sub(r"/(iterations:\d+|manual_time)", "", run["run_name"])
        if run.get("error_occurred"):
            errors.append(f"{name}: {run.get('error_message', 'failed')}")
        elif run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median":
            medians[name] = dict(run, seconds=run["real_time"] * UNIT_SECONDS[run["time_unit"]])
    if errors:
        sys.exit("benchmark failed: " + "; ".join(sorted(set(errors))))
    return medians


def per_call(run):
    return run["seconds"] / run.get("calls", 1)


def startup_times(folder):
    """Every hyperfine run of each program, pooled over the alternating rounds."""
    times = {}
    for entry in sorted(os.listdir(folder)):
        if entry.startswith("startup-") and entry.endswith(".json"):
            with open(os.path.join(folder, entry), encoding="utf-8") as f:
                for result in json.load(f)["results"]:
                    program = os.path.basename(result["command"].split()[0].strip("'\""))
                    times.setdefault(program, []).extend(result["times"])
    return times


def startup_phases(folder):
    """The phases that bench_startup_phases prints, "name ms name ms ...", one run a line."""
    path = os.path.join(folder, "phases.txt")
    if not os.path.exists(path):
        return []
    columns = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            for name, value in zip(words[::2], words[1::2]):
                columns.setdefault(name, []).append(float(value))
    return list(columns.items())


def peak_memory(folder, program):
    with open(os.path.join(folder, f"rss-{program}.txt"), encoding="utf-8") as f:
        return [int(line) * 1024 for line in f if line.strip()]


def batch_runs(folder, rows):
    """(seconds, peak bytes) of each run of the command on the table of `rows` rows."""
    with open(os.path.join(folder, f"batch-{rows}.txt"), encoding="utf-8") as f:
        return [(float(seconds), int(kbytes) * 1024)
                for seconds, kbytes in (line.split() for line in f if line.strip())]


def batch_medians(folder):
    """The engine's per-row medians, pooled over the rounds that alternate with the command."""
    pooled = {}
    for entry in sorted(os.listdir(folder)):
        if entry.startswith("batch-") and entry.endswith(".json"):
            for name, run in load_medians(os.path.join(folder, entry)).items():
                pooled.setdefault(name, []).append(per_call(run))
    return {name: statistics.median(values) for name, values in pooled.items()}


def duration(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale or unit == "ns":
            value = seconds / scale
            return f"{value:.3g} {unit}" if value < 100 else f"{value:.0f} {unit}"
    return ""


def main():
    folder = sys.argv[1]
    engine = load_medians(os.path.join(folder, "engine.json"))
    window = load_medians(os.path.join(folder, "window.json"))
    rows = []

    def relative(figure, measured, baseline, limit, text=duration):
        ratio = measured / baseline
        rows.append((figure, text(measured), text(baseline), f"{ratio:.2f}x",
                     f"≤ {limit}x", "yes" if ratio <= limit else "NO"))

    def absolute(figure, measured, limit, baseline=None, baseline_text="— (absolute)"):
        reference = baseline if baseline is not None else limit
        rows.append((figure, duration(measured), baseline_text, f"{measured / reference:.3g}x",
                     f"< {duration(limit)}", "yes" if measured < limit else "NO"))

    conversions = (
        ("ReadNumber", "ReadNumber (UTF-16 field text) vs from_chars (numeric part)"),
        ("ReadStrict", "ReadStrict (UTF-16 typed text) vs from_chars"),
        ("FormatFixed", "FormatFixed vs to_chars(fixed, d)"),
        ("FormatGeneral", "FormatGeneral vs to_chars(scientific, 14)"),
    )
    for key, label in conversions:
        run = engine[f"BM_{key}"]
        base = engine[f"BM_{key}Baseline"]
        relative(f"{label}, per call ({int(run.get('calls', 1))} texts)",
                 per_call(run), per_call(base), 1.5)

    keystroke = engine["BM_EngineKeystroke"]
    absolute(f"Keystroke in OD, engine: SetText + {int(keystroke['recompute_runs'])} nested "
             "RecomputeCore", keystroke["seconds"], 10e-6)

    absolute("Keystroke in OD through the window (key event call)",
             window["BM_WindowKeystroke/call"]["seconds"], 100e-6, FRAME, "16.7 ms frame")
    absolute("Keystroke in OD through the window, with the repaint (info)",
             window["BM_WindowKeystroke/with_repaint"]["seconds"], FRAME, FRAME, "16.7 ms frame")

    enter = window["BM_EnterSequence"]["seconds"]
    box = window["BM_AdviceBoxOpenClose"]["seconds"]
    rows.append(("Enter in I0 through the window, advice box auto-closed: whole", duration(enter),
                 f"box open+close {duration(box)}", f"{enter / box:.2f}x",
                 "< box + 1 ms", "yes" if enter - box < 1e-3 else "NO"))
    absolute("Enter in I0: sequence excluding box", enter - box, 1e-3)

    times = startup_times(folder)
    relative("Start-up to first painted frame vs bare Qt window with one QLabel",
             statistics.median(times["bench_startup_app"]),
             statistics.median(times["bench_startup_bare"]), 1.5)
    relative("Start-up peak memory (max RSS) vs bare window",
             statistics.median(peak_memory(folder, "bench_startup_app")),
             statistics.median(peak_memory(folder, "bench_startup_bare")), 1.2,
             lambda b: f"{b / 2**20:.1f} MiB")

    for path, results, prefix in (("engine", engine, "BM_EngineKeystrokeAfterPaste"),
                                  ("window", window, "BM_WindowKeystrokeAfterPaste")):
        one = results[f"{prefix}/1"]["seconds"]
        for size, limit in ((2, 2.2), (4, 4.4)):
            relative(f"Keystroke after a {size} MB paste into OD vs 1 MB ({path})",
                     results[f"{prefix}/{size}"]["seconds"], one, limit)

    engine_row = batch_medians(folder)
    large = batch_runs(folder, "1e6")
    small = batch_runs(folder, "1e4")
    command_row = statistics.median(seconds for seconds, _ in large) / 1e6
    relative(f"--batch, per row of 10^6 ({1 / command_row:,.0f} rows/s) vs the engine's own "
             "row (RunRow, no I/O)", command_row, engine_row["BM_BatchRowEngine"], 2)
    relative("--batch, a row read, run and written in memory (BatchTable) vs the engine's own "
             "row (info)", engine_row["BM_BatchRowInMemory"], engine_row["BM_BatchRowEngine"], 2)
    relative("--batch peak memory (max RSS), 10^6 rows vs 10^4",
             statistics.median(peak for _, peak in large),
             statistics.median(peak for _, peak in small), 1.1,
             lambda b: f"{b / 2**20:.1f} MiB")

    header = ("figure", "measured", "baseline", "ratio", "target", "met?")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")

    phases = startup_phases(folder)
    if phases:
        print()
        print("| start-up phase of the program (median of %d runs) | ms |" % len(phases[0][1]))
        print("|---|---|")
        for name, values in phases:
            print(f"| {name} | {statistics.median(values):.2f} |")


if __name__ == "__main__":
    main()
