"""What a person sees and does on an X server: pictures of the screen (ImageMagick's
`import`), windows and the window manager's frames (xwininfo, xprop), icewm's title-bar
buttons, the pointer and the keyboard (xdotool). Every method works on the one display
the Screen was made for; X window ids are strings as xwininfo prints them ("0x2000ec")
or as xdotool does (decimal).
"""

import os
import re
import subprocess

from .facts import Rect
from .proc import Failure, run, wait_for

# The commands a Screen runs, by their packages.
TOOLS = {
    "import": "imagemagick",
    "xwininfo": "x11-utils",
    "xprop": "x11-utils",
    "xdotool": "xdotool",
}

# A title-bar button in `xwininfo -tree`: 0x2000ec "Close": ()  28x19+592+0  +597+5
_BUTTON = re.compile(r'^\s*0x[0-9a-f]+ "([A-Za-z]+)": \(\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+'
                     r'\+(-?\d+)\+(-?\d+)\s*$')
_PARENT = re.compile(r"Parent window id: (0x[0-9a-f]+)")


class Screen:
    def __init__(self, display):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, *argv, what=None):
        return run(list(argv), what=what, env=self.env)

    # Pictures.

    def shot(self, path, rect=None):
        """A picture of the screen, or of the part of it that `rect` (screen pixels)
        covers, into `path` (PNG by its name)."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        crop = [] if rect is None else [
            "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage"]
        self._run("import", "-window", "root", *crop, path, what=f"import {path}")
        return path

    def shot_window(self, window, path):
        """A picture of the part of the screen that `window` covers (a frame takes in the
        window manager's decorations); returns its rectangle on the screen."""
        rect = self.rect(window)
        self.shot(path, rect)
        return rect

    # Windows and frames.

    def rect(self, window):
        """Where `window` is on the screen, in pixels."""
        return self._rect_of("-id", str(window))

    def root_rect(self):
        """The whole screen."""
        return self._rect_of("-root")

    def _rect_of(self, *which):
        window = " ".join(which)
        info = self._run("xwininfo", *which, what=f"xwininfo {window}")
        values = {}
        for key, name in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"),
                          ("Width", "width"), ("Height", "height")):
            found = re.search(rf"{key}:\s+(-?\d+)", info)
            if found is None:
                raise Failure(f"xwininfo tells no {key} of {window}:\n{info}")
            values[name] = int(found.group(1))
        return Rect(**values)

    def frame_of(self, window, seconds=10):
        """The window manager's frame around `window`: its ancestor that is a child of the
        root. Waits for the window manager to frame it."""
        return wait_for(seconds, f"the window manager to frame {window}",
                        lambda: self._frame_now(window))

    def _frame_now(self, window):
        current = str(window)
        for level in range(1, 6):
            tree = self._run("xwininfo", "-tree", "-id", current)
            parent = _PARENT.search(tree)
            if parent is None:
                return None
            if "(the root window)" in tree.split("Parent window id:", 1)[1].split("\n", 1)[0]:
                return current if level > 1 else None
            current = parent.group(1)
        return None

    def title_buttons(self, frame):
        """icewm's named parts of `frame`, among them its title-bar buttons ("Close",
        "Minimize", "Maximize"): name -> its rectangle on the screen. icewm creates only
        the buttons that the window's hints allow."""
        tree = self._run("xwininfo", "-tree", "-id", str(frame))
        buttons = {}
        for line in tree.splitlines():
            found = _BUTTON.match(line)
            if found:
                name, width, height, x, y = found.groups()
                buttons[name] = Rect(int(x), int(y), int(width), int(height))
        return buttons

    def check_title_buttons(self, frame):
        """The decorations follow a fixed-size dialog's hints: a close box, no minimise or
        maximise button."""
        names = sorted(self.title_buttons(frame))
        if "Close" not in names:
            raise Failure(f"the title bar has no close box: {names}")
        if "Minimize" in names or "Maximize" in names:
            raise Failure(f"the title bar has a minimise or maximise button: {names}")

    def click_close_box(self, frame):
        buttons = self.title_buttons(frame)
        if "Close" not in buttons:
            raise Failure(f"the close box of the frame {frame} is gone: {sorted(buttons)}")
        self.click(*buttons["Close"].centre)

    def property(self, window, name):
        """xprop's line for one property of `window`, as `NAME(TYPE) = VALUE`."""
        return self._run("xprop", "-id", str(window), name).strip()

    def size_hints(self, window):
        """The program's minimum and maximum size of `window` (WM_NORMAL_HINTS), each
        (width, height) or None."""
        hints = self.property(window, "WM_NORMAL_HINTS")

        def size(kind):
            found = re.search(rf"program specified {kind} size: (\d+) by (\d+)", hints)
            return (int(found.group(1)), int(found.group(2))) if found else None
        return size("minimum"), size("maximum")

    def name(self, window):
        return self._run("xdotool", "getwindowname", str(window)).rstrip("\n")

    def windows_of(self, pid, name="."):
        """The visible X windows of process `pid` whose name matches the regular
        expression `name`."""
        result = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                 str(pid), "--name", name], env=self.env, capture_output=True,
                                text=True, timeout=10)
        return result.stdout.split()

    def visible_windows(self):
        """The names of the windows on the screen, for a failure message."""
        result = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--name", "."],
                                env=self.env, capture_output=True, text=True, timeout=10)
        names = []
        for window in result.stdout.split():
            names.append(subprocess.run(["xdotool", "getwindowname", window], env=self.env,
                                        capture_output=True, text=True,
                                        timeout=10).stdout.rstrip("\n"))
        return names

    # Pointer and keyboard.

    def click(self, x, y, button=1):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def move_pointer(self, x, y):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y))

    def type(self, text, delay_ms=20):
        self._run("xdotool", "type", "--delay", str(delay_ms), text)

    def key(self, name):
        """Presses a key by its X keysym name (Return, Tab, shift+Tab)."""
        self._run("xdotool", "key", name)
