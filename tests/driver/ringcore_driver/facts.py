"""The facts file that the build writes (tests/facts): what the tests know of the program."""

import json
from dataclasses import dataclass


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.width, self.height)


@dataclass(frozen=True)
class Control:
    """A control of the window: a field (with its symbol), a button, a frame or the
    picture. `rect` is in pixels at 1x in the client area."""
    object_name: str
    rect: Rect
    caption: str = ""
    symbol: str = ""
    enabled: bool = True
    default: str = ""

    @property
    def is_field(self):
        return bool(self.symbol)


def _rect(data):
    return Rect(data["x"], data["y"], data["width"], data["height"])


class Facts:
    def __init__(self, path):
        with open(path, encoding="utf-8") as file:
            self.data = json.load(file)
        data = self.data
        self.title = data["title"]
        self.banner = data["banner"]
        self.client_area = _rect(data["client_area"])
        self.fields = [Control(f["object_name"], _rect(f["rect"]), f["caption"], f["symbol"],
                               f["enabled"], f["default"]) for f in data["fields"]]
        self.buttons = [Control(b["object_name"], _rect(b["rect"]), b["caption"])
                        for b in data["buttons"]]
        self.frames = [Control(f["object_name"], _rect(f["rect"]), f["caption"])
                       for f in data["frames"]]
        self.picture = Control(data["picture"]["object_name"], _rect(data["picture"]["rect"]))
        self.tab_order = list(data["tab_order"])
        # The button that prints the window.
        self.print_button = self.control(data["print_button"])
        # The button that ends the program.
        self.exit_button = self.control(data["exit_button"])
        # The field (symbol) that has the focus when the window opens.
        self.first_focus = data["first_focus"]
        example = data["worked_example"]
        # (symbol, text) in the order a person types them; Enter after the last.
        self.inputs = [tuple(pair) for pair in example["inputs"]]
        # symbol -> text of every field the example fills without typing it.
        self.results = dict(example["results"])
        self.advice_title = example["advice"]["title"]
        self.advice_text = example["advice"]["text"]
        self.print_failure_title = data["print_failure"]["title"]
        self.no_printer_text = data["print_failure"]["no_printer"]

    def controls(self):
        return [*self.fields, *self.buttons, *self.frames, self.picture]

    def control(self, what):
        """The control named by its object name, a field's symbol or its caption."""
        for control in self.controls():
            if what in (control.object_name, control.symbol, control.caption):
                return control
        raise KeyError(f"no control {what!r} in the facts file")

    def field(self, symbol):
        control = self.control(symbol)
        if not control.is_field:
            raise KeyError(f"{symbol!r} is not a field")
        return control

    def caption_of(self, symbol):
        return self.field(symbol).caption
