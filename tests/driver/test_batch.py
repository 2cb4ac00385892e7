"""The command's batch (--program, --batch): a CSV of cores in, every field's result out,
without a display. The worked example as a one-row table, hostile tables, the standard
streams and files, and a large table streamed through pipes. With --wine-state the program
is the Windows build's, run under wine (ringcore_driver.wine_run), and with --native every
table's bytes and exit status must be those of the build machine's engine
(tests/facts/batch_bytes). What the tests expect is the facts file's."""

import csv
import io
import os
import random
import subprocess
import sys
import threading

import pytest

from ringcore_driver.facts import Facts
from ringcore_driver.folders import SOURCE_DIR


class Batch:
    """The program as a command: run to its end with no display, in `language`."""

    def __init__(self, options, language):
        if not options.program or not os.path.isfile(options.program):
            pytest.fail(f"--program names no program: {options.program!r}")
        self.program = os.path.abspath(options.program)
        self.name = os.path.basename(self.program)
        self.wine_state = options.wine_state
        self.prefix = []
        if self.wine_state:
            self.prefix = [sys.executable, "-B", "-m", "ringcore_driver.wine_run",
                           "--state", self.wine_state]
            for folder in options.dll_dir or []:
                self.prefix += ["--dll-dir", folder]
            self.prefix.append("--")
        self.language = ["--language", language]
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env["LANG"] = "C.UTF-8"
        self.env["PYTHONPATH"] = os.path.join(SOURCE_DIR, "tests", "driver")

    def path(self, path):
        """A path as the program takes it: under wine, on the drive that is the host's root."""
        return "Z:" + path.replace("/", "\\") if self.wine_state else path

    def argv(self, *arguments):
        return [*self.prefix, self.program, *self.language, *arguments]

    def run(self, *arguments, stdin=b""):
        return subprocess.run(self.argv(*arguments), input=stdin, capture_output=True,
                              env=self.env, timeout=300)

    def messages(self, result):
        """The program's own lines on standard error (wine may add its own)."""
        return [line for line in result.stderr.decode("utf-8").splitlines()
                if line.startswith(self.name + ": ")]


@pytest.fixture
def batch(options, language):
    return Batch(options, language)


@pytest.fixture
def native(options):
    return options.native


def rows_of(output, delimiter=","):
    """The output's header and rows, each a dict by column."""
    assert output.endswith(b"\r\n"), output[-40:]
    text = output.decode("utf-8").removeprefix("\ufeff")
    records = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter))
    return records[0], [dict(zip(records[0], record)) for record in records[1:]]


def same_as_native(native, table, result):
    """The table's bytes and status are the build machine's engine's."""
    if native:
        expected = subprocess.run([native], input=table, capture_output=True, timeout=300)
        assert (result.returncode, result.stdout) == (expected.returncode, expected.stdout)


def test_the_worked_example_as_a_one_row_table(batch, facts, native, work):
    table = ("Part," + ",".join(symbol for symbol, _ in facts.inputs) + "\r\n" +
             "A-100," + ",".join(text for _, text in facts.inputs) + "\r\n").encode()
    path = os.path.join(work, "example.csv")
    with open(path, "wb") as file:
        file.write(table)
    result = batch.run("--batch", batch.path(path))
    assert (result.returncode, batch.messages(result)) == (facts.exit_status["success"], [])
    header, rows = rows_of(result.stdout)
    assert header == ["Part", *facts.batch_columns]
    (row,) = rows
    assert row["Part"] == "A-100"
    for symbol, text in [*facts.inputs, *facts.results.items()]:
        assert row[symbol] == text, symbol
    assert len(facts.results) == 10
    assert row["ADVICE"] == facts.advice_figure
    assert row["ERROR"] == ""
    # Each result's number column holds the text's number, without its unit.
    assert (row["LE_value"], row["PMAX_value"], row["N1_value"]) == ("25.12", "498.5", "749")
    same_as_native(native, table, result)


# A table that a spreadsheet or a hand could write: a BOM, CRLF, quotes around a delimiter,
# a quote and a line break, empty cells (the field keeps its default), an unknown column in
# the middle, and every kind of bad row between good ones. (row, column, code) of each bad
# row; the good rows are the worked core.
HOSTILE = (
    b"\xef\xbb\xbfOD,Note,ID,HT,I0,VIN\r\n"
    b"100,\"a, \"\"b\"\"\r\nc\",60,40,50,\r\n"
    b"100,,60,40,50,220,9\r\n"
    b"100,x,60\r\n"
    b"100,x,6\"0,40,50,220\r\n"
    b"100,\xe9\x93\x81,60,4\xff0,50,220\r\n"
    b"100,x,60,40,5\t0,220\r\n"
    b"\r\n"
    b",\xe9\x93\x81\xe8\x8a\xaf,60,40,50,\r\n"
    b"100,\"open,60,40,50,220\r\n"
)
HOSTILE_BAD = [(3, 7, "too-many-cells"), (4, 4, "too-few-cells"), (5, 3, "malformed-quote"),
               (6, 4, "invalid-utf8"), (7, 5, "control-character"),
               (10, 2, "unterminated-quote")]


def test_a_hostile_table_marks_its_bad_rows_and_runs_the_rest(batch, facts, native, work):
    path = os.path.join(work, "hostile.csv")
    with open(path, "wb") as file:
        file.write(HOSTILE)
    result = batch.run("--batch", batch.path(path))
    assert result.returncode == facts.exit_status["bad_rows"], result
    assert result.stdout.startswith(b"\xef\xbb\xbf")
    header, rows = rows_of(result.stdout)
    assert header == ["Note", *facts.batch_columns]
    assert len(rows) == 8
    good, empty_od = rows[0], rows[6]
    assert good["Note"] == 'a, "b"\r\nc'
    assert (good["N1"], good["VIN"]) == ("749TS", "220")
    assert (empty_od["Note"], empty_od["OD"], empty_od["ID"]) == ("铁芯", "", "60")
    assert [row["ERROR"] for row in rows] == \
        ["", *[code for _, _, code in HOSTILE_BAD[:5]], "", HOSTILE_BAD[5][2]]
    assert all(code in facts.batch_codes for _, _, code in HOSTILE_BAD)
    # One line for each bad row, naming the input, its row and column; then the count.
    lines = batch.messages(result)
    assert len(lines) == len(HOSTILE_BAD) + 1, lines
    for line, (row, column, _) in zip(lines, HOSTILE_BAD):
        assert batch.path(path) in line and str(row) in line and str(column) in line, line
    assert "6" in lines[-1] and "8" in lines[-1], lines[-1]
    same_as_native(native, HOSTILE, result)


def test_a_semicolon_table_is_a_decimal_comma_spreadsheets(batch, facts, native):
    table = b"OD;ID;HT;B;I0\n100;60;40;1,74;50\n"
    result = batch.run("--batch", "-", stdin=table)
    assert result.returncode == facts.exit_status["success"], result
    header, (row,) = rows_of(result.stdout, ";")
    assert header == facts.batch_columns
    assert (row["B"], row["LE"], row["LE_value"], row["ADVICE"]) == \
        ("1.74", "25.12CM", "25,12", facts.advice_figure.replace(".", ","))
    same_as_native(native, table, result)


@pytest.mark.parametrize("table,code", [
    (b"", "no-header"),
    (b"Part,Note\nA,b\n", "no-field-column"),
    (b"OD,ID,od\n1,2,3\n", "duplicate-field"),
    (b"OD,\"ID\n1,2\n", "unterminated-quote"),
])
def test_a_bad_header_stops_before_any_row_and_writes_nothing(batch, facts, native, work,
                                                             table, code):
    assert code in facts.batch_codes
    output = os.path.join(work, "out.csv")
    with open(output, "wb") as file:
        file.write(b"kept")
    result = batch.run("--batch", "-", "--output", batch.path(output), stdin=table)
    assert result.returncode == facts.exit_status["bad_table"], result
    assert len(batch.messages(result)) == 1, result.stderr
    with open(output, "rb") as file:
        assert file.read() == b"kept"
    fresh = os.path.join(work, "fresh.csv")
    result = batch.run("--batch", "-", "--output", batch.path(fresh), stdin=table)
    assert result.returncode == facts.exit_status["bad_table"]
    assert not os.path.exists(fresh)
    same_as_native(native, table, batch.run("--batch", "-", stdin=table))


def test_files_and_standard_streams_give_the_same_bytes(batch, facts, work):
    table = b"OD,ID,HT,I0\r\n100,60,40,50\r\n120,70,50,80\r\n"
    path = os.path.join(work, "table.csv")
    with open(path, "wb") as file:
        file.write(table)
    piped = batch.run("--batch", "-", stdin=table)
    assert piped.returncode == facts.exit_status["success"], piped
    output = os.path.join(work, "results.csv")
    to_file = batch.run("--batch", batch.path(path), "--output", batch.path(output))
    assert (to_file.returncode, to_file.stdout) == (facts.exit_status["success"], b"")
    with open(output, "rb") as file:
        assert file.read() == piped.stdout
    # The table written over itself: it is read whole before it is replaced.
    over = batch.run("--batch", batch.path(path), "--output", batch.path(path))
    assert over.returncode == facts.exit_status["success"], over
    with open(path, "rb") as file:
        assert file.read() == piped.stdout

    missing = batch.run("--batch", batch.path(os.path.join(work, "none.csv")),
                        "--output", batch.path(os.path.join(work, "never.csv")))
    assert missing.returncode == facts.exit_status["failure"], missing
    assert len(batch.messages(missing)) == 1
    assert not os.path.exists(os.path.join(work, "never.csv"))


@pytest.mark.parametrize("arguments,named", [
    (["--output", "x.csv"], "--output"),
    (["--batch"], "--batch"),
    (["--batch="], "--batch="),
    (["--batch", "a.csv", "b.csv"], "b.csv"),
])
def test_a_bad_batch_command_line_is_a_usage_error(batch, facts, arguments, named):
    result = batch.run(*arguments)
    assert result.returncode == facts.exit_status["usage"], result
    assert result.stdout == b""
    assert named in batch.messages(result)[0]


def test_a_large_table_streams_through_pipes(batch, facts):
    """Rows are written to the program while its results are read: neither side waits for
    the whole table, and every row comes out in order."""
    rows = 100_000
    rng = random.Random(7)
    header = b"Part,OD,ID,HT,I0\r\n"
    chunks = [header]
    for i in range(rows):
        outer = rng.randint(40, 300)
        chunks.append(f"P{i},{outer},{rng.randint(20, outer - 10)},{rng.randint(10, 120)},"
                      f"{rng.randint(5, 200)}\r\n".encode())
    process = subprocess.Popen(batch.argv("--batch", "-"), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=batch.env)

    def feed():
        for start in range(0, len(chunks), 997):
            process.stdin.write(b"".join(chunks[start:start + 997]))
        process.stdin.close()

    writer = threading.Thread(target=feed)
    writer.start()
    count = 0
    last = b""
    for line in process.stdout:
        count += 1
        last = line
    writer.join()
    process.wait(timeout=300)
    assert process.returncode == facts.exit_status["success"], process.stderr.read()
    assert count == rows + 1
    assert last.startswith(f"P{rows - 1},".encode())


def random_table(seed, rows):
    """Rows of every given field, each cell sometimes empty, sometimes odd: what the
    differential with the window types too."""
    rng = random.Random(seed)
    texts = ["", "0", "1", "-5", "2.5", "1e3", "abc", " 7 ", ".5", "1,5", "铁"]
    lines = ["OD,ID,HT,VIN,F,B,I0,NT,PU"]
    for _ in range(rows):
        outer = rng.randint(10, 400)
        cells = [str(outer), str(rng.randint(1, outer)), str(rng.randint(1, 150)),
                 rng.choice(["220", "230", "110", ""]), rng.choice(["50", "60", ""]),
                 rng.choice(["1.5", "1.74", "0", ""]), str(rng.randint(0, 300)),
                 rng.choice(["24", "10", ""]), rng.choice(["", "1.66", "3"])]
        for i in range(len(cells)):
            if rng.random() < 0.1:
                cells[i] = rng.choice(texts)
        lines.append(",".join(f'"{cell}"' if "," in cell else cell for cell in cells))
    return ("\r\n".join(lines) + "\r\n").encode()


def test_random_rows_are_the_native_engines(batch, native):
    if not native:
        pytest.skip("no --native engine to compare with")
    table = random_table(2027, 3000)
    result = batch.run("--batch", "-", stdin=table)
    same_as_native(native, table, result)
