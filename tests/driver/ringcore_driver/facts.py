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
    """The facts with the window's texts in `language`, a --language code ("zh", the
    default, or "en"); `languages` lists every code the catalogues have."""

    def __init__(self, path, language="zh"):
        with open(path, encoding="utf-8") as file:
            self.data = json.load(file)
        data = self.data
        self.languages = list(data["languages"])
        if language not in data["languages"]:
            raise KeyError(f"no language {language!r} in the facts file: {self.languages}")
        self.language = language
        texts = data["languages"][language]
        self.title = texts["title"]
        self.banner = texts["banner"]
        self.client_area = _rect(data["client_area"])
        self.fields = [Control(f["object_name"], _rect(f["rect"]),
                               texts["captions"][f["symbol"]], f["symbol"], f["enabled"],
                               f["default"]) for f in data["fields"]]
        self.buttons = [Control(b["object_name"], _rect(b["rect"]), texts["buttons"][b["role"]])
                        for b in data["buttons"]]
        self.frames = [Control(f["object_name"], _rect(f["rect"]),
                               texts["frames"][f["object_name"]]) for f in data["frames"]]
        self.picture = Control(data["picture"]["object_name"], _rect(data["picture"]["rect"]))
        self.tab_order = list(data["tab_order"])
        # The buttons by what they do: "calculate", "print", "end".
        self.button = {b["role"]: self.control(b["object_name"]) for b in data["buttons"]}
        # The field (symbol) that has the focus when the window opens.
        self.first_focus = data["first_focus"]
        example = data["worked_example"]
        # (symbol, text) in the order a person types them; Enter after the last.
        self.inputs = [tuple(pair) for pair in example["inputs"]]
        # symbol -> text of every field the example fills without typing it.
        self.results = dict(example["results"])
        # The advice box's figure, as the system writes it.
        self.advice_figure = example["figure"]
        batch = data["batch"]
        # The fields a table may give, the output's columns after the passed ones, the
        # problems' codes and the command's exit statuses by name ("bad_rows", ...).
        self.batch_given = list(batch["given"])
        self.batch_columns = list(batch["columns"])
        self.batch_codes = list(batch["problem_codes"])
        self.exit_status = dict(batch["exit_status"])
        self.advice_title = texts["advice"]["title"]
        self.advice_text = texts["advice"]["text"]
        self.print_failure_title = texts["print_failure"]["title"]
        self.no_printer_text = texts["print_failure"]["no_printer"]
        # What --version prints (one line) and what --help describes the program as.
        self.version_line = texts["version"]
        self.description = texts["description"]

    def arguments(self):
        """What the program's command line needs for this language: none for the default."""
        return [] if self.language == "zh" else ["--language", self.language]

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

    def tab_stops(self):
        """The Tab order without the fields that take no focus."""
        disabled = {field.object_name for field in self.fields if not field.enabled}
        return [name for name in self.tab_order if name not in disabled]

    def tab_keys(self, start, goal):
        """The keys that move the focus from one control to another (by object name, symbol
        or caption) along the Tab order, without wrapping round its end: ("Tab", count)
        forward, ("shift+Tab", count) back."""
        stops = self.tab_stops()
        here = stops.index(self.control(start).object_name)
        there = stops.index(self.control(goal).object_name)
        return ("Tab", there - here) if there >= here else ("shift+Tab", here - there)
