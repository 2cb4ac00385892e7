"""That the program is built as Debian builds its packages (cmake/Hardening.cmake):
hardening-check (devscripts) on the installed binary answers yes to every question, but for
three answers that no binary of this program on Debian 12 can change, each checked another way:

- Fortify Source functions, "no, only unprotected functions found!": accepted when the only
  such functions are memcpy, memmove and memset. libstdc++ calls them as compiler built-ins
  (std::string, std::vector, std::fill), which bypass glibc's checked wrappers whatever
  _FORTIFY_SOURCE says. Any other checkable function called unchecked fails.
- Stack clash protection, "unknown": GCC probes only stack frames over 4 KiB or of variable
  size, and the program has none, so there is no probe to find. Every compilation unit of the
  unstripped build binary must then name -fstack-clash-protection in its debug information.
- Control flow integrity, "no": accepted while the C library the program loads carries no CET
  mark. The linker marks a program only when every object it links is marked, and Debian 12's
  C start files (crt1.o, crti.o) are not; the loader enables CET only when every object it
  loads is marked, libc.so.6 included, and Debian 12's is not. The compilation units must name
  -fcf-protection, so that the program's own code is ready for where CET does apply.
"""

import platform
import re
import subprocess

from .proc import Failure, require_tools, run

ACCEPTED_UNPROTECTED = {"memcpy", "memmove", "memset"}
FORTIFY_UNPROTECTED = " Fortify Source functions: no, only unprotected functions found!"
STACK_CLASH_UNKNOWN = (" Stack clash protection: unknown, "
                       "no -fstack-clash-protection instructions found")
CFI_MISSING = " Control flow integrity: no, not found!"
# hardening-check of devscripts 2.22 and 2.23 asks these many questions, at least.
QUESTIONS = 7


def judge(report, libc_has_cet):
    """From hardening-check's verbose report: the compiler options that every compilation
    unit must then name (empty when none need checking). `libc_has_cet()` tells whether the
    C library carries a CET mark, asked only when the program has none. Fails on any answer
    not accepted above."""
    questions = 0
    unprotected = []
    needs_flags = False
    for line in report.splitlines():
        if line.startswith("\tunprotected: "):
            unprotected.append(line.split(": ", 1)[1])
        elif line.startswith("\t") or not re.match(r" .*: ", line):
            continue
        else:
            questions += 1
            if ": yes" in line or line == FORTIFY_UNPROTECTED:
                pass
            elif line == STACK_CLASH_UNKNOWN:
                needs_flags = True
            elif line == CFI_MISSING:
                if libc_has_cet():
                    raise Failure("the C library is marked for CET, the program is not")
                needs_flags = True
            else:
                raise Failure(f"hardening-check:{line}")
    if questions < QUESTIONS:
        raise Failure(f"hardening-check answered {questions} questions, not the "
                      f"{QUESTIONS} expected")
    for name in unprotected:
        if name not in ACCEPTED_UNPROTECTED:
            raise Failure(f"{name} is called without _FORTIFY_SOURCE's check")
    if not needs_flags:
        return []
    required = ["-fstack-protector-strong", "-fstack-clash-protection"]
    if platform.machine() in ("x86_64", "i386", "i686"):
        required.append("-fcf-protection")
    return required


def check_producers(producers, required):
    """Each DW_AT_producer line (one a compilation unit) names every required option;
    returns how many units there are."""
    if not producers:
        raise Failure("no debug information names the compiler's options")
    for producer in producers:
        for option in required:
            if not re.search(rf" {re.escape(option)}(=|\s|$)", f" {producer}"):
                raise Failure(f"a unit is built without {option}: {producer}")
    return len(producers)


def libc_of(binary):
    """The libc.so.6 that the loader gives `binary`."""
    for line in run(["ldd", binary], "ldd").splitlines():
        fields = line.split()
        if fields[:1] == ["libc.so.6"] and len(fields) >= 3:
            return fields[2]
    raise Failure(f"ldd finds no libc.so.6 for {binary}")


def check(installed, built):
    """The installed binary, and where needed its build (the same program unstripped, with
    its debug information). Returns what was found, for the test's log."""
    require_tools("hardening-check", "readelf", "ldd")
    # Exits non-zero on any "no"; each line is judged above.
    report = subprocess.run(["hardening-check", "--verbose", installed], capture_output=True,
                            text=True, check=False).stdout

    def libc_has_cet():
        notes = run(["readelf", "--notes", libc_of(installed)], "readelf --notes")
        return "x86 feature: IBT, SHSTK" in notes

    required = judge(report, libc_has_cet)
    if not required:
        return report
    info = run(["readelf", "--debug-dump=info", built], "readelf --debug-dump", timeout=300)
    producers = [line for line in info.splitlines() if "DW_AT_producer" in line]
    units = check_producers(producers, required)
    return f"{report}\nall {units} compilation units of {built} name {' '.join(required)}"
