"""The program as a person meets it on a desktop: one interface, whatever started it.

`Program` is what a suite drives; an adapter implements it for one way of running the
program: `DesktopProgram` for a Linux command on an X server with the accessibility bus
(the program as built, or the one that the installed .deb put on PATH); the Windows
program under wine has its own. Fields are named by their symbols, buttons by their
captions, as the facts file has them.
"""

import os

from . import atspi
from .facts import Rect
from .proc import Failure, Service, tail, wait_for

class Program:
    """The methods an adapter implements, and the steps built on them. Keys go to the X
    server of the adapter's `screen` (screen.Screen), whatever runs the program."""

    def __init__(self, facts, log, screen):
        self.facts = facts
        # Where the program's output goes.
        self.log = log
        self.screen = screen

    def start(self):
        """Starts the program and waits for its window, ready for keys."""
        raise NotImplementedError

    def type(self, text):
        """Types `text` into whatever has the focus."""
        self.screen.type(text)

    def press(self, key):
        """Presses one key, by its X keysym name (Return, Tab, shift+Tab)."""
        self.screen.key(key)

    def read(self, symbol):
        """The text of a field, as a screen reader reads it."""
        raise NotImplementedError

    def click(self, what):
        """Clicks a field (by its symbol; then waits for its focus) or a button (by its
        caption)."""
        raise NotImplementedError

    def wait_focus(self, symbol, timeout=5):
        """Waits for the focus in a field."""
        raise NotImplementedError

    def focused(self):
        """The symbol of the field that has the focus; "" when none has it."""
        raise NotImplementedError

    def wait_advice(self, timeout=10):
        """Waits for the advice box of the worked example (the facts' title and text)
        with its one button."""
        raise NotImplementedError

    def dismiss_advice(self):
        """Clicks the advice box's button and waits for the box to close."""
        raise NotImplementedError

    def screenshot(self, path):
        """A picture of the window in its frame into `path`; returns the client area's
        rectangle in the picture."""
        raise NotImplementedError

    def close(self):
        """Clicks the window's close box."""
        raise NotImplementedError

    def wait_exit(self, seconds, what):
        """Waits for the program to end after `what` and returns its exit status."""
        raise NotImplementedError

    def warnings(self):
        """What the program warned of on its output: a clean run writes nothing, so every
        line is a warning (Qt's, the desktop's, wine's errors) or a crash."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as file:
                return [line.rstrip("\n") for line in file if line.strip()]
        except OSError:
            return []

    def output(self, lines=20):
        """The last lines of the program's output, for a failure message."""
        return tail(self.log, lines)

    def stop(self):
        """Ends the program whatever its state, at the end of a test."""
        raise NotImplementedError

    # Steps built on the methods above.

    def type_worked_example(self):
        """Types the worked example as a person does, up to the Enter that opens the advice
        box: a field the focus is not in is clicked, except that where the next field to
        type is the one after this one by index, Enter takes the focus there."""
        order = [field.symbol for field in self.facts.fields]
        focus = self.facts.first_focus
        self.wait_focus(focus, timeout=10)
        inputs = self.facts.inputs
        for number, (symbol, text) in enumerate(inputs):
            if focus != symbol:
                self.click(symbol)
            self.type(text)
            focus = symbol
            following = inputs[number + 1][0] if number + 1 < len(inputs) else None
            if following is None:
                self.press("Return")
            elif order.index(following) == order.index(symbol) + 1:
                self.press("Return")
                self.wait_focus(following)
                focus = following

    def expect(self, texts, timeout=5):
        """Waits until every field of `texts` (symbol -> text) holds its text."""
        def probe():
            wrong = {symbol: self.read(symbol) for symbol in texts}
            wrong = {symbol: got for symbol, got in wrong.items() if got != texts[symbol]}
            if wrong:
                raise Failure("; ".join(f"{symbol}: expected {texts[symbol]!r}, got {got!r}"
                                        for symbol, got in wrong.items()))
            return True
        wait_for(timeout, "the fields' texts", probe)


class DesktopProgram(Program):
    """A Linux command of the program on `screen` (screen.Screen), reached through the
    accessibility bus `bus` (session.AccessibilityBus), printing through `cups` (or no
    scheduler). Its output goes to work/NAME.log; HOME and XDG_RUNTIME_DIR are its own."""

    def __init__(self, command, facts, work, screen, bus, cups=None, name="program"):
        super().__init__(facts, os.path.join(work, f"{name}.log"), screen)
        self.command = list(command)
        self.name = name
        home = os.path.join(work, f"{name}-home")
        runtime = os.path.join(work, f"{name}-runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        env = bus.client_env()
        if cups is not None:
            env = cups.client_env(env)
        env.update(DISPLAY=screen.display, HOME=home, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8",
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("LC_ALL", None)
        self.env = env
        self.service = None
        self.window = self.frame = None
        self._advice_button = None

    @property
    def pid(self):
        return self.service.pid

    def start(self):
        self.service = Service(self.name, self.command, self.log, env=self.env)
        title = self.facts.title

        def window():
            self.service.check_running()
            return next((found for found in self.screen.windows_of(self.pid)
                         if self.screen.name(found) == title), None)
        self.window = wait_for(20, f"the window {title!r} on the screen", window, log=self.log)
        atspi.wait_window(self.pid, title, timeout=20)
        self.frame = self.screen.frame_of(self.window)

    def read(self, symbol):
        return atspi.read_field(self.pid, self.facts.caption_of(symbol))

    def click(self, what):
        control = self.facts.control(what)
        role = "text" if control.is_field else "button"
        self.screen.click(*atspi.centre(self.pid, role, control.caption, timeout=10,
                                        display=self.screen.display))
        if control.is_field:
            self.wait_focus(control.symbol)

    def wait_focus(self, symbol, timeout=5):
        atspi.wait_focus(self.pid, self.facts.caption_of(symbol), timeout)

    def focused(self):
        caption = atspi.focused_field(self.pid)
        return self.facts.field(caption).symbol if caption else ""

    def wait_advice(self, timeout=10):
        self._advice_button = atspi.wait_alert(self.pid, self.facts.advice_title,
                                               self.facts.advice_text, timeout=timeout,
                                               display=self.screen.display)

    def dismiss_advice(self):
        x, y, _ = self._advice_button
        self.screen.click(x, y)
        atspi.wait_no_alert(self.pid, self.facts.advice_title)

    def screenshot(self, path):
        # The pointer in the screen's corner, off the window, so that no control shows it
        # hovering.
        root = self.screen.root_rect()
        self.screen.move_pointer(root.width - 1, root.height - 1)
        frame = self.screen.shot_window(self.frame, path)
        window = self.screen.rect(self.window)
        return Rect(window.x - frame.x, window.y - frame.y, window.width, window.height)

    def close(self):
        self.screen.click_close_box(self.frame)

    def wait_exit(self, seconds, what):
        try:
            return self.service.wait(seconds, what)
        except Failure as error:
            raise Failure(f"{error}; the windows on the screen: "
                          f"{self.screen.visible_windows()}") from None

    def stop(self):
        if self.service is not None:
            self.service.stop()
