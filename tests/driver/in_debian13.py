"""The checks that test_debian13.py runs inside its Debian 13 chroot, one a run, with
trixie's pytest: they install and purge the package, so they skip anywhere else."""

import os

import pytest

from ringcore_driver import chroot, debian
from ringcore_driver.proc import Service, run, wait_for
from ringcore_driver.xserver import window_titled

VALIDATE_METAINFO = f"{chroot.INSIDE}/validate-metainfo"
# Qt's own Chinese caption of a message box's OK button (qt6-translations-l10n).
QT_OK = "确定"
KEY_DELAY_MS = "30"

pytestmark = pytest.mark.skipif(
    os.environ.get("RINGCORE_CHROOT") != "debian13",
    reason="runs inside the Debian 13 chroot of test_debian13.py, where it installs packages")


@pytest.fixture
def installed(options):
    release = run(["sh", "-c", ". /etc/os-release && echo $PRETTY_NAME"]).strip()
    print(f"apt-get install {options.package} on {release}")
    debian.install(chroot.PACKAGE_INSIDE, no_recommends=True)
    assert debian.is_installed(options.package), debian.status(options.package)
    return options


def test_metainfo(installed, work):
    metainfo = f"/usr/share/metainfo/{installed.app_id}.metainfo.xml"
    assert os.path.getsize(metainfo), f"{metainfo} is empty"
    print(run(["bash", VALIDATE_METAINFO, "validate", metainfo], "the installed metainfo"))
    # The metainfo against the desktop entry and icons it names, in the package's own tree.
    tree = os.path.join(work, "tree")
    run(["dpkg-deb", "-x", chroot.PACKAGE_INSIDE, tree])
    print(run(["bash", VALIDATE_METAINFO, "validate-tree", tree], "the package's tree"))


class Accessible:
    """The program as the accessibility bus shows it (ringcore_driver.atspi)."""

    def __init__(self, pid, display):
        self.pid = str(pid)
        self.env = dict(os.environ, DISPLAY=display)

    def __call__(self, command, *args, timeout=10):
        return run(["python3", "-m", "ringcore_driver.atspi", command, "--pid", self.pid,
                    "--timeout", str(timeout), *args], f"atspi {command}", env=self.env,
                   timeout=timeout + 30)


def keys(display, *names):
    run(["xdotool", "key", "--delay", KEY_DELAY_MS, *names], env=dict(os.environ, DISPLAY=display))


def type_text(display, text):
    run(["xdotool", "type", "--delay", KEY_DELAY_MS, text], env=dict(os.environ, DISPLAY=display))


def type_worked_example(facts, atspi, display):
    """From where the focus starts, the first stop of the Tab order, each input's field is
    reached by Tab or Shift+Tab and its text typed; Enter after the last."""
    focus = facts.tab_stops()[0]
    atspi("wait-focus", "--name", facts.control(focus).caption)
    for symbol, text in facts.inputs:
        if facts.control(symbol).object_name != facts.control(focus).object_name:
            key, count = facts.tab_keys(focus, symbol)
            keys(display, *[key] * count)
            atspi("wait-focus", "--name", facts.caption_of(symbol))
            focus = symbol
        type_text(display, text)
    keys(display, "Return")


def test_worked_example(installed, facts, work, x_server):
    app = f"/usr/bin/{installed.app_id}"
    assert os.access(app, os.X_OK), f"{app} is not installed"
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=x_server.display, XDG_RUNTIME_DIR=runtime,
               QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = Service(installed.app_id, [app], os.path.join(work, "program.log"), env=env)
    try:
        window = wait_for(30, f"the window {facts.title!r}",
                          lambda: program.check_running()
                          or window_titled(x_server.display, program.pid, facts.title),
                          log=program.log)
        atspi = Accessible(program.pid, x_server.display)
        atspi("wait-window", "--title", facts.title, timeout=30)
        # No window manager gives the focus here: the X server's own focus does.
        run(["xdotool", "windowfocus", "--sync", window], env=env)

        type_worked_example(facts, atspi, x_server.display)
        atspi("wait-alert", "--title", facts.advice_title, "--text", facts.advice_text,
              "--button", QT_OK)
        keys(x_server.display, "Return")
        atspi("wait-no-alert", "--title", facts.advice_title, timeout=5)
        print(atspi("expect-fields",
                    *(f"{facts.caption_of(symbol)}={text}" for symbol, text in facts.results.items()),
                    timeout=5))
    finally:
        program.stop()

    debian.purge(installed.package)
    assert debian.is_purged(installed.package), debian.status(installed.package)
    assert not os.path.exists(app), f"{app} is left behind"
