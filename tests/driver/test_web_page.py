"""The page (web/, --site: the folder the web build writes) in a browser engine (--engine:
Debian's headless Chromium, WebKitGTK on an X server of the suite's, Firefox), served on
127.0.0.1: the window suite's worked example with its advice box, results and
printout (print-to-PDF), the window's keyboard protocol, a phone's keyboards and taps,
what a reader meets (the frames' groups, the names, the live region), each language's own
HTML and app, the page that cannot start and the advice box that lets nothing through, in
every language of the facts; the one-column layout of phones, narrow windows and large
zooms, measured and checked by axe-core (--axe), with the window's own geometry wherever it
fits. Screenshots at 1x, 2x, phones' and a tablet's widths go to the artifacts. Then the
page as a static host serves it, release after release (--make-page: what the build makes
it from): its compressed copies and caching headers, and a new release over the one a
visitor has. What takes Chromium's DevTools protocol (printing,
emulated screens, touch and networks, scripts before the page's, raw key events, the
accessibility tree) and what the server alone does runs in Chromium's run only.
"""

import base64
import gzip
import html.parser
import json
import os
import shutil
import subprocess
import sys
import urllib.parse
import urllib.request

import brotli
import pytest

from conftest import failed
from page_server import ENTRIES, HASHED, Handler, Site
from ringcore_driver.facts import Facts
from ringcore_driver.folders import SOURCE_DIR
from ringcore_driver.engines import page_program, tools
from ringcore_driver.proc import Failure, require_options, require_tools, wait_for
from ringcore_driver.web import PageProgram
from ringcore_driver import web_table as table_view
from ringcore_driver.xserver import XServer

# The advice box's one button as Qt words it in each language.
OK = {"zh": "确定", "en": "OK"}
# The title bar's close box, named apart from End.
CLOSE = {"zh": "关闭窗口", "en": "Close the window"}
# How the live region words each result and what stands between them.
ITEM = {"zh": "{}：{}", "en": "{}: {}"}
SEPARATOR = {"zh": "；", "en": "; "}
# What the page says where it cannot start: opened as a file, or anything else.
OPENED_AS_FILE = {"zh": "本页不能直接从文件打开，须经 HTTP 提供", "en": "it has to be served over HTTP"}
START_FAILED = {"zh": "程序无法启动。请重新载入本页", "en": "The program could not start. Reload"}

# Loaded before the page: the engine's exports, each counted once the engine has trapped,
# and the export that the test names in self.ringcoreTest.trap trapping when next called.
TRAPPING_ENGINE = """
(() => {
  self.ringcoreTest = { trap: false, trapped: false, callsAfter: 0 };
  const wrap = (result) => {
    const exports = {};
    for (const [name, value] of Object.entries(result.instance.exports)) {
      exports[name] = typeof value !== "function" ? value : (...args) => {
        if (self.ringcoreTest.trapped) {
          self.ringcoreTest.callsAfter += 1;
        } else if (self.ringcoreTest.trap === name) {
          self.ringcoreTest.trapped = true;
          throw new WebAssembly.RuntimeError("unreachable");
        }
        return value(...args);
      };
    }
    return { module: result.module, instance: { exports } };
  };
  const streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = (...args) => streaming(...args).then(wrap);
  const plain = WebAssembly.instantiate;
  WebAssembly.instantiate = (...args) => plain(...args).then(wrap);
})();
"""


@pytest.fixture(scope="session")
def site(options):
    require_options(options, "site")
    needed = tools(options)
    require_tools(*needed, package_of=needed)
    if options.engine == "firefox":
        require_options(options, "firefox_bridge")
    else:
        pytest.importorskip("selenium", reason="python3-selenium is missing")
    if not os.path.isfile(os.path.join(options.site, "index.html")):
        pytest.fail(f"--site holds no page: {options.site}")
    served = Site(options.site)
    yield served
    served.stop()


@pytest.fixture(scope="session")
def display(options, site, tmp_path_factory):
    """WebKitGTK's X server, for the whole run: it has no headless mode."""
    if options.engine != "webkit":
        yield None
        return
    server = XServer(str(tmp_path_factory.mktemp("xserver")), size="1280x1024")
    yield server.display
    server.stop()


def chromium_only(options, what):
    if options.engine != "chromium":
        pytest.skip(f"{what}: Chromium's run only")


@pytest.fixture(params=["zh", "en"])
def facts(request, options):
    if not options.facts:
        pytest.fail("--facts names no facts file")
    return Facts(options.facts, request.param)


@pytest.fixture
def page(request, options, facts, site, display, work, artifacts):
    program = page_program(options, facts, work, site.url, display)
    try:
        program.start()
        yield program
        if failed(request) and program.driver is not None:
            program.driver.save_screenshot(
                os.path.join(artifacts, f"{request.node.name}-page.png"))
        assert program.warnings() == [], "the page wrote to the console"
    finally:
        program.stop()


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[-1] for line in info.splitlines()
                    if line.startswith("Pages:")))


def page_name(language):
    return "" if language == "zh" else f"{language}.html"


def test_worked_example_gives_the_results_and_the_advice(page, options, facts, artifacts,
                                                         work):
    assert page.script("return document.documentElement.lang").startswith(facts.language)
    assert page.driver.title == facts.title
    page.type_worked_example()
    shown = page.wait_advice()
    assert shown[2] == OK[facts.language]
    assert page.focused_id() == "advice-ok"
    page.press("Return")
    wait_for(5, "the advice box to close", lambda: page.advice() is None)
    page.expect(facts.results)
    assert page.focused_id() == facts.button["calculate"].object_name
    assert page.script("return Command2.disabled") is False

    shutil.copyfile(shot_of(page, work, "window-1x.png"),
                    os.path.join(artifacts, f"window-{facts.language}-1x.png"))
    if options.engine == "chromium":
        pdf = os.path.join(work, "printout.pdf")
        page.print_pdf(pdf)
        if shutil.which("pdfinfo"):
            assert pages_of(pdf) == 1
        shutil.copyfile(pdf, os.path.join(artifacts, f"printout-{facts.language}.pdf"))
    assert page.console_log() == [], "the console is not clean over the worked example"


def shot_of(page, work, name):
    path = os.path.join(work, name)
    page.screenshot(path)
    return path


def test_enter_walks_by_index_and_enter_in_i0_waits_for_calculate(page, facts):
    # At the start Calculate is disabled: Enter in I0 does nothing.
    page.wait_focus(facts.first_focus)
    page.press("Return")
    assert page.focused() == facts.first_focus and page.advice() is None
    walk = [field.symbol for field in facts.fields][:10]  # OD .. I0, by index
    page.click(walk[0])
    for number, symbol in enumerate(walk[1:]):
        page.press(["Return", "shift+Return", "KP_Enter"][number % 3])
        page.wait_focus(symbol)


def outside_the_window(page):
    return page.script("return !document.getElementById('window')"
                       ".contains(document.activeElement)")


def test_tab_walks_the_tab_order_and_leaves_the_window_at_its_ends(page, facts):
    """Inside, the window's own Tab order; after its last control Tab goes on to the
    language link, the table view's link and past the page's end, and comes back at the
    first control; Shift+Tab from the language link comes back at the last one and leaves
    before the first."""
    stops = [name for name in facts.tab_stops()
             if name not in (facts.button["calculate"].object_name,
                             facts.button["print"].object_name)]
    assert stops[0] == facts.field(facts.first_focus).object_name
    for name in stops[1:] + ["switch"]:
        page.press("Tab")
        assert page.focused_id() == name
    for name in reversed(stops):
        page.press("shift+Tab")
        assert page.focused_id() == name
    page.press("shift+Tab")
    assert outside_the_window(page)
    page.press("Tab")
    assert page.focused_id() == stops[0]
    for _ in stops:
        page.press("Tab")
    assert page.focused_id() == "switch"
    page.press("Tab")
    assert page.focused_id() == "table-link"
    # Past the page's end: a headless browser has no controls of its own to pass through.
    page.press("Tab")
    assert page.focused_id() == stops[0]


def test_focus_selects_the_text_so_typing_replaces_it(page, facts):
    page.click("VIN")
    page.type("110")
    assert page.read("VIN") == "110"
    page.click("B")
    page.press("Tab")  # on to F, by the Tab order
    assert page.focused() == "F"
    page.type("60")
    assert page.read("F") == "60"


def return_key_of(enter, calculate_enabled):
    """The label a phone's keyboard is to give its Return key for what the page data says
    Enter does in a field: on to another field, a calculation that takes the focus to a
    button (the keyboard closes), one that stays in the field; none where it does nothing,
    as in I0 while Calculate is disabled."""
    if enter is None or (enter["while_calculate_enabled"] and not calculate_enabled):
        return None
    if enter["action"] is None:
        return "next"
    return "done" if enter["focus"] else "go"


def test_each_field_asks_for_a_keyboard_whose_return_says_what_enter_does(page, facts):
    """Every field asks a phone for its standard keyboard, the one with digits, the point,
    minus and Return on iOS and Android alike; its Return key is labelled by the page
    data, which has Enter as the key rules do: the walk by index, I0 on to Calculate with
    the Enter sequence, NT and PU computing in place. I0's says so only while Calculate
    is enabled, before and after the advice box alike."""
    def keyboards():
        return page.script("""
            return RINGCORE_DATA.fields.map((field) => {
              const input = document.getElementById(field.object_name);
              return [field.symbol, field.enter, input.inputMode,
                      input.getAttribute('enterkeyhint')];
            })""")

    def check(calculate_enabled):
        for symbol, enter, mode, hint in keyboards():
            assert (mode, hint) == ("text", return_key_of(enter, calculate_enabled)), symbol

    check(calculate_enabled=False)
    page.type_worked_example()
    page.wait_advice()
    check(calculate_enabled=True)
    page.dismiss_advice()
    check(calculate_enabled=True)

    shown = keyboards()

    walk = [field.symbol for field in facts.fields][:10]  # OD .. I0, by index
    rules = {symbol: (facts.field(following).object_name, None)
             for symbol, following in zip(walk, walk[1:])}
    rules["I0"] = (facts.button["calculate"].object_name, "enter_sequence")
    rules["NT"] = (None, "test_coil_update")
    rules["PU"] = (None, "no_load_current")
    assert {symbol: (enter["focus"], enter["action"])
            for symbol, enter, _, _ in shown if enter is not None} == rules


# Whether the page cancelled what the browser does with each press of a mouse button,
# the ones a tap makes included.
WATCH_PRESSES = """
self.ringcorePresses = [];
document.addEventListener("mousedown", (event) => ringcorePresses.push(event.defaultPrevented));
"""


def test_a_tap_keeps_the_focus_selection_and_leaves_the_caret_to_the_finger(page, options,
                                                                          facts):
    """A tap that gives a field the focus selects what the focus rules select there, as a
    click does: VIN's whole text, so that the keyboard's text replaces it; NT and PU keep
    the caret where the finger put it. The tap's press is left to the browser, and in the
    focused field the finger moves the caret. The mouse still selects on focus."""
    chromium_only(options, "touch events")

    def selection(symbol):
        return page.script("const input = document.getElementById(arguments[0]);"
                           "return [input.selectionStart, input.selectionEnd]",
                           facts.field(symbol).object_name)

    def wait_selection(symbol, expected):
        wait_for(5, f"{symbol}'s selection {expected}",
                 lambda: selection(symbol) == expected or None)

    page.script(WATCH_PRESSES)
    page.use_touch_screen()
    page.click("VIN")
    wait_selection("VIN", [0, len(page.read("VIN"))])
    assert page.script("return ringcorePresses") == [False]
    page.type("110")
    assert page.read("VIN") == "110"

    page.tap(facts.field("VIN").object_name, at=0.05)
    wait_selection("VIN", [0, 0])
    page.type("2")
    assert page.read("VIN") == "2110"

    for symbol, at, caret in (("NT", 0.05, 0), ("PU", 0.95, len(page.read("PU")))):
        page.tap(facts.field(symbol).object_name, at=at)
        page.wait_focus(symbol)
        wait_selection(symbol, [caret, caret])
    assert page.script("return ringcorePresses").count(True) == 0

    page.use_touch_screen(False)
    page.click("F")
    wait_selection("F", [0, len(page.read("F"))])


# Every control of the page that a finger can press (but the window's edges, which only pass
# the focus on), each as (id or text, width, height), the texts' smallest size in CSS px and
# what scrolls sideways, as the viewport shows them.
MEASURE = """
const visible = (element) => element.getClientRects().length > 0 &&
    getComputedStyle(element).visibility !== "hidden";
const targets = [...document.querySelectorAll("input, button, a, [tabindex]")]
    .filter((target) => visible(target) && !target.matches(".edge"))
    .map((target) => {
      const box = target.getBoundingClientRect();
      return [target.id || target.textContent, box.width, box.height];
    });
const texts = [...document.querySelectorAll(
    "label, .frame-caption, .banner, input, button, .box-text, .switch a, .version")]
    .filter(visible).map((text) => parseFloat(getComputedStyle(text).fontSize));
const root = document.documentElement;
return { layout: root.dataset.layout, targets, smallest_text: Math.min(...texts),
         scroll: root.scrollWidth - root.clientWidth,
         ratio: devicePixelRatio };
"""

# Where the window is laid out: each control's box from the client area's corner, in CSS px,
# by object name (a caption as NAME:caption).
GEOMETRY = """
const data = RINGCORE_DATA;
const corner = document.getElementById("client").getBoundingClientRect();
const box = (id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return { x: r.left - corner.left, y: r.top - corner.top, width: r.width, height: r.height };
};
const boxes = { Image1: box("Image1"), Label2: box("Label2") };
for (const frame of data.frames) boxes[frame.object_name] = box(frame.object_name);
for (const field of data.fields) {
  boxes[field.object_name] = box(field.object_name);
  const label = document.querySelector(`label[for="${field.object_name}"]`);
  label.id = label.id || `${field.object_name}-label`;
  boxes[`${field.object_name}:caption`] = box(label.id);
}
for (const button of data.buttons) boxes[button.object_name] = box(button.object_name);
boxes[data.picture.object_name] = box(data.picture.object_name);
return { layout: document.documentElement.dataset.layout, boxes,
         client: [corner.width, corner.height] };
"""


def window_geometry(page):
    """The window's geometry as the build's data (data.js) has it, in GEOMETRY's terms."""
    data = page.script("return RINGCORE_DATA")
    boxes = {"Image1": data["image"], "Label2": data["banner"]}
    for item in data["frames"] + data["buttons"] + [data["picture"]]:
        boxes[item["object_name"]] = item["rect"]
    for field in data["fields"]:
        boxes[field["object_name"]] = field["rect"]
        boxes[f"{field['object_name']}:caption"] = field["label_rect"]
    area = data["client_area"]
    return {name: {"x": rect["x"], "y": rect["y"], "width": rect["width"],
                   "height": rect["height"]} for name, rect in boxes.items()}, \
        [area["width"], area["height"]]


def assert_window_layout(page):
    shown = page.script(GEOMETRY)
    boxes, client = window_geometry(page)
    assert shown["layout"] == "window"
    assert shown["client"] == client
    assert {name: {key: round(value, 2) for key, value in box.items()}
            for name, box in shown["boxes"].items()} == boxes


def axe_violations(page, options, context="document"):
    """What axe-core (--axe) finds against WCAG 2.2 A and AA in `context`, as
    (rule, [the nodes' selectors])."""
    require_options(options, "axe")
    if not page.script("return !!window.axe"):
        with open(options.axe, encoding="utf-8") as file:
            page.script(file.read())
    found = page.driver.execute_async_script(f"""
        const done = arguments[arguments.length - 1];
        axe.run({context}, {{ runOnly: {{ type: "tag", values:
            ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"] }} }})
          .then((result) => done(result.violations.map((violation) =>
              [violation.id, violation.nodes.map((node) => node.target.join(" "))])),
                (error) => done([["axe failed", [String(error)]]]));""")
    return [tuple(violation) for violation in found]


def full_page_shot(page, path):
    import base64

    shot = page.driver.execute_cdp_cmd("Page.captureScreenshot",
                                       {"format": "png", "captureBeyondViewport": True})
    with open(path, "wb") as file:
        file.write(base64.b64decode(shot["data"]))


# Phones upright and a tablet, in CSS px: below the window's width the page is one column.
SCREENS = [(360, 740), (390, 844), (768, 1024)]


@pytest.mark.parametrize("width, height", SCREENS, ids=[f"{w}x{h}" for w, h in SCREENS])
def test_a_phone_by_taps_and_its_keyboard(page, options, facts, artifacts, width, height):
    """On a touch screen: nothing scrolls sideways; on a phone every control is at least
    44 x 44 CSS px with its text at 16 px, the tablet has the window itself; axe-core finds
    nothing against WCAG 2.2 AA, with the advice box open too. The worked example by taps,
    the keyboard's text and its Return key, the walk and then Return in I0, gives the
    advice box, which fits the screen, and the results."""
    chromium_only(options, "touch events")
    page.emulate(width, height, 3, mobile=True)
    page.use_touch_screen()
    phone = width < page.script("return RINGCORE_DATA.client_area.width")

    shown = page.script(MEASURE)
    assert shown["scroll"] == 0
    if phone:
        assert shown["layout"] == "column"
        assert [target for target in shown["targets"]
                if target[1] < 44 or target[2] < 44] == []
        assert shown["smallest_text"] >= 16
    else:
        assert_window_layout(page)
    assert axe_violations(page, options) == []
    full_page_shot(page, os.path.join(artifacts, f"touch-{facts.language}-{width}.png"))

    page.type_worked_example()
    page.wait_advice()
    assert page.focused_id() == "advice-ok"
    box = page.script("const r = document.getElementById('advice').getBoundingClientRect();"
                      "return [r.left, r.top, r.right, r.bottom]")
    assert 0 <= box[0] and 0 <= box[1] and box[2] <= width and box[3] <= height
    if phone:
        shown = page.script(MEASURE)
        assert shown["smallest_text"] >= 16
        assert [target for target in shown["targets"] if target[0] == "advice-ok"
                and (target[1] < 44 or target[2] < 44)] == []
        page.driver.save_screenshot(
            os.path.join(artifacts, f"touch-{facts.language}-{width}-advice.png"))
    assert axe_violations(page, options, "document.getElementById('advice')") == []
    page.dismiss_advice()
    page.expect(facts.results)
    assert page.focused_id() == facts.button["calculate"].object_name
    assert page.script(MEASURE)["scroll"] == 0


def test_a_narrow_window_is_one_column_for_the_mouse_and_keys(page, facts):
    """A browser's window narrower than the page's window, in every engine: one column with
    nothing sideways, 44 px targets and 16 px text, the worked example by clicks and keys
    with the advice box in view, and the window's layout back once the window is wide."""
    width = page.resize(360, 740)
    assert width < page.script("return RINGCORE_DATA.client_area.width")
    shown = page.script(MEASURE)
    assert (shown["layout"], shown["scroll"]) == ("column", 0)
    assert [target for target in shown["targets"] if target[1] < 44 or target[2] < 44] == []
    assert shown["smallest_text"] >= 16
    page.type_worked_example()
    page.wait_advice()
    box = page.script("const r = document.getElementById('advice').getBoundingClientRect();"
                      "return [r.left, r.right, innerWidth]")
    assert 0 <= box[0] and box[1] <= box[2]
    page.press("Return")
    wait_for(5, "the advice box to close", lambda: page.advice() is None)
    page.expect(facts.results)
    page.resize(760, 640)
    assert_window_layout(page)


@pytest.mark.parametrize("scale", [1, 2])
def test_at_the_window_width_the_page_is_the_window(page, options, facts, scale):
    """Each control where the window has it, from the build's geometry, at 1x and 2x."""
    chromium_only(options, "emulated screens")
    page.emulate(760, 640, scale)
    assert_window_layout(page)


# A desktop's screen in device px and the browser's zoom: the viewport is the screen's
# width over the zoom in CSS px, 256 to 960 here.
ZOOMS = [(1024, 2), (1024, 4), (1280, 4), (1920, 2)]


@pytest.mark.parametrize("screen, zoom", ZOOMS, ids=[f"{s}-{z}00%" for s, z in ZOOMS])
def test_zoom_makes_the_text_larger_and_nothing_scrolls_sideways(page, options, facts,
                                                                 screen, zoom):
    """At 200 % and 400 % the smallest text is at least that much larger on the screen
    than at 100 %, and the page scrolls only up and down; at 320 CSS px and narrower it is
    one column."""
    chromium_only(options, "emulated screens")
    page.emulate(screen, 800, 1)
    unzoomed = page.script(MEASURE)["smallest_text"]
    page.emulate(screen // zoom, 800 // zoom, zoom)
    shown = page.script(MEASURE)
    assert shown["smallest_text"] * shown["ratio"] >= zoom * unzoomed
    assert shown["scroll"] == 0
    if screen // zoom <= 320:
        assert shown["layout"] == "column"


def test_a_turned_phone_relayouts_at_once_and_prints_the_window(page, options, facts, work,
                                                                artifacts):
    """Turned on its side, the phone is wide enough for the window; turned back, it is one
    column again, the field's text and the focus kept. Printed from the phone, the page is
    the window on one page."""
    chromium_only(options, "emulated screens")
    page.emulate(390, 844, 3, mobile=True)
    page.use_touch_screen()
    page.click("VIN")
    page.type("110")
    for width, height, layout in ((844, 390, "window"), (390, 844, "column")):
        page.emulate(width, height, 3, mobile=True)
        shown = page.script(MEASURE)
        assert (shown["layout"], shown["scroll"]) == (layout, 0)
        if layout == "window":
            assert_window_layout(page)
        assert page.focused() == "VIN" and page.read("VIN") == "110"

    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    try:
        boxes, client = window_geometry(page)
        shown = page.script(GEOMETRY)
        assert shown["client"] == client and shown["boxes"]["Picture1"] == boxes["Picture1"]
    finally:
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
    pdf = os.path.join(work, "printout.pdf")
    page.print_pdf(pdf)
    if shutil.which("pdfinfo"):
        assert pages_of(pdf) == 1
    shutil.copyfile(pdf, os.path.join(artifacts, f"printout-phone-{facts.language}.pdf"))


def test_a_focused_button_takes_space_and_enter_a_field_never_presses_one(page, facts):
    core = facts.inputs[:-1]
    target, text = facts.inputs[-1]
    for symbol, typed in core + [(target, text)]:
        page.click(symbol)
        page.type(typed)
    calculate = facts.button["calculate"]
    key, count = facts.tab_keys(target, calculate.object_name)
    for _ in range(count):
        page.press(key)
    assert page.focused_id() == calculate.object_name
    page.press("space")
    page.expect({"N1": facts.results["N1"], "VT": facts.results["VT"],
                 "IT": facts.results["IT"]})
    assert page.advice() is None
    assert page.read("PU") != facts.results["PU"]  # Calculate has no core-loss steps

    page.click(target)
    page.type("100")
    for symbol in ("PFE", "PMAX"):
        page.click(symbol)
        page.press("Return")
        page.press("Escape")
    assert page.read("IT") == facts.results["IT"]
    page.click(target)
    for _ in range(count):
        page.press(key)
    page.press("Return")
    assert page.read("IT") != facts.results["IT"]
    assert page.advice() is None


def test_fields_are_labelled_by_their_captions(page, facts):
    from selenium.webdriver.common.by import By

    for field in facts.fields:
        element = page.driver.find_element(By.ID, field.object_name)
        assert element.accessible_name == field.caption
        assert element.is_enabled() == field.enabled
    for button in facts.buttons:
        assert page.driver.find_element(By.ID, button.object_name).text == button.caption
    close_box = page.driver.find_element(By.ID, "close-box").accessible_name
    assert close_box == CLOSE[facts.language] != facts.button["end"].caption


def accessible_ancestors(page, element_id):
    """(role, name) of the element's node in the accessibility tree and of every node
    above it, up to the document."""
    found = page.driver.execute_cdp_cmd(
        "Runtime.evaluate", {"expression": f"document.getElementById({json.dumps(element_id)})"})
    nodes = page.driver.execute_cdp_cmd(
        "Accessibility.getPartialAXTree",
        {"objectId": found["result"]["objectId"], "fetchRelatives": True})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}
    chain, node = [], nodes[0]
    while node is not None:
        chain.append((node["role"].get("value"), node.get("name", {}).get("value")))
        node = by_id.get(node.get("parentId"))
    return chain


def inside(outer, inner):
    return (outer.x <= inner.x and outer.y <= inner.y and
            inner.x + inner.width <= outer.x + outer.width and
            inner.y + inner.height <= outer.y + outer.height)


def test_each_frame_is_a_group_that_holds_its_fields(page, options, facts):
    chromium_only(options, "the accessibility tree")
    for field in facts.fields:
        frames = [frame.caption for frame in facts.frames if inside(frame.rect, field.rect)]
        chain = accessible_ancestors(page, field.object_name)
        assert chain[0] == ("textbox", field.caption)
        assert [name for role, name in chain[1:] if role == "group"] == frames, field.symbol


def announced(page):
    return page.script("return document.getElementById('results').textContent")


def expected_announcement(page, facts, before):
    """Each field the last step changed, by its caption and text, in the window's order."""
    items = []
    for field in facts.fields:
        text = page.read(field.symbol)
        if text not in (before[field.symbol], ""):
            items.append(ITEM[facts.language].format(field.caption, text))
    return SEPARATOR[facts.language].join(items)


def test_results_are_announced_after_enter_and_calculate(page, facts):
    region = page.script("const r = document.getElementById('results');"
                         "return [r.getAttribute('role'), r.getAttribute('aria-live')]")
    assert region == ["status", "polite"]
    for symbol, text in facts.inputs:
        page.click(symbol)
        page.type(text)
    before = {field.symbol: page.read(field.symbol) for field in facts.fields}
    page.press("Return")
    page.wait_advice()
    assert announced(page) == ""  # the box first, the results once it is closed
    page.dismiss_advice()
    page.expect(facts.results)
    text = announced(page)
    assert text == expected_announcement(page, facts, before)
    assert ITEM[facts.language].format(facts.field("N1").caption, facts.results["N1"]) in text

    page.click("VIN")
    page.type("110")
    before = {field.symbol: page.read(field.symbol) for field in facts.fields}
    page.click(facts.button["calculate"].caption)
    wait_for(5, "the results of Calculate", lambda: page.read("N1") != before["N1"])
    assert announced(page) == expected_announcement(page, facts, before) != text


class _Head(html.parser.HTMLParser):
    """What a page's HTML says before any script runs."""

    def __init__(self):
        super().__init__()
        self.found = {"title": "", "noscript": ""}
        self.inside = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.found["lang"] = attrs.get("lang")
        elif tag == "meta" and attrs.get("name") == "description":
            self.found["description"] = attrs.get("content")
        elif tag == "link" and attrs.get("rel") == "manifest":
            self.found["manifest"] = attrs.get("href")
        if tag in ("title", "noscript"):
            self.inside = tag

    def handle_endtag(self, tag):
        if tag == self.inside:
            self.inside = None

    def handle_data(self, data):
        if self.inside:
            self.found[self.inside] += data


def test_each_language_has_its_own_html_and_installs_in_it(page, facts, site):
    url = site.url + page_name(facts.language)
    with urllib.request.urlopen(url) as response:
        head = _Head()
        head.feed(response.read().decode("utf-8"))
    found = head.found
    assert found["title"] == facts.title
    assert found["description"] == facts.description
    assert "JavaScript" in found["noscript"]
    assert found["lang"] == page.script("return document.documentElement.lang")
    assert found["lang"].startswith(facts.language)

    manifest_url = urllib.parse.urljoin(url, found["manifest"])
    with urllib.request.urlopen(manifest_url) as response:
        manifest = json.load(response)
    assert manifest["lang"] == found["lang"]
    assert urllib.parse.urljoin(manifest_url, manifest["start_url"]) == url
    assert manifest["display"] == "standalone"

    # A link that names the other language in its query opens that language's page.
    other = "en" if facts.language == "zh" else "zh"
    page.driver.get(f"{url}?lang={other}")
    wait_for(10, "the other language's page", lambda: page.script(
        "return document.documentElement.dataset.ready === 'true' &&"
        " document.documentElement.dataset.language") == other)
    assert page.driver.current_url == site.url + page_name(other)


@pytest.mark.parametrize("how", ["file", "blocked"])
def test_a_page_that_cannot_start_says_what_to_do(how, facts, site, options, work, artifacts):
    chromium_only(options, "blocked files, and the same page opened as a file")
    """Opened from its folder as a file, or with its engine out of reach: a message over
    the greyed window, in view, in the page's language."""
    program = PageProgram(facts, work, site.url, options.chromium, options.chromedriver)
    try:
        program.launch()
        if how == "file":
            url = "file://" + os.path.join(os.path.abspath(options.site),
                                           page_name(facts.language) or "index.html")
            hint = OPENED_AS_FILE[facts.language]
        else:
            program.driver.execute_cdp_cmd("Network.enable", {})
            program.driver.execute_cdp_cmd("Network.setBlockedURLs",
                                           {"urls": ["*.wasm"]})
            url = program.url
            hint = START_FAILED[facts.language]
        program.driver.get(url)
        wait_for(10, "the page to say it cannot start", lambda: program.script(
            "return document.documentElement.dataset.ready") == "failed")
        shown = program.script("""
            const message = document.getElementById('stopped');
            const box = message.getBoundingClientRect();
            const centre = document.elementFromPoint((box.left + box.right) / 2,
                                                     (box.top + box.bottom) / 2);
            return {text: message.textContent, role: message.getAttribute('role'),
                    inView: box.width > 0 && box.top >= 0 && box.left >= 0 &&
                        box.bottom <= innerHeight && box.right <= innerWidth,
                    onTop: message.contains(centre),
                    inert: document.getElementById('client').inert,
                    lang: document.documentElement.lang};
            """)
        assert hint in shown["text"]
        assert "python3 -m http.server" in shown["text"] and "web/serve" in shown["text"]
        assert shown["lang"].startswith(facts.language)
        assert shown["role"] == "alert" and shown["inView"] and shown["onTop"]
        assert shown["inert"]
        program.driver.save_screenshot(
            os.path.join(artifacts, f"cannot-start-{how}-{facts.language}.png"))
    finally:
        program.stop()


def press_edit_command(page, key, command):
    """Ctrl+key as a person presses it, with the editing command the browser's own menu
    sends for it."""
    for kind in ("rawKeyDown", "keyUp"):
        page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "modifiers": 2, "key": key, "code": f"Key{key.upper()}",
            "windowsVirtualKeyCode": ord(key.upper()),
            "commands": [command] if kind == "rawKeyDown" else []})


def test_nothing_reaches_the_window_behind_the_advice_box(page, options, facts):
    chromium_only(options, "raw key events")
    page.type_worked_example()
    page.wait_advice()
    shown = {field.symbol: page.read(field.symbol) for field in facts.fields}
    for key, command in [("z", "undo"), ("y", "redo"), ("z", "undo"), ("x", "cut"),
                         ("v", "paste"), ("u", "undo")]:
        press_edit_command(page, key, command)
        assert {field.symbol: page.read(field.symbol) for field in facts.fields} == shown, \
            command
    page.script("document.execCommand('undo')")
    assert {field.symbol: page.read(field.symbol) for field in facts.fields} == shown
    assert page.advice() is not None
    page.dismiss_advice()
    page.expect(facts.results)
    assert page.read(facts.inputs[-1][0]) == facts.inputs[-1][1]


def test_end_closes_or_says_the_tab_can_be_closed(page, facts):
    page.click(facts.button["end"].caption)
    assert page.wait_exit(5, "End") == 0


def test_screens_at_2x_and_a_phone_width(page, options, facts, artifacts, work):
    chromium_only(options, "emulated screens")
    page.type_worked_example()
    page.wait_advice()
    page.dismiss_advice()
    page.emulate(760, 640, 2)
    shutil.copyfile(shot_of(page, work, "window-2x.png"),
                    os.path.join(artifacts, f"window-{facts.language}-2x.png"))
    page.emulate(390, 800, 3, mobile=True)
    width = page.script("return document.getElementById('window').getBoundingClientRect()"
                        ".right")
    assert width <= 390
    assert page.script("return document.documentElement.scrollWidth") <= 390
    page.driver.save_screenshot(os.path.join(artifacts, f"phone-{facts.language}.png"))
    page.expect(facts.results)


def test_opens_offline_once_opened_and_installs_as_an_app(site, display, options, work):
    """The service worker holds the page's files: with the server gone, the page opens
    again, ready, and so does its table view, which works a file as before. Its manifest
    names the page and the icon."""
    facts = Facts(options.facts, "zh")
    own = Site(options.site)
    program = page_program(options, facts, work, own.url, display)
    try:
        program.start()
        wait_for(10, "the service worker to control the page",
                 lambda: program.script("return !!navigator.serviceWorker.controller"))
        manifest = program.script(
            "return fetch(document.querySelector('link[rel=manifest]').href)"
            ".then((response) => response.json())")
        assert manifest["display"] == "standalone"
        assert [icon["src"] for icon in manifest["icons"]] == ["icon.svg"]
        own.stop()
        own = None
        program.driver.refresh()
        program.wait_ready()
        program.click(facts.inputs[0][0])
        program.type(facts.inputs[0][1])
        assert program.read(facts.inputs[0][0]) == facts.inputs[0][1]
        table_view.open_table(program)
        table_view.drop(program, "example.csv", example_csv(facts, "\r\n"))
        names, rows = table_view.table(program)
        assert {symbol: rows[0][names.index(symbol)] for symbol in facts.results} == \
            facts.results
    finally:
        program.stop()
        if own is not None:
            own.stop()


def test_an_input_method_recomputes_once_its_composition_ends(page, options, facts):
    chromium_only(options, "an input method's composition")
    page.click("OD")
    page.driver.execute_cdp_cmd("Input.imeSetComposition",
                                {"text": "100", "selectionStart": 3, "selectionEnd": 3})
    assert page.read("OD") == "100"
    assert page.read("LE") == ""  # nothing recomputed while composing
    page.driver.execute_cdp_cmd("Input.insertText", {"text": "100"})
    wait_for(5, "LE after the composition", lambda: page.read("LE") != "")
    assert page.read("OD") == "100"


def test_any_text_survives_the_page_unchanged(page, facts):
    """What a person types reaches the engine and comes back as typed: lone surrogates,
    a character outside the faces, a long paste."""
    texts = ["1\ud800", "\udc00\u94c1", "12.5e-400\U0001F600", "9" * 5000]
    for text in texts:
        # As UTF-16 code units: WebDriver's JSON carries no lone surrogate.
        units = list(text.encode("utf-16-le", "surrogatepass"))
        units = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
        same = page.script(
            "const input = document.getElementById(arguments[0]);"
            "const text = String.fromCharCode(...arguments[1]);"
            "input.focus(); input.value = text;"
            "input.dispatchEvent(new InputEvent('input', {bubbles: true}));"
            "return input.value === text", facts.field("OD").object_name, units)
        assert same, f"{text[:20]!r} came back changed"
        assert page.read("LE") != ""


def test_a_failure_in_the_engine_stops_the_page_for_good(page, options, facts):
    """A trap in the engine greys the window, says in view that the page must be reloaded,
    and nothing enters the engine again."""
    chromium_only(options, "a script before the page's")
    page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                {"source": TRAPPING_ENGINE})
    page.driver.refresh()
    page.wait_ready()
    page.click("OD")
    page.type("100")
    page.script("self.ringcoreTest.trap = 'ringcore_respond_to_key'")
    page.press("Return")
    wait_for(5, "the page to stop",
             lambda: page.script("return document.documentElement.dataset.stopped === 'true'"))
    shown = page.script(
        "const note = document.getElementById('stopped');"
        "const box = note.getBoundingClientRect();"
        "const window = document.getElementById('client').getBoundingClientRect();"
        "return {text: note.textContent, hidden: note.hidden,"
        " expected: self.RINGCORE_DATA.languages[arguments[0]].stopped,"
        " inView: box.width > 0 && box.top >= 0 && box.left >= 0"
        "   && box.bottom <= innerHeight && box.right <= innerWidth,"
        " overWindow: box.top > window.top && box.bottom < window.bottom,"
        " greyed: getComputedStyle(document.getElementById('client')).filter !== 'none',"
        " inert: document.getElementById('client').inert}", facts.language)
    assert shown.pop("text") == shown.pop("expected") != ""
    assert shown == {"hidden": False, "inView": True, "overWindow": True, "greyed": True,
                     "inert": True}
    page.press("Tab")
    page.type("60")
    page.press("Return")
    # An edit that reaches a field all the same: its handler stops at the gate.
    page.script("const input = document.getElementById(arguments[0]);"
                "input.value = '60'; input.dispatchEvent(new InputEvent('input', {bubbles: true}))",
                facts.field("ID").object_name)
    assert page.script("return self.ringcoreTest.callsAfter") == 0
    reported = page.warnings()
    assert len(reported) == 1 and "the engine failed" in reported[0], reported
    page.console.clear()


def fetch(url, accept=None, since=None):
    """(status, headers, body as sent) of a GET."""
    request = urllib.request.Request(url)
    if accept is not None:
        request.add_header("Accept-Encoding", accept)
    if since is not None:
        request.add_header("If-Modified-Since", since)
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, response.headers, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


DECODE = {None: lambda body: body, "br": brotli.decompress, "gzip": gzip.decompress}


@pytest.mark.parametrize("accept, coding", [
    ("gzip, deflate, br", "br"),
    ("gzip", "gzip"),
    ("br;q=0, gzip;q=0.5", "gzip"),
    ("*", "br"),
    ("identity", None),
    (None, None),
])
def test_the_server_sends_the_compressed_copy_the_request_accepts(site, options, accept,
                                                                  coding):
    chromium_only(options, "what the server sends")
    for name in sorted(os.listdir(options.site)):
        if name.endswith((".br", ".gz")):
            continue
        with open(os.path.join(options.site, name), "rb") as file:
            plain = file.read()
        compressed = os.path.exists(os.path.join(options.site, name + ".gz"))
        status, headers, body = fetch(site.url + name, accept)
        assert status == 200, name
        sent = coding if compressed else None
        assert headers.get("Content-Encoding") == sent, name
        assert DECODE[sent](body) == plain, name
        assert (headers.get("Vary") == "Accept-Encoding") == compressed, name
    status, headers, body = fetch(site.url, accept)
    assert headers.get("Content-Encoding") == coding
    assert b"<!DOCTYPE html>" in DECODE[coding](body)


def test_entries_are_checked_on_every_load_and_the_rest_kept_for_good(site, options):
    chromium_only(options, "what the server sends")
    names = [name for name in os.listdir(options.site) if not name.endswith((".br", ".gz"))]
    assert ENTRIES | {"sw.js"} <= set(names)
    assert {"ringcore", "page", "data", "sans", "song"} <= \
        {name.split(".")[0] for name in names if HASHED.match(name)}
    for name in names:
        _, headers, _ = fetch(site.url + name)
        if name in ENTRIES or name == "sw.js":
            assert headers["Cache-Control"] == "no-cache", name
            status, _, _ = fetch(site.url + name, since=headers["Last-Modified"])
            assert status == 304, name
        else:
            assert HASHED.match(name), f"{name} is neither an entry nor named by its content"
            assert headers["Cache-Control"] == "public, max-age=31536000, immutable", name


def test_the_compressed_copies_are_the_same_bytes_in_every_build(options):
    """gzip's header holds no name and no time; both copies hold the file."""
    chromium_only(options, "what the build writes")
    for name in sorted(os.listdir(options.site)):
        path = os.path.join(options.site, name)
        if not name.endswith(".gz"):
            continue
        with open(path, "rb") as file:
            packed = file.read()
        assert packed[3] & 0x08 == 0 and packed[4:8] == b"\0\0\0\0", name
        with open(path[:-3], "rb") as file:
            plain = file.read()
        assert gzip.decompress(packed) == plain
        with open(path[:-3] + ".br", "rb") as file:
            assert brotli.decompress(file.read()) == plain


class AnyHost(Handler):
    """A static host that says nothing of caching (nginx's default: the browser keeps a file
    for a tenth of its age) or keeps every file for a year."""

    policy = None

    def cache_control(self, name):
        return self.policy


@pytest.fixture(scope="session")
def release(options, tmp_path_factory):
    """release(version): the folder of the page as the build makes it, of that version."""
    require_options(options, "make_page")
    root = tmp_path_factory.mktemp("releases")
    made = {}

    def make(version):
        if version not in made:
            out = str(root / version)
            subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "web", "make_page.py"),
                            "@" + options.make_page, "--version", version, "--out", out],
                           check=True)
            made[version] = out
        return made[version]
    return make


def publish(release, folder, year):
    """The host's folder replaced by a release unpacked from its zip, whose files all carry
    its one time, long ago: a browser's heuristics keep them for weeks."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(release, folder)
    stamp = 86400 * 365 * (year - 1970)
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (stamp, stamp))


def shown(page):
    """The release the page shows and the names of every file it loaded, or None while it
    loads."""
    from selenium.common.exceptions import WebDriverException

    try:
        return page.script(
            "if (document.documentElement.dataset.ready !== 'true') return null;"
            "return [document.getElementById('version').textContent,"
            " performance.getEntriesByType('resource').map((entry) => entry.name)"
            "  .concat([...document.scripts].map((script) => script.src))"
            "  .map((url) => new URL(url).pathname.split('/').pop())]")
    except WebDriverException as error:
        raise Failure(str(error)) from error


def wait_release(page, version):
    def showing():
        seen = shown(page)
        if seen and not seen[0].endswith(" " + version):
            raise Failure(f"the page shows {seen[0]}")
        return seen
    return wait_for(20, f"the page of {version}", showing)


def own_and_other_caches(page):
    names = page.script("return caches.keys()")
    own = [name for name in names if name.startswith(f"zanmiro-ringcore {page.url} ")]
    return own, sorted(set(names) - set(own))


# Caches that are not this page's: another tool's on the same origin, and this page's in
# another folder of it.
OTHER_CACHES = """
const others = ["another tool", `zanmiro-ringcore ${new URL("other/", location.href)} 1.0`];
return Promise.all(others.map((name) =>
    caches.open(name).then((cache) => cache.put("kept", new Response("kept")))))
  .then(() => others);
"""

# Whether a new release waits, once the browser has looked for one.
WAITING = """
return navigator.serviceWorker.getRegistration()
  .then((registration) => registration.update().then(() => registration))
  .then((registration) => !!registration.waiting);
"""


def first_release(release, options, work, handler=None):
    """Release 9.0.1 published on a host of the test's, and a visitor of it not yet started:
    the host's folder, the host and the visitor."""
    folder = os.path.join(work, "host")
    publish(release("9.0.1"), folder, 2020)
    host = Site(folder) if handler is None else Site(folder, handler=handler)
    visitor = PageProgram(Facts(options.facts, "zh"), work, host.url, options.chromium,
                          options.chromedriver)
    return folder, host, visitor


def wait_controlled(page):
    wait_for(10, "the service worker to control the page",
             lambda: page.script("return !!navigator.serviceWorker.controller"))


@pytest.mark.parametrize("policy", [None, "max-age=31536000"],
                         ids=["no-cache-control", "max-age-a-year"])
def test_a_new_release_reaches_a_returning_visitor_whole(site, release, options, work,
                                                         policy):
    """Release 2 over the release 1 a visitor has with its worker: on their return the
    page says a new version is ready and reloads into it; release 3, left waiting, is what
    the visitor's next visit opens. Each time every file loaded is that release's, and only
    the page's own old cache goes."""
    chromium_only(options, "releases over the service worker")
    folder, host, visitor = first_release(release, options, work,
                                          type("Host", (AnyHost,), {"policy": policy}))
    try:
        visitor.start()
        wait_release(visitor, "9.0.1")
        wait_controlled(visitor)
        others = sorted(visitor.script(OTHER_CACHES))

        previous = "9.0.1"
        for version, year, take in (("9.0.2", 2021, "the note"), ("9.0.3", 2022, "next visit")):
            publish(release(version), folder, year)
            visitor.driver.get(visitor.url)
            wait_release(visitor, previous)
            wait_for(20, f"{version} to wait", lambda: visitor.script(WAITING))
            wait_release(visitor, previous)
            if take == "the note":
                wait_for(10, "the new version's note", lambda: visitor.script(
                    "return !reload.hidden && reload.textContent ==="
                    " RINGCORE_DATA.languages.zh.update"))
                visitor.driver.find_element("id", "reload").click()
            else:
                visitor.stop()
                visitor.start()
            names = wait_release(visitor, version)[1]
            assert set(names) <= set(os.listdir(release(version))), names
            assert any(name.startswith("ringcore.") for name in names)
            own, kept = own_and_other_caches(visitor)
            assert len(own) == 1 and own[0].split(" ")[-1].startswith(version + "-"), own
            assert kept == others
            assert visitor.script("return reload.hidden")
            previous = version
    finally:
        visitor.stop()
        host.stop()


def test_a_release_half_served_is_not_installed(site, release, options, work):
    """A host (a CDN before it) that serves the new release but the old index.html: the new
    release's install fails and the old one stays whole."""
    chromium_only(options, "releases over the service worker")
    folder, host, visitor = first_release(release, options, work)
    try:
        visitor.start()
        wait_controlled(visitor)
        new = release("9.0.2")
        for name in os.listdir(new):
            if not name.startswith("index.html"):
                shutil.copy2(os.path.join(new, name), folder)
        visitor.driver.get(visitor.url)
        visitor.wait_ready()
        settled = ("return navigator.serviceWorker.getRegistration().then((registration) =>"
                   " !registration.installing && [!!registration.waiting])")
        visitor.script(WAITING)
        assert wait_for(10, "the install to end", lambda: visitor.script(settled)) == [False]
        own, _ = own_and_other_caches(visitor)
        assert [name.split(" ")[-1][:6] for name in own] == ["9.0.1-"]
        wait_release(visitor, "9.0.1")
        assert visitor.script("return reload.hidden")
    finally:
        visitor.stop()
        host.stop()


def test_open_tabs_offer_a_new_release_and_only_the_one_asked_reloads(site, release, options,
                                                                       work):
    """Two tabs of release 1 stay open while release 2 is published: the one looked at
    again offers it without a new visit, and so does the other, which takes it over and
    reloads into it; the tab looked at keeps what was typed into it and offers a reload."""
    chromium_only(options, "releases over the service worker")
    folder, host, visitor = first_release(release, options, work)
    try:
        visitor.start()
        wait_controlled(visitor)
        first = visitor.driver.current_window_handle
        visitor.driver.switch_to.new_window("tab")
        visitor.driver.get(visitor.url)
        wait_release(visitor, "9.0.1")
        wait_controlled(visitor)
        visitor.click("OD")
        visitor.type("100")
        publish(release("9.0.2"), folder, 2021)
        offered = "return !reload.hidden"
        visitor.script("document.dispatchEvent(new Event('visibilitychange'))")
        wait_for(20, "the note in the tab looked at again", lambda: visitor.script(offered))

        second = visitor.driver.current_window_handle
        visitor.driver.switch_to.window(first)
        wait_for(10, "the note in the other tab", lambda: visitor.script(offered))
        visitor.driver.find_element("id", "reload").click()
        wait_release(visitor, "9.0.2")
        visitor.driver.switch_to.window(second)
        wait_for(10, "the note once the other tab took over", lambda: visitor.script(offered))
        assert shown(visitor)[0].endswith(" 9.0.1")
        assert visitor.read("OD") == "100"
        visitor.driver.find_element("id", "reload").click()
        wait_release(visitor, "9.0.2")
    finally:
        visitor.stop()
        host.stop()


# The table view (web/page/table.*): a CSV file of cores worked in the engine in the page.

# The columns of the advice's figure and of a refused row's problem code.
ADVICE_COLUMN = "ADVICE"
ERROR_COLUMN = "ERROR"


def example_csv(facts, newline="\n"):
    """The worked example as a one-row CSV: its inputs' symbols and texts."""
    symbols = ",".join(symbol for symbol, _ in facts.inputs)
    texts = ",".join(text for _, text in facts.inputs)
    return f"{symbols}{newline}{texts}{newline}".encode()


@pytest.mark.parametrize("how", ["chosen", "dropped"])
def test_table_view_gives_the_example_s_results_and_advice(page, options, facts, work, how):
    table_view.open_table(page)
    data = example_csv(facts)
    if how == "chosen":
        if options.engine != "chromium":
            pytest.skip("a file field filled by WebDriver: Chromium's run only")
        path = os.path.join(work, "example.csv")
        with open(path, "wb") as file:
            file.write(data)
        # The same file chosen again is worked afresh.
        table_view.choose(page, path)
        table_view.choose(page, path)
    else:
        table_view.drop(page, "example.csv", data)
    names, rows = table_view.table(page)
    # The batch's columns, each result's number going with its text.
    assert names == [name for name in facts.batch_columns if not name.endswith("_value")]
    assert len(rows) == 1
    shown = dict(zip(names, rows[0]))
    assert {symbol: shown[symbol] for symbol in facts.results} == facts.results
    assert shown[ADVICE_COLUMN] == facts.advice_figure
    assert table_view.problems(page) == []


# Cores of a catalogue, with turns on either side of 800 and unit losses on either side of
# 5, and one row whose HT is empty, whose results stay empty.
CATALOGUE = (b"OD,ID,HT,I0\n100,60,40,50\n120,70,45,60\n80,50,30,40\n90,50,,30\n"
             b"140,80,50,90\n60,35,25,20\n100,60,40,20\n")


def number_of(text):
    """The number a cell's text starts with, None for none."""
    import re

    match = re.match(r"[-+]?\d+(\.\d+)?", text)
    return float(match.group()) if match else None


def test_table_view_sorts_by_a_column_and_filters_by_numbers(page, facts):
    table_view.open_table(page)
    table_view.drop(page, "catalogue.csv", CATALOGUE)
    names, everything = table_view.table(page)
    assert len(everything) == CATALOGUE.count(b"\n") - 1
    n1, pu = names.index("N1"), names.index("PU")

    assert table_view.sort_by(page, "N1") == "ascending"
    turns = [number_of(text) for text in table_view.column(page, "N1")]
    counted = [value for value in turns if value is not None]
    assert counted == sorted(counted) and turns[len(counted):] == [None]
    assert table_view.sort_by(page, "N1") == "descending"
    counted = [number_of(text) for text in table_view.column(page, "N1")][:len(counted)]
    assert counted == sorted(counted, reverse=True)

    def kept(row):
        turns, loss = number_of(row[n1]), number_of(row[pu])
        return turns is not None and turns <= 800 and loss is not None and loss >= 5
    expected = sorted(map(tuple, filter(kept, everything)))
    assert 0 < len(expected) < len(everything)
    for text in ["N1 <= 800, PU >= 5", "n1 ≤ 800；pu ≥ 5"]:
        assert table_view.filter_by(page, text) == ""
        assert sorted(map(tuple, table_view.table(page)[1])) == expected, text
    # A condition it cannot read is named, and the table stays as the last good filter left it.
    for text in ["N1 <=", "XX > 1", "N1 < eight"]:
        error = table_view.filter_by(page, text)
        assert text.split(",")[-1].strip() in error and error, text
        assert sorted(map(tuple, table_view.table(page)[1])) == expected, text
    assert table_view.filter_by(page, "") == ""
    assert len(table_view.table(page)[1]) == len(everything)
    # Another file starts unsorted and unfiltered.
    table_view.filter_by(page, "N1 <= 800")
    table_view.drop(page, "example.csv", example_csv(facts))
    assert len(table_view.table(page)[1]) == 1
    assert page.script("return [filter.value, document.querySelector('[aria-sort]')]") == [
        "", None]


# The table view's targets (the file field's label stands for its hidden input) and the
# smallest text outside the table's cells, in CSS px.
TABLE_MEASURE = """
const visible = (element) => element.getClientRects().length > 0 &&
    getComputedStyle(element).visibility !== "hidden";
const targets = [...document.querySelectorAll("a, button, label.choose, input:not([type=file])")]
    .filter(visible).map((target) => {
      const box = target.getBoundingClientRect();
      return [target.id || target.textContent, box.width, box.height];
    });
const texts = [...document.querySelectorAll("main p, label, a, button, input")]
    .filter((text) => visible(text) && text.textContent.trim() !== "")
    .map((text) => parseFloat(getComputedStyle(text).fontSize));
return { targets, smallest_text: Math.min(...texts) };
"""


def test_table_view_at_a_phone_width_and_printed(page, options, facts, artifacts, work):
    chromium_only(options, "emulated screens and printing")
    table_view.open_table(page)
    rows = 250
    data = b"OD,ID,HT,I0\n" + b"".join(
        f"{100 + i},{60 + i % 7},{40 + i % 5},50\n".encode() for i in range(rows))
    table_view.drop(page, "many.csv", data)
    # Drawn a page at a time, the rest a click away.
    drawn = len(table_view.table(page)[1])
    assert drawn < rows
    page.script("document.getElementById('more').click()")
    assert len(table_view.table(page)[1]) == rows
    assert page.script("return document.getElementById('more').hidden") is True
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
    wait_for(5, "the view at 360 px", lambda: page.script(
        "return document.documentElement.clientWidth") == 360)
    assert page.script("return document.documentElement.scrollWidth") <= 360
    # A finger's targets and text a phone need not zoom into, as in the window's column.
    shown = page.script(TABLE_MEASURE)
    assert [target for target in shown["targets"] if target[1] < 44 or target[2] < 44] == []
    assert shown["smallest_text"] >= 16
    assert axe_violations(page, options) == []
    page.driver.save_screenshot(os.path.join(artifacts, f"table-phone-{facts.language}.png"))
    # The printout holds every row, also those not drawn when it was asked for.
    page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    table_view.drop(page, "many.csv", data)
    pdf = os.path.join(work, "table.pdf")
    page.print_pdf(pdf)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    ods = {int(line.split()[0]) for line in text.splitlines()
           if line.split() and line.split()[0].isdigit()}
    assert ods >= set(range(100, 100 + rows))
    shutil.copyfile(pdf, os.path.join(artifacts, f"table-{facts.language}.pdf"))
    assert len(table_view.table(page)[1]) == drawn


def native_batch(options, facts, path):
    """The batch core's output for the file at `path`, built for the build machine; a table
    with bad rows is output too, and a refused header gives none."""
    require_options(options, "batch_native")
    with open(path, "rb") as table:
        result = subprocess.run([options.batch_native], stdin=table, capture_output=True)
    assert result.returncode in (facts.exit_status["success"], facts.exit_status["bad_rows"],
                                 facts.exit_status["bad_table"]), result
    return result.stdout


# The range and the decimals of each field a table gives, as a catalogue has them.
RANGES = {"OD": (40, 300, 0), "ID": (20, 200, 0), "HT": (10, 120, 0), "VIN": (100, 240, 0),
          "F": (50, 60, 0), "B": (1, 2, 2), "I0": (5, 500, 0), "NT": (1, 100, 0),
          "PU": (0, 10, 3)}


# Rows of every kind a catalogue has: plain cores, fields left empty (their defaults kept),
# texts no number starts, exponents, blanks and signs.
def random_catalogue(seed, rows):
    import random

    pick = random.Random(seed)
    symbols = list(RANGES)
    odd = ["", "abc", "1e2", " 12 ", "-5", "0", "3.", ".5", "1,5", "99999999"]

    def cell(symbol):
        if pick.random() < 0.15:
            return pick.choice(odd)
        low, high, places = RANGES[symbol]
        return f"{pick.uniform(low, high):.{places}f}"
    lines = ["NAME," + ",".join(symbols)]
    lines += [f"core {n}," + ",".join(cell(symbol) for symbol in symbols) for n in range(rows)]
    return ("\n".join(lines) + "\n").encode()


def test_table_view_downloads_the_native_batch_s_bytes(page, options, facts, work):
    assert list(RANGES) == facts.batch_given, "the random rows give every field a table may"
    table_view.open_table(page)
    data = random_catalogue(1, 3000)
    path = os.path.join(work, "catalogue.csv")
    with open(path, "wb") as file:
        file.write(data)
    table_view.drop(page, "catalogue.csv", data, timeout=120)
    name, downloaded = table_view.download(page)
    assert name == "catalogue-results.csv"
    assert downloaded == native_batch(options, facts, path)


# A spreadsheet's semicolon file with a byte order mark and CRLF: quoted cells with quotes
# and a line break inside, an empty and an extra column of its own; then rows the batch
# refuses, each named with its row and column, and a good row after them.
HOSTILE = ("\ufeffNOTE;OD;ID;HT;I0;EXTRA\r\n"
           "\"a \"\"quoted\"\" note\";100;60;40;50;\r\n"
           "\"two\nlines\";120;70;45;60;x\r\n"
           "short;80;50\r\n"
           "quote;9\"0;50;30;40;\r\n"
           "tab;\"8\t0\";50;30;40;\r\n"
           "last;100;60;40;50;\r\n").encode()


def test_table_view_takes_a_hostile_file_row_by_row(page, options, facts, work):
    table_view.open_table(page)
    path = os.path.join(work, "hostile.csv")
    with open(path, "wb") as file:
        file.write(HOSTILE)
    table_view.drop(page, "hostile.csv", HOSTILE)
    names, rows = table_view.table(page)
    assert [row[names.index("NOTE")] for row in rows] == [
        'a "quoted" note', "two\nlines", "short", "quote", "tab", "last"]
    results = {symbol: [row[names.index(symbol)] for row in rows] for symbol in facts.results}
    for good in (0, 5):
        assert {symbol: texts[good] for symbol, texts in results.items()} == facts.results
    assert rows[1][names.index("N1")] not in ("", facts.results["N1"])
    codes = [row[names.index(ERROR_COLUMN)] for row in rows]
    assert codes == ["", "", "too-few-cells", "malformed-quote", "control-character", ""]
    assert set(codes) <= set(facts.batch_codes) | {""}
    assert [row[names.index("N1")] for row in rows[2:5]] == ["", "", ""]
    template = page.script("return RINGCORE_DATA.languages[arguments[0]].table.problem_at",
                           facts.language)
    where = [template.replace("{row}", str(row)).replace("{column}", str(column))
             .split("{problem}")[0] for row, column in ((4, 4), (5, 2), (6, 2))]
    listed = table_view.problems(page)
    assert len(listed) == 3 and all(item.startswith(at) for item, at in zip(listed, where))
    _, downloaded = table_view.download(page)
    assert downloaded == native_batch(options, facts, path)
    assert downloaded.startswith(b"\xef\xbb\xbfNOTE;EXTRA;") and b"\r\n" in downloaded


@pytest.mark.parametrize("data", [b"", b"NAME,PRICE\nx,1\n", b"OD,od\n1,2\n"],
                         ids=["empty", "no-field", "field-twice"])
def test_table_view_says_why_a_file_gives_no_table(page, facts, data):
    table_view.open_table(page)
    table_view.drop(page, "wrong.csv", data)
    assert table_view.table(page)[1] == []
    texts = page.script("return RINGCORE_DATA.languages[arguments[0]].table.problem_ids",
                        facts.language)
    listed = table_view.problems(page)
    assert len(listed) == 1 and any(listed[0].endswith(text) for text in texts)
    assert page.script("return document.getElementById('commands').hidden") is True


def test_table_view_gives_what_typing_each_row_into_the_window_gives(page, facts):
    """A few random rows, each typed into a fresh window as a person types it and Enter
    pressed in I0: every field's text and the advice's figure as the view shows them."""
    data = random_catalogue(2, 6)
    window = page.url
    table_view.open_table(page)
    table_view.drop(page, "catalogue.csv", data)
    names, rows = table_view.table(page)
    header = data.decode().splitlines()[0].split(",")
    template = page.script("return RINGCORE_DATA.languages[arguments[0]].advice_text",
                           facts.language)
    before, after = template.split("{figure}")
    for line, row in zip(data.decode().splitlines()[1:], rows):
        page.driver.get(window)
        page.wait_ready()
        for symbol, text in zip(header[1:], line.split(",")[1:]):
            if text:
                page.click(symbol)
                page.script("document.activeElement.select()")
                page.type(text)
        page.click("I0")
        page.press("Return")
        figure = ""
        try:
            shown = wait_for(2, "an advice box", page.advice)
            figure = shown[1][len(before):len(shown[1]) - len(after)]
            page.dismiss_advice()
        except Failure:
            pass
        typed = {field.symbol: page.read(field.symbol) for field in facts.fields}
        assert {symbol: row[names.index(symbol)] for symbol in typed} == typed, line
        assert row[names.index(ADVICE_COLUMN)] == figure, line


def test_a_failure_in_the_engine_stops_the_table_view_for_good(page, options, facts):
    chromium_only(options, "a script before the page's")
    page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                {"source": TRAPPING_ENGINE})
    table_view.open_table(page)
    page.script("self.ringcoreTest.trap = 'ringcore_batch_feed'")
    page.script(table_view.DROP, "example.csv", base64.b64encode(example_csv(facts)).decode())
    wait_for(5, "the view to stop",
             lambda: page.script("return document.documentElement.dataset.stopped === 'true'"))
    assert page.script("return [stopped.textContent, stopped.hidden, file.disabled]") == [
        page.script("return RINGCORE_DATA.languages[arguments[0]].stopped", facts.language),
        False, True]
    page.script(table_view.DROP, "example.csv", base64.b64encode(example_csv(facts)).decode())
    assert page.script("return self.ringcoreTest.callsAfter") == 0
    reported = page.warnings()
    assert len(reported) == 1 and "the engine failed" in reported[0], reported
    page.console.clear()
