"""The Windows build as it ships (`cmake --install`, the folder that the installer and the zip
pack), read on the host with the target's objdump: every .exe and .dll has ASLR with high
entropy and DEP, and the program has a stack protector, whose guard and failure handler it
imports from libssp-0.dll, shipped beside it.

    /usr/bin/python3 -m pytest tests/driver/test_pe_flags.py --facts FACTS \\
        --build-dir build-windows --objdump x86_64-w64-mingw32-objdump \\
        --program build-windows/RingCore.exe
"""

import os
import re

import pytest

from ringcore_driver.proc import run

# IMAGE_DLLCHARACTERISTICS_* of the PE optional header.
REQUIRED_FLAGS = {"HIGH_ENTROPY_VA": 0x20, "DYNAMIC_BASE": 0x40, "NX_COMPAT": 0x100}
STACK_PROTECTOR = ("__stack_chk_fail", "__stack_chk_guard")
C_LOCALE = dict(os.environ, LC_ALL="C")


@pytest.fixture(scope="module")
def installed(options, tmp_path_factory):
    if not (options.build_dir and options.objdump and options.program):
        pytest.fail("--build-dir, --objdump and --program are needed")
    folder = tmp_path_factory.mktemp("install")
    run(["cmake", "--install", options.build_dir, "--prefix", str(folder)], "cmake --install")
    return folder


def private_headers(objdump, path):
    return run([objdump, "-p", str(path)], f"objdump -p {path.name}", env=C_LOCALE)


def dll_characteristics(headers):
    """The optional header's DllCharacteristics; objdump prints it in hex, once."""
    found = re.search(r"^DllCharacteristics\s+([0-9a-fA-F]+)", headers, re.MULTILINE)
    return int(found.group(1), 16) if found else None


def imports(headers):
    """(dll, name) for each name of the import tables: objdump lists each DLL as
    "DLL Name: X" and below it the names taken from it, the name last on its line."""
    taken, dll = set(), None
    for line in headers.splitlines():
        named = re.search(r"DLL Name:\s*(\S+)", line)
        if named:
            dll = named.group(1).lower()
        elif dll and line.split():
            taken.add((dll, line.split()[-1]))
    return taken


def test_every_pe_file_has_aslr_and_dep(options, installed):
    files = sorted(p for p in installed.rglob("*")
                   if p.is_file() and p.suffix.lower() in (".exe", ".dll"))
    assert files, "the installed folder holds no .exe or .dll"
    lacking = []
    for path in files:
        value = dll_characteristics(private_headers(options.objdump, path))
        assert value is not None, f"{path}: objdump shows no DllCharacteristics"
        missing = [name for name, bit in REQUIRED_FLAGS.items() if not value & bit]
        if missing:
            lacking.append(f"{path.relative_to(installed)} (DllCharacteristics {value:#06x}) "
                           f"lacks {' '.join(missing)}")
    assert not lacking, "\n".join(lacking)


def test_program_has_a_stack_protector_from_the_shipped_libssp(options, installed):
    program = installed / os.path.basename(options.program)
    assert program.is_file(), f"{program.name} is not installed"
    taken = imports(private_headers(options.objdump, program))
    for symbol in STACK_PROTECTOR:
        assert ("libssp-0.dll", symbol) in taken, (
            f"{program.name} imports no {symbol} from libssp-0.dll: it has no stack protector")
    assert [p for p in installed.iterdir() if p.name.lower() == "libssp-0.dll"], (
        f"libssp-0.dll, which {program.name} loads, is not installed beside it")
