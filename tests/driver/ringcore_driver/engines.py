"""The browser engines the page's suite runs in (--engine): Chromium through chromedriver,
WebKitGTK through WebKitWebDriver on an X server, Firefox through puppeteer-core's WebDriver
BiDi. `tools` says what an engine needs and which package brings it, `page_program` starts
the page's adapter in it.
"""

import shutil

from .web import TOOLS as CHROMIUM_PACKAGES
from .web import PageProgram
from . import firefox, webkit

ENGINES = ("chromium", "webkit", "firefox")


def _found(name):
    return shutil.which(name) or name


def tools(options):
    """{path: package} of what `options.engine` needs; the browsers as the options name them,
    else on PATH."""
    if options.engine == "chromium":
        return {options.chromium: CHROMIUM_PACKAGES.get(options.chromium, "chromium"),
                options.chromedriver: CHROMIUM_PACKAGES.get(options.chromedriver,
                                                            "chromium-driver")}
    if options.engine == "webkit":
        driver = options.webkitdriver or _found(webkit.WEBKITDRIVER)
        minibrowser = webkit.find_minibrowser(options.minibrowser) or "MiniBrowser"
        return {driver: webkit.PACKAGES["WebKitWebDriver"],
                minibrowser: webkit.PACKAGES["MiniBrowser"]}
    return {options.firefox or _found("firefox-esr"): firefox.PACKAGES["firefox-esr"],
            options.node or _found("node"): firefox.PACKAGES["node"]}


def page_program(options, facts, work, url, display=None, name="page"):
    """The page at `url` in `options.engine`; WebKitGTK's on the X server `display`."""
    found = list(tools(options))
    if options.engine == "chromium":
        return PageProgram(facts, work, url, *found, name=name)
    if options.engine == "webkit":
        return webkit.WebKitPageProgram(facts, work, url, *found, display, name=name)
    firefox_path, node = found
    return firefox.FirefoxPageProgram(facts, work, url, node, options.firefox_bridge,
                                      firefox_path, name=name)
