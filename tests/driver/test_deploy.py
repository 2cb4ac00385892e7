"""The Windows folder's deployment (packaging/windows/deploy-runtime.cmake, run by
`cmake --install` and so by CPack): in a French locale it still finds every DLL, and when the
resolution breaks it fails instead of installing a folder in which the program cannot start.
Read on the host: no wine.

    /usr/bin/python3 -m pytest tests/driver/test_deploy.py --facts FACTS --build-dir build-windows
"""

import os
import re
import stat

import pytest

from ringcore_driver.locales import compiled_locale
from ringcore_driver.proc import Failure, require_tools, run

FRENCH = "fr_FR.UTF-8"


def cache_value(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            found = re.match(rf"{re.escape(name)}:[A-Z]+=(.*)$", line.rstrip("\n"))
            if found:
                return found.group(1)
    pytest.fail(f"{build_dir}/CMakeCache.txt has no {name}")


@pytest.fixture(scope="module")
def build_dir(options):
    if not options.build_dir:
        pytest.fail("--build-dir names no Windows build")
    return os.path.abspath(options.build_dir)


@pytest.fixture(scope="module")
def objdump(build_dir):
    return cache_value(build_dir, "CMAKE_OBJDUMP")


@pytest.fixture(scope="module")
def french(tmp_path_factory):
    """The environment of a French user, with the locale compiled into a folder of its own."""
    require_tools("localedef", package_of={"localedef": "locales"})
    locales = tmp_path_factory.mktemp("locales")
    return compiled_locale(str(locales), FRENCH)


def install(build_dir, prefix, env=None, **settings):
    """Runs the build's install script into `prefix`, with `settings` given as -D in place of
    the build's own; returns the failure, or None when it succeeded."""
    argv = ["cmake", f"-DCMAKE_INSTALL_PREFIX={prefix}"]
    argv += [f"-D{name}={value}" for name, value in settings.items()]
    argv += ["-P", os.path.join(build_dir, "cmake_install.cmake")]
    try:
        run(argv, "the Windows build's install script", env=env)
    except Failure as failure:
        return str(failure)
    return None


def required_files(build_dir):
    """RINGCORE_DEPLOY_REQUIRED as the build wrote it into its install script."""
    with open(os.path.join(build_dir, "packaging", "windows", "cmake_install.cmake"),
              encoding="utf-8") as script:
        found = re.search(r'set\(RINGCORE_DEPLOY_REQUIRED "([^"]*)"\)', script.read())
    assert found, "the install script sets no RINGCORE_DEPLOY_REQUIRED"
    return found.group(1).split(";")


def test_a_french_locale_deploys_every_dll(build_dir, objdump, french, tmp_path):
    # Without this the test would prove nothing: objdump must really speak French here.
    with open(os.path.join(build_dir, "program-path"), encoding="utf-8") as path:
        program = path.read().strip()
    headers = run([objdump, "-p", program], "objdump -p", env=french)
    if "DLL Name:" in headers:
        pytest.skip("objdump is not translated into French here (binutils-common)")
    prefix = tmp_path / "installed"
    failure = install(build_dir, prefix, env=french)
    assert failure is None, failure
    required = required_files(build_dir)
    assert len(required) >= 8, required
    absent = [name for name in required if not (prefix / name).is_file()]
    assert not absent, f"installed in {FRENCH} without {absent}"


def write_script(path, text):
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return path


@pytest.mark.parametrize("breakage, expected", [
    # objdump's output as the resolver cannot read it: the French one of the old bug.
    ("translated-objdump", r"names no DLL that .* imports"),
    # No folder to find a DLL in: every import is unresolved.
    ("no-dll-folders", r"None of the DLL folders .* holds .*qt6core\.dll"),
    # A resolution that succeeds but leaves out a library that the program needs: the platform
    # plugin stands in for the program, and no plugin loads QtPrintSupport.
    ("plugin-as-program", r"lacks .*Qt6PrintSupport\.dll"),
])
def test_a_broken_resolution_fails_the_install(build_dir, objdump, tmp_path, breakage, expected):
    settings = {}
    if breakage == "translated-objdump":
        settings["RINGCORE_DEPLOY_OBJDUMP"] = write_script(
            tmp_path / "objdump",
            f"#!/bin/sh\n'{objdump}' \"$@\" | sed 's/DLL Name:/Nom DLL :/'\n")
    elif breakage == "no-dll-folders":
        settings["RINGCORE_DEPLOY_DLL_DIRS"] = ""
    else:
        qt_cmake_dir = cache_value(build_dir, "Qt6_DIR")
        prefix = os.path.dirname(os.path.dirname(os.path.dirname(qt_cmake_dir)))
        settings["RINGCORE_DEPLOY_EXECUTABLE"] = os.path.join(prefix, "plugins", "platforms",
                                                              "qwindows.dll")
    failure = install(build_dir, tmp_path / "installed", **settings)
    assert failure is not None, f"the install succeeded with {breakage}"
    assert re.search(expected, " ".join(failure.split()), re.IGNORECASE), failure
