"""The page (web/, --site: the folder the web build writes) in a browser engine (--engine:
Debian's headless Chromium, WebKitGTK on an X server of the suite's, Firefox), served on
127.0.0.1: the window suite's worked example with its advice box, results and
printout (print-to-PDF), and the window's keyboard protocol, in every language of the
facts. Screenshots at 1x, 2x and a phone's width go to the artifacts. What only Chromium's
DevTools protocol does (printing, pixel ratios, an input method's composition) runs in
Chromium alone.
"""

import os
import shutil
import subprocess

import pytest

from conftest import failed
from ringcore_driver.facts import Facts
from ringcore_driver.proc import require_options, require_tools, wait_for
from ringcore_driver.engines import page_program, tools
from ringcore_driver.web import Site
from ringcore_driver.xserver import XServer

# The advice box's one button as Qt words it in each language.
OK = {"zh": "确定", "en": "OK"}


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
        pytest.skip(f"{what} is Chromium's DevTools protocol")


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


def test_worked_example_gives_the_results_and_the_advice(page, options, facts, artifacts,
                                                         work):
    assert page.script("return document.documentElement.lang").startswith(facts.language)
    assert page.driver.title == facts.title
    page.type_worked_example()
    shown = page.wait_advice()
    assert shown[2] == OK[facts.language]
    assert page.focused_id() == "advice-ok"
    if options.engine == "firefox":
        # Firefox under WebDriver BiDi activates no focused button by Enter or Space.
        page.dismiss_advice()
    else:
        page.press("Return")
        wait_for(5, "the advice box to close", lambda: page.advice() is None)
    page.expect(facts.results)
    assert page.focused_id() == facts.button["calculate"].object_name
    assert page.script("return Command2.disabled") is False

    shutil.copyfile(shot_of(page, work, "window-1x.png"),
                    os.path.join(artifacts, f"window-{facts.language}-1x.png"))
    if options.engine != "chromium":
        return
    pdf = os.path.join(work, "printout.pdf")
    page.print_pdf(pdf)
    if shutil.which("pdfinfo"):
        assert pages_of(pdf) == 1
    shutil.copyfile(pdf, os.path.join(artifacts, f"printout-{facts.language}.pdf"))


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


def test_tab_walks_the_tab_order_and_starts_again(page, facts):
    stops = [name for name in facts.tab_stops()
             if name not in (facts.button["calculate"].object_name,
                             facts.button["print"].object_name)]
    start = stops.index(facts.field(facts.first_focus).object_name)
    order = stops[start:] + stops[:start]
    for name in order[1:] + order[:1]:
        page.press("Tab")
        assert page.focused_id() == name
    for name in reversed(order):
        page.press("shift+Tab")
        assert page.focused_id() == name


def test_focus_selects_the_text_so_typing_replaces_it(page, facts):
    page.click("VIN")
    page.type("110")
    assert page.read("VIN") == "110"
    page.click("B")
    page.press("Tab")  # on to F, by the Tab order
    assert page.focused() == "F"
    page.type("60")
    assert page.read("F") == "60"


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


def test_end_closes_or_says_the_tab_can_be_closed(page, facts):
    page.click(facts.button["end"].caption)
    assert page.wait_exit(5, "End") == 0


def test_screens_at_2x_and_a_phone_width(page, options, facts, artifacts, work):
    chromium_only(options, "a viewport of a phone's size and pixel ratio")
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
    again, ready. Its manifest names the page and the icon."""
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
