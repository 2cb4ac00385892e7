"""Debian's package tools for the package suites: CPack's .deb, dpkg's view of a package,
apt-get installing and purging it, and a lock that serialises the runs that change one
system package. Works on Debian 12 and, inside the chroot, on Debian 13."""

import fcntl
import glob
import os
import subprocess
import time

from .proc import Failure, run

# apt waits for another apt or dpkg to let go of dpkg's lock rather than failing at once.
APT_GET = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"]
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")


def status(package):
    """dpkg's status line of the package ("install ok installed"); empty when dpkg knows
    it not at all."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def is_installed(package):
    return status(package) == "install ok installed"


def is_purged(package):
    return status(package) in ("", "unknown ok not-installed")


def is_automatic(package):
    """apt counts the package as installed for another one, not asked for by a person."""
    shown = subprocess.run(["apt-mark", "showauto", package], capture_output=True, text=True)
    return shown.stdout.split() == [package]


def install(deb, mark_auto=False, no_recommends=False, timeout=600):
    """apt-get installs a .deb file, with its dependencies."""
    argv = [*APT_GET, "install"]
    if mark_auto:
        argv.append("--mark-auto")
    if no_recommends:
        argv.append("--no-install-recommends")
    return run([*argv, os.path.abspath(deb)], f"apt-get install {deb}", env=APT_ENV,
               timeout=timeout)


def purge(package, timeout=600):
    return run([*APT_GET, "purge", package], f"apt-get purge {package}", env=APT_ENV,
               timeout=timeout)


def field(deb, name):
    """A field of the .deb's control file."""
    return run(["dpkg-deb", "-f", deb, name], f"dpkg-deb -f {deb} {name}").strip()


def cpack(build_dir, out_dir):
    """Packs the build into one .deb in out_dir and returns its path."""
    run(["cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-G", "DEB",
         "-B", out_dir], "cpack", timeout=600)
    debs = sorted(glob.glob(os.path.join(glob.escape(out_dir), "*.deb")))
    if len(debs) != 1:
        raise Failure(f"cpack made {len(debs)} packages in {out_dir}, not one: {debs}")
    return debs[0]


class FileLock:
    """flock(2) on a file, held until release(). The descriptor is the process's own: Python
    opens it close-on-exec and subprocess closes every other descriptor, so no child holds
    the lock beyond this process or sees a descriptor it was not given. flock(1) in a shell
    script takes the same lock."""

    def __init__(self, path, shared=False, timeout=900, waiting=None):
        self.path = path
        self.fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
        try:
            self.acquire(shared, timeout, waiting)
        except BaseException:
            os.close(self.fd)
            raise

    def acquire(self, shared, timeout=900, waiting=None):
        mode = fcntl.LOCK_SH if shared else fcntl.LOCK_EX
        deadline = time.monotonic() + timeout
        said = False
        while True:
            try:
                fcntl.flock(self.fd, mode | fcntl.LOCK_NB)
                return
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise Failure(f"another run held {self.path} for more than {timeout:g} s")
                if waiting and not said:
                    waiting(f"waiting for {self.path}")
                    said = True
                time.sleep(0.5)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
