"""packaging/release/verify: a published release against a rebuild, on small fake releases
(a few bytes for each artefact, their SHA256SUMS and .buildinfo), and the rebuild itself with a
fake packaging/release/build in the source tarball or the git checkout. No root, no real build:
packaging/release/check-reproducible runs it on real releases."""

import hashlib
import os
import re
import shutil
import subprocess
import tarfile

import pytest

from ringcore_driver.folders import SOURCE_DIR
from ringcore_driver.proc import require_tools

VERIFY_RELEASE = os.path.join(SOURCE_DIR, "packaging", "release", "verify")
COMMIT = "4f6c1e0d5a2b3c4d5e6f708192a3b4c5d6e7f809"
BUILDINFO = "ringcore-1.0.buildinfo"
ARTEFACTS = {"ringcore_1.0-1_amd64.deb": b"deb", "ringcore-1.0-win64.exe": b"exe",
             "ringcore-1.0.tar.gz": b"tarball"}
PACKAGES = {"gcc-12": "12.2.0-14", "libc6:amd64": "2.36-9+deb12u7", "nsis": "3.08-3"}


def buildinfo(commit=COMMIT, distribution="Debian GNU/Linux 12 (bookworm)", packages=None):
    packages = PACKAGES if packages is None else packages
    entries = [f" {name} (= {version})," for name, version in sorted(packages.items())]
    entries[-1] = entries[-1].rstrip(",")
    return "\n".join(["Source: ringcore", "Version: 1.0", f"Commit: {commit}",
                      "Source-Date-Epoch: 1767225600", "Build-Architecture: amd64",
                      f"Build-Distribution: {distribution}", "Installed-Build-Depends:",
                      *entries]) + "\n"


def release(folder, files=None, info=None, sums=None, leave_out=()):
    """A release folder: the files, the .buildinfo and their SHA256SUMS (or `sums` as given);
    the files of `leave_out` listed but not there."""
    files = dict(ARTEFACTS if files is None else files)
    files[BUILDINFO] = (buildinfo() if info is None else info).encode()
    os.makedirs(folder)
    for name, data in files.items():
        if name not in leave_out:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(data)
    if sums is None:
        sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                       for name, data in files.items())
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="utf-8") as file:
        file.write(sums)
    return folder


def verify(*args, env=None, program=VERIFY_RELEASE):
    return subprocess.run([program, *args], capture_output=True, text=True,
                          env=None if env is None else {**os.environ, **env})


def compare(published, rebuilt):
    return verify("--rebuilt", rebuilt, published)


def test_identical_artefacts_with_another_environment(tmp_path):
    published = release(tmp_path / "published")
    packages = {**PACKAGES, "gcc-12": "12.2.0-14+deb12u1", "mingw-w64": "10.0.0-3"}
    del packages["nsis"]
    info = buildinfo(distribution="Debian GNU/Linux 12.9", packages=packages)
    info = info.replace("Installed-", "Windows-Qt: 6.4.2+dfsg-10 key 35eadfa7\nInstalled-")
    rebuilt = release(tmp_path / "rebuilt", info=info)
    result = compare(published, rebuilt)
    assert result.returncode == 0, result.stdout + result.stderr
    for name in ARTEFACTS:
        assert f"identical  {name}\n" in result.stdout
    assert ("  Build-Distribution: Debian GNU/Linux 12 (bookworm) -> Debian GNU/Linux 12.9\n"
            in result.stdout)
    assert "  Windows-Qt: (none) -> 6.4.2+dfsg-10 key 35eadfa7\n" in result.stdout
    assert "packages: 1 changed, 1 added, 1 removed, of 3 published" in result.stdout
    assert "changed  gcc-12 12.2.0-14 -> 12.2.0-14+deb12u1   (compiler, linker)\n" in result.stdout
    assert "added    mingw-w64 10.0.0-3   (Windows cross build, installer)\n" in result.stdout
    assert "removed  nsis 3.08-3   (Windows cross build, installer)\n" in result.stdout
    assert "libc6" not in result.stdout
    assert "identical: all 3 artefacts" in result.stdout


# Packages as a .buildinfo names them, and what each is to the artefacts' build (None: one of
# the others).
ROLES = {"libc6-dev:amd64": "headers, libraries", "linux-libc-dev:amd64": "headers, libraries",
         "libc++-14-dev-wasm32": "headers, libraries", "libc6:amd64": "C library",
         "g++-12": "compiler, linker", "binutils-x86-64-linux-gnu": "compiler, linker",
         "libmpfr6:amd64": "compiler, linker", "lld-14": "clang, lld, LLVM",
         "cmake": "build tool, packer", "dpkg-dev": "build tool, packer",
         "qt6-base-dev-tools": "Qt", "libqt6core6:amd64": "Qt",
         "g++-mingw-w64-x86-64-posix": "Windows cross build, installer",
         "nsis": "Windows cross build, installer", "zlib1g:amd64": "compression",
         "python3.11": "Python, which runs the build's scripts",
         "libmagickcore-6.q16-6:amd64": "fonts, icons, pictures",
         "fonts-noto-cjk": "fonts, icons, pictures",
         "libc-dev-bin": None, "gcc-12-base:amd64": None, "libcurl4:amd64": None,
         "libssl3:amd64": None, "tzdata": None, "perl": None}
CHANGED_LINE = re.compile(r"^    changed  (\S+) 1 -> 2(?:   \((.+)\))?$", re.M)
OTHERS = " (what those run on, and what else their dependencies bring)"


@pytest.mark.parametrize("names", [list(ROLES), ["tzdata", "libcurl4:amd64"]],
                         ids=["build and others", "others alone"])
def test_package_changes_that_may_matter_stand_apart(tmp_path, names):
    published = release(tmp_path / "published",
                        info=buildinfo(packages={name: "1" for name in names}))
    rebuilt = release(tmp_path / "rebuilt", info=buildinfo(packages={name: "2" for name in names}))
    result = compare(published, rebuilt)
    assert result.returncode == 0, result.stdout + result.stderr
    build, heading, others = result.stdout.partition(OTHERS)
    assert heading, result.stdout
    marked = {name: ROLES[name] for name in names if ROLES[name]}
    assert dict(match.groups() for match in CHANGED_LINE.finditer(build)) == marked
    assert dict(match.groups() for match in CHANGED_LINE.finditer(others)) == {
        name: None for name in names if not ROLES[name]}
    assert (f"\n  {len(marked)} that the artefacts' build runs or reads (a change there may "
            f"change their bytes){':' if marked else ''}\n") in build


def test_published_sums_alone_suffice(tmp_path):
    """A rebuilder who has only SHA256SUMS: the artefacts compare by it, and the .buildinfo
    cannot say what differs."""
    published = release(tmp_path / "published", leave_out=[*ARTEFACTS, BUILDINFO])
    rebuilt = release(tmp_path / "rebuilt", info=buildinfo(distribution="Debian 13"))
    result = compare(published, rebuilt)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "differs, as it may; the published one is not in" in result.stdout


@pytest.mark.parametrize("rebuilt_files, info, expected", [
    ({**ARTEFACTS, "ringcore-1.0-win64.exe": b"other"}, None,
     "DIFFERS    ringcore-1.0-win64.exe: published "),
    ({name: data for name, data in ARTEFACTS.items() if not name.endswith(".deb")}, None,
     "missing    ringcore_1.0-1_amd64.deb: published, but the rebuild has no such file"),
    ({**ARTEFACTS, "ringcore-1.0-win64.zip": b"zip"}, None,
     "extra      ringcore-1.0-win64.zip: rebuilt, but not published"),
    (ARTEFACTS, buildinfo(commit="0" * 40),
     "DIFFERS    ringcore-1.0.buildinfo: the rebuild is of another release (Commit)"),
], ids=["artefact differs", "artefact missing", "extra artefact", "another commit"])
def test_a_difference_fails(tmp_path, rebuilt_files, info, expected):
    published = release(tmp_path / "published")
    rebuilt = release(tmp_path / "rebuilt", files=rebuilt_files, info=info)
    result = compare(published, rebuilt)
    assert result.returncode == 1, result.stdout + result.stderr
    assert expected in result.stdout
    assert "FAIL: the rebuild differs from the release: 1 difference\n" in result.stdout


@pytest.mark.parametrize("installed", [False, True], ids=["without diffoscope", "with diffoscope"])
def test_a_difference_names_diffoscope_and_how_to_install_it(tmp_path, installed):
    """Once for the whole report, and only when diffoscope is not on the PATH."""
    tools = tmp_path / "bin"
    tools.mkdir()
    if installed:
        (tools / "diffoscope").write_text("#!/bin/sh\n")
        (tools / "diffoscope").chmod(0o755)
    published = release(tmp_path / "published")
    rebuilt = release(tmp_path / "rebuilt", files={name: b"other" for name in ARTEFACTS})
    result = verify("--rebuilt", rebuilt, published, env={"PATH": str(tools)})
    assert result.returncode == 1, result.stdout + result.stderr
    assert result.stdout.count("see: diffoscope ") == len(ARTEFACTS)
    hint = (f"(diffoscope is not installed: {SOURCE_DIR}/.ci/install-deps reproducible, or "
            "apt-get install diffoscope-minimal)")
    assert result.stdout.count(hint) == (0 if installed else 1), result.stdout


def test_a_rebuild_of_a_working_tree_fails(tmp_path):
    published = release(tmp_path / "published")
    rebuilt = release(tmp_path / "rebuilt")
    (rebuilt / "NOT-A-COMMIT.txt").write_text("NOT A COMMIT\n")
    result = compare(published, rebuilt)
    assert result.returncode == 1, result.stdout + result.stderr
    assert "NOT A COMMIT" in result.stdout


GOOD_LINE = f"{'a' * 64}  ringcore-1.0.tar.gz\n"


@pytest.mark.parametrize("sums, message", [
    ("", "lists no file"),
    (f"{'a' * 63}  ringcore-1.0.tar.gz\n", "not a line of sha256sum"),
    (f"{'a' * 64} ringcore-1.0.tar.gz\n", "not a line of sha256sum"),
    (GOOD_LINE + "\n", "SHA256SUMS:2: not a line of sha256sum"),
    (f"{'a' * 64}  ../ringcore-1.0.tar.gz\n", "not a file of the release"),
    (f"\\{'a' * 64}  ringcore\\n.tar.gz\n", "not a line of sha256sum"),
    (GOOD_LINE * 2, "ringcore-1.0.tar.gz is listed twice"),
], ids=["empty", "short checksum", "one space", "blank line", "a folder", "escaped name",
        "twice"])
def test_a_malformed_sha256sums_is_an_error(tmp_path, sums, message):
    published = release(tmp_path / "published", sums=sums, leave_out=[*ARTEFACTS, BUILDINFO])
    rebuilt = release(tmp_path / "rebuilt")
    result = compare(published, rebuilt)
    assert result.returncode == 2, result.stdout + result.stderr
    assert message in result.stderr


@pytest.mark.parametrize("damage, message", [
    ("published", "does not match its checksum in SHA256SUMS: a damaged or changed file"),
    ("rebuilt", "missing, but SHA256SUMS lists it"),
    ("buildinfo", "not a package and its version: ' nsis 3.08-3'"),
    ("no sums", "cannot read"),
])
def test_a_damaged_release_is_an_error(tmp_path, damage, message):
    published = release(tmp_path / "published")
    rebuilt = release(tmp_path / "rebuilt", info=buildinfo(distribution="Debian 13"))
    if damage == "published":
        (published / "ringcore-1.0-win64.exe").write_bytes(b"damaged")
    elif damage == "rebuilt":
        (rebuilt / "ringcore-1.0-win64.exe").unlink()
    elif damage == "buildinfo":
        # Its package list broken: the rebuilt file's checksum still matches, its text not.
        text = buildinfo(distribution="Debian 13").replace(" nsis (= 3.08-3)", " nsis 3.08-3")
        shutil.rmtree(rebuilt)
        release(rebuilt, info=text)
    else:
        (published / "SHA256SUMS").unlink()
    result = compare(published, rebuilt)
    assert result.returncode == 2, result.stdout + result.stderr
    assert message in result.stderr


# A release command that makes the release's files in dist/: the tarball given to the test (the
# real one packs its tree), with an exit status and a .deb's bytes from the environment.
FAKE_RELEASE = """#!/bin/sh
set -e
[ -z "$FAKE_RELEASE_FAILS" ] || { echo "cannot build" >&2; exit 3; }
mkdir dist
cp "$FAKE_TARBALL" "$FAKE_BUILDINFO" dist/
printf '%s' "${FAKE_DEB:-deb}" >dist/ringcore_1.0-1_amd64.deb
printf '%s' exe >dist/ringcore-1.0-win64.exe
echo "built in $PWD"
cd dist && sha256sum -- *.deb *.exe *.tar.gz *.buildinfo >SHA256SUMS
"""


# Where the release command stands: packaging/release/build, or packaging/release in the
# sources of releases up to 1.1.0.
NEW_LAYOUT = ("packaging", "release", "build")
OLD_LAYOUT = ("packaging", "release")


def fake_source(tree, layout=NEW_LAYOUT):
    command = tree.joinpath(*layout)
    os.makedirs(command.parent)
    command.write_text(FAKE_RELEASE)
    command.chmod(0o755)


def published_with_tarball(tmp_path, layout=NEW_LAYOUT):
    fake_source(tmp_path / "ringcore-1.0", layout)
    tarball = tmp_path / "ringcore-1.0.tar.gz"
    with tarfile.open(tarball, "w:gz") as archive:
        archive.add(tmp_path / "ringcore-1.0", "ringcore-1.0")
    published = release(tmp_path / "published",
                        files={**ARTEFACTS, "ringcore-1.0.tar.gz": tarball.read_bytes()})
    env = {"FAKE_TARBALL": str(published / "ringcore-1.0.tar.gz"),
           "FAKE_BUILDINFO": str(tmp_path / BUILDINFO)}
    (tmp_path / BUILDINFO).write_text(buildinfo(distribution="Debian 13"))
    return published, env


@pytest.mark.parametrize("layout, env, status, expected", [
    (NEW_LAYOUT, {}, 0, "identical: all 3 artefacts"),
    (OLD_LAYOUT, {}, 0, "identical: all 3 artefacts"),
    (NEW_LAYOUT, {"FAKE_DEB": "other"}, 1, "DIFFERS    ringcore_1.0-1_amd64.deb"),
    (NEW_LAYOUT, {"FAKE_RELEASE_FAILS": "1"}, 2, "failed (exit 3)"),
], ids=["identical", "identical, 1.1.0's layout", "differs", "release fails"])
def test_rebuilds_from_the_published_tarball(tmp_path, layout, env, status, expected):
    published, fake_env = published_with_tarball(tmp_path, layout)
    work = tmp_path / "work"
    result = verify("--work", str(work), str(published), env={**fake_env, **env})
    assert result.returncode == status, result.stdout + result.stderr
    assert expected in result.stdout + result.stderr
    log = (work / "release.log").read_text()
    if status != 2:
        assert f"built in {work / 'source' / 'ringcore-1.0'}\n" in log
        assert f"rebuilt:   {work / 'source' / 'ringcore-1.0' / 'dist'}\n" in result.stdout


def test_rebuild_needs_the_published_tarball(tmp_path):
    published = release(tmp_path / "published", leave_out=["ringcore-1.0.tar.gz"])
    result = verify("--work", str(tmp_path / "work"), str(published))
    assert result.returncode == 2, result.stdout + result.stderr
    assert "ringcore-1.0.tar.gz: missing; the rebuild needs the published source" in result.stderr


def git(*args, cwd):
    subprocess.run(["git", "-c", "user.name=Test", "-c", "user.email=test@example.org", *args],
                   cwd=cwd, check=True, capture_output=True)


@pytest.mark.parametrize("known", [True, False], ids=["known commit", "unknown commit"])
def test_rebuilds_the_commit_from_git(tmp_path, known):
    """A checkout with this packaging/release/verify and a fake release command in its
    commit."""
    require_tools("git")
    checkout = tmp_path / "checkout"
    fake_source(checkout)
    shutil.copy(VERIFY_RELEASE, checkout / "packaging" / "release" / "verify")
    git("init", "--quiet", cwd=checkout)
    git("add", ".", cwd=checkout)
    git("commit", "--quiet", "-m", "fake", cwd=checkout)
    head = subprocess.run(["git", "rev-parse", "HEAD"], cwd=checkout, check=True,
                          capture_output=True, text=True).stdout.strip()
    commit = head if known else "0" * 40
    (tmp_path / BUILDINFO).write_text(buildinfo(commit=commit, distribution="Debian 13"))
    published = release(tmp_path / "published", info=buildinfo(commit=commit))
    env = {"FAKE_TARBALL": str(published / "ringcore-1.0.tar.gz"),
           "FAKE_BUILDINFO": str(tmp_path / BUILDINFO)}
    result = verify("--from-git", str(published), env=env,
                    program=str(checkout / "packaging" / "release" / "verify"))
    if known:
        assert result.returncode == 0, result.stdout + result.stderr
        clone = checkout / "build-verify-release" / "clone"
        assert f"rebuilt:   {clone / 'dist'}\n" in result.stdout
    else:
        assert result.returncode == 2, result.stdout + result.stderr
        assert f"is not a git checkout that has commit {commit}" in result.stderr


def checkout_with_verify(folder):
    """A source tree with this packaging/release/verify, whose default work folder is then
    folder/build-verify-release; returns the command."""
    fake_source(folder)
    command = folder / "packaging" / "release" / "verify"
    shutil.copy(VERIFY_RELEASE, command)
    return str(command)


def test_the_default_work_folder_serves_again_and_again(tmp_path):
    """Each run empties what the last one left, and a comparison with --rebuilt of a rebuild
    in it leaves it alone."""
    published, env = published_with_tarball(tmp_path)
    command = checkout_with_verify(tmp_path / "checkout")
    work = tmp_path / "checkout" / "build-verify-release"
    for _ in range(2):
        result = verify(str(published), env=env, program=command)
        assert result.returncode == 0, result.stdout + result.stderr
        assert f"built in {work / 'source' / 'ringcore-1.0'}\n" in result.stderr
        (work / "left over").write_text("from the last run")
    result = verify("--rebuilt", str(work / "source" / "ringcore-1.0" / "dist"), str(published),
                    program=command)
    assert result.returncode == 0, result.stdout + result.stderr
    assert (work / "left over").exists()


def snapshot(folder):
    """Every file, folder and link under `folder`, with the files' bytes."""
    seen = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            if os.path.islink(path):
                seen[path] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                seen[path] = ("folder",)
            else:
                with open(path, "rb") as file:
                    seen[path] = ("file", file.read())
    return seen


# The --work folders refused, from the test's folder: the published release in published/, a
# rebuild in rebuilt/, and the source tree in trees/checkout/ (with the verify that runs); and
# how the rebuild would go, from the tarball unless the row says otherwise.
REFUSED_WORK = [
    ("published", "it is the published release's folder"),
    ("published", "it is the published release's folder", "git"),
    ("published", "it is the published release's folder", "rebuilt"),
    ("published/work", "it lies inside the published release's folder"),
    ("link", "it is the published release's folder"),
    ("trees/../published", "it is the published release's folder"),
    ("into-tree/../work", "it lies inside the source tree"),
    (".", "it holds the published release's folder"),
    ("trees/checkout", "it is the source tree"),
    ("trees", "it holds the source tree"),
    ("trees/checkout/packaging", "it lies inside the source tree"),
    ("trees/checkout/build-verify-release/../packaging/new", "it lies inside the source tree"),
    ("trees/checkout/build", "it holds files that verify did not put there"),
    ("mine", "it holds files that verify did not put there"),
    ("mine", "it holds files that verify did not put there", "git"),
    ("a file", "it is not a folder"),
]


@pytest.mark.parametrize("work, message, rebuild",
                         [(row + ("tarball",))[:3] for row in REFUSED_WORK],
                         ids=[" ".join([row[0], *row[2:]]) for row in REFUSED_WORK])
def test_a_work_folder_that_is_not_verifys_is_refused(tmp_path, work, message, rebuild):
    """Refused before anything is read, built or deleted, whichever way the rebuild goes (a
    --work given with --rebuilt is checked all the same). link is a symbolic link to
    published/, and into-tree one to the source tree's packaging/, so that into-tree/../work
    is a new folder in the tree, not in the test's folder."""
    published, env = published_with_tarball(tmp_path)
    rebuilt = release(tmp_path / "rebuilt")
    command = checkout_with_verify(tmp_path / "trees" / "checkout")
    (tmp_path / "link").symlink_to("published")
    (tmp_path / "into-tree").symlink_to(tmp_path / "trees" / "checkout" / "packaging")
    (tmp_path / "trees" / "checkout" / "build").mkdir()
    (tmp_path / "trees" / "checkout" / "build" / "CMakeCache.txt").write_text("a build")
    (tmp_path / "mine").mkdir()
    (tmp_path / "mine" / "thesis.tex").write_text("years of work")
    (tmp_path / "a file").write_text("a file")
    before = snapshot(tmp_path)
    source = {"tarball": [], "git": ["--from-git"], "rebuilt": ["--rebuilt", str(rebuilt)]}
    result = verify(*source[rebuild], "--work", os.path.join(tmp_path, work), str(published),
                    env=env, program=command)
    assert result.returncode == 2, result.stdout + result.stderr
    assert result.stdout == ""
    (line,) = result.stderr.splitlines()
    assert line.startswith(f"verify-release: --work {os.path.join(tmp_path, work)}: refused, "
                           f"{message}"), line
    assert snapshot(tmp_path) == before


def test_an_empty_work_option_is_a_usage_error(tmp_path):
    published, env = published_with_tarball(tmp_path)
    command = checkout_with_verify(tmp_path / "checkout")
    result = verify("--work", "", str(published), env=env, program=command)
    assert result.returncode == 2, result.stdout + result.stderr
    assert "--work names no folder" in result.stderr


def test_a_work_folder_around_the_rebuild_is_refused(tmp_path):
    published = release(tmp_path / "published")
    rebuilt = release(tmp_path / "rebuilt")
    for work, relation in ((rebuilt, "is"), (rebuilt / "work", "lies inside")):
        result = verify("--rebuilt", str(rebuilt), "--work", str(work), str(published))
        assert result.returncode == 2, result.stdout + result.stderr
        assert f"refused, it {relation} the rebuild's folder (--rebuilt)" in result.stderr
