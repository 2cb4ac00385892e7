"""The X server and window manager of a test: Xvfb on a display it picks itself
(-displayfd, so that parallel runs never race for one) and icewm with a configuration of
the test's own, so that nothing of the user's changes what they do.

As a command it runs another command on such a server, and stops both when it ends:

    python3 -m ringcore_driver.xserver [--no-wm] [--size WxH] -- COMMAND [ARG...]
"""

import argparse
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

from .proc import Failure, Service, missing_tools, run, wait_for

# How long Xvfb has to say which display it took, and an X client to answer: a server that
# hangs (stopped, stuck on its log) would otherwise leave the start waiting for ever.
START_SECONDS = 20
PROBE_SECONDS = 5

# icewm's preferences: titles and task bar in a CJK face, a task bar without applets.
ICEWM_PREFERENCES = """\
TitleFontNameXft="Noto Sans CJK SC:size=10"
NormalTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ActiveTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ShowTaskBar=1
TaskBarShowClock=0
TaskBarShowAPMStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
"""


class XServer:
    """Xvfb on a free display; `display` is ":N" once it accepts connections. Its log is
    work/xvfb.log. `new_session` lets it outlive the process that started it."""

    def __init__(self, work, size="1024x768", new_session=False, auth=None):
        self.log = os.path.join(work, "xvfb.log")
        read_end, write_end = os.pipe()
        argv = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                "-nolisten", "tcp",
                # Without it the server resets whenever its last client leaves, as the
                # polls do before the window manager has connected.
                "-noreset"]
        if auth:
            argv += ["-auth", auth]
        try:
            self.service = Service("Xvfb", argv, self.log, pass_fds=(write_end,),
                                   new_session=new_session)
        finally:
            os.close(write_end)
        try:
            number = _read_display(read_end, self.service)
        finally:
            os.close(read_end)
        self.display = f":{number}"
        env = dict(os.environ, DISPLAY=self.display)
        wait_for(START_SECONDS, f"Xvfb on {self.display}",
                 lambda: subprocess.run(["xprop", "-root", "_XKB_RULES_NAMES"], env=env,
                                        capture_output=True,
                                        timeout=PROBE_SECONDS).returncode == 0, log=self.log)

    @property
    def pid(self):
        return self.service.pid

    def stop(self):
        self.service.stop()


def _read_display(fd, service):
    """The display number that Xvfb writes on `fd` once it listens, a line; the log when it
    ends first or says nothing in time."""
    data = b""
    deadline = time.monotonic() + START_SECONDS
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 64)
        if not chunk:  # the server ended, or closed its end without a line
            break
        data += chunk
    number = data.decode("ascii", "replace").strip()
    if not number.isdigit():
        service.stop()
        raise Failure(f"Xvfb did not report a display within {START_SECONDS} s (status "
                      f"{service.process.poll()})\n"
                      f"--- {service.log}:\n" + open(service.log, errors="replace").read()[-2000:])
    return number


class WindowManager:
    """icewm on `display`, configured by `preferences` (none: icewm's defaults, an empty
    private configuration)."""

    def __init__(self, work, display, preferences=None):
        config = os.path.join(work, "icewm")
        os.makedirs(config, exist_ok=True)
        if preferences is not None:
            with open(os.path.join(config, "preferences"), "w", encoding="utf-8") as file:
                file.write(preferences)
        self.log = os.path.join(work, "icewm.log")
        env = dict(os.environ, DISPLAY=display, ICEWM_PRIVCFG=config)
        self.service = Service("icewm", ["icewm"], self.log, env=env)
        wait_for(20, "icewm to manage the screen",
                 lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                            env=env),
                 log=self.log)

    def stop(self):
        self.service.stop()


# The session bus of a program on an X server of the driver's that has none: libdbus would
# start one for the display (dbus-launch) and record it in ~/.dbus/session-bus/, left there.
NO_SESSION_BUS = "disabled:"


def _stop_as_interrupted(signum, frame):
    raise KeyboardInterrupt(f"stopped by signal {signum}")


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="on-x-server", description="Runs a command on an X server of its own.")
    parser.add_argument("--no-wm", action="store_true", help="no window manager")
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--announce", metavar="NAME",
                        help="say, as NAME, which display the command runs on and how to stop it")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    missing = missing_tools("Xvfb", "xprop", *([] if args.no_wm else ["icewm"]))
    if missing:
        print(f"on-x-server: missing {', '.join(missing)} (.ci/install-deps test)",
              file=sys.stderr)
        return 1
    # Stopped (kill, a closed terminal's SIGHUP) as by Ctrl+C: the command and the servers
    # are stopped and the work folder removed, where the signals' default would leave them.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, _stop_as_interrupted)
    with tempfile.TemporaryDirectory(prefix="ringcore-x.") as work:
        server = manager = None
        try:
            server = XServer(work, size=args.size)
            if not args.no_wm:
                manager = WindowManager(work, server.display)
            if args.announce:
                print(f"{args.announce}: the window runs unseen on the X server {server.display}"
                      f" (DISPLAY={server.display} reaches it, for xdotool or a screenshot);"
                      " Ctrl+C here, or the window's Exit, stops it", file=sys.stderr, flush=True)
            env = dict(os.environ, DISPLAY=server.display)
            env.setdefault("DBUS_SESSION_BUS_ADDRESS", NO_SESSION_BUS)
            if not env.get("XDG_RUNTIME_DIR"):
                # Qt's runtime folder, which it would otherwise make as /tmp/runtime-$USER
                # and leave there: one in the work folder, removed with it.
                env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
                os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
            return subprocess.run(command, env=env).returncode
        except Failure as error:
            print(f"on-x-server: {error}", file=sys.stderr)
            return 1
        except KeyboardInterrupt:
            return 130
        finally:
            for service in (manager, server):
                if service is not None:
                    service.stop()


if __name__ == "__main__":
    sys.exit(main())
