"""The program both ways a user gets it, on this machine (Debian 12): `cmake --install` into
a staging tree, whose desktop entry and metainfo must validate, and the Debian package made
by CPack: lintian finds no error, apt-get installs it, the installed binary is hardened and
opens its window on an X server of its own, and apt-get purges it again, also when a check
fails.

Skipped without root or apt-get, and when the package was installed by hand: a test does not
replace or remove what the user installed. Runs of two build directories at once take turns
(a lock in /run/lock, which every root process of the machine sees and a boot empties), since
each would remove the other's package.
"""

import configparser
import os
import re
import shlex
import subprocess

import pytest

from ringcore_driver import debian, hardening, metainfo as metainfo_check
from ringcore_driver.folders import SOURCE_DIR, work_folder
from ringcore_driver.screen import Screen
from ringcore_driver.xserver import NO_SESSION_BUS
from ringcore_driver.proc import (Service, require_options, require_root, require_tools, run,
                                  wait_for)

# What the binary does not link but loads: the platform plugin, the CJK faces for what a
# user types beyond the program's own texts, and the printing support.
RUNTIME_DEPENDENCIES = ("libqt6widgets6", "libqt6printsupport6", "qt6-qpa-plugins",
                        "fonts-noto-cjk")
ICON_SIZES = (16, 32, 48, 64, 128)
WINDOW_TIMEOUT = 60

pytestmark = pytest.mark.root


@pytest.fixture(scope="module")
def names(options):
    require_options(options, "build_dir", "app_id", "command", "package")
    return options


@pytest.fixture(scope="module")
def package_lock(names):
    require_root("installs and purges the system package")
    require_tools("apt-get", "dpkg-deb", "cpack")
    lock = debian.FileLock(f"/run/lock/{names.package}-package-test.lock", timeout=900)
    yield
    lock.release()


@pytest.fixture(scope="module", autouse=True)
def own_system(names, package_lock):
    """The package is not installed, or was left behind by a killed run of this test (which
    installs it as automatic) and is purged here; one installed by hand skips the suite,
    as does a run without root: then the checks that matter most could not run."""
    if debian.is_installed(names.package):
        if not debian.is_automatic(names.package):
            pytest.skip(f"{names.package} is installed by hand; remove it to run this test")
        debian.purge(names.package)


@pytest.fixture(scope="module")
def module_work():
    # apt's download user reads the .deb from here.
    with work_folder("ringcore-package.") as path:
        yield path


@pytest.fixture(scope="module")
def deb(names, module_work):
    path = debian.cpack(names.build_dir, os.path.join(module_work, "deb"))
    os.chmod(os.path.dirname(path), 0o755)
    return path


@pytest.fixture(scope="module")
def installed(names, own_system, deb):
    """The package installed by apt-get, as automatic so that a later run knows it as the
    test's own; purged at the end unless a test purged it."""
    try:
        debian.install(deb, mark_auto=True)
        yield deb
    finally:
        if not debian.is_purged(names.package):
            debian.purge(names.package)


def test_staged_tree_validates(names, work):
    require_tools("desktop-file-validate", "appstreamcli")
    stage = os.path.join(work, "stage")
    run(["cmake", "--install", names.build_dir, "--prefix", "/usr"], "cmake --install",
        env=dict(os.environ, DESTDIR=stage))
    share = os.path.join(stage, "usr", "share")
    run(["desktop-file-validate", os.path.join(share, "applications", f"{names.app_id}.desktop")],
        "desktop-file-validate")
    metainfo = os.path.join(share, "metainfo", f"{names.app_id}.metainfo.xml")
    print(metainfo_check.validate(metainfo))
    # The metainfo against the desktop entry and the icons it names.
    print(metainfo_check.validate(stage, tree=True))


def test_deb_names_its_package_and_runtime_dependencies(names, deb, tmp_path):
    require_tools("lintian")
    assert debian.field(deb, "Package") == names.package
    depends = [item.split()[0] for entry in debian.field(deb, "Depends").split(",")
               for item in entry.split("|")]
    missing = [name for name in RUNTIME_DEPENDENCIES if name not in depends]
    assert not missing, f"Depends lacks {missing}: {depends}"
    # lintian leaves its index of the ELF files in the temporary folder.
    run(["lintian", "--fail-on", "error", deb], "lintian", timeout=300,
        env=dict(os.environ, TMPDIR=str(tmp_path)))


def test_installs_its_files(names, installed):
    assert debian.is_installed(names.package)
    icons = "/usr/share/icons/hicolor"
    expected = [f"/usr/bin/{names.command}",
                f"/usr/share/man/man1/{names.command}.1.gz",
                f"/usr/share/applications/{names.app_id}.desktop",
                f"/usr/share/metainfo/{names.app_id}.metainfo.xml",
                f"{icons}/scalable/apps/{names.app_id}.svg",
                *(f"{icons}/{size}x{size}/apps/{names.app_id}.png" for size in ICON_SIZES)]
    missing = [path for path in expected if not os.path.isfile(path) or not os.path.getsize(path)]
    assert not missing, f"not installed: {missing}"
    assert os.access(f"/usr/bin/{names.command}", os.X_OK)
    old = [path for path in (f"/usr/bin/{names.app_id}", f"/usr/share/man/man1/{names.app_id}.1.gz")
           if os.path.lexists(path)]
    assert not old, f"installed under the names of 1.0.0: {old}"


def test_installed_binary_is_hardened(names, installed):
    with open(os.path.join(names.build_dir, "program-path"), encoding="utf-8") as file:
        built = file.read().strip()
    print(hardening.check(f"/usr/bin/{names.command}", built))


def test_installed_binary_has_the_build_id_of_what_it_ships(names, installed):
    """Stripped by the package, it keeps the build tree's ID, and that ID is the hash of its
    loaded bytes (cmake/build_id.py), which no debug information reaches."""
    with open(os.path.join(names.build_dir, "program-path"), encoding="utf-8") as file:
        built = file.read().strip()
    program = f"/usr/bin/{names.command}"

    def build_id(path):
        notes = run(["readelf", "-n", path], "readelf")
        return re.search(r"Build ID: ([0-9a-f]+)\n", notes).group(1)

    assert build_id(program) == build_id(built)
    run(["/usr/bin/python3", os.path.join(SOURCE_DIR, "cmake", "build_id.py"), "--check",
         program], "build_id.py --check")


@pytest.mark.parametrize("arguments,status,named", [
    ([], 1, None),
    (["stray", "--version"], 2, "stray"),
    (["--frobnicate"], 2, "--frobnicate"),
])
def test_installed_command_without_a_display(names, installed, arguments, status, named):
    """As a Debian command: no display is one line and status 1, a usage error names the
    argument as typed and points to --help, with status 2; nothing aborts."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    result = subprocess.run([f"/usr/bin/{names.command}", *arguments], capture_output=True,
                            text=True, env=env, timeout=30)
    assert result.returncode == status, result
    lines = result.stderr.splitlines()
    assert len(lines) == (1 if status == 1 else 2), result.stderr
    assert named is None or named in lines[0], result.stderr


def test_window_names_its_class_and_carries_its_icon(names, facts, installed, work, x_server):
    """Started by the desktop entry's Exec line, the window's WM_CLASS holds the entry's
    StartupWMClass, by which a desktop ties the window to the entry; the icon comes from the
    resources compiled into the binary."""
    require_tools("xdotool", "xprop")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(f"/usr/share/applications/{names.app_id}.desktop", encoding="utf-8")
    entry = entry["Desktop Entry"]
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = {key: value for key, value in os.environ.items() if key != "WAYLAND_DISPLAY"}
    # xcb by name, so that a missing platform plugin fails here.
    env.update(DISPLAY=x_server.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    env.setdefault("DBUS_SESSION_BUS_ADDRESS", NO_SESSION_BUS)
    program = Service(names.command, shlex.split(entry["Exec"]),
                      os.path.join(work, "program.log"), env=env)
    try:
        window = wait_for(WINDOW_TIMEOUT, f"the window {facts.title!r}",
                          lambda: _window_titled(program, Screen(x_server.display), facts.title),
                          log=program.log)
        # The instance and the class name, as xprop quotes them.
        wm_class = re.findall(r'"([^"]*)"', run(["xprop", "-id", window, "WM_CLASS"], env=env))
        assert entry["StartupWMClass"] in wm_class, (
            f"WM_CLASS {wm_class} lacks the StartupWMClass {entry['StartupWMClass']!r}")
        icon = run(["xprop", "-id", window, "_NET_WM_ICON"], env=env)
        assert "Icon (32 x 32)" in icon, f"the window has no 32 x 32 icon: {icon[:80]}"
    finally:
        program.stop()


def _window_titled(program, screen, title):
    program.check_running()
    return next((window for window in screen.windows_of(program.pid)
                 if screen.name(window) == title), None)


def test_purge_removes_it(names, installed):
    debian.purge(names.package)
    assert debian.is_purged(names.package), debian.status(names.package)
    assert not os.path.exists(f"/usr/bin/{names.command}"), "the binary is left behind"
