"""The Debian package made on this machine (Debian 12), on Debian 13 (trixie): in a private
copy of a cached minbase chroot (ringcore_driver/chroot.py), the driver's in_debian13.py
runs each check with trixie's own pytest:

    metainfo       appstream 1.0 validates the installed metainfo and the package's tree
    worked example apt-get installs the package; the program, under Xvfb with a session
                   and accessibility bus of its own, is given the worked example by keys
                   and its results are read through the accessibility bus; apt-get
                   purges it again

Skipped without root, unshare or mmdebstrap.
"""

import os

import pytest

from ringcore_driver import chroot, debian
from ringcore_driver.folders import SOURCE_DIR, work_folder
from ringcore_driver.proc import require_options, require_root, require_tools, run

APT_SOURCES = os.path.join(SOURCE_DIR, "packaging", "debian", "apt-sources")
INNER_SUITE = f"{chroot.INSIDE}/driver/in_debian13.py"

pytestmark = pytest.mark.root


@pytest.fixture(scope="module")
def files(options):
    """The folder copied into the chroot as chroot.INSIDE: the package, facts and driver."""
    require_root("a chroot in namespaces of its own")
    require_tools("mmdebstrap", "unshare", "cpack", "dpkg-deb")
    require_options(options, "build_dir", "app_id", "command", "package", "facts")
    with work_folder("ringcore-debian13.") as folder:
        deb = debian.cpack(options.build_dir, os.path.join(folder, "deb"))
        contents = os.path.join(folder, "files")
        os.mkdir(contents)
        chroot.files_for(contents, deb, options.facts)
        yield contents


@pytest.fixture(scope="module")
def trixie(files, artifacts):
    mirror = run([APT_SOURCES, "mirror"], "apt-sources mirror").strip()
    cached = chroot.CachedChroot(os.path.join(files, os.path.basename(chroot.PACKAGE_INSIDE)),
                                 mirror, artifacts)
    yield cached
    cached.release()


def inner_pytest(options, test):
    return ["python3", "-m", "pytest", "-c", f"{chroot.INSIDE}/driver/pytest.ini",
            "--rootdir", f"{chroot.INSIDE}/driver", INNER_SUITE, "-k", test,
            "--facts", f"{chroot.INSIDE}/facts.json", "--artifacts", chroot.ARTIFACTS_INSIDE,
            "--app-id", options.app_id, "--command", options.command, "--package", options.package]


def test_metainfo_validates_with_appstream_1_0(options, trixie, files, artifacts, work):
    trixie.run(work, files, artifacts, inner_pytest(options, "test_metainfo"))


def test_worked_example_after_install_then_purge(options, trixie, files, artifacts, work):
    trixie.run(work, files, artifacts, inner_pytest(options, "test_worked_example"))
