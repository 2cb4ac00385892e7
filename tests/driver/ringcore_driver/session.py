"""A private desktop session bus with the accessibility bus behind it, as a screen reader's
desktop has them, and the environment of a program that talks to them.

The session bus is a dbus-daemon of its own; on the first request for org.a11y.Bus it
starts at-spi-bus-launcher, which starts the accessibility bus and its registry, as it
would for the program. It is started without DISPLAY, so that it depends on no X server
and outlives those of single tests: the accessibility library in this process connects
to one accessibility bus once and keeps it.

    bus = AccessibilityBus(work)
    env = bus.client_env(env)     # for the program and for this process's pyatspi
    bus.stop()
"""

import importlib.util
import os
import signal

from .proc import Failure, Service, alive, require_tools, run, wait_for

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The commands and modules the accessibility bus needs, by their packages.
TOOLS = {
    "dbus-daemon": "dbus-daemon",
    "dbus-send": "dbus-bin",
    LAUNCHER: "at-spi2-core",
}
PYTHON_MODULES = {"pyatspi": "python3-pyatspi"}


def require_accessibility():
    """Skips the test when the buses or Debian's pyatspi are missing."""
    import pytest

    require_tools(*TOOLS, package_of=TOOLS)
    missing = [f"{module} ({package})" for module, package in PYTHON_MODULES.items()
               if importlib.util.find_spec(module) is None]
    if missing:
        pytest.skip("missing " + ", ".join(missing) + " (.ci/install-deps names the packages)")


# What a program must not inherit from the desktop that runs the tests: another session,
# its accessibility bus, Wayland.
_FOREIGN = ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
            "SESSION_MANAGER", "DISPLAY")


class AccessibilityBus:
    """The session bus at `address` and the accessibility bus at `a11y_address`."""

    def __init__(self, work, seconds=20):
        self.log = os.path.join(work, "dbus.log")
        socket = os.path.join(work, "session-bus")
        self.address = f"unix:path={socket}"
        # The launcher puts the accessibility bus's socket in XDG_RUNTIME_DIR (else in
        # ~/.cache), where another session of the same user would find it too.
        self.runtime_dir = os.path.join(work, "bus-runtime")
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        env = {key: value for key, value in os.environ.items() if key not in _FOREIGN}
        # The launcher keeps the screen reader's setting with GSettings: in memory, not in
        # the user's settings.
        env.update(XDG_RUNTIME_DIR=self.runtime_dir, GSETTINGS_BACKEND="memory")
        self.service = Service("dbus-daemon", [
            "dbus-daemon", "--session", "--nofork", "--nosyslog", f"--address={self.address}"],
            self.log, env=env)
        self.launcher_pid = None
        try:
            wait_for(seconds, f"the session bus at {self.address}", self._answers, log=self.log)
            reply = wait_for(seconds, "the accessibility bus (org.a11y.Bus)",
                             lambda: self._send("org.a11y.Bus", "/org/a11y/bus",
                                                "org.a11y.Bus.GetAddress"), log=self.log)
            self.a11y_address = reply.strip().strip('"')
            # What a screen reader says when it starts, and what Qt waits for before it
            # joins the accessibility bus.
            self._send("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                       "string:org.a11y.Status", "string:ScreenReaderEnabled",
                       "variant:boolean:true")
            self.launcher_pid = self.pid_of("org.a11y.Bus")
        except Failure:
            self.stop()
            raise

    def _send(self, destination, path, method, *args):
        self.service.check_running()
        return run(["dbus-send", f"--bus={self.address}", "--print-reply=literal",
                    f"--dest={destination}", path, method, *args], what=method)

    def _answers(self):
        return os.path.exists(self.address.split("=", 1)[1]) and self._send(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId")

    def pid_of(self, name):
        """The process that owns `name` on the session bus."""
        reply = self._send("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{name}")
        return int(reply.split()[-1])

    def client_env(self, env=None):
        """`env` (default: this process's) with this session bus in place of any other,
        and no DISPLAY: a client asks the session bus for the accessibility bus, as on a
        desktop, not the X server of the desktop that runs the tests (Qt 6.4 given
        AT_SPI_BUS_ADDRESS connects there but never joins)."""
        env = {key: value for key, value in (os.environ if env is None else env).items()
               if key not in _FOREIGN}
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return env

    def stop(self):
        # The launcher takes the accessibility bus and the registry with it.
        if self.launcher_pid and alive(self.launcher_pid):
            try:
                os.kill(self.launcher_pid, signal.SIGTERM)
                wait_for(5, "at-spi-bus-launcher to end", lambda: not alive(self.launcher_pid))
            except Failure:
                os.kill(self.launcher_pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.service.stop()
