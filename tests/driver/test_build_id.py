"""cmake/build_id.py, the program's build ID from what it ships, on small C programs built with
debug information: the linker's ID changes with a header's line numbers, the tool's does not,
and a stripped copy keeps the ID that its loaded bytes hash to."""

import os
import re
import subprocess
import sys

import pytest

from ringcore_driver.folders import SOURCE_DIR
from ringcore_driver.proc import require_tools, run

BUILD_ID = os.path.join(SOURCE_DIR, "cmake", "build_id.py")
HEADER = "struct shape {\n  int sides;\n  double size;\n};\nint area(struct shape s);\n"
SOURCE = ('#include "shape.h"\n'
          "int area(struct shape s) { return s.sides * (int)s.size; }\n"
          "int main(int argc, char **argv) {\n"
          "  struct shape s = {argc, RESULT};\n"
          "  (void)argv;\n"
          "  return area(s);\n"
          "}\n")


@pytest.fixture(autouse=True)
def tools():
    require_tools("gcc", "strip", "readelf")


def program(folder, name, header=HEADER, result=3, build_id="sha1"):
    """A program linked with the given --build-id, built in `folder` with debug information,
    so that one folder's programs differ only by what the arguments change."""
    with open(os.path.join(folder, "shape.h"), "w", encoding="utf-8") as file:
        file.write(header)
    with open(os.path.join(folder, "main.c"), "w", encoding="utf-8") as file:
        file.write(SOURCE.replace("RESULT", str(result)))
    run(["gcc", "-g", "-O2", "-o", name, "main.c", f"-Wl,--build-id={build_id}"], "gcc",
        cwd=folder)
    return os.path.join(folder, name)


def tool(*args):
    return subprocess.run([sys.executable, BUILD_ID, *args], capture_output=True, text=True)


def build_id(path):
    notes = run(["readelf", "-n", path], "readelf")
    return re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)


def stripped(path):
    run(["strip", "-o", f"{path}.stripped", path], "strip")
    return f"{path}.stripped"


def read(path):
    with open(path, "rb") as file:
        return file.read()


def test_the_id_is_of_what_ships(tmp_path):
    """Another point release of a header (a comment line more above the same declarations)
    changes the debug information alone; a change of the code changes the ID."""
    folder = str(tmp_path)
    first = program(folder, "first")
    shifted = program(folder, "shifted", header="/* another release */\n" + HEADER)
    other = program(folder, "other", result=4)
    assert build_id(first) != build_id(shifted), "the fixture's headers change no debug line"
    assert tool("--check", first).returncode == 1
    for path in (first, shifted, other):
        result = tool(path)
        assert result.returncode == 0, result.stderr
        assert tool("--check", path).returncode == 0
    assert build_id(first) == build_id(shifted)
    assert build_id(other) != build_id(first)
    shipped = stripped(first)
    assert read(shipped) == read(stripped(shifted))
    assert build_id(shipped) == build_id(first)
    assert tool("--check", shipped).returncode == 0


@pytest.mark.parametrize("linked_with, damage, message", [
    ("none", None, "no NT_GNU_BUILD_ID note"),
    ("md5", None, "16 bytes, not SHA-1's 20"),
    ("sha1", "cut short", "lies outside the file"),
    ("sha1", "source", "not an ELF file"),
], ids=["no build ID", "MD5 build ID", "cut short", "not ELF"])
def test_refuses_what_it_cannot_set(tmp_path, linked_with, damage, message):
    path = program(str(tmp_path), "program", build_id=linked_with)
    if damage == "cut short":
        os.truncate(path, 0x1000)
    elif damage == "source":
        path = os.path.join(tmp_path, "main.c")
    before = read(path)
    result = tool(path)
    assert result.returncode == 2, result.stdout + result.stderr
    assert message in result.stderr
    assert read(path) == before
