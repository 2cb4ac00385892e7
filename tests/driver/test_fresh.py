"""tests/fresh's reading of this machine's apt sources (the deb entries a fresh machine has,
never the deb-src ones a run added) and its account of what appeared in the home. No root,
no chroot."""

import os

import pytest

from ringcore_driver import fresh

DEBIAN = """\
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""


@pytest.mark.parametrize("name, text, kept", [
    ("debian.sources", DEBIAN, [DEBIAN.replace(
        "# http://snapshot.debian.org/archive/debian/20250520T000000Z\n", "")]),
    # What build-qt adds beside it: a fresh machine has none of it.
    ("debian-src.sources", DEBIAN.replace("Types: deb", "Types: deb-src"), None),
    # Both types in one stanza give the deb one; a disabled stanza gives nothing.
    ("both.sources", "types: deb-src deb\nURIs: http://a/debian\nSuites: x\n\n"
     "Types: deb\nURIs: http://b/debian\nSuites: x\nEnabled: no\n",
     ["Types: deb\nURIs: http://a/debian\nSuites: x\n"]),
    ("sources.list", "# deb http://c/debian x main\ndeb-src http://d/debian x main\n"
     "deb [arch=amd64] http://e/debian x main\n", ["deb [arch=amd64] http://e/debian x main\n"]),
])
def test_the_root_gets_this_machines_deb_entries_only(tmp_path, name, text, kept):
    source = tmp_path / name
    source.write_text(text, encoding="utf-8")
    written = fresh.apt_source_files(str(tmp_path / "out"), [str(source)])
    if kept is None:
        assert written == []
        return
    (copy,) = written
    assert copy.endswith(name)
    separator = "\n" if name.endswith(".sources") else ""
    assert open(copy, encoding="utf-8").read() == separator.join(kept)


def test_the_account_names_what_is_new_three_levels_down(tmp_path):
    home = str(tmp_path)
    os.makedirs(os.path.join(home, "old", "kept"))
    before = fresh.paths(home)
    for folder in (".cache/zanmiro-ringcore/debian13-key/root/usr", ".cache/dconf"):
        os.makedirs(os.path.join(home, folder))
    for file in (".cache/dconf/user", "old/kept/new", "top"):
        open(os.path.join(home, file), "w").close()
    assert fresh.new_paths(before, fresh.paths(home)) == [
        "/.cache/dconf/user", "/.cache/zanmiro-ringcore/debian13-key/", "/old/kept/new", "/top"]
