"""Processes and waiting: the servers a test starts, each with its own log, stopped when
the test ends; polls with a deadline that say what they waited for."""

import os
import shutil
import signal
import subprocess
import time


class Failure(AssertionError):
    """A check failed; the message says what was expected and what was seen."""


def tail(path, lines=20):
    """The last lines of a log, for a failure message."""
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return "".join(file.readlines()[-lines:]).rstrip()
    except OSError as error:
        return f"(no log: {error})"


def wait_for(seconds, what, probe, log=None, interval=0.1):
    """Calls probe until it returns something truthy and returns that. A probe that raises
    Failure or OSError is tried again; at the deadline the last of those, and the last
    lines of `log`, go into the failure."""
    deadline = time.monotonic() + seconds
    seen = None
    while True:
        try:
            result = probe()
        except (Failure, OSError, subprocess.SubprocessError) as error:
            result, seen = None, str(error)
        if result:
            return result
        if time.monotonic() >= deadline:
            message = f"timed out after {seconds:g} s waiting for {what}"
            if seen:
                message += f"; last seen: {seen}"
            if log is not None:
                message += f"\n--- the last lines of {log}:\n{tail(log)}"
            raise Failure(message)
        time.sleep(interval)


def alive(pid):
    """The process runs. One that ended but was not reaped (the container's init may never
    reap an orphan) counts as ended."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as file:
            state = file.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


class Service:
    """A process started by a test, its output in `log`, stopped by stop() or when the
    fixture that holds it ends. `pass_fds` are handed to it and closed here."""

    def __init__(self, name, argv, log, env=None, pass_fds=(), cwd=None, new_session=False):
        self.name = name
        self.log = log
        with open(log, "ab") as out:
            self.process = subprocess.Popen(
                argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                env=env, pass_fds=pass_fds, cwd=cwd, start_new_session=new_session)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def check_running(self):
        """Fails with the end of the log when the process has ended."""
        status = self.process.poll()
        if status is not None:
            raise Failure(f"{self.name} ended with status {status}\n"
                          f"--- the last lines of {self.log}:\n{tail(self.log)}")

    def wait(self, seconds, what):
        """Waits for the process to end and returns its status."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} did not end within {seconds:g} s after {what}") from None

    def stop(self, grace=5):
        if self.process.poll() is not None:
            return self.process.returncode
        try:
            self.process.send_signal(signal.SIGTERM)
            return self.process.wait(grace)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def run(argv, what=None, env=None, timeout=120, cwd=None, input=None):
    """Runs a command to its end and returns its output; fails with its output when it
    fails."""
    result = subprocess.run(argv, capture_output=True, text=True, env=env, timeout=timeout,
                            cwd=cwd, input=input)
    if result.returncode != 0:
        raise Failure(f"{what or argv[0]} failed with status {result.returncode}:\n"
                      f"{(result.stdout + result.stderr).strip()[-2000:]}")
    return result.stdout


def run_logged(argv, log, timeout, env=None):
    """Runs a command to its end with its output appended to `log`, given no descriptor but
    0, 1 and 2; returns its exit status, or "timeout after N s"."""
    with open(log, "ab") as out:
        try:
            return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, env=env, close_fds=True,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return f"timeout after {timeout} s"


def missing_tools(*tools):
    """Those of the commands (names or absolute paths) that are not installed."""
    return [tool for tool in tools
            if not (os.access(tool, os.X_OK) if os.path.isabs(tool) else shutil.which(tool))]


def require_tools(*tools, package_of=None):
    """Skips the test when a command is missing; `package_of` names the Debian package
    that brings a command, for the message."""
    import pytest

    missing = missing_tools(*tools)
    if missing:
        names = [f"{tool} ({package_of[tool]})" if package_of and tool in package_of else tool
                 for tool in missing]
        pytest.skip("missing " + ", ".join(names) + " (.ci/install-deps names the packages)")


def require_options(options, *names):
    """Fails the test when the suite's command line lacks one of the options `names`
    (pytest's attribute names: app_id for --app-id)."""
    import pytest

    missing = [f"--{name.replace('_', '-')}" for name in names if not getattr(options, name)]
    if missing:
        pytest.fail(f"{', '.join(missing)} {'is' if len(missing) == 1 else 'are'} not given")


def require_root(why):
    import pytest

    if os.geteuid() != 0:
        pytest.skip(f"needs root: {why}")
