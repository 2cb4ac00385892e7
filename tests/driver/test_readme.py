"""The README's worked example and Tab order against the facts file: what a reader is told
the window shows is what the program's tables and engine give, and the version that the
documents name is the build's. No program runs.
"""

import glob
import os
import re

import pytest

from ringcore_driver.folders import SOURCE_DIR

README = os.path.join(SOURCE_DIR, "README.md")
# An artefact's name with the version in it: the Debian package, the Windows installer and
# zip, the source tarball and the record of the build environment.
ARTEFACT_VERSION = re.compile(
    r"[a-z][a-z-]*[-_](\d+\.\d+\.\d+)(?:-\d+_\w+\.deb|-win64\.(?:exe|zip)|\.tar\.gz|\.buildinfo)")


@pytest.fixture(scope="module")
def readme():
    with open(README, encoding="utf-8") as file:
        return file.read()


def table(text, header):
    """The rows of the Markdown table whose header row starts with the cells `header`,
    each a list of its cells without the code marks."""
    rows, found = [], False
    for line in text.splitlines():
        line = line.strip()
        cells = [cell.strip().strip("`") for cell in line.strip("|").split("|")]
        if not found:
            found = line.startswith("|") and cells[:len(header)] == list(header)
            continue
        if not line.startswith("|"):
            break
        if not set(line) <= set("|-: "):
            rows.append(cells)
    if not found:
        raise AssertionError(f"README.md has no table with the columns {header}")
    return rows


def test_results_table_is_the_worked_example(readme, facts):
    rows = table(readme, ("Field", "Symbol", "Caption", "Result"))
    assert sorted(row[1] for row in rows) == sorted(facts.results), \
        "the table's fields are not those the worked example fills"
    wrong = []
    for object_name, symbol, caption, result, *_ in rows:
        field = facts.field(symbol)
        expected = (field.object_name, field.caption, facts.results[symbol])
        if (object_name, caption, result) != expected:
            wrong.append(f"{symbol}: README {(object_name, caption, result)}, facts {expected}")
    assert wrong == []


def test_batch_table_is_the_worked_example(readme, facts):
    """The README's row of --batch for the worked example: each result's text as the window
    shows it, and the advice's figure."""
    (header,) = [line for line in readme.splitlines() if line.startswith("| column |")]
    columns = [cell.strip().strip("`") for cell in header.strip("|").split("|")][1:]
    texts = {row[0]: row[1:] for row in table(readme, ("column",))}["text"]
    assert dict(zip(columns, texts)) == {**facts.results, "ADVICE": facts.advice_figure}
    assert set(columns) <= set(facts.batch_columns)


def test_tab_order_table_is_the_windows(readme, facts):
    rows = table(readme, ("#", "Control", "Caption"))
    assert [row[0] for row in rows] == [str(n) for n in range(1, len(facts.tab_order) + 1)]
    captions = {control.caption for control in (*facts.fields, *facts.buttons)}
    wrong = []
    for (number, shown, caption, *_), name in zip(rows, facts.tab_order):
        control = facts.control(name)
        if control.is_field:
            expected = (control.symbol + ("" if control.enabled else " (disabled)"),
                        control.caption)
            seen = (shown, caption)
        elif control in facts.buttons:
            expected, seen = control.caption, caption
        else:
            # The picture has no caption of its own: the row may name none of the others.
            expected, seen = "no field's or button's caption", (
                caption if caption in captions else "no field's or button's caption")
        if seen != expected:
            wrong.append(f"#{number} ({name}): README {seen!r}, facts {expected!r}")
    assert wrong == []


def test_worked_example_steps_are_the_facts(readme, facts):
    typed = ", ".join(f"{symbol} {text}" for symbol, text in facts.inputs)
    start = re.search(r"Start the program\. The focus is in \*\*(\w+)\*\*", readme)
    told = {
        f"the screenshot's caption names {typed}": f"worked example: {typed} and Enter" in readme,
        f"the focus starts in {facts.first_focus}":
            start is not None and start.group(1) == facts.first_focus,
        f"the advice box's title {facts.advice_title}": f"**{facts.advice_title}**" in readme,
        f"the advice box's text {facts.advice_text}": f"> {facts.advice_text}\n" in readme,
    }
    assert [what for what, found in told.items() if not found] == []


def test_documents_name_the_builds_version(readme, facts):
    """Every artefact that the README and docs/ name by its file carries the version of the
    build, and the README's --version example prints the program's own line."""
    version = facts.version_line.rsplit(" ", 1)[-1]
    named = {}
    for path in [README, *sorted(glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))]:
        with open(path, encoding="utf-8") as file:
            for match in ARTEFACT_VERSION.finditer(file.read()):
                named.setdefault(match.group(1), []).append(
                    f"{os.path.relpath(path, SOURCE_DIR)}: {match.group(0)}")
    assert version in named, f"README.md names no artefact of version {version}"
    assert [name for found, names in named.items() if found != version for name in names] == []
    example = re.search(r"--version\s+# (.+)", readme)
    assert example and example.group(1).strip() == facts.version_line


def test_machine_account_names_every_group_that_run_all_installs(readme):
    with open(os.path.join(SOURCE_DIR, "tests", "run-all"), encoding="utf-8") as file:
        installed = re.search(r"^\.ci/install-deps (.+)$", file.read(), re.M)
    assert installed, "tests/run-all calls no .ci/install-deps"
    section = readme.split("#### What `tests/run-all` does to the machine", 1)[-1]
    told = re.search(r"whatever is missing of the groups (.+?) of `\.ci/install-deps`", section,
                     re.S)
    assert told, "the account of the machine names no groups"
    assert sorted(re.findall(r"`([\w-]+)`", told.group(1))) == sorted(installed.group(1).split())
