"""The checks that test_debian13.py runs inside its Debian 13 chroot, one a run, with
trixie's pytest: they install and purge the package, so they skip anywhere else."""

import os

import pytest

from ringcore_driver import atspi, chroot, debian, metainfo as metainfo_check
from ringcore_driver.proc import Service, run, wait_for
from ringcore_driver.program import DesktopProgram
from ringcore_driver.screen import Screen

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
    print(metainfo_check.validate(metainfo))
    # The metainfo against the desktop entry and icons it names, in the package's own tree.
    tree = os.path.join(work, "tree")
    run(["dpkg-deb", "-x", chroot.PACKAGE_INSIDE, tree])
    print(metainfo_check.validate(tree, tree=True))


class KeyboardProgram(DesktopProgram):
    """The installed program with no window manager: the X server's own focus goes to its
    window, and a person's keys do the rest."""

    def start(self):
        self.service = Service(self.name, self.command, self.log, env=self.env)

        def window():
            self.service.check_running()
            return next((found for found in self.screen.windows_of(self.pid)
                         if self.screen.name(found) == self.facts.title), None)
        self.window = wait_for(30, f"the window {self.facts.title!r} on the screen", window,
                               log=self.log)
        atspi.wait_window(self.pid, self.facts.title, timeout=30)
        run(["xdotool", "windowfocus", "--sync", self.window],
            env=dict(os.environ, DISPLAY=self.screen.display))


def type_worked_example_by_keys(program, facts):
    """From the field the focus starts in, each input's field is reached by Tab or
    Shift+Tab along the Tab order and its text typed; Enter after the last."""
    focus = facts.first_focus
    program.wait_focus(focus, timeout=10)
    for symbol, text in facts.inputs:
        if symbol != focus:
            key, count = facts.tab_keys(focus, symbol)
            for _ in range(count):
                program.press(key)
            program.wait_focus(symbol)
            focus = symbol
        program.type(text)
    program.press("Return")


def test_worked_example(installed, facts, work, x_server, accessibility_bus):
    app = f"/usr/bin/{installed.command}"
    assert os.access(app, os.X_OK), f"{app} is not installed"
    program = KeyboardProgram([app], facts, work, Screen(x_server.display), accessibility_bus)
    try:
        program.start()
        type_worked_example_by_keys(program, facts)
        program.wait_advice()
        program.press("Return")
        atspi.wait_no_alert(program.pid, facts.advice_title)
        program.expect(facts.results)
    finally:
        program.stop()

    debian.purge(installed.package)
    assert debian.is_purged(installed.package), debian.status(installed.package)
    assert not os.path.exists(app), f"{app} is left behind"
