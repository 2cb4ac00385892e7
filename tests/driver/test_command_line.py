"""The program's command line (--program), without a display: --version and --help in each
language of the catalogues, the usage errors, and a start with no display to open the window
on, or with one that never answers; and the X server of its own that app/run --headless starts
it on. The expected texts are the facts file's."""

import contextlib
import os
import re
import signal
import socket
import subprocess
import sys
import unicodedata

import pytest

from ringcore_driver.facts import Facts
from ringcore_driver.folders import SOURCE_DIR
from ringcore_driver.proc import require_tools
from ringcore_driver.xserver import XServer


@pytest.fixture
def program(options):
    if not options.program or not os.access(options.program, os.X_OK):
        pytest.fail(f"--program names no program: {options.program!r}")
    return os.path.abspath(options.program)


def start(program, *arguments, display=None):
    """The program run to its end with no display, as on a server or in a terminal, or with
    DISPLAY naming `display`."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    env["LANG"] = "C.UTF-8"
    if display is not None:
        env["DISPLAY"] = display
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
    for option in ("--help", "--version", "--language", "--batch", "--output"):
        assert option in shown.stdout


def test_chinese_is_the_default_under_any_locale(program, options):
    chinese = Facts(options.facts, "zh").version_line
    for locale in ("C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"):
        result = subprocess.run([program, "--version"], capture_output=True, text=True,
                                env={"PATH": os.environ.get("PATH", ""), "LANG": locale,
                                     "LC_ALL": locale}, timeout=30)
        assert result.stdout == chinese + "\n", f"under {locale}: {result.stdout!r}"


def columns(text):
    """The terminal columns of `text`: two for a wide or fullwidth character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def test_help_lines_up_its_options_by_display_width(program, options, language):
    facts = Facts(options.facts, language)
    shown = start(program, *facts.arguments(), "--help").stdout.splitlines()
    rows = [line for line in shown if line.startswith("  -")]
    assert len(rows) == 5, shown
    # Where each description begins: after the names and the gap of two or more spaces.
    starts = {columns(re.match(r"  \S.*?\s{2,}", row).group(0)) for row in rows}
    assert len(starts) == 1, shown
    assert all(columns(line) <= 80 for line in shown if line.startswith("  ")), shown


# Each refused as a usage error that names the argument as the user typed it.
BAD_COMMAND_LINES = [
    (["--language", "fr"], "fr"),
    (["--language"], "--language"),
    (["--language="], "--language="),
    (["--language", ""], "--language"),
    (["--language", "en", "--language="], "--language="),
    (["--bogus"], "--bogus"),
    (["-x"], "-x"),
    (["file.txt"], "file.txt"),
    (["stray", "--version"], "stray"),
    (["--help", "extra"], "extra"),
    (["--", "file.txt"], "file.txt"),
]


@pytest.mark.parametrize("arguments,named", BAD_COMMAND_LINES)
def test_a_bad_command_line_is_a_usage_error(program, options, language, arguments, named):
    facts = Facts(options.facts, language)
    result = start(program, *facts.arguments(), *arguments)
    assert result.returncode == 2, result
    assert result.stdout == ""
    error, pointer = result.stderr.splitlines()
    command = os.path.basename(program)
    assert error.startswith(command + ": ") and named in error, error
    assert f"{command} --help" in pointer, pointer


@pytest.mark.parametrize("display", [None, ":8765"])
def test_no_display_is_one_line_and_status_1(program, options, language, display):
    facts = Facts(options.facts, language)
    result = start(program, *facts.arguments(), display=display)
    assert result.returncode == 1, result
    assert result.stdout == ""
    (line,) = result.stderr.splitlines()
    assert line.startswith(os.path.basename(program) + ": "), line
    assert display is None or display in line, line


@contextlib.contextmanager
def stopped_x_server(work):
    """Xvfb stopped by SIGSTOP: the kernel still accepts connections on its socket, and the
    server never reads them."""
    require_tools("Xvfb", "xprop")
    server = XServer(work)
    os.kill(server.pid, signal.SIGSTOP)
    try:
        yield server.display
    finally:
        os.kill(server.pid, signal.SIGCONT)
        server.stop()


@contextlib.contextmanager
def silent_listener(work):
    """A TCP display on the loopback (port 6000 + N for host:N) that accepts connections and
    never writes a byte, as a display behind a proxy whose far side is gone."""
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen()
        port = listener.getsockname()[1]
        if port < 6000:
            pytest.skip(f"the kernel gave port {port}, below the X displays' 6000")
        yield f"127.0.0.1:{port - 6000}"


@pytest.mark.parametrize("silent_display", [stopped_x_server, silent_listener],
                         ids=["stopped Xvfb", "silent socket"])
def test_a_display_that_never_answers_is_one_line_and_status_1(program, work, silent_display):
    """The start gives up on its own; start()'s timeout is the bound that catches a hang."""
    with silent_display(work) as display:
        result = start(program, display=display)
    assert result.returncode == 1, result
    assert result.stdout == ""
    (line,) = result.stderr.splitlines()
    assert line.startswith(os.path.basename(program) + ": ") and display in line, line


def test_an_x_server_of_its_own_lends_a_runtime_folder_it_removes():
    """Without XDG_RUNTIME_DIR, Qt would make /tmp/runtime-$USER and leave it: the command
    that app/run --headless starts gets a private one, 0700 as Qt wants it, gone at the end."""
    require_tools("Xvfb", "xprop")
    env = {key: value for key, value in os.environ.items() if key != "XDG_RUNTIME_DIR"}
    env["PYTHONPATH"] = os.path.join(SOURCE_DIR, "tests", "driver")
    result = subprocess.run(
        [sys.executable, "-m", "ringcore_driver.xserver", "--no-wm", "--",
         "sh", "-c", 'stat -c "%a %u %n" "$XDG_RUNTIME_DIR"'],
        capture_output=True, text=True, env=env, timeout=60)
    assert result.returncode == 0, result
    mode, owner, folder = result.stdout.strip().split(" ", 2)
    assert (mode, owner) == ("700", str(os.getuid())), result.stdout
    assert not folder.startswith("/tmp/runtime-") and not os.path.exists(folder), folder
