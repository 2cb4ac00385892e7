"""The package suites' judges of what hardening-check and appstreamcli report
(ringcore_driver.hardening and .metainfo), on reports as those tools word them: each
accepted answer is accepted for its reason only, and anything else fails."""

import pytest

from ringcore_driver import hardening, metainfo
from ringcore_driver.proc import Failure

YES = [" Position Independent Executable: yes", " Stack protected: yes",
       " Fortify Source functions: yes", " Read-only relocations: yes",
       " Immediate binding: yes", " Stack clash protection: yes",
       " Control flow integrity: yes"]
# Debian 12's answers for this program, as hardening-check --verbose words them.
DEBIAN12 = ["/usr/bin/zanmiro-ringcore:", " Position Independent Executable: yes",
            " Stack protected: yes", hardening.FORTIFY_UNPROTECTED, "\tunprotected: memmove",
            "\tunprotected: memset", "\tunprotected: memcpy", " Read-only relocations: yes",
            " Immediate binding: yes", hardening.STACK_CLASH_UNKNOWN, hardening.CFI_MISSING]


def report(*lines):
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("lines,libc_cet,needs", [
    (YES, False, []),
    (DEBIAN12, False, ["-fstack-protector-strong", "-fstack-clash-protection"]),
    ([*YES[:2], hardening.FORTIFY_UNPROTECTED, "\tunprotected: memcpy", *YES[3:]], False, []),
])
def test_accepted_answers(lines, libc_cet, needs, monkeypatch):
    monkeypatch.setattr(hardening.platform, "machine", lambda: "aarch64")
    assert hardening.judge(report(*lines), lambda: libc_cet) == needs


def test_on_x86_the_units_also_name_cf_protection(monkeypatch):
    monkeypatch.setattr(hardening.platform, "machine", lambda: "x86_64")
    assert "-fcf-protection" in hardening.judge(report(*DEBIAN12), lambda: False)


@pytest.mark.parametrize("lines,libc_cet,named", [
    ([*DEBIAN12[:4], "\tunprotected: strcpy", *DEBIAN12[4:]], False, "strcpy"),
    (DEBIAN12, True, "CET"),
    ([*YES[:4], " Immediate binding: no, not found!", *YES[5:]], False, "Immediate binding"),
    (YES[:6], False, "6 questions"),
])
def test_refused_answers(lines, libc_cet, named):
    with pytest.raises(Failure, match=named):
        hardening.judge(report(*lines), lambda: libc_cet)


PRODUCER = ("    <c>   DW_AT_producer    : (indirect string) GNU C++20 12.2.0 -mtune=generic "
            "-fstack-protector-strong -fstack-clash-protection -fcf-protection=full")


def test_every_unit_names_the_options():
    required = ["-fstack-protector-strong", "-fstack-clash-protection", "-fcf-protection"]
    assert hardening.check_producers([PRODUCER, PRODUCER], required) == 2
    with pytest.raises(Failure, match="-fstack-clash-protection"):
        hardening.check_producers(
            [PRODUCER, PRODUCER.replace(" -fstack-clash-protection", "")], required)
    with pytest.raises(Failure, match="-fstack-protector-strong"):
        hardening.check_producers(
            [PRODUCER.replace("-fstack-protector-strong", "-fstack-protector-strongest")],
            required)
    with pytest.raises(Failure, match="no debug information"):
        hardening.check_producers([], required)


HOMEPAGE = "I: zanmiro.ringcore:7: url-homepage-missing"
UNKNOWN_TAG = "W: zanmiro.ringcore:12: unknown-tag developer"


@pytest.mark.parametrize("version,status,lines,accepted", [
    ("0.16.1", 0, ["Validation was successful."], []),
    ("0.16.1", 0, [HOMEPAGE, UNKNOWN_TAG], ["unknown-tag", "url-homepage-missing"]),
    ("1.0.4", 3, [HOMEPAGE], ["url-homepage-missing"]),
])
def test_metainfo_accepted(version, status, lines, accepted):
    assert metainfo.judge(version, status, report(*lines), "m.xml") == accepted


@pytest.mark.parametrize("version,status,lines,named", [
    ("1.0.4", 3, [HOMEPAGE, UNKNOWN_TAG], "unknown-tag"),
    ("0.16.1", 3, ["E: zanmiro.ringcore:3: cid-has-number-prefix"], "cid-has-number-prefix"),
    ("0.16.1", 1, ["could not open m.xml"], "failed"),
])
def test_metainfo_refused(version, status, lines, named):
    with pytest.raises(Failure, match=named):
        metainfo.judge(version, status, report(*lines), "m.xml")
