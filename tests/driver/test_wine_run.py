"""The wine session of ringcore_driver.wine_run, ctest's emulator of the Windows tests, under
many programs that start and end at once: each runs in a session that is alive from its
start to its end, gets its own exit status, and the last to end leaves nothing running; a
session whose programs were killed is ended by the next program to start. wine, wineserver
and wineboot are stand-ins that check this; the X server is a real Xvfb.

    /usr/bin/python3 -m pytest tests/driver/test_wine_run.py --facts FACTS
"""

import os
import random
import signal
import subprocess
import sys
import time

import pytest

from ringcore_driver.proc import alive, require_tools, wait_for

DRIVER_DIR = os.path.dirname(os.path.abspath(__file__))
# What the first program says, the one line a program may write.
MAKING_PREFIX = "wine-run: making the wine prefix "

# One script for the three tools, told apart by the name it is started by. Its state, in
# $FAKE_WINE_DIR: server.pid (the wineserver: a sleeping process), running/ (a file for each
# program while it runs), begun (a line for each wineserver started) and violations (a line
# for each broken rule).
FAKE_WINE = r'''#!{python}
import os, signal, subprocess, sys, time

state = os.environ["FAKE_WINE_DIR"]
pid_file = os.path.join(state, "server.pid")
running = os.path.join(state, "running")


def alive(pid):
    try:
        with open(f"/proc/{{pid}}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (OSError, IndexError):
        return False


def server():
    try:
        with open(pid_file) as file:
            pid = int(file.read())
    except (OSError, ValueError):
        return None
    return pid if alive(pid) else None


def violation(text):
    with open(os.path.join(state, "violations"), "a") as file:
        file.write(f"{{os.path.basename(sys.argv[0])}} {{sys.argv[1:]}}: {{text}}\n")
    print(text, file=sys.stderr)
    sys.exit(99)


def session_alive():
    if server() is None:
        violation("no wineserver runs")
    display = os.environ.get("DISPLAY", "")
    if not os.path.exists(f"/tmp/.X11-unix/X{{display.lstrip(':')}}"):
        violation(f"no X server on {{display!r}}")
    if not os.path.isfile(os.environ.get("XAUTHORITY", "")):
        violation("no Xauthority file")


tool, args = os.path.basename(sys.argv[0]), sys.argv[1:]
if tool == "wineserver" and not args:
    if server() is not None:
        sys.exit(2)
    sleeper = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(3600)"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    with open(pid_file + ".new", "w") as file:
        file.write(str(sleeper.pid))
    os.replace(pid_file + ".new", pid_file)
    with open(os.path.join(state, "begun"), "a") as file:
        file.write(f"{{sleeper.pid}}\n")
elif tool == "wineserver" and args == ["-k"]:
    if os.listdir(running):
        violation(f"ended while programs run: {{sorted(os.listdir(running))}}")
    pid = server()
    if pid is not None:
        os.kill(pid, signal.SIGKILL)
elif tool == "wineserver" and args == ["-w"]:
    deadline = time.monotonic() + 10
    while server() is not None and time.monotonic() < deadline:
        time.sleep(0.01)
elif tool == "wineboot":
    os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
elif tool == "wine" and args[:1] == ["cmd"]:
    session_alive()
elif tool == "wine":
    # PROGRAM STATUS SECONDS: runs for SECONDS in a session that must stay alive.
    marker = os.path.join(running, str(os.getpid()))
    open(marker, "w").close()
    session_alive()
    time.sleep(float(args[2]))
    session_alive()
    os.remove(marker)
    sys.exit(int(args[1]))
else:
    violation("not a command of the stand-in")
'''


@pytest.fixture
def fake_wine(work):
    """The state folder of wine_run and the stand-ins' environment."""
    require_tools("Xvfb", "xprop", package_of={"Xvfb": "xvfb", "xprop": "x11-utils"})
    bin_dir = os.path.join(work, "bin")
    fake_dir = os.path.join(work, "fake-wine")
    os.makedirs(bin_dir)
    os.makedirs(os.path.join(fake_dir, "running"))
    script = os.path.join(bin_dir, "wine")
    with open(script, "w", encoding="utf-8") as file:
        file.write(FAKE_WINE.format(python=sys.executable))
    os.chmod(script, 0o755)
    for name in ("wineserver", "wineboot"):
        os.symlink("wine", os.path.join(bin_dir, name))
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
    env.update(PATH=f"{bin_dir}:{os.environ['PATH']}", PYTHONPATH=DRIVER_DIR,
               FAKE_WINE_DIR=fake_dir, PYTHONDONTWRITEBYTECODE="1")
    state = os.path.join(work, "state")
    fake_wine = FakeWine(state, fake_dir, env, work)
    yield fake_wine
    # What a failed test left running.
    for pid in session_x_servers(state):
        os.kill(pid, signal.SIGKILL)
    for server in fake_wine.lines("begun"):
        if alive(int(server)):
            os.kill(int(server), signal.SIGKILL)


class FakeWine:
    def __init__(self, state, fake_dir, env, work):
        self.state = state
        self.fake_dir = fake_dir
        self.env = env
        self.work = work
        self.count = 0

    def start(self, status, seconds):
        """One program run by wine_run, in a process group of its own."""
        self.count += 1
        log = os.path.join(self.work, f"user-{self.count}.log")
        with open(log, "wb") as out:
            process = subprocess.Popen(
                [sys.executable, "-m", "ringcore_driver.wine_run", "--state", self.state,
                 "--", "program.exe", str(status), f"{seconds:.3f}"],
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=self.env,
                start_new_session=True)
        return User(process, status, log)

    def lines(self, name):
        try:
            with open(os.path.join(self.fake_dir, name), encoding="utf-8") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def running(self):
        return os.listdir(os.path.join(self.fake_dir, "running"))

    def check_nothing_left(self):
        assert not self.lines("violations"), "\n".join(self.lines("violations"))
        assert not os.path.exists(os.path.join(self.state, "session")), (
            "the last program left its session file behind")
        assert not [pid for pid in self.lines("begun") if alive(int(pid))], (
            "the last program left a wineserver running")
        assert not session_x_servers(self.state), (
            "the last program left the session's Xvfb running")


class User:
    def __init__(self, process, status, log):
        self.process = process
        self.status = status
        self.log = log

    def check(self):
        status = self.process.wait(120)
        with open(self.log, encoding="utf-8", errors="replace") as file:
            output = [line for line in file if not line.startswith(MAKING_PREFIX)]
        assert (status, output) == (self.status, []), (
            f"{self.log}: status {status}\n{''.join(output)}")


def session_x_servers(state):
    """The Xvfb processes of sessions under `state`: their -auth file is in it."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                argv = file.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        if (os.path.basename(argv[0]) == "Xvfb" and os.path.join(state, "xauthority") in argv
                and alive(int(entry))):
            found.append(int(entry))
    return found


def test_programs_that_start_and_end_at_once_each_run_in_a_live_session(fake_wine):
    # Bursts of programs, each running for up to a tenth of a second, the next burst up to
    # half a second after the one before: sessions end while programs start, and begin
    # while programs end.
    rng = random.Random(26)
    users = []
    for _ in range(60):
        for _ in range(rng.randint(1, 5)):
            users.append(fake_wine.start(rng.randrange(4), rng.uniform(0, 0.1)))
        time.sleep(rng.uniform(0, 0.5))
    for user in users:
        user.check()
    assert len(fake_wine.lines("begun")) < len(users), "no two programs shared a session"
    fake_wine.check_nothing_left()


def test_a_session_whose_programs_were_killed_is_ended_by_the_next(fake_wine):
    killed = [fake_wine.start(0, 60) for _ in range(3)]
    wait_for(30, "three programs to run", lambda: len(fake_wine.running()) == 3)
    stale = session_x_servers(fake_wine.state)
    assert len(stale) == 1, f"Xvfb of the session: {stale}"
    for user in killed:
        os.killpg(user.process.pid, signal.SIGKILL)
        user.process.wait()
    for marker in fake_wine.running():
        os.remove(os.path.join(fake_wine.fake_dir, "running", marker))

    fake_wine.start(5, 0).check()
    assert not alive(stale[0]), "the killed programs' Xvfb still runs"
    assert len(fake_wine.lines("begun")) == 2, fake_wine.lines("begun")
    fake_wine.check_nothing_left()
