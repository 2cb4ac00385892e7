"""The project's shell scripts: shellcheck clean, and all alike in the options they set
and the names of their functions."""

import os
import re
import subprocess

import pytest

from ringcore_driver.folders import SOURCE_DIR
from ringcore_driver.proc import require_tools

SKIPPED_DIRS = {".git", "corpus"}


def shell_scripts():
    """Every file of the source tree whose first line starts bash or sh, and every file
    that says to shellcheck that it is bash (the sourced libraries)."""
    found = []
    for top, dirs, files in os.walk(SOURCE_DIR):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            path = os.path.join(top, name)
            try:
                with open(path, "rb") as file:
                    head = file.read(512)
            except OSError:
                continue
            first = head.split(b"\n", 1)[0]
            if re.match(rb"#!\s*/(usr/)?bin/(env )?(ba)?sh\b", first) or b"shellcheck shell=bash" in head:
                found.append(os.path.relpath(path, SOURCE_DIR))
    return found


SCRIPTS = shell_scripts()


def test_shellcheck_finds_nothing():
    require_tools("shellcheck")
    result = subprocess.run(["shellcheck", "-x", "--severity=style", *SCRIPTS], cwd=SOURCE_DIR,
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


@pytest.mark.parametrize("script",
                         [s for s in SCRIPTS if os.access(os.path.join(SOURCE_DIR, s), os.X_OK)])
def test_script_fails_on_any_error(script):
    with open(os.path.join(SOURCE_DIR, script), encoding="utf-8") as file:
        text = file.read()
    if len(text.splitlines()) <= 6 and re.search(r"^exec ", text, re.M):
        return  # a script that only hands over to another program
    assert "set -euo pipefail" in text, "no set -euo pipefail"
    assert "shopt -s inherit_errexit" in text, "no shopt -s inherit_errexit"


@pytest.mark.parametrize("script", SCRIPTS)
def test_functions_are_snake_case(script):
    with open(os.path.join(SOURCE_DIR, script), encoding="utf-8") as file:
        names = re.findall(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*\(\)", file.read(), re.M)
    assert [n for n in names if not re.fullmatch(r"[a-z_][a-z0-9_]*", n)] == []


# The one way a script cleans up and ends on a signal: a function of its own on EXIT (which
# bash runs on HUP, INT and TERM too), and the shell's own status for INT and TERM.
TRAPS = (r"trap [a-z_]+ EXIT", r"trap 'exit 130' INT", r"trap 'exit 143' TERM")


@pytest.mark.parametrize("script", SCRIPTS)
def test_traps_follow_the_one_convention(script):
    with open(os.path.join(SOURCE_DIR, script), encoding="utf-8") as file:
        traps = re.findall(r"^\s*(trap .*?)\s*$", file.read(), re.M)
    assert [t for t in traps if not any(re.fullmatch(p, t) for p in TRAPS)] == []
