"""The program as built (--program) on a desktop of its own, driven as a person does: an X
server with icewm, a screen reader's view of the window (the accessibility bus) and a
default printer that writes PDF files (a private CUPS with cups-pdf, which needs root).

Run 1 types the worked example, checks the window, the advice box and the results, that
no field without the focus shows a text cursor, prints one page and closes the window with
its close box; run 2 closes the window while the advice box is open. Both run in every
language of the catalogues: Chinese as the program starts by default, the others through
--language, each found and checked by its own texts from the facts file. With --screenshot
FILE the picture of the Chinese window with the results is kept there
(docs/screenshot.png).
"""

import os
import shutil

import pytest

from conftest import failed
from ringcore_driver import cups as cups_module
from ringcore_driver import screen as screen_module
from ringcore_driver import session
from ringcore_driver.cursor import fields_with_cursor
from ringcore_driver.facts import Facts
from ringcore_driver.proc import Failure, require_tools
from ringcore_driver.program import DesktopProgram

pytestmark = pytest.mark.root

X_TOOLS = {"Xvfb": "xvfb", "icewm": "icewm", **screen_module.TOOLS}


@pytest.fixture(scope="session", autouse=True)
def ready():
    """Skips before any server starts when it does not run as root or a tool is missing."""
    cups_module.require_cups()
    require_tools(*X_TOOLS, *session.TOOLS, package_of={**X_TOOLS, **session.TOOLS})
    session.require_accessibility()


@pytest.fixture
def facts(options, language):
    """The facts in one language, each of the catalogues' in turn (conftest.py); the program
    is started in it."""
    if not options.facts:
        pytest.fail("--facts names no facts file")
    return Facts(options.facts, language)


@pytest.fixture
def launch(request, options, facts, work, screen, accessibility_bus, cups, artifacts):
    """start(name): the program as built, started on the test's desktop in the facts'
    language."""
    if not options.program or not os.access(options.program, os.X_OK):
        pytest.fail(f"--program names no program: {options.program!r}")
    started = []

    def start(name):
        program = DesktopProgram([os.path.abspath(options.program), *facts.arguments()], facts,
                                 work, screen, accessibility_bus, cups, name)
        started.append(program)
        program.start()
        return program
    yield start
    if failed(request):
        shot = os.path.join(artifacts, f"{request.node.name}-screen.png")
        try:
            screen.shot(shot)
        except Failure as error:
            print(f"no picture of the screen: {error}")
        else:
            print(f"the screen at the moment of failure: {shot}")
    for program in started:
        program.stop()


def check_window(screen, program, facts):
    """Title, no task-bar or pager entry, a fixed size, and a close box as the only one of
    the title bar's window buttons."""
    window = program.window
    assert screen.name(window) == facts.title
    assert screen.property(window, "_NET_WM_NAME") == \
        f'_NET_WM_NAME(UTF8_STRING) = "{facts.title}"'
    state = screen.property(window, "_NET_WM_STATE")
    for atom in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"):
        assert atom in state, f"_NET_WM_STATE lacks {atom}: {state}"
    rect = screen.rect(window)
    size = (rect.width, rect.height)
    assert screen.size_hints(window) == (size, size), \
        f"the window of {size} is not of fixed size: {screen.property(window, 'WM_NORMAL_HINTS')}"
    screen.check_title_buttons(program.frame)


def check_quiet_exit(program, what):
    """The program ends with status 0 and has written nothing: no warning of Qt's, no
    crash."""
    status = program.wait_exit(5, what)
    assert status == 0, f"the program ended with status {status} after {what}:\n" \
                        f"{program.output()}"
    warnings = program.warnings()
    assert warnings == [], f"the program wrote after {what}:\n" + "\n".join(warnings)


def test_worked_example_printed_and_closed(launch, facts, cups, work, options):
    program = launch("run1")
    check_window(program.screen, program, facts)

    program.type_worked_example()
    program.wait_advice()
    program.dismiss_advice()
    program.expect(facts.results)

    picture = os.path.join(work, "window.png")
    client = program.screenshot(picture)
    focused = program.focused()
    shown = fields_with_cursor(facts, picture, client.x, client.y, focused)
    assert shown == [], f"fields without the focus ({focused or 'none has it'}) show a " \
                        f"text cursor: {shown}; the picture: {picture}"
    if options.screenshot and facts.language == "zh":
        os.makedirs(os.path.dirname(os.path.abspath(options.screenshot)), exist_ok=True)
        shutil.copyfile(picture, options.screenshot)

    program.click(facts.button["print"].caption)
    cups.check_printout(cups.wait_printout(60), pages=1)

    program.close()
    check_quiet_exit(program, "its close box was clicked")


def test_closed_while_the_advice_box_is_open(launch):
    program = launch("run2")
    program.type_worked_example()
    program.wait_advice()
    program.close()
    check_quiet_exit(program, "its close box was clicked while the advice box was open")
