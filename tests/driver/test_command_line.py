"""The program's command line (--program), without a display: --version and --help in each
language of the catalogues, and the errors of a bad --language or an unknown option. The
expected texts are the facts file's."""

import os
import subprocess

import pytest

from ringcore_driver.facts import Facts


@pytest.fixture
def program(options):
    if not options.program or not os.access(options.program, os.X_OK):
        pytest.fail(f"--program names no program: {options.program!r}")
    return os.path.abspath(options.program)


def start(program, *arguments):
    """The program run to its end with no display, as on a server or in a terminal."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LANG"] = "C.UTF-8"
    return subprocess.run([program, *arguments], capture_output=True, text=True, env=env,
                          timeout=30)


def test_version_and_help_in_the_chosen_language(program, options, language):
    facts = Facts(options.facts, language)
    version = start(program, *facts.arguments(), "--version")
    assert (version.returncode, version.stdout, version.stderr) == \
        (0, facts.version_line + "\n", "")

    shown = start(program, *facts.arguments(), "--help")
    assert shown.returncode == 0, shown.stderr
    assert facts.description in shown.stdout
    for option in ("--help", "--version", "--language"):
        assert option in shown.stdout


def test_chinese_is_the_default_under_any_locale(program, options):
    chinese = Facts(options.facts, "zh").version_line
    for locale in ("C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"):
        result = subprocess.run([program, "--version"], capture_output=True, text=True,
                                env={"PATH": os.environ.get("PATH", ""), "LANG": locale,
                                     "LC_ALL": locale}, timeout=30)
        assert result.stdout == chinese + "\n", f"under {locale}: {result.stdout!r}"


@pytest.mark.parametrize("arguments", [["--language", "fr"], ["--language"], ["--bogus"],
                                       ["file.txt"]])
def test_a_bad_command_line_is_refused(program, arguments):
    result = start(program, *arguments)
    assert result.returncode == 2, result
    assert result.stdout == ""
    assert result.stderr.strip()
