"""The project's shell scripts: shellcheck clean, and all alike in the options they set
and the names of their functions; and the packages that .ci/lib.sh installs, which enable no
service that was not enabled before."""

import os
import re
import shutil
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


# apt as install_packages calls it: the hooks that it is given run around a "dpkg run" that
# does what a package's postinst does with its unit (dh_installsystemd's lines), through
# Debian's own deb-systemd-helper on a root of the test's own. Every unit there is either the
# package's first install or an upgrade of one that the admin had enabled.
FAKE_APT_GET = """#!/usr/bin/python3
import glob, os, subprocess, sys
args = sys.argv[1:]
if args[:1] == ["update"]:
    sys.exit(0)
hooks = {"DPkg::Pre-Invoke": [], "DPkg::Post-Invoke": []}
for option, value in zip(args, args[1:]):
    name, _, command = value.partition("::=")
    if option == "-o" and name in hooks:
        hooks[name].append(command)
for command in hooks["DPkg::Pre-Invoke"]:
    subprocess.run(["sh", "-c", command], check=True)
root = os.environ["FAKE_ROOT"]
for path in sorted(glob.glob(root + "/lib/systemd/system/*.service")):
    unit = os.path.basename(path)
    env = dict(os.environ, DPKG_ROOT=root, DPKG_MAINTSCRIPT_PACKAGE=unit[:-8])
    helper = lambda action: subprocess.run(["deb-systemd-helper", "--quiet", action, unit],
                                           env=env).returncode
    helper("enable") if helper("was-enabled") == 0 else helper("update-state")
for command in hooks["DPkg::Post-Invoke"]:
    subprocess.run(["sh", "-c", command], check=True)
"""


def test_installed_packages_leave_no_new_service_enabled(tmp_path):
    require_tools("deb-systemd-helper", "systemctl")
    root = tmp_path / "root"
    (root / "lib/systemd/system").mkdir(parents=True)
    (root / "usr/bin").mkdir(parents=True)
    (root / "usr/bin/systemctl").symlink_to(shutil.which("systemctl"))
    fake = tmp_path / "bin"
    fake.mkdir()
    (fake / "apt-get").write_text(FAKE_APT_GET)
    (fake / "apt-get").chmod(0o755)
    env = dict(os.environ, FAKE_ROOT=str(root), PATH=f"{fake}:{os.environ['PATH']}")
    lib = os.path.join(SOURCE_DIR, ".ci/lib.sh")

    def install(*packages):
        script = (f'. "{lib}"; run_root() {{ "$@"; }}; _lib_systemd_run="{root}/run/systemd";'
                  ' install_packages "$@"')
        subprocess.run(["bash", "-euo", "pipefail", "-c", script, "install", *packages],
                       env=env, check=True)

    def unit(name):
        (root / "lib/systemd/system" / name).write_text(
            "[Service]\nExecStart=/bin/true\n[Install]\nWantedBy=multi-user.target\n")

    def state(name):
        return subprocess.run(["systemctl", f"--root={root}", "is-enabled", name],
                              capture_output=True, text=True).stdout.strip()

    # Installed by the admin, enabled as Debian enables a unit: no preset folder is given.
    unit("ringcore-admins.service")
    subprocess.run([fake / "apt-get", "install"], env=env, check=True)
    assert state("ringcore-admins.service") == "enabled"

    unit("ringcore-new.service")
    install("ringcore-probe-that-no-release-has")
    assert state("ringcore-new.service") == "disabled"
    assert state("ringcore-admins.service") == "enabled"
    assert not list(root.glob("run/systemd/*-preset")), "a preset outlived the install"
