"""Reads and finds the program's controls through the accessibility bus (AT-SPI).

Every subcommand names the program by its process id, polls until what it waits for
is there or its time runs out, prints what the shell script needs on stdout and, on
failure, says what it expected and what it saw on stderr (exit status 1).
"""

import argparse
import subprocess
import sys
import time

import pyatspi


class CheckFailed(Exception):
    pass


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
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
    while node.parent is not None and node.parent.getRole() != pyatspi.ROLE_APPLICATION:
        node = node.parent
    return node


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def poll(what, timeout, probe):
    """Calls probe every 0.1 s until it returns something other than None. A probe that
    raises says what it saw instead, which the failure at the deadline reports."""
    deadline = time.monotonic() + timeout
    seen = None
    while True:
        try:
            result = probe()
        except (CheckFailed, LookupError, RuntimeError) as error:
            result, seen = None, str(error)
        else:
            if result is not None:
                return result
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out after {timeout:g} s waiting for {what}"
                              + (f"; last seen: {seen}" if seen else ""))
        time.sleep(0.1)


def x_window_origin(pid, title):
    """Screen position of the client area of the program's X window with this title."""
    search = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "."]
    found = subprocess.run(search, capture_output=True, text=True).stdout.split()
    for window in found:
        name = subprocess.run(["xdotool", "getwindowname", window],
                              capture_output=True, text=True).stdout.rstrip("\n")
        owner = subprocess.run(["xdotool", "getwindowpid", window],
                               capture_output=True, text=True).stdout.strip()
        if name == title and owner == str(pid):
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True, check=True).stdout
            values = dict(line.split("=", 1) for line in shell.split())
            return int(values["X"]), int(values["Y"])
    raise CheckFailed(f"no visible X window titled {title!r} of process {pid}")


def screen_centre(pid, node):
    """Centre of a control in screen pixels. Qt reports extents from its own idea of the
    window position, which under a reparenting window manager can be off by the frame
    border; the control's place inside its window is exact, so it is added to the X
    server's position of that window."""
    top = top_level_of(node)
    top_box = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise CheckFailed(f"{node.name!r} has no size on screen")
    origin_x, origin_y = x_window_origin(pid, top.name)
    return (origin_x + box.x - top_box.x + box.width // 2,
            origin_y + box.y - top_box.y + box.height // 2)


def require_app(pid):
    app = find_app(pid)
    if app is None:
        raise CheckFailed(f"process {pid} is not on the accessibility bus")
    return app


def require(app, role, name):
    node = find(app, role, name)
    if node is None:
        raise CheckFailed(f"no {role.value_nick} named {name!r}")
    return node


ROLES = {
    "text": pyatspi.ROLE_TEXT,
    "button": pyatspi.ROLE_PUSH_BUTTON,
}


def cmd_wait_window(args):
    def probe():
        app = require_app(args.pid)
        for child in app:
            if child is not None and child.name == args.title:
                return child
        raise CheckFailed("top-level windows: "
                          + repr([c.name for c in app if c is not None]))
    poll(f"the window {args.title!r} on the accessibility bus", args.timeout, probe)


def cmd_centre(args):
    def probe():
        node = require(require_app(args.pid), ROLES[args.role], args.name)
        return screen_centre(args.pid, node)
    x, y = poll(f"the {args.role} {args.name!r}", args.timeout, probe)
    print(x, y)


def cmd_wait_focus(args):
    def probe():
        app = require_app(args.pid)
        node = require(app, pyatspi.ROLE_TEXT, args.name)
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        focused = [n.name for n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSED)]
        raise CheckFailed(f"focused: {focused!r}")
    poll(f"the focus in {args.name!r}", args.timeout, probe)


def cmd_focused_field(args):
    """Prints the name of the text field that has the focus; nothing when none has it."""
    app = require_app(args.pid)
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_TEXT and node.getState().contains(pyatspi.STATE_FOCUSED):
            print(node.name)
            return


def find_alert(app, title):
    for child in app:
        if (child is not None and child.name == title
                and child.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)):
            return child
    return None


def cmd_wait_alert(args):
    def probe():
        app = require_app(args.pid)
        alert = find_alert(app, args.title)
        if alert is None:
            raise CheckFailed("top-level windows: "
                              + repr([(c.getRoleName(), c.name) for c in app if c is not None]))
        labels = [n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL]
        if args.text not in labels:
            raise CheckFailed(f"the box's texts are {labels!r}")
        buttons = [n for n in walk(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        names = [b.name for b in buttons]
        if names != [args.button]:
            raise CheckFailed(f"the box's buttons are {names!r}")
        return screen_centre(args.pid, buttons[0])
    x, y = poll(f"the box {args.title!r} saying {args.text!r} with the button {args.button!r}",
                args.timeout, probe)
    print(x, y)


def cmd_wait_no_alert(args):
    def probe():
        app = require_app(args.pid)
        if find_alert(app, args.title) is None:
            return app
        raise CheckFailed("the box is still open")
    poll(f"the box {args.title!r} to close", args.timeout, probe)


def cmd_expect_fields(args):
    expected = dict(pair.split("=", 1) for pair in args.pairs)

    def probe():
        app = require_app(args.pid)
        got = {}
        for name in expected:
            got[name] = text_of(require(app, pyatspi.ROLE_TEXT, name))
        wrong = [f"{name}: expected {expected[name]!r}, got {got[name]!r}"
                 for name in expected if got[name] != expected[name]]
        if wrong:
            raise CheckFailed("; ".join(wrong))
        return got
    got = poll("the fields' texts", args.timeout, probe)
    for name, value in got.items():
        print(f"  {name} = {value}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    sub = parser.add_subparsers(dest="command", required=True)

    def add(name, handler):
        command = sub.add_parser(name)
        command.add_argument("--pid", type=int, required=True)
        command.add_argument("--timeout", type=float, default=15)
        command.set_defaults(handler=handler)
        return command

    add("wait-window", cmd_wait_window).add_argument("--title", required=True)
    centre = add("centre", cmd_centre)
    centre.add_argument("--role", choices=sorted(ROLES), required=True)
    centre.add_argument("--name", required=True)
    add("wait-focus", cmd_wait_focus).add_argument("--name", required=True)
    add("focused-field", cmd_focused_field)
    alert = add("wait-alert", cmd_wait_alert)
    alert.add_argument("--title", required=True)
    alert.add_argument("--text", required=True)
    alert.add_argument("--button", required=True)
    add("wait-no-alert", cmd_wait_no_alert).add_argument("--title", required=True)
    add("expect-fields", cmd_expect_fields).add_argument("pairs", nargs="+", metavar="NAME=TEXT")

    args = parser.parse_args()
    try:
        args.handler(args)
    except CheckFailed as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
