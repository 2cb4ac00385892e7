"""The README's commands on a machine made just now: a minimal Debian 12 root (mmdebstrap
--variant=minbase, with git, ca-certificates and sudo, from this machine's own apt sources)
into which the commit is cloned. There, as root, `tests/run-all` runs as a newcomer's first
run; then, as a user with sudo in a fresh clone of their own, `app/run --headless` must show
the window on the display it prints and `web/serve` must serve the page and its engine at the
address it prints. Last it reports what the test command added to the machine: packages,
downloads, disk, and every file it left in the home and in /tmp.

Nothing installed is shared with this machine; only download caches are, bound into the
root: apt's archives (/var/cache/apt/archives) and the Windows Qt cache of
packaging/windows/build-qt ($RINGCORE_QT_CACHE, else ${XDG_CACHE_HOME:-$HOME/.cache}/
zanmiro-ringcore), whose prefixes are named by their content. Everything runs in private
mount and process namespaces that end with it, so no mount, daemon or X server outlives the
run, and the root is removed at the end unless --keep is given.

    python3 -m ringcore_driver.fresh [--keep] [--cold] [--work FOLDER]
"""

import argparse
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import urllib.request

from .folders import SOURCE_DIR

SUITE = "bookworm"
INCLUDE = ("git", "ca-certificates", "sudo")
MARKER = ".ringcore-fresh"
ARCHIVES = "/var/cache/apt/archives"
QT_INSIDE = "/var/cache/zanmiro-ringcore-qt"
CLONE_INSIDE = "/root/zanmiro-ringcore"
USER = "ringcore"
USER_CLONE = f"/home/{USER}/zanmiro-ringcore"
# CI allows 90 minutes for everything; the test command gets most of it.
RUN_ALL_TIMEOUT = 85 * 60
USER_STEP_TIMEOUT = 20 * 60
_STARTED = time.monotonic()


class Failure(Exception):
    pass


def say(message):
    print(f"fresh [{time.monotonic() - _STARTED:5.0f} s]: {message}", file=sys.stderr,
          flush=True)


def qt_cache():
    root = os.environ.get("RINGCORE_QT_CACHE")
    if root:
        return root
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "zanmiro-ringcore")


def apt_source_files(folder, files=None):
    """This machine's apt sources (or `files`) as a fresh machine has them, for mmdebstrap:
    the deb entries of each file, without the deb-src ones that an earlier run may have
    added, written into `folder`; the files that have some."""
    if files is None:
        files = sorted(glob.glob("/etc/apt/sources.list.d/*.sources"))
        files += sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
        files += [path for path in ["/etc/apt/sources.list"] if os.path.exists(path)]
    os.makedirs(folder, exist_ok=True)
    written = []
    for number, path in enumerate(files):
        with open(path, encoding="utf-8") as file:
            text = file.read()
        kept = _deb_stanzas(text) if path.endswith(".sources") else [
            line for line in text.splitlines() if line.split()[:1] == ["deb"]]
        if kept:
            copy = os.path.join(folder, f"{number:02d}-{os.path.basename(path)}")
            with open(copy, "w", encoding="utf-8") as file:
                file.write(("\n\n" if path.endswith(".sources") else "\n").join(kept) + "\n")
            written.append(copy)
    return written


def _deb_stanzas(text):
    """The enabled deb822 stanzas whose types hold deb, with deb as their only type."""
    kept = []
    for stanza in re.split(r"\n\s*\n", text):
        lines = [line for line in stanza.splitlines() if not line.startswith("#")]
        fields = {line.split(":", 1)[0].strip().lower(): line.split(":", 1)[1].split()
                  for line in lines if ":" in line and not line[:1].isspace()}
        if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"]) != ["no"]:
            kept.append("\n".join("Types: deb" if line.lower().startswith("types:") else line
                                  for line in lines))
    return kept


def run(argv, **kwargs):
    return subprocess.run(argv, check=True, **kwargs)


def output(argv):
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


class Root:
    """The minimal root and the mounts a machine has: /dev, /proc, /sys, a /run of its own,
    and the shared download caches."""

    def __init__(self, path, archives=ARCHIVES, qt=None):
        self.path = path
        self.archives = archives
        self.qt = qt or qt_cache()

    def inside(self, path):
        return self.path + path

    def make(self, log):
        sources = apt_source_files(os.path.join(os.path.dirname(log), "apt-sources"))
        if not sources:
            raise Failure("this machine has no apt sources to make the root from")
        say(f"making a minimal Debian {SUITE} root in {self.path} from {', '.join(sources)}")
        # apt's archives are bound in while mmdebstrap downloads, so that a package this
        # machine fetched once is not fetched again; download/empty and essential/unlink would
        # delete them, and the bind is gone before mmdebstrap cleans the root's cache.
        archives = '"$1"' + ARCHIVES
        bound = self.archives
        argv = ["mmdebstrap", "--variant=minbase", "--include=" + ",".join(INCLUDE),
                "--skip=download/empty", "--skip=essential/unlink",
                f'--setup-hook=mkdir -p {archives} && mount --bind {bound} {archives}',
                f"--customize-hook=umount {archives}",
                SUITE, self.path, *sources]
        with open(log, "w", encoding="utf-8") as file:
            status = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=file,
                                    stderr=subprocess.STDOUT).returncode
        if status != 0:
            raise Failure(f"mmdebstrap failed ({status}); see {log}")

    def mount(self):
        # A machine's / is a mount point, which unshare --propagation (the tests' private
        # CUPS) needs.
        run(["mount", "--bind", self.path, self.path])
        for name in ("dev", "proc", "sys", "run", "tmp"):
            os.makedirs(self.inside("/" + name), exist_ok=True)
        run(["mount", "--rbind", "/dev", self.inside("/dev")])
        run(["mount", "-t", "proc", "proc", self.inside("/proc")])
        run(["mount", "--rbind", "/sys", self.inside("/sys")])
        # /run as a booted machine has it: a tmpfs, with the lock folder that boot makes.
        run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", self.inside("/run")])
        os.mkdir(self.inside("/run/lock"))
        os.chmod(self.inside("/run/lock"), 0o1777)
        # /tmp stays a folder of the root's file system, so that what is left there is seen.
        os.chmod(self.inside("/tmp"), 0o1777)
        run(["mount", "--bind", self.archives, self.inside(ARCHIVES)])
        os.makedirs(self.qt, exist_ok=True)
        os.makedirs(self.inside(QT_INSIDE), exist_ok=True)
        run(["mount", "--bind", self.qt, self.inside(QT_INSIDE)])
        for name in ("/etc/resolv.conf", "/etc/hosts"):
            if os.path.exists(name):
                shutil.copy(name, self.inside(name))
        self.trust_local_authorities()

    def trust_local_authorities(self):
        """The certificate authorities that this machine's admin added for its network (a
        proxy that inspects TLS signs with its own): a machine on the same network needs
        them as much as its resolv.conf, for npm's registry over HTTPS."""
        local = "/usr/local/share/ca-certificates"
        added = sorted(glob.glob(f"{local}/**/*.crt", recursive=True))
        if not added:
            return
        for path in added:
            copy = self.inside(path)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copy(path, copy)
        run(["chroot", self.path, "update-ca-certificates"], stdout=subprocess.DEVNULL)

    def unmount_caches(self):
        for path in (QT_INSIDE, ARCHIVES):
            subprocess.run(["umount", "--lazy", self.inside(path)], check=False)

    def command(self, argv, user="root", cwd="/", env=()):
        """argv as run in the root, by `user`, with the environment of a login."""
        home = "/root" if user == "root" else f"/home/{user}"
        login = ["PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                 f"HOME={home}", f"USER={user}", f"LOGNAME={user}", "LANG=C.UTF-8",
                 "TERM=dumb", f"RINGCORE_QT_CACHE={QT_INSIDE}", *env]
        # Node.js reads its own list of authorities unless told of the system's: as this
        # machine's environment tells it.
        if os.environ.get("NODE_EXTRA_CA_CERTS"):
            login.append(f"NODE_EXTRA_CA_CERTS={os.environ['NODE_EXTRA_CA_CERTS']}")
        inner = ["/usr/bin/env", "-i", *login, "sh", "-c", 'cd "$0" && exec "$@"', cwd, *argv]
        if user != "root":
            inner = ["/usr/sbin/runuser", "-u", user, "--", *inner]
        return ["chroot", self.path, *inner]


def measure(root):
    """What the machine holds: packages, disk by folder, and the files in the home and /tmp."""
    packages = output(root.command(["dpkg-query", "-W", "-f",
                                    "${Package}:${Architecture}\t${Version}\t${Status}\n"]))
    installed = {}
    for line in packages.splitlines():
        name, version, status = line.split("\t")
        if status == "install ok installed":
            installed[name] = version
    return {"packages": installed, "rx": _received_bytes()}


def _received_bytes():
    total = 0
    with open("/proc/net/dev", encoding="utf-8") as file:
        for line in file.readlines()[2:]:
            name, data = line.split(":", 1)
            if name.strip() != "lo":
                total += int(data.split()[0])
    return total


def disk_usage(path):
    """Bytes a folder takes on its file system, not crossing into another one."""
    if not os.path.exists(path):
        return 0
    return int(output(["du", "-sxb", path]).split()[0])


def deb_bytes(archives, packages):
    """The size of the .debs of the packages (name:arch -> version) in apt's archives."""
    total, missing = 0, 0
    for name_arch, version in packages.items():
        name, arch = name_arch.split(":")
        file = f"{archives}/{name}_{version.replace(':', '%3a')}_{arch}.deb"
        if os.path.exists(file):
            total += os.path.getsize(file)
        else:
            missing += 1
    return total, missing


def paths(folder, skip=(), depth=4):
    """The paths under `folder`, `depth` levels down, but those under `skip`; a folder's
    ends with a slash."""
    found = set()
    for top, dirs, files in os.walk(folder):
        dirs[:] = [name for name in dirs if os.path.join(top, name) not in skip]
        inside = top[len(folder):]
        found.update(f"{inside}/{name}/" for name in dirs)
        found.update(f"{inside}/{name}" for name in files)
        if inside.count(os.sep) + 1 >= depth:
            dirs[:] = []
    return found


def new_paths(before, after, depth=3):
    """The paths that are new, `depth` levels down at most: each file, and each folder
    whose new contents lie deeper."""
    added = {path for path in after - before if path.rstrip("/").count("/") <= depth}
    return sorted(path for path in added
                  if not (path.endswith("/") and any(other != path and other.startswith(path)
                                                     for other in added)))


def service_links(root):
    return sorted(path[len(root.path):] for path in
                  glob.glob(root.inside("/etc/systemd/system/*.wants/*")))


def run_logged(argv, log, timeout, tee=True):
    """Runs argv, its output into `log` and, with `tee`, to stderr; the exit status. Past
    the deadline its whole process group is killed and the run fails."""
    with open(log, "a", encoding="utf-8") as file:
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        expired = threading.Event()

        def expire():
            expired.set()
            os.killpg(process.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, expire)
        timer.start()
        try:
            for line in iter(process.stdout.readline, b""):
                text = line.decode("utf-8", "replace")
                file.write(text)
                if tee:
                    sys.stderr.write(text)
            status = process.wait()
        finally:
            timer.cancel()
    if expired.is_set():
        raise Failure(f"{' '.join(argv[-3:])} ran over {timeout // 60} min; see {log}")
    return status


def add_user(root):
    """A user as a newcomer has: a home of their own and sudo without a password."""
    run(["chroot", root.path, "useradd", "--create-home", "--shell", "/bin/bash",
         "--groups", "sudo", USER])
    with open(root.inside(f"/etc/sudoers.d/{USER}"), "w", encoding="utf-8") as file:
        file.write(f"{USER} ALL=(ALL:ALL) NOPASSWD: ALL\n")
    os.chmod(root.inside(f"/etc/sudoers.d/{USER}"), 0o440)
    run(root.command(["git", "clone", "--quiet", CLONE_INSIDE, USER_CLONE]))
    run(root.command(["chown", "-R", f"{USER}:{USER}", USER_CLONE]))


class Announced:
    """A command that keeps running and prints a line naming what it serves: started in its
    own process group, its output logged, the line matched by `pattern` waited for."""

    def __init__(self, argv, log, pattern, timeout):
        self.log = log
        self.file = open(log, "w", encoding="utf-8")
        self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=self.file,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + timeout
        while True:
            with open(log, encoding="utf-8", errors="replace") as file:
                match = re.search(pattern, file.read())
            if match:
                self.match = match
                return
            if self.process.poll() is not None:
                self.stop()
                raise Failure(f"{' '.join(argv[-2:])} ended ({self.process.returncode}) before "
                              f"it said where it runs; see {log}")
            if time.monotonic() > deadline:
                self.stop()
                raise Failure(f"{' '.join(argv[-2:])} said nothing of where it runs in "
                              f"{timeout // 60} min; see {log}")
            time.sleep(1)

    def stop(self):
        """Ctrl+C, as a person stops it; the exit status."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGINT)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.file.close()
        return self.process.returncode


def check_window(root, work):
    """app/run --headless, as the user: a window of the program on the display it prints."""
    say("as a user with sudo, in a fresh clone: app/run --headless")
    started = Announced(root.command(["app/run", "--headless"], user=USER, cwd=USER_CLONE),
                        os.path.join(work, "app-run.log"), r"X server (:\d+)",
                        USER_STEP_TIMEOUT)
    try:
        display = started.match.group(1)
        deadline = time.monotonic() + 60
        windows = ""
        while time.monotonic() < deadline and not windows:
            windows = subprocess.run(
                root.command(["xdotool", "search", "--onlyvisible", "--name", "."], user=USER,
                             env=[f"DISPLAY={display}"]),
                capture_output=True, text=True).stdout.strip()
            time.sleep(1)
        if not windows:
            raise Failure(f"app/run --headless: no window of the program on {display}")
        say(f"app/run --headless: the window stands on {display}")
    finally:
        started.stop()


def check_page(root, work):
    """web/serve, as the user: the page and its engine at the address it prints."""
    say("as a user with sudo, in a fresh clone: web/serve --port 0")
    started = Announced(root.command(["web/serve", "--port", "0"], user=USER, cwd=USER_CLONE),
                        os.path.join(work, "web-serve.log"), r"(http://127\.0\.0\.1:\d+/)",
                        USER_STEP_TIMEOUT)
    try:
        address = started.match.group(1)
        with urllib.request.urlopen(address, timeout=30) as response:
            page = response.read().decode("utf-8", "replace")
        engines = re.findall(r"[\w./-]+\.wasm", page + _scripts(address, page))
        if not engines:
            raise Failure(f"web/serve: the page at {address} names no engine (.wasm)")
        with urllib.request.urlopen(address + engines[0].lstrip("./"), timeout=30) as response:
            kind, engine = response.headers.get("Content-Type"), response.read()
        if kind != "application/wasm" or engine[:4] != b"\0asm":
            raise Failure(f"web/serve: {engines[0]} came as {kind}, not a WebAssembly module")
        say(f"web/serve: {address} serves the page and its engine ({len(engine)} bytes)")
    finally:
        started.stop()


def _scripts(address, page):
    """The text of the page's own scripts, where the engine's name is."""
    text = ""
    for script in re.findall(r'<script[^>]+src="([^"]+)"', page):
        if "://" in script:
            continue
        with urllib.request.urlopen(address + script.lstrip("./"), timeout=30) as response:
            text += response.read().decode("utf-8", "replace")
    return text


def home_and_tmp(root):
    return {"/root": paths(root.inside("/root"), skip={root.inside(CLONE_INSIDE)}),
            "/tmp": paths(root.inside("/tmp"))}


def report(root, before, after, disk_before, files_before, work):
    files_after = home_and_tmp(root)
    added = {name: version for name, version in after["packages"].items()
             if before["packages"].get(name) != version}
    debs, unknown = deb_bytes(root.archives, added)
    mib = 1 << 20
    clone = root.inside(CLONE_INSIDE)
    builds = {name: disk_usage(os.path.join(clone, name))
              for name in sorted(os.listdir(clone)) if name.startswith("build")}
    system = sum(disk_usage(root.inside(path)) for path in ("/usr", "/var", "/etc", "/opt"))
    lines = [
        f"packages added: {len(added)} (of {len(after['packages'])} installed)",
        f"their .debs: {debs / mib:.0f} MiB"
        + (f" ({unknown} not in apt's archives, not counted)" if unknown else ""),
        "received by this machine over the network during the run (by every process of"
        f" it): {(after['rx'] - before['rx']) / mib:.0f} MiB"
        + ("" if root.archives != ARCHIVES else
           " (with this machine's caches: less than a machine without them fetches)"),
        f"system folders (/usr /var /etc /opt): {disk_before / mib:.0f} MiB before, "
        f"{system / mib:.0f} MiB after (+{(system - disk_before) / mib:.0f} MiB)",
        "build folders in the clone: " + ", ".join(
            f"{name}/ {size / mib:.0f} MiB" for name, size in builds.items()),
        f"caches: /root/.cache {disk_usage(root.inside('/root/.cache')) / mib:.0f} MiB, the "
        f"Windows Qt cache {disk_usage(root.qt) / mib:.0f} MiB"
        + ("" if root.archives != ARCHIVES else " (this machine's, shared)"),
        "written into the home (/root), the clone aside: " + (", ".join(
            new_paths(files_before["/root"], files_after["/root"])) or "nothing"),
        "left in /tmp: " + (", ".join(new_paths(files_before["/tmp"], files_after["/tmp"]))
                            or "nothing"),
        "service links enabled (no systemd here): " + (", ".join(service_links(root))
                                                       or "none"),
    ]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(work, "report.txt"), "w", encoding="utf-8") as file:
        file.write(text)
    with open(os.path.join(work, "added-packages.json"), "w", encoding="utf-8") as file:
        json.dump(added, file, indent=1, sort_keys=True)
    say("what tests/run-all added to the fresh machine:\n  " + text.replace("\n", "\n  "))


def inside_namespaces(args):
    """The run proper, as the first process of private mount and process namespaces."""
    work = args.work
    if args.cold:
        caches = {name: os.path.join(work, "cold-cache", name) for name in ("apt", "qt")}
        os.makedirs(os.path.join(caches["apt"], "partial"))
        os.makedirs(caches["qt"])
        root = Root(os.path.join(work, "root"), caches["apt"], caches["qt"])
        say(f"with empty download caches of its own in {work}/cold-cache")
    else:
        root = Root(os.path.join(work, "root"))
    commit = output(["git", "-C", SOURCE_DIR, "rev-parse", "HEAD"]).strip()
    root.make(os.path.join(work, "mmdebstrap.log"))
    # Before the shared caches are bound in, whose files are this machine's.
    disk_before = sum(disk_usage(root.inside(path)) for path in ("/usr", "/var", "/etc", "/opt"))
    run(["mount", "--make-rprivate", "/"])
    root.mount()
    say(f"cloning {commit[:12]} into the root")
    run(["git", "clone", "--quiet", "--no-hardlinks", SOURCE_DIR, root.inside(CLONE_INSIDE)])
    run(["git", "-C", root.inside(CLONE_INSIDE), "checkout", "--quiet", "--detach", commit])
    before = measure(root)
    links_before = service_links(root)
    files_before = home_and_tmp(root)
    started_at = time.time()
    say("as root: tests/run-all (its first run on this machine)")
    status = run_logged(root.command(["tests/run-all"], cwd=CLONE_INSIDE),
                        os.path.join(work, "run-all.log"), RUN_ALL_TIMEOUT)
    if status != 0:
        raise Failure(f"tests/run-all failed on the fresh machine ({status}); "
                      f"see {work}/run-all.log")
    minutes = (time.time() - started_at) / 60
    say(f"tests/run-all passed in {minutes:.1f} min")
    # Measured without the shared caches, whose files are this machine's.
    root.unmount_caches()
    after = measure(root)
    report(root, before, after, disk_before, files_before, work)
    enabled = sorted(set(service_links(root)) - set(links_before))
    if enabled:
        raise Failure("tests/run-all enabled services on a machine without systemd: "
                      + ", ".join(enabled))
    add_user(root)
    tmp_before = paths(root.inside("/tmp"), depth=1)
    check_window(root, work)
    check_page(root, work)
    runtime = [path for path in paths(root.inside("/tmp"), depth=1) - tmp_before
               if path.startswith("/runtime-")]
    if runtime:
        raise Failure("app/run or web/serve left Qt's runtime folder in /tmp: "
                      + ", ".join(sorted(runtime)))
    return 0


def prepare(work):
    """The work folder: made, or emptied when it is this command's own from an earlier run."""
    if os.path.lexists(work):
        if not os.path.exists(os.path.join(work, MARKER)):
            raise Failure(f"{work} is there and is not a folder this command made; "
                          "remove it, or name another with --work")
        run(["rm", "-rf", "--one-file-system", work])
    os.makedirs(work)
    with open(os.path.join(work, MARKER), "w", encoding="utf-8") as file:
        file.write("made by tests/fresh; removed and made again by its next run\n")


def main(argv=None):
    parser = argparse.ArgumentParser(prog="tests/fresh", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", default=os.path.join(SOURCE_DIR, "build-fresh"),
                        help="the folder of the root and the logs (default: build-fresh/)")
    parser.add_argument("--keep", action="store_true", help="keep the root afterwards")
    parser.add_argument("--cold", action="store_true",
                        help="share no cache: empty apt archives and Windows Qt cache of its own"
                        " (a machine's first run, downloads and Qt build included)")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    args.work = os.path.abspath(args.work)
    try:
        if args.inside:
            return inside_namespaces(args)
        if os.geteuid() != 0:
            raise Failure("run it as root: it makes a root file system and mounts in it")
        if shutil.which("mmdebstrap") is None:
            raise Failure("mmdebstrap is missing (.ci/install-deps fresh)")
        prepare(args.work)
        env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(__file__)))
        command = ["unshare", "--mount", "--propagation", "private", "--pid", "--fork",
                   "--kill-child", "--", sys.executable, "-m", "ringcore_driver.fresh",
                   "--inside", "--work", args.work, *(["--cold"] if args.cold else [])]
        status = subprocess.run(command, env=env).returncode
        if not args.keep:
            # The namespaces are gone, and every mount with them.
            for name in ("root", "cold-cache"):
                if os.path.exists(os.path.join(args.work, name)):
                    run(["rm", "-rf", "--one-file-system", os.path.join(args.work, name)])
        say(f"logs and the report in {args.work}" + (" (the root kept)" if args.keep else ""))
        return status
    except Failure as error:
        say(f"error: {error}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
