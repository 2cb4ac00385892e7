"""The page in WebKitGTK, Safari's engine: Debian's MiniBrowser in automation mode, started
by WebKitWebDriver (selenium's WebKitGTK driver) on an X server of the test's. What
WebKitWebDriver lacks beside chromedriver: a browser log (MiniBrowser's console-to-stdout
setting is not applied to the views that automation opens, so the page's console is
recorded from its ready state on, by a script's hook), printing, the DevTools protocol and
so emulated screens.
"""

import glob
import os
import shutil

from .web import PageProgram, chromium_environment

WEBKITDRIVER = "WebKitWebDriver"
# Debian installs MiniBrowser beside the WebKitGTK library, off PATH.
MINIBROWSER_PLACES = ["/usr/lib/*/webkit2gtk-4.1/MiniBrowser",
                      "/usr/lib/*/webkitgtk-6.0/MiniBrowser",
                      "/usr/libexec/webkit2gtk-4.1/MiniBrowser"]
PACKAGES = {"WebKitWebDriver": "webkit2gtk-driver", "MiniBrowser": "libwebkit2gtk-4.1-0"}

# Records the console's messages, at chromedriver's levels, and uncaught errors, in the
# page's __ringcoreConsole, which console_log() reads and empties.
_HOOK = """
if (!window.__ringcoreConsole) {
  const seen = window.__ringcoreConsole = [];
  const levels = [["SEVERE", "error"], ["WARNING", "warn"], ["INFO", "log"], ["INFO", "info"],
                  ["DEBUG", "debug"]];
  for (const [level, name] of levels) {
    const original = console[name];
    console[name] = (...args) => {
      seen.push({ level, message: args.join(" ") });
      original.apply(console, args);
    };
  }
  addEventListener("error", (event) => seen.push({ level: "SEVERE", message: event.message }));
  addEventListener("unhandledrejection",
                   (event) => seen.push({ level: "SEVERE", message: String(event.reason) }));
}
"""


def find_minibrowser(setting=None):
    """MiniBrowser as `setting` names it, else on PATH, else where WebKitGTK installs it."""
    if setting:
        return setting
    found = shutil.which("MiniBrowser")
    if found:
        return found
    for pattern in MINIBROWSER_PLACES:
        for path in sorted(glob.glob(pattern)):
            if os.access(path, os.X_OK):
                return path
    return None


class _Driver:
    """A selenium Remote on a WebKitWebDriver service that it stops on quit(). selenium's
    own WebKitGTK class takes no environment in the selenium versions Debian ships."""

    def __init__(self, webkitdriver, minibrowser, env, log):
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.service import Service

        options = Options()
        options.binary_location = minibrowser
        options.add_argument("--automation")
        self.service = Service(webkitdriver, log_path=log, env=env)
        self.service.start()
        try:
            self.driver = webdriver.Remote(command_executor=self.service.service_url,
                                           options=options)
        except BaseException:
            self.service.stop()
            raise

    def __getattr__(self, name):
        return getattr(self.driver, name)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()


def start_webkit(webkitdriver, minibrowser, folder, display, log):
    """MiniBrowser through WebKitWebDriver on `display`, every file of its own in `folder`
    (chromium_environment's home), its console and the driver's log into `log`."""
    env = dict(chromium_environment(folder), DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    return _Driver(webkitdriver, minibrowser, env, log)


class WebKitPageProgram(PageProgram):
    """The page at `url` in MiniBrowser on the X server `display`."""

    def __init__(self, facts, work, url, webkitdriver, minibrowser, display, name="page"):
        super().__init__(facts, work, url, None, None, name=name)
        self.webkitdriver = webkitdriver
        self.minibrowser = minibrowser
        self.display = display

    def launch(self):
        self.driver = start_webkit(self.webkitdriver, self.minibrowser, self.folder,
                                   self.display, self.log)
        # The X server's screen is the viewport's limit: the window of the page's own size.
        self.driver.set_window_rect(0, 0, 760, 640)

    def wait_ready(self, timeout=20):
        super().wait_ready(timeout)
        self.script(_HOOK)

    def console_log(self):
        self.console += self.script(
            "return window.__ringcoreConsole ? window.__ringcoreConsole.splice(0) : []")
        return [f"{entry['level']}: {entry['message']}" for entry in self.console]

    def print_pdf(self, path):
        raise NotImplementedError("WebKitWebDriver cannot print")

    def emulate(self, width, height, scale, mobile=False):
        raise NotImplementedError("MiniBrowser's window is no narrower than its toolbar, "
                                  "its pixel ratio the display's")
