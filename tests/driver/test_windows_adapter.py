"""The Windows adapter (ringcore_driver.windows) typing the worked example into a stand-in of
the window under wine, whose clicks can be lost: the keys after a lost click go to the field
that had the focus, leaving the clicked one empty or as it was. Every field that does not
read back its input, an empty one too, is typed again. No wine, no X server.

    /usr/bin/python3 -m pytest tests/driver/test_windows_adapter.py --facts FACTS
"""

from types import SimpleNamespace

import pytest

from ringcore_driver import windows
from ringcore_driver.facts import Rect
from ringcore_driver.proc import Failure
from ringcore_driver.windows import WindowsDesktop, WindowsProgram


class Clock:
    """time for the adapter's waits: a sleep passes at once."""

    def __init__(self):
        self.now = 0.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


class LostClicks:
    """The window's fields and the clipboard as the adapter's clicks and keys change them;
    `lost(number, symbol)` says which clicks (counted from 1) go nowhere."""

    def __init__(self, facts, lost):
        self.fields = facts.fields
        self.lost = lost
        self.clicks = 0
        self.texts = {field.symbol: field.default for field in facts.fields}
        self.focus = facts.first_focus
        self.selected = False
        self.clipboard = "as it was"

    def click(self, x, y):
        self.clicks += 1
        symbol = next((field.symbol for field in self.fields
                       if field.rect.x <= x < field.rect.x + field.rect.width
                       and field.rect.y <= y < field.rect.y + field.rect.height), None)
        # A click beside every field (into the window, which keeps its focus) changes
        # nothing.
        if symbol is not None and not self.lost(self.clicks, symbol):
            self.focus, self.selected = symbol, False

    def key(self, key):
        if key == "ctrl+a":
            self.selected = True
        elif key == "ctrl+c":
            # Windows' edit field copies its selection, and nothing when it is empty.
            if self.selected and self.texts[self.focus]:
                self.clipboard = self.texts[self.focus]
        else:
            assert key == "Return", key

    def type(self, text):
        before = "" if self.selected else self.texts[self.focus]
        self.texts[self.focus] = before + text
        self.selected = False


class Desktop(WindowsDesktop):
    def __init__(self, screen, client):
        super().__init__(None, screen, None)
        self.client = client

    def wait_info(self, title, seconds, what, ready=None):
        """What window_info.exe says of the window: where its client area is, which does
        not move here."""
        return SimpleNamespace(rect=lambda name: self.client)

    def clipboard(self):
        return self.screen.clipboard

    def focus(self):
        return "window"


def typed(facts, tmp_path, monkeypatch, lost, came_up_at=(0, 0)):
    monkeypatch.setattr(windows, "time", Clock())
    screen = LostClicks(facts, lost)
    client = Rect(0, 0, facts.client_area.width, facts.client_area.height)
    program = WindowsProgram(Desktop(screen, client), facts, None, str(tmp_path / "program.log"))
    program.window = "window"
    # Where the window was when it came up, before the window manager placed it.
    program.client = Rect(*came_up_at, client.width, client.height)
    program.type_worked_example()
    return screen


def click_into(symbol):
    return lambda number, clicked: clicked == symbol


@pytest.mark.parametrize("lost", [
    # Nothing lost: one round.
    lambda number, symbol: False,
    # The click into the first input: its keys go to the field that has the focus at the
    # start, and the first input stays empty.
    lambda number, symbol: number == 1,
    # The click into the last input: its keys overwrite the input before it.
    lambda number, symbol: number == 4,
    # The click into the second input, and one of a read after it.
    lambda number, symbol: number in (2, 7),
], ids=["none", "first-input", "last-input", "input-and-read"])
def test_inputs_that_a_lost_click_left_wrong_or_empty_are_typed_again(facts, tmp_path,
                                                                     monkeypatch, lost):
    screen = typed(facts, tmp_path, monkeypatch, lost)
    assert {symbol: screen.texts[symbol] for symbol, _ in facts.inputs} == dict(facts.inputs)
    assert screen.focus == facts.inputs[-1][0]


def test_a_field_that_every_click_misses_fails_with_what_it_holds(facts, tmp_path,
                                                                  monkeypatch):
    symbol = facts.inputs[-1][0]
    with pytest.raises(Failure, match=rf"typed 3 times, .* {symbol} '', not "):
        typed(facts, tmp_path, monkeypatch, click_into(symbol))


def test_a_window_placed_after_it_came_up_is_found_again(facts, tmp_path, monkeypatch):
    """Every click of the first round lands beside the fields, where the window was when
    it came up: the next round asks again where it is and types every input."""
    screen = typed(facts, tmp_path, monkeypatch, lambda number, symbol: False,
                   came_up_at=(-facts.client_area.width, -facts.client_area.height))
    assert {symbol: screen.texts[symbol] for symbol, _ in facts.inputs} == dict(facts.inputs)
