"""Options and fixtures shared by every suite of the driver. ctest runs one suite file per
test (tests/driver/DriverSuite.cmake); by hand:

    /usr/bin/python3 -m pytest tests/driver/test_window.py --facts build/tests/facts/facts.json \
        --program build/app/zanmiro-ringcore

A run whose every test was skipped exits with 77, which ctest reports as skipped; with
RINGCORE_NO_SKIP=1 in the environment (as tests/windows/run sets it) a run with any skipped
test fails instead.
"""

import os
import shutil
import signal
import tempfile

import pytest

from ringcore_driver.cups import Cups, require_cups
from ringcore_driver.facts import Facts
from ringcore_driver.folders import work_folder
from ringcore_driver.screen import Screen
from ringcore_driver.session import AccessibilityBus, require_accessibility
from ringcore_driver.xserver import ICEWM_PREFERENCES, WindowManager, XServer

SKIPPED = 77


def pytest_addoption(parser):
    group = parser.getgroup("ringcore")
    group.addoption("--facts", help="the facts file that the build writes (tests/facts)")
    group.addoption("--program", help="the program as built")
    group.addoption("--build-dir", help="the build directory of the suite")
    group.addoption("--installer", help="the Windows installer (.exe)")
    group.addoption("--zip", help="the Windows zip of the same build")
    group.addoption("--app-id", help="the application id: the desktop entry's, icon's and "
                    "metainfo's name, and the program's up to 1.0.0")
    group.addoption("--command", help="the program's file name, as a user types it")
    group.addoption("--package", help="the Debian package's name")
    group.addoption("--artifacts", default=".",
                    help="where a failed test leaves its pictures and logs")
    group.addoption("--screenshot", default=os.environ.get("E2E_SCREENSHOT") or None,
                    help="keep the picture of the window with the results here "
                         "(default: $E2E_SCREENSHOT)")
    group.addoption("--objdump", help="the objdump of the Windows build's target")
    group.addoption("--window-info", help="window_info.exe of the Windows build (tests/windows)")
    group.addoption("--nsis-template", help="the installer's NSIS template, for its own texts")
    group.addoption("--wasm", help="the differential's program built for WebAssembly (web/)")
    group.addoption("--native", help="the same program built for the build machine")
    group.addoption("--wine-state", help="the wine_run state folder to run --program under "
                                         "wine in (ringcore_driver.wine_run)")
    group.addoption("--dll-dir", action="append",
                    help="a folder of DLLs that --program loads under wine")
    group.addoption("--node", help="Node.js, which runs the WebAssembly program")
    group.addoption("--runner", help="the WASI runner of Node.js (web/run-wasi.mjs)")
    group.addoption("--site", help="the page's folder as the web build writes it")
    group.addoption("--batch-native", help="the batch core built for the build machine "
                    "(tests/facts/batch_bytes.cpp), whose bytes the page's download must give")
    group.addoption("--make-page", help="what the web build makes the page from "
                                        "(web/make_page.py's arguments, one a line)")
    group.addoption("--chromium", default="/usr/bin/chromium", help="Debian's Chromium")
    group.addoption("--chromedriver", default="/usr/bin/chromedriver",
                    help="Debian's chromedriver, of the same version")
    group.addoption("--engine", default="chromium", choices=("chromium", "webkit", "firefox"),
                    help="the browser engine of the page's suite")
    group.addoption("--webkitdriver", help="WebKitWebDriver (default: on PATH)")
    group.addoption("--minibrowser", help="WebKitGTK's MiniBrowser (default: on PATH, else "
                    "where WebKitGTK installs it)")
    group.addoption("--firefox", help="Firefox (default: firefox-esr on PATH)")
    group.addoption("--firefox-bridge", help="bridge.mjs where the build installed "
                    "puppeteer-core beside it")
    group.addoption("--axe", help="axe-core's axe.min.js, which the page suite loads into "
                    "the page")


def pytest_configure(config):
    # A run that is stopped (a cancelled CI job, kill) ends as one interrupted by Ctrl+C:
    # pytest then tears its fixtures down, which stop the servers, purge an installed
    # package and remove the folders, where SIGTERM's default would leave them.
    signal.signal(signal.SIGTERM, _stop_as_interrupted)


def _stop_as_interrupted(signum, frame):
    raise KeyboardInterrupt(f"stopped by signal {signum}")


def pytest_sessionfinish(session, exitstatus):
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is None or exitstatus != 0:
        return
    stats = reporter.stats
    if stats.get("skipped") and os.environ.get("RINGCORE_NO_SKIP") == "1":
        reporter.write_line("FAIL: tests were skipped, and RINGCORE_NO_SKIP=1 allows none "
                            "(the summary below says why)", red=True)
        session.exitstatus = pytest.ExitCode.TESTS_FAILED
        return
    if stats.get("skipped") and not any(stats.get(key) for key in ("passed", "failed", "error")):
        session.exitstatus = SKIPPED


def pytest_generate_tests(metafunc):
    """A test or fixture that takes `language` runs once in each language that the facts file
    lists: the program's, one for each catalogue that texts/CMakeLists.txt compiles. A test
    that names its own languages (the installer's, which are Windows' display languages)
    keeps them."""
    if "language" not in metafunc.fixturenames:
        return
    for marker in metafunc.definition.iter_markers("parametrize"):
        names = marker.args[0]
        if "language" in (names.replace(" ", "").split(",") if isinstance(names, str) else names):
            return
    path = metafunc.config.option.facts
    if not path:
        raise pytest.UsageError("--facts names no facts file, which lists the languages")
    metafunc.parametrize("language", Facts(path).languages)


@pytest.fixture(scope="session")
def options(request):
    return request.config.option


@pytest.fixture(scope="session")
def facts(options):
    if not options.facts:
        pytest.fail("--facts names no facts file")
    return Facts(options.facts)


@pytest.fixture(scope="session")
def artifacts(options):
    path = os.path.abspath(options.artifacts)
    os.makedirs(path, exist_ok=True)
    return path


@pytest.fixture
def work(request, artifacts):
    """A private folder of the test (folders.work_folder). Its logs are copied to the
    artifacts when the test failed."""
    with work_folder(f"ringcore-{request.node.name}.",
                     os.path.join(artifacts, f"{request.node.name}-logs"),
                     lambda: failed(request), ignore=("prefix", "root", "upper")) as path:
        yield path


def failed(request):
    """The test's own part (not its fixtures') failed."""
    report = getattr(request.node, "report_call", None)
    return report is not None and report.failed


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.report_call = report


@pytest.fixture
def x_server(work):
    server = XServer(work)
    yield server
    server.stop()


@pytest.fixture
def window_manager(work, x_server):
    """icewm with a task bar, its titles in a CJK face."""
    manager = WindowManager(work, x_server.display, ICEWM_PREFERENCES)
    yield manager
    manager.stop()


@pytest.fixture
def screen(x_server, window_manager):
    return Screen(x_server.display)


@pytest.fixture(scope="session")
def accessibility_bus():
    """A session bus with the accessibility bus behind it, for the whole run: this
    process's accessibility library connects once and keeps the connection, so the
    environment it reads is set here, before the first test uses it."""
    require_accessibility()
    folder = tempfile.mkdtemp(prefix="ringcore-bus.")
    bus = AccessibilityBus(folder)
    saved = dict(os.environ)
    os.environ.clear()
    os.environ.update(bus.client_env(saved))
    yield bus
    os.environ.clear()
    os.environ.update(saved)
    bus.stop()
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def cups(work):
    """A private CUPS whose default queue PDF writes into cups.pdf_dir; needs root."""
    require_cups()
    scheduler = Cups(work)
    try:
        scheduler.add_pdf_queue()
    except BaseException:
        scheduler.stop()
        raise
    yield scheduler
    scheduler.stop()
