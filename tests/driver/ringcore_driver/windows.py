"""The installed Windows program under wine, driven as a person drives it: started from its
Start-menu shortcut, keys and clicks on its controls by the facts' geometry, a field read by
copying it to the clipboard, its boxes read by Ctrl+C, closed by its close box.

What Windows itself says of a window comes from window_info.exe (tests/windows), a program of
the Windows build that runs in the same prefix:

    window X Y WIDTH HEIGHT     the window on the screen
    client X Y WIDTH HEIGHT     its client area
    style NAME...               caption sysmenu thickframe minimizebox maximizebox ...
    owned yes|no / taskbar yes|no
    closebox X Y                the centre of its close box, when it has one
    control CLASS TEXT          each child window with a text (\\n for a line break); an
                                edit field's as it holds it now
"""

import re
import subprocess
import time

from .facts import Rect
from .proc import Failure, tail, wait_for
from .program import Program

# The text of the one button of the program's message boxes, Qt's Chinese OK.
OK_BUTTON = "确定"
# How a Windows message box copies itself with Ctrl+C, which Qt's message box on Windows does
# too: its title, its text and its buttons (each followed by three spaces), between rules.
RULE = "---------------------------"
# Special characters of an extended regular expression, as xdotool takes a name.
_ERE_SPECIAL = re.compile(r"([.\[\]()*+?{}|^$\\])")


def exact_name(title):
    """An extended regular expression that matches `title` and nothing else."""
    return "^" + _ERE_SPECIAL.sub(r"\\\1", title) + "$"


def box_copy(title, text, buttons=(OK_BUTTON,)):
    return "\n".join([RULE, title, RULE, text, RULE, "".join(f"{b}   " for b in buttons), RULE])


class NothingCopied(Failure):
    """The clipboard stayed as it was after every copy."""


class WindowInfo:
    def __init__(self, text):
        self.lines = [line for line in text.replace("\r", "").splitlines() if line]

    def values(self, kind):
        return [line.split(" ", 1)[1] if " " in line else ""
                for line in self.lines if line.split(" ", 1)[0] == kind]

    def rect(self, kind):
        x, y, width, height = (int(v) for v in self.values(kind)[0].split())
        return Rect(x, y, width, height)

    @property
    def styles(self):
        return set(self.values("style")[0].split()) if self.values("style") else set()

    def flag(self, kind):
        return self.values(kind) == ["yes"]

    @property
    def close_box(self):
        found = self.values("closebox")
        return tuple(int(v) for v in found[0].split()) if found else None

    def controls(self, class_name):
        """The texts of the child windows of a class, in their order; line breaks as \\n."""
        prefix = class_name + " "
        return [v[len(prefix):] for v in self.values("control") if v.startswith(prefix)]


def _has_close_box(info):
    if info.close_box is None:
        raise Failure(f"the window has no close box yet: style {info.styles}")


class WindowsDesktop:
    """What the Windows program's test does on the X server of a wine prefix: finding
    windows by title, the input focus, the clipboard, and window_info.exe."""

    def __init__(self, prefix, screen, window_info):
        self.prefix = prefix
        self.screen = screen
        self.window_info_exe = window_info

    def info(self, title):
        """What window_info.exe says of the top-level window titled `title`; None while
        there is none, or while it does not answer."""
        status, output = self.prefix.wine(self.window_info_exe, title, timeout=30)
        if status in (1, 3):
            return None
        if status != 0:
            raise Failure(f"window_info.exe {title!r} ended with status {status}: {output}")
        return WindowInfo(output)

    def exit_waiter(self, title, log):
        """window_info.exe waiting for the program of the window titled `title` to end,
        once it holds that program's process."""
        waiter = self.prefix.start("window_info.exe --wait-exit", [self.window_info_exe,
                                                                   "--wait-exit", title], log)

        def holds_the_process():
            with open(log, encoding="utf-8", errors="replace") as file:
                if "waiting" in file.read().split():
                    return True
            waiter.check_running()
            return False
        wait_for(10, "window_info.exe to hold the program's process", holds_the_process,
                 log=log)
        return waiter

    def wait_info(self, title, seconds, what, ready=None):
        """Waits for what window_info.exe says of the window, until `ready` (a function of
        it that raises Failure, saying what it saw, while the window is not ready) passes."""
        def probe():
            info = self.info(title)
            if info is not None and ready is not None:
                ready(info)
            return info
        return wait_for(seconds, what, probe)

    def windows(self, title):
        """The visible X windows titled `title`. A search fails on a window that goes away
        while it looks at it, as wine's windows come and go: it is done again."""
        for _ in range(5):
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                     exact_name(title)], env=self.screen.env,
                                    capture_output=True, text=True, timeout=10)
            if not result.stderr.strip():
                return result.stdout.split()
            time.sleep(0.1)
        raise Failure(f"xdotool search {title!r} fails: {result.stderr.strip()}")

    def wait_window(self, title, seconds, what):
        return wait_for(seconds, what, lambda: self.windows(title))[0]

    def wait_no_window(self, title, seconds, what):
        wait_for(seconds, what, lambda: not self.windows(title))

    def focus(self):
        result = subprocess.run(["xdotool", "getwindowfocus", "-f"], env=self.screen.env,
                                capture_output=True, text=True, timeout=10)
        return result.stdout.strip()

    def wait_focus(self, window, what, seconds=10):
        """Waits until `window` has the X input focus, which keys go to: a window that has
        just appeared or come back gets it a moment later, from wine."""
        def probe():
            focus = self.focus()
            if focus != window:
                raise Failure(f"the focus is on {focus} '{self._name(focus)}'")
            return True
        wait_for(seconds, f"{what} to get the input focus", probe)

    def _name(self, window):
        if not window:
            return ""
        return subprocess.run(["xdotool", "getwindowname", window], env=self.screen.env,
                              capture_output=True, text=True, timeout=10).stdout.strip()

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                env=self.screen.env, capture_output=True, timeout=10)
        return result.stdout.decode("utf-8", "replace").replace("\r", "")

    def copied(self, copy):
        """Calls `copy`, which copies, and returns what it put on the clipboard: the
        clipboard once it changed. (Taking the clipboard from the X side first, to see the
        change, races with the program's copy while wine takes over what X holds.) A copy
        that does not arrive is tried again, twice; then NothingCopied."""
        before = self.clipboard()
        for _ in range(3):
            copy()
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                text = self.clipboard()
                if text and text != before:
                    return text
                time.sleep(0.1)
        raise NothingCopied(f"three copies left the clipboard as it was: {before!r}")

    def box_text(self):
        """What the message box that has the focus copies with Ctrl+C, without the line
        break it ends with."""
        return self.copied(lambda: self.screen.key("ctrl+c")).rstrip("\n")


class WindowsProgram(Program):
    """One run of the installed program, started from its Start-menu shortcut `shortcut`
    (a .lnk file on the host); its output in `log`. Nothing under wine tells which field
    has the focus (there is no accessibility bus): a field is clicked before keys go to it,
    and a wait for the focus is one for the window's input focus."""

    def __init__(self, desktop, facts, shortcut, log):
        super().__init__(facts, log, desktop.screen)
        self.desktop = desktop
        self.shortcut = shortcut
        self.service = self.exit_waiter = None

    def start(self, seconds=60):
        """Starts the program and waits for its window: sets `window` (its X window),
        `info` (what Windows says of it), `client` (its client area on the screen),
        `frame` (the X window of its frame) and `frame_by` (who draws the frame)."""
        # As the Start menu opens a shortcut: the shell resolves it and starts its target.
        self.service = self.desktop.prefix.start(
            "the program", ["start", "/unix", self.shortcut], self.log)
        title = self.facts.title

        def appeared():
            status = self.service.process.poll()
            if status not in (None, 0):
                raise Failure(f"start /unix ended with status {status}")
            return self.desktop.windows(title)
        self.window = wait_for(seconds, f"the window {title!r}", appeared, log=self.log)[0]
        # Known to Windows with its whole frame: on a slow machine wine may answer before the
        # frame has its close box.
        self.info = self.desktop.wait_info(title, 30, "the window to be known to Windows",
                                           ready=_has_close_box)
        self.client = self.info.rect("client")
        self._find_frame()
        # Wine's start /wait returns at once for a shortcut: the program's exit status comes
        # from a waiter that holds its process.
        self.exit_waiter = self.desktop.exit_waiter(title, self.log + ".exit")
        return self

    def _find_frame(self):
        """Wine leaves a window's frame to the window manager, and its X window is the
        client area; a tool window's frame wine draws itself, in an X window of the whole
        window's size."""
        outer = self.info.rect("window")
        x_rect = self.screen.rect(self.window)
        size = (x_rect.width, x_rect.height)
        if size == (self.client.width, self.client.height):
            self.frame_by = "the window manager"
            self.frame = self.screen.frame_of(self.window)
        elif size == (outer.width, outer.height):
            self.frame_by = "wine"
            self.frame = self.window
        else:
            raise Failure(f"the X window is {size[0]} x {size[1]}: neither the window "
                          f"({outer.width} x {outer.height}) nor its client area "
                          f"({self.client.width} x {self.client.height})")

    # Clicks.

    def click(self, what):
        """Clicks the centre of a control, by its object name, symbol or caption; a field,
        so that the keys that follow go there (see click_into)."""
        if self.facts.control(what).is_field:
            self.click_into(what)
        else:
            self._click_centre(what)

    def _click_centre(self, what):
        x, y = self.facts.control(what).rect.moved(self.client.x, self.client.y).centre
        self.screen.click(x, y)

    def click_into(self, what):
        """Clicks a control and waits for the window to have the input focus. Under wine and
        icewm the window comes up without it, and may not get it back when a box of its own
        closes; as on Windows, a click into a window in the background gives it the focus
        and goes on to the control. A click that comes while wine still holds the window
        disabled for the box is lost: it is tried again."""
        for _ in range(3):
            self._click_centre(what)
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                if self.desktop.focus() == self.window:
                    return
                time.sleep(0.1)
        self.desktop.wait_focus(self.window, "the window, clicked into 3 times,")

    def wait_focus(self, symbol, timeout=5):
        self.desktop.wait_focus(self.window, "the window", timeout)

    def focused(self):
        raise NotImplementedError("nothing under wine tells which field has the focus")

    def type_worked_example(self, rounds=3):
        """Types the worked example's inputs, each into its field, clicked first: nothing
        under wine tells which field has the focus (no accessibility bus), and the window
        comes up without the input focus. A click that wine takes for the window's
        activation alone (on a busy machine, just after the window came up) sends the keys
        to the field that had the focus before: every field is read back, and those that do
        not hold their text (an empty one too, as a lost click leaves it) are typed again,
        after the window's place is read again.
        Enter in the last opens the advice box."""
        wrong = [(symbol, text, None) for symbol, text in self.facts.inputs]
        for round_number in range(rounds):
            if round_number:
                # Every click of a round lost at once is a window that moved after it came
                # up (the window manager placing it late): its client area is asked again.
                self.client = self.desktop.wait_info(
                    self.facts.title, 10, "the window to be known to Windows").rect("client")
            for symbol, text, _got in wrong:
                self.click_into(symbol)
                self.press("ctrl+a")
                self.type(text)
            read = [(symbol, text, self.read(symbol)) for symbol, text in self.facts.inputs]
            wrong = [(symbol, text, got) for symbol, text, got in read if got != text]
            if not wrong:
                break
        else:
            raise Failure(f"typed {rounds} times, the fields still differ: "
                          + ", ".join(f"{symbol} {got!r}, not {text!r}"
                                      for symbol, text, got in wrong))
        self.click_into(self.facts.inputs[-1][0])
        self.press("Return")

    def wait_advice(self, timeout=10):
        """Waits for the advice box and for it to have the focus; its texts are read with
        Ctrl+C (WindowsDesktop.box_text)."""
        title = self.facts.advice_title
        box = self.desktop.wait_window(title, timeout, f"the advice box {title!r}")
        self.desktop.wait_focus(box, "the advice box")

    def dismiss_advice(self):
        """Enter, the box's default button."""
        self.close_box(self.facts.advice_title)

    def close_box(self, title, key="Return"):
        """Closes the message box titled `title` with `key` (Enter: its default button)."""
        self.press(key)
        self.desktop.wait_no_window(title, 5, f"{key} to close the box {title!r}")

    def read(self, symbol):
        """A field's text, selected and copied to the clipboard. A field that holds no text
        copies nothing (Ctrl+C of an empty selection leaves the clipboard as it was), and
        nor does a copy whose click wine lost: both read as "", which is no field's text,
        so that a caller that expects one types it again. (So does a field that holds what
        the clipboard held already, which a read after another field's does not.)"""
        def copy():
            self.click_into(symbol)
            self.press("ctrl+a")
            self.press("ctrl+c")
        try:
            return self.desktop.copied(copy)
        except NothingCopied:
            return ""

    def screenshot(self, path):
        """A picture of the window in its frame, with the pointer away from it, so that no
        control shows the pointer over it; returns the client area's rectangle in the
        picture. Where the window manager draws the frame, wine places the client area on
        the X side apart from where Windows says it is (which is where wine takes the
        clicks): it is placed by the X windows then. A frame that wine draws is one X
        window, laid out as Windows says."""
        root = self.screen.root_rect()
        self.screen.move_pointer(root.width - 1, root.height - 1)
        time.sleep(0.5)
        frame = self.screen.shot_window(self.frame, path)
        if self.frame_by == "wine":
            outer = self.info.rect("window")
            x, y = self.client.x - outer.x, self.client.y - outer.y
        else:
            window = self.screen.rect(self.window)
            x, y = window.x - frame.x, window.y - frame.y
        return Rect(x, y, self.client.width, self.client.height)

    # The end.

    def close(self):
        """Clicks the close box of the frame, whoever draws it."""
        if self.frame_by == "wine":
            if self.info.close_box is None:
                raise Failure("Windows knows no close box of the window")
            self.screen.click(*self.info.close_box)
        else:
            self.screen.click_close_box(self.frame)

    def close_request(self):
        """What the window manager sends on Alt+F4 or its own close command:
        WM_DELETE_WINDOW."""
        subprocess.run(["wmctrl", "-i", "-c", self.window], env=self.screen.env, check=True)

    def wait_exit(self, seconds, what):
        """Waits for the program to end after `what` and returns its exit status."""
        try:
            self.exit_waiter.wait(seconds, what)
        except Failure as error:
            raise Failure(f"the program did not end: {error}; the windows on the screen: "
                          f"{self.screen.visible_windows()}\n{tail(self.log, 5)}") from None
        found = re.search(r"^exit (\d+)$", tail(self.exit_waiter.log), re.MULTILINE)
        if found is None:
            raise Failure(f"no exit status from window_info.exe --wait-exit:\n"
                          f"{tail(self.exit_waiter.log)}")
        return int(found.group(1))

    def stop(self):
        for service in (self.exit_waiter, self.service):
            if service is not None and service.running():
                service.stop()
