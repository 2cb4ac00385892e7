"""The Debian 13 (trixie) chroot of the package suites, made by mmdebstrap from this
machine's own Debian mirror, and commands run in a private copy of it.

The chroot is made once and kept under $RINGCORE_CHROOT_CACHE, else
${XDG_CACHE_HOME:-$HOME/.cache}/zanmiro-ringcore: one per mirror, suite, tool list and the
package's Depends, whose packages it holds already, so that a run downloads nothing. Making
it costs about 40 s (15 CPUs, a near mirror) and 200 MB of downloads; it keeps about 660 MB.
A run holds a shared flock(2) on the cache's .debian13.lock, and one that makes a chroot
holds it exclusively, removing the chroots of other keys and any unfinished work folder; a
build that fails removes its own.

Every command runs in a copy of its own (an overlay mount, or a copy where an overlay is
refused) in mount, process and network namespaces that end with it: the cached chroot is
never changed, nothing is left running or mounted, and the X server's display number cannot
clash with the host's. As a module, this is the first process of those namespaces:

    python3 -m ringcore_driver.chroot enter LOWER WORK FILES ARTIFACTS -- COMMAND...
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

from . import debian
from .proc import Failure, run, run_logged, tail

SUITE = "trixie"
# What the tests run inside besides the package: an X server, keys, the session and
# accessibility buses with their Python client, the driver's pytest, the metainfo validator.
TOOLS = ("xvfb", "x11-utils", "xdotool", "dbus", "at-spi2-core", "python3-pyatspi",
         "python3-pytest", "appstream")
# The test's files inside the chroot: the package, the facts and the driver.
INSIDE = "/tmp/ringcore"
PACKAGE_INSIDE = f"{INSIDE}/package.deb"
ARTIFACTS_INSIDE = f"{INSIDE}/artifacts"
STAMP = ".make-chroot-complete"
LOCK = ".debian13.lock"
MAKE_TIMEOUT = 600
DRIVER_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cache_root():
    root = os.environ.get("RINGCORE_CHROOT_CACHE")
    if root:
        return root
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "zanmiro-ringcore")


_STARTED = time.monotonic()


def say(message):
    print(f"debian13 [{time.monotonic() - _STARTED:4.0f} s]: {message}", file=sys.stderr,
          flush=True)


class CachedChroot:
    """The cached chroot for a package, made first when there is none; `root` is its tree.
    Holds the shared lock on the cache until release(), so that no other run removes it."""

    def __init__(self, deb, mirror, log_dir):
        depends = debian.field(deb, "Depends")
        key_text = "\n".join([mirror, SUITE, *TOOLS, depends]) + "\n"
        self.key = hashlib.sha256(key_text.encode()).hexdigest()[:12]
        self.cache = cache_root()
        self.name = f"debian13-{self.key}"
        self.dir = os.path.join(self.cache, self.name)
        self.root = os.path.join(self.dir, "root")
        os.makedirs(self.cache, exist_ok=True)
        self.lock = debian.FileLock(os.path.join(self.cache, LOCK), shared=True,
                                    timeout=MAKE_TIMEOUT + 300, waiting=say)
        try:
            if not self._complete():
                self.lock.acquire(shared=False, timeout=MAKE_TIMEOUT + 300, waiting=say)
                if not self._complete():
                    self._make(deb, mirror, log_dir)
                self.lock.acquire(shared=True)
        except BaseException:
            self.lock.release()
            raise
        with open(os.path.join(self.dir, STAMP), encoding="utf-8") as stamp:
            say(f"cached chroot {self.dir} ({stamp.read().strip()})")

    def _complete(self):
        return os.path.exists(os.path.join(self.dir, STAMP))

    def _make(self, deb, mirror, log_dir):
        # With the lock held exclusively no run uses a chroot: every other one is of an older
        # package or tool list, or unfinished.
        for name in os.listdir(self.cache):
            if name.startswith(("debian13-", ".work-debian13-")):
                shutil.rmtree(os.path.join(self.cache, name), ignore_errors=True)
        started = time.monotonic()
        scratch = tempfile.mkdtemp(prefix=f".work-{self.name}-", dir=self.cache)
        try:
            os.chmod(scratch, 0o755)
            shutil.copy(deb, os.path.join(scratch, "package.deb"))
            package = debian.field(deb, "Package")
            log = os.path.join(log_dir, "mmdebstrap.log")
            say(f"making the {SUITE} chroot from {mirror} in {scratch} (under a minute)")
            # The package is installed while apt has its lists, and purged again: what stays
            # are the packages it depends on, so that a run installs it without the network.
            # Run with no descriptor but 0, 1 and 2 (subprocess closes the others): mmdebstrap
            # hands apt its hooks as `cat >&N`, and dash reads only one digit of N.
            argv = ["mmdebstrap", "--variant=minbase", "--include=" + ",".join(TOOLS),
                    f"--customize-hook=copy-in {scratch}/package.deb /tmp",
                    '--customize-hook=chroot "$1" apt-get install -y -q --no-install-recommends'
                    " /tmp/package.deb",
                    f'--customize-hook=chroot "$1" apt-get purge -y -q {package}',
                    '--customize-hook=rm -f "$1"/tmp/package.deb',
                    SUITE, os.path.join(scratch, "root"), mirror]
            status = run_logged(argv, log, MAKE_TIMEOUT)
            if status != 0:
                raise Failure(f"mmdebstrap could not make the {SUITE} chroot ({status}):\n"
                              f"--- the last lines of {log}:\n{tail(log, 30)}")
            os.mkdir(self.dir)
            os.rename(os.path.join(scratch, "root"), self.root)
            with open(os.path.join(self.dir, STAMP), "w", encoding="utf-8") as stamp:
                made = time.strftime("%Y-%m-%dT%H:%MZ", time.gmtime())
                stamp.write(f"{SUITE} from {mirror}, made {made}, key {self.key}\n")
        except BaseException:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        size = run(["du", "-sh", self.dir]).split()[0]
        say(f"made {self.dir} in {time.monotonic() - started:.0f} s, {size}")

    def release(self):
        self.lock.release()

    def run(self, work, files, artifacts, argv, timeout=600):
        """Runs argv in a private copy of the chroot, with the folder `files` as INSIDE and
        `artifacts` bound at ARTIFACTS_INSIDE; its output goes to work/chroot.log. Fails with
        the end of that log when the command fails."""
        log = os.path.join(work, "chroot.log")
        env = dict(os.environ, PYTHONPATH=DRIVER_DIR, PYTHONDONTWRITEBYTECODE="1")
        command = ["unshare", "--mount", "--propagation", "private", "--pid", "--fork",
                   "--kill-child", "--net", "--",
                   sys.executable, "-m", "ringcore_driver.chroot", "enter",
                   self.root, work, files, artifacts, "--", *argv]
        status = run_logged(command, log, timeout, env=env)
        if status != 0:
            raise Failure(f"in the {SUITE} chroot, {' '.join(argv[:3])}... failed ({status})\n"
                          f"--- the last lines of {log}:\n{tail(log, 60)}")
        say(f"in the chroot: {tail(log, 1).strip('= ')}")
        return log


def files_for(folder, deb, facts_file):
    """Fills `folder` with what the tests use inside: the package, the facts, the driver."""
    shutil.copy(deb, os.path.join(folder, os.path.basename(PACKAGE_INSIDE)))
    shutil.copy(facts_file, os.path.join(folder, "facts.json"))
    shutil.copytree(DRIVER_DIR, os.path.join(folder, "driver"),
                    ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
    return folder


def enter(lower, work, files, artifacts, argv):
    """In the new namespaces: the copy of the chroot, its mounts, then the command."""
    # Named as the logs a failed test keeps leave them out (conftest.py).
    root = os.path.join(work, "root")
    upper, overlay_work = os.path.join(work, "upper", "data"), os.path.join(work, "upper", "work")
    for path in (root, upper, overlay_work):
        os.makedirs(path)
    mounted = subprocess.run(
        ["mount", "-t", "overlay", "overlay", "-o",
         f"lowerdir={lower},upperdir={upper},workdir={overlay_work}", root],
        capture_output=True).returncode == 0
    if not mounted:
        # An overlay on an overlay root (a container) may be refused: a copy does the same.
        say("no overlay mount here, copying the chroot")
        os.rmdir(root)
        subprocess.run(["cp", "-a", lower, root], check=True)
    subprocess.run(["mount", "--rbind", "/dev", os.path.join(root, "dev")], check=True)
    subprocess.run(["mount", "-t", "proc", "proc", os.path.join(root, "proc")], check=True)
    inside = root + INSIDE
    shutil.copytree(files, inside, symlinks=True)
    # apt's download user reads the .deb.
    subprocess.run(["chmod", "-R", "a+rX", inside], check=True)
    os.makedirs(root + ARTIFACTS_INSIDE, exist_ok=True)
    subprocess.run(["mount", "--bind", artifacts, root + ARTIFACTS_INSIDE], check=True)
    env = ["PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "LANG=C.UTF-8",
           "PYTHONDONTWRITEBYTECODE=1", f"PYTHONPATH={INSIDE}/driver", "RINGCORE_CHROOT=debian13"]
    return subprocess.run(["chroot", root, "/usr/bin/env", "-i", *env, *argv],
                          stdin=subprocess.DEVNULL).returncode


def main(argv=None):
    parser = argparse.ArgumentParser(prog="ringcore_driver.chroot")
    commands = parser.add_subparsers(dest="command", required=True)
    entering = commands.add_parser("enter")
    for name in ("lower", "work", "files", "artifacts"):
        entering.add_argument(name)
    entering.add_argument("argv", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.argv[1:] if args.argv[:1] == ["--"] else args.argv
    return enter(args.lower, args.work, args.files, args.artifacts, command)


if __name__ == "__main__":
    sys.exit(main())
