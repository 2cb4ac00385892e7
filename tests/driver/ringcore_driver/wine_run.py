"""Runs a cross-built Windows program under wine. ctest and GoogleTest's test discovery start
every test program of the Windows build through it (CMAKE_CROSSCOMPILING_EMULATOR,
tests/windows/WineTests.cmake):

    python3 -m ringcore_driver.wine_run --state DIR [--dll-dir DIR]... -- PROGRAM.exe [ARG]...

--state    a folder of the build: the private wine prefix, the session's X server and logs
--dll-dir  a folder of DLLs the program loads (Qt, the MinGW-w64 runtime), on wine's DLL path

The prefix is made once and reused. It counts as made only after wineboot has finished and
wineserver has written it out (a stamp in the prefix), so a prefix left half-made by a killed
run is made again.

Programs that run at the same time (ctest --parallel) share one session: one wineserver and,
when DISPLAY is unset, one Xvfb of its own. The first program to start begins the session, the
last one to end stops what the session started; a session whose last program was killed is
stopped by the next one to start. The session also starts wine's own background programs
(services, the desktop window), with its log as their output, so that none of them holds on
to a test's output after the test has ended.

Two lock files in the state folder keep any number of programs that start and end at once
apart (Session says how).

Wine keeps every QT_* variable from Windows programs, so that a host's Qt settings cannot
reach them; the caller's QT_* variables are handed over as WINEQT_*, which wine passes on as
QT_*. The exit status is the program's (128 + N when signal N ended it).
"""

import argparse
import fcntl
import json
import os
import secrets
import shutil
import signal
import struct
import subprocess
import sys
import time

from .proc import Failure, alive
from .xserver import XServer

STAMP = ".wine-run-complete"
# Wide enough for the GUI suites' windows and their message boxes side by side.
SCREEN = "1280x1024"
# An Xauthority record of FamilyWild with no address and no display number: it matches the
# display that Xvfb picks itself, which is not known when the server reads the file.
FAMILY_WILD = 0xFFFF


def write_wild_cookie(path):
    def counted(data):
        return struct.pack(">H", len(data)) + data

    record = (struct.pack(">H", FAMILY_WILD) + counted(b"") + counted(b"")
              + counted(b"MIT-MAGIC-COOKIE-1") + counted(secrets.token_bytes(16)))
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as file:
        file.write(record)


class Session:
    """The shared wineserver and X server of the programs that run under one state folder.

    The protocol, with flock(2) on two files:
    - session.lock, the gate: held exclusively by a program that starts or ends, while it
      decides whether to begin or end the session, and while it does so;
    - users.lock: held shared by every program while it runs, from before the gate is let go
      on starting to after it is taken again on ending; exclusively only by the gate's holder,
      and only when no program holds it shared.
    A starting program, holding the gate, begins the session when it gets users.lock
    exclusively (no program runs: a session left behind is stale, and ended first), and then
    holds it shared; otherwise it joins the running ones. An ending program, holding the gate,
    lets its share go and ends the session when it then gets users.lock exclusively. So the
    session is begun and ended only while no program runs and no other program starts or
    ends; the session file exists whenever a program holds users.lock, is written whole
    (renamed into place) and is read under the gate only. Each lock is let go explicitly,
    users.lock before the gate, before the process ends. Every child is started without the
    lock files' descriptors (Python opens them non-inheritable, and subprocess closes every
    other descriptor), so that none outlives this process still holding a lock. (With
    users.lock alone, a program that finds no session would wait, to begin one, for every
    program that runs in the session that another has begun meanwhile.)"""

    def __init__(self, state):
        self.state = state
        self.log = os.path.join(state, "wine.log")
        self.session_file = os.path.join(state, "session")
        self.env = dict(os.environ)
        self.env["WINEPREFIX"] = os.path.join(state, "prefix")
        self.env["WINEARCH"] = "win64"
        # The wineserver's socket folder (wine-XXXXXX, left behind when it ends) goes there.
        self.env["TMPDIR"] = os.path.join(state, "tmp")
        os.makedirs(self.env["TMPDIR"], exist_ok=True)
        # Wine reports nothing but a DLL that a program cannot load.
        self.env.setdefault("WINEDEBUG", "-all,err+module")
        # No .NET or browser engine to install into the prefix, and no menu entries on the
        # host for shortcuts that a program creates.
        overrides = "mscoree,mshtml=;winemenubuilder.exe=d"
        if os.environ.get("WINEDLLOVERRIDES"):
            overrides += ";" + os.environ["WINEDLLOVERRIDES"]
        self.env["WINEDLLOVERRIDES"] = overrides
        self.gate = open(os.path.join(state, "session.lock"), "w")
        self.users = open(os.path.join(state, "users.lock"), "w")

    def quiet(self, argv, env=None, timeout=300):
        """Runs a wine tool with its output in the session's log; returns its status. A
        tool that has not ended after `timeout` seconds (a wineserver that waits on a
        program that never ends) is killed, and the run fails."""
        with open(self.log, "ab") as log:
            try:
                return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=log,
                                      stderr=subprocess.STDOUT, env=env or self.env,
                                      timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"{' '.join(argv)} did not end within {timeout} s, "
                              f"see {self.log}") from None

    def make_prefix(self):
        prefix = self.env["WINEPREFIX"]
        if os.path.exists(os.path.join(prefix, STAMP)):
            return
        self.quiet(["wineserver", "-k"])
        shutil.rmtree(prefix, ignore_errors=True)
        print(f"wine-run: making the wine prefix {prefix}", file=sys.stderr)
        status = self.quiet(["wineboot", "--init"])
        if status != 0:
            raise Failure(f"wineboot --init failed ({status}), see {self.log}")
        # The registry reaches the disk when the wineserver ends.
        self.quiet(["wineserver", "-w"])
        open(os.path.join(prefix, STAMP), "w").close()

    def begin(self):
        open(self.log, "w").close()
        display = os.environ.get("DISPLAY", "")
        xauthority = os.environ.get("XAUTHORITY", "")
        session = {"display": display, "xauthority": xauthority, "xvfb_pid": None,
                   "own_wineserver": False}
        if not display:
            xauthority = os.path.join(self.state, "xauthority")
            write_wild_cookie(xauthority)
            os.environ["XAUTHORITY"] = xauthority
            # Its own session, so that it outlives this program: the last one ends it.
            server = XServer(self.state, size=SCREEN, new_session=True, auth=xauthority)
            session.update(display=server.display, xauthority=xauthority, xvfb_pid=server.pid)
            # Written at once, so that a start killed from here on leaves a server that the
            # next start ends.
            self.write(session)
        status = self.quiet(["wineserver"])
        # 2: one runs already (started by hand): it is not this session's to stop.
        if status not in (0, 2):
            raise Failure(f"wineserver failed ({status}), see {self.log}")
        session["own_wineserver"] = status == 0
        self.write(session)
        self.quiet(["wine", "cmd", "/c", "exit"], env=self.program_env(session))

    def write(self, session):
        new = self.session_file + ".new"
        with open(new, "w", encoding="utf-8") as file:
            json.dump(session, file)
        os.replace(new, self.session_file)

    def load(self):
        """The session file; None when there is none."""
        try:
            with open(self.session_file, encoding="utf-8") as file:
                return json.load(file)
        except FileNotFoundError:
            return None

    def end(self):
        """Ends the session of the session file, if there is one."""
        session = self.load()
        if session is None:
            return
        if session["own_wineserver"]:
            self.quiet(["wineserver", "-k"])
            self.quiet(["wineserver", "-w"])
            # What the ended wineserver left of its socket folder.
            shutil.rmtree(self.env["TMPDIR"], ignore_errors=True)
            os.makedirs(self.env["TMPDIR"], exist_ok=True)
        pid = session["xvfb_pid"]
        if pid and alive(pid) and _command_of(pid) == "Xvfb":
            os.kill(pid, signal.SIGTERM)
            deadline = time.monotonic() + 5
            while alive(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
        os.remove(self.session_file)

    def program_env(self, session, dll_dirs=()):
        env = dict(self.env, DISPLAY=session["display"])
        if session["xauthority"]:
            env["XAUTHORITY"] = session["xauthority"]
        for name, value in os.environ.items():
            if name.startswith("QT_"):
                env["WINE" + name] = value
        path = ";".join(f"Z:{d}" for d in dll_dirs)
        if os.environ.get("WINEPATH"):
            path = f"{path};{os.environ['WINEPATH']}" if path else os.environ["WINEPATH"]
        env["WINEPATH"] = path
        return env

    def join(self):
        """Takes part in the session, begun here when no program runs; returns it."""
        fcntl.flock(self.gate, fcntl.LOCK_EX)
        try:
            try:
                fcntl.flock(self.users, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                # Programs run, in a session begun: this one joins them. Only the gate's
                # holder ever holds users.lock exclusively, so this does not wait.
                fcntl.flock(self.users, fcntl.LOCK_SH)
            else:
                try:
                    self.end()
                    self.make_prefix()
                    self.begin()
                except BaseException:
                    fcntl.flock(self.users, fcntl.LOCK_UN)
                    raise
                fcntl.flock(self.users, fcntl.LOCK_SH)
            session = self.load()
            if session is None:
                fcntl.flock(self.users, fcntl.LOCK_UN)
                raise Failure(f"programs run, but {self.session_file} is gone")
            return session
        finally:
            fcntl.flock(self.gate, fcntl.LOCK_UN)

    def leave(self):
        """Ends the session when no other program runs in it."""
        fcntl.flock(self.gate, fcntl.LOCK_EX)
        try:
            fcntl.flock(self.users, fcntl.LOCK_UN)
            try:
                fcntl.flock(self.users, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                return
            try:
                self.end()
            finally:
                fcntl.flock(self.users, fcntl.LOCK_UN)
        finally:
            fcntl.flock(self.gate, fcntl.LOCK_UN)

    def run(self, program, dll_dirs):
        session = self.join()
        try:
            status = subprocess.run(["wine", *program],
                                    env=self.program_env(session, dll_dirs)).returncode
        finally:
            self.leave()
        return status if status >= 0 else 128 - status


def _command_of(pid):
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8") as file:
            return file.read().strip()
    except OSError:
        return ""


def main(argv=None):
    parser = argparse.ArgumentParser(prog="wine-run", description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--state", required=True,
                        help="a folder of the build: the prefix, the session's X server, logs")
    parser.add_argument("--dll-dir", action="append", default=[],
                        help="a folder of DLLs the program loads, on wine's DLL path")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    program = args.program[1:] if args.program[:1] == ["--"] else args.program
    if not program:
        parser.error("no program")
    state = os.path.abspath(args.state)
    os.makedirs(state, exist_ok=True)
    # ctest ends a test that runs out of time with SIGTERM: the program's wine ends with it,
    # and the next program finds the session stale.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        return Session(state).run(program, args.dll_dir)
    except Failure as error:
        print(f"wine-run: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
