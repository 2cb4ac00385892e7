"""Reads and finds the program's controls through the accessibility bus (AT-SPI), as a
screen reader does.

Every function names the program by its process id, polls until what it waits for is
there or its time runs out, and fails (proc.Failure) saying what it expected and what it
saw. The library connects to the accessibility bus once, on first use, by the
environment of this process (AT_SPI_BUS_ADDRESS, else DBUS_SESSION_BUS_ADDRESS): set
that before (session.AccessibilityBus.client_env). Screen positions are found with
xdotool on `display` (default: DISPLAY).

As a command, one subcommand per function; it prints what a shell script needs on stdout
and exits with status 1 on failure:

    python3 -m ringcore_driver.atspi wait-window --pid PID --title TITLE [--timeout S]
    python3 -m ringcore_driver.atspi centre --pid PID --role text|button --name NAME
    python3 -m ringcore_driver.atspi wait-focus --pid PID --name NAME
    python3 -m ringcore_driver.atspi focused-field --pid PID
    python3 -m ringcore_driver.atspi wait-alert --pid PID --title T --text T [--button B]
    python3 -m ringcore_driver.atspi wait-no-alert --pid PID --title TITLE
    python3 -m ringcore_driver.atspi expect-fields --pid PID NAME=TEXT...
"""

import argparse
import os
import subprocess
import sys

from .proc import Failure, wait_for

def _pyatspi():
    # Imported on first use: it binds to the accessibility bus that the environment names
    # at that moment.
    import pyatspi

    return pyatspi


def _role(name):
    pyatspi = _pyatspi()
    return {"text": pyatspi.ROLE_TEXT, "button": pyatspi.ROLE_PUSH_BUTTON}[name]


def _poll(what, timeout, probe):
    """wait_for with the accessibility library's errors (an object gone, a call that timed
    out) counted as "not yet"."""
    def guarded():
        try:
            return probe()
        except (LookupError, RuntimeError) as error:
            raise Failure(f"{type(error).__name__}: {error}") from None
    return wait_for(timeout, what, guarded)


def find_app(pid):
    desktop = _pyatspi().Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            app.clear_cache()
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(app, role, name):
    for node in walk(app):
        if node.getRole() == role and node.name == name:
            return node
    return None


def top_level_of(node):
    pyatspi = _pyatspi()
    while node.parent is not None and node.parent.getRole() != pyatspi.ROLE_APPLICATION:
        node = node.parent
    return node


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def require_app(pid):
    app = find_app(pid)
    if app is None:
        raise Failure(f"process {pid} is not on the accessibility bus")
    return app


def require(app, role, name):
    node = find(app, role, name)
    if node is None:
        raise Failure(f"no {role.value_nick} named {name!r}")
    return node


def _x_env(display):
    return os.environ if display is None else dict(os.environ, DISPLAY=display)


def x_window_origin(pid, title, display=None):
    """Screen position of the client area of the program's X window with this title."""
    env = _x_env(display)

    def xdotool(*argv):
        return subprocess.run(["xdotool", *argv], capture_output=True, text=True,
                              env=env, timeout=10).stdout
    for window in xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                          ".").split():
        if (xdotool("getwindowname", window).rstrip("\n") == title
                and xdotool("getwindowpid", window).strip() == str(pid)):
            values = dict(line.split("=", 1)
                          for line in xdotool("getwindowgeometry", "--shell", window).split())
            return int(values["X"]), int(values["Y"])
    raise Failure(f"no visible X window titled {title!r} of process {pid}")


def screen_centre(pid, node, display=None):
    """Centre of a control in screen pixels. Qt reports extents from its own idea of the
    window position, which under a reparenting window manager can be off by the frame
    border; the control's place inside its window is exact, so it is added to the X
    server's position of that window."""
    pyatspi = _pyatspi()
    top = top_level_of(node)
    top_box = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure(f"{node.name!r} has no size on screen")
    origin_x, origin_y = x_window_origin(pid, top.name, display)
    return (origin_x + box.x - top_box.x + box.width // 2,
            origin_y + box.y - top_box.y + box.height // 2)


def wait_window(pid, title, timeout=15):
    """Waits for the program's top-level window `title` on the accessibility bus."""
    def probe():
        app = require_app(pid)
        for child in app:
            if child is not None and child.name == title:
                return child
        raise Failure("top-level windows: " + repr([c.name for c in app if c is not None]))
    return _poll(f"the window {title!r} on the accessibility bus", timeout, probe)


def centre(pid, role, name, timeout=15, display=None):
    """(x, y) on the screen of the centre of the control with `role` ("text" or "button")
    and accessible `name` (a field's caption, a button's text)."""
    return _poll(f"the {role} {name!r}", timeout,
                 lambda: screen_centre(pid, require(require_app(pid), _role(role), name),
                                       display))


def _focused(app):
    pyatspi = _pyatspi()
    return [n for n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSED)]


def wait_focus(pid, name, timeout=5):
    """Waits for the focus in the text field `name`."""
    pyatspi = _pyatspi()

    def probe():
        app = require_app(pid)
        node = require(app, pyatspi.ROLE_TEXT, name)
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        raise Failure(f"focused: {[n.name for n in _focused(app)]!r}")
    return _poll(f"the focus in {name!r}", timeout, probe)


def focused_field(pid):
    """The name of the text field that has the focus; "" when none has it."""
    pyatspi = _pyatspi()
    for node in _focused(require_app(pid)):
        if node.getRole() == pyatspi.ROLE_TEXT:
            return node.name
    return ""


def find_alert(app, title):
    pyatspi = _pyatspi()
    for child in app:
        if (child is not None and child.name == title
                and child.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)):
            return child
    return None


def wait_alert(pid, title, text, button=None, timeout=10, display=None):
    """Waits for the message box `title` saying `text` with one button, named `button`
    where given; returns (x, y, name) of that button, its centre on the screen."""
    pyatspi = _pyatspi()

    def probe():
        app = require_app(pid)
        alert = find_alert(app, title)
        if alert is None:
            raise Failure("top-level windows: "
                          + repr([(c.getRoleName(), c.name) for c in app if c is not None]))
        labels = [n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL]
        if text not in labels:
            raise Failure(f"the box's texts are {labels!r}")
        buttons = [n for n in walk(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        names = [b.name for b in buttons]
        if len(names) != 1 or (button is not None and names != [button]):
            raise Failure(f"the box's buttons are {names!r}")
        return (*screen_centre(pid, buttons[0], display), names[0])
    with_button = f" with the button {button!r}" if button else " with one button"
    return _poll(f"the box {title!r} saying {text!r}{with_button}", timeout, probe)


def wait_no_alert(pid, title, timeout=5):
    def probe():
        if find_alert(require_app(pid), title) is None:
            return True
        raise Failure("the box is still open")
    _poll(f"the box {title!r} to close", timeout, probe)


def read_field(pid, name):
    """The text of the text field `name` (its caption), as a screen reader reads it."""
    return text_of(require(require_app(pid), _pyatspi().ROLE_TEXT, name))


def expect_fields(pid, expected, timeout=5):
    """Waits until every text field named in `expected` (name -> text) holds its text;
    returns what they hold."""
    def probe():
        got = {name: read_field(pid, name) for name in expected}
        wrong = [f"{name}: expected {expected[name]!r}, got {got[name]!r}"
                 for name in expected if got[name] != expected[name]]
        if wrong:
            raise Failure("; ".join(wrong))
        return got
    return _poll("the fields' texts", timeout, probe)


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m ringcore_driver.atspi",
                                     description="Reads the program through AT-SPI.")
    sub = parser.add_subparsers(dest="command", required=True)

    def add(name, handler):
        command = sub.add_parser(name)
        command.add_argument("--pid", type=int, required=True)
        command.add_argument("--timeout", type=float, default=15)
        command.set_defaults(handler=handler)
        return command

    add("wait-window", lambda a: wait_window(a.pid, a.title, a.timeout)).add_argument(
        "--title", required=True)
    command = add("centre", lambda a: print(*centre(a.pid, a.role, a.name, a.timeout)))
    command.add_argument("--role", choices=["button", "text"], required=True)
    command.add_argument("--name", required=True)
    add("wait-focus", lambda a: wait_focus(a.pid, a.name, a.timeout)).add_argument(
        "--name", required=True)
    add("focused-field", lambda a: print(focused_field(a.pid)))
    command = add("wait-alert", lambda a: print(
        *wait_alert(a.pid, a.title, a.text, a.button, a.timeout)[:2]))
    command.add_argument("--title", required=True)
    command.add_argument("--text", required=True)
    command.add_argument("--button")
    add("wait-no-alert", lambda a: wait_no_alert(a.pid, a.title, a.timeout)).add_argument(
        "--title", required=True)

    def check_fields(args):
        for name, value in expect_fields(args.pid, dict(pair.split("=", 1)
                                                        for pair in args.pairs),
                                         args.timeout).items():
            print(f"  {name} = {value}")
    add("expect-fields", check_fields).add_argument("pairs", nargs="+", metavar="NAME=TEXT")

    args = parser.parse_args(argv)
    try:
        args.handler(args)
    except Failure as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
