"""packaging/debian/apt-sources: the host's Debian mirror, for the Debian 13 chroot, and the deb-src
entries that packaging/windows/build-qt adds beside the deb ones. No root, no apt."""

import os
import subprocess
import textwrap

import pytest

from ringcore_driver.folders import SOURCE_DIR

APT_SOURCES = os.path.join(SOURCE_DIR, "packaging", "debian", "apt-sources")

# As Debian 12's installer writes it, with the snapshot comments of a cloud image.
DEBIAN_SOURCES = """\
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""


def apt_sources(*args, check=True):
    result = subprocess.run([APT_SOURCES, *args], capture_output=True, text=True)
    if check:
        assert result.returncode == 0, result.stderr
    return result


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(textwrap.dedent(text))
    return path


@pytest.mark.parametrize("name, text, mirror", [
    ("debian.sources", DEBIAN_SOURCES, "http://deb.debian.org/debian"),
    # A disabled stanza, then field names in other case and a URI on a continuation line.
    ("mirror.sources", """\
        Types: deb
        URIs: http://disabled.example/debian
        Suites: bookworm
        Enabled: no

        types: deb-src deb
        uris:
         http://local.example/debian
        suites: bookworm
        """, "http://local.example/debian"),
    # A deb-src stanza alone names no archive to install from.
    ("src.sources", """\
        Types: deb-src
        URIs: http://src.example/debian
        Suites: bookworm
        """, None),
    ("sources.list", """\
        # deb http://commented.example/debian bookworm main
        deb-src http://src.example/debian bookworm main
        deb http://security.debian.org/debian-security bookworm-security main
        deb [arch=amd64 signed-by=/k.gpg] http://opts.example/debian bookworm main
        """, "http://opts.example/debian"),
])
def test_mirror_is_the_first_enabled_deb_source_of_the_release(tmp_path, name, text, mirror):
    path = write(tmp_path, name, text)
    result = apt_sources("mirror", "--codename", "bookworm", path, check=False)
    if mirror is None:
        assert result.returncode == 1 and "no enabled deb source" in result.stderr
    else:
        assert result.stdout == mirror + "\n"


def test_mirror_takes_the_files_in_order(tmp_path):
    first = write(tmp_path, "a.sources", "Types: deb\nURIs: http://a/debian\nSuites: trixie\n")
    second = write(tmp_path, "b.list", "deb http://b/debian trixie main\n")
    found = apt_sources("mirror", "--codename", "trixie", second, first).stdout
    assert found == "http://b/debian\n"


def test_deb_src_keeps_each_debian_deb_stanza_without_its_comments(tmp_path):
    path = write(tmp_path, "debian.sources", DEBIAN_SOURCES + textwrap.dedent("""\

        Types: deb
        URIs: http://disabled.example/debian
        Suites: bookworm
        Enabled: no

        Types: deb
        URIs: https://third.example/repo
        Suites: bookworm
        Components: main
        """))
    expected = DEBIAN_SOURCES.replace("Types: deb\n", "Types: deb-src\n")
    expected = "\n".join(line for line in expected.split("\n") if not line.startswith("#"))
    assert apt_sources("deb-src", path).stdout == expected


def test_deb_src_of_a_one_line_file_takes_debian_lines_only(tmp_path):
    path = write(tmp_path, "sources.list", """\
        deb http://deb.debian.org/debian bookworm main
        deb\thttp://deb.debian.org/debian-security bookworm-security main
        deb http://third.example/repo bookworm main
        deb-src http://deb.debian.org/debian bookworm main
        """)
    assert apt_sources("deb-src", path).stdout == (
        "deb-src http://deb.debian.org/debian bookworm main\n"
        "deb-src http://deb.debian.org/debian-security bookworm-security main\n")


def test_deb_src_prints_nothing_without_deb_entries(tmp_path):
    path = write(tmp_path, "src.sources", "Types: deb-src\nURIs: http://a/debian\nSuites: x\n")
    assert apt_sources("deb-src", path).stdout == ""
