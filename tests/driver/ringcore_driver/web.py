"""The page (web/) as a person meets it in a browser: served on 127.0.0.1 from the folder
the web build writes (by web/page_server.py, as web/serve serves it), opened in Debian's
headless Chromium through chromedriver (selenium). `PageProgram` is the `Program` adapter
for it: fields are the inputs whose id is the window's object name, the advice box is the
page's modal <dialog>. On a touch screen (`use_touch_screen`) it is driven as on a phone:
a finger's taps, and the on-screen keyboard's text and Return key.

The browser keeps every file of its own in a folder of the test's (`start_browser`): its
profile, and a home with its XDG folders and a runtime folder, so that a run writes
nothing into the user's home.
"""

import os
import tempfile

from .facts import Rect
from .program import Program
from .proc import Failure, wait_for
from .xserver import NO_SESSION_BUS

TOOLS = {"/usr/bin/chromium": "chromium", "/usr/bin/chromedriver": "chromium-driver"}

# The X keysym names the suites press, as WebDriver's keys: Return is the main Enter key,
# KP_Enter the keypad's.
_KEYS = {"Return": "\ue006", "KP_Enter": "\ue007", "Tab": "\ue004", "Escape": "\ue00c",
         "space": " ", "BackSpace": "\ue003", "Home": "\ue011", "End": "\ue010"}
_SHIFT = "\ue008"


def chromium_arguments(profile, width=760, height=640, scale=1):
    """Headless, on a closed network: nothing of Chromium's own reaches out. As root the
    sandbox cannot start, and only then is it turned off."""
    arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-default-apps", "--no-default-browser-check",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}",
                 f"--force-device-scale-factor={scale}", "--lang=en-US"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    return arguments


def chromium_environment(folder):
    """The environment of chromedriver and of the Chromium it starts, which inherits it:
    a home, XDG folders and a runtime folder of their own in `folder`, for what Chromium
    writes beside any profile: its crash reporter's database (.config/chromium/Crash
    Reports; Debian's Chromium uploads nothing, and the one switch that stops the reporter,
    --disable-crashpad-for-testing, makes the network service crash), dconf's cache, NSS's
    .pki. No session bus, and GSettings in memory: nothing of the desktop's is read,
    started or written for it. TMPDIR stays as it is: Chromium's singleton socket, in a
    folder that it makes there and removes when it ends, would outgrow a socket's path in
    the test's folder."""
    home = os.path.join(folder, "home")
    places = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
              "XDG_CACHE_HOME": os.path.join(home, ".cache"),
              "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
              "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
              "XDG_RUNTIME_DIR": os.path.join(folder, "runtime")}
    for place in places.values():
        os.makedirs(place, mode=0o700, exist_ok=True)
    return dict(os.environ, **places, DBUS_SESSION_BUS_ADDRESS=NO_SESSION_BUS,
                GSETTINGS_BACKEND="memory")


def start_browser(chromium, chromedriver, folder, log=None, scale=1):
    """Chromium through chromedriver (a selenium WebDriver), its profile and every other
    file of its own in `folder`, its console kept for `get_log("browser")`; chromedriver's
    log into `log`."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in chromium_arguments(os.path.join(folder, "profile"), scale=scale):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    env = chromium_environment(folder)
    if log is None:
        service = Service(chromedriver, env=env)
    elif "log_output" in Service.__init__.__code__.co_varnames:
        service = Service(chromedriver, log_output=log, env=env)
    else:
        service = Service(chromedriver, log_path=log, env=env)
    return webdriver.Chrome(service=service, options=options)


# The window as the page lays it out for its viewport (arguments: the width, height and
# pixel ratio it is to have, or nulls): fitted to the width (page.js's fit(), which a resize
# runs a frame after the viewport changed, marks data-fitted), in its own faces, with its
# pictures loaded. Which srcset candidate a picture shows is left to Chromium: after the
# pixel ratio changes it swaps in the other one at once, later or never.
_LAYOUT = """
const [width, height, ratio] = arguments;
const root = document.documentElement;
return {
  viewport: width === null ||
      (matchMedia(`(width: ${width}px) and (height: ${height}px)`).matches &&
       devicePixelRatio === ratio),
  shown: `${innerWidth}x${innerHeight} at ${devicePixelRatio}x`,
  width: root.clientWidth,
  fitted: root.dataset.fitted || "",
  fonts: document.fonts.status,
  pictures: [...document.images].filter((image) => !image.complete || !image.naturalWidth)
      .map((image) => image.src.split("/").pop()),
};
"""


class PageProgram(Program):
    """The page at `url` in its own Chromium, in the facts' language."""

    def __init__(self, facts, work, url, chromium, chromedriver, scale=1, name="page"):
        # No X server of its own: its keys go to the page through WebDriver (type, press).
        super().__init__(facts, os.path.join(work, f"{name}.log"), screen=None)
        self.url = url if facts.language == "zh" else f"{url}{facts.language}.html"
        self.chromium = chromium
        self.chromedriver = chromedriver
        self.scale = scale
        self.folder = tempfile.mkdtemp(prefix="ringcore-chromium.", dir=work)
        self.driver = None
        self.console = []
        self.touch = False

    def start(self):
        self.launch()
        self.driver.get(self.url)
        self.wait_ready()

    def launch(self):
        """The browser alone, with no page open yet: what a test sets up in it (files it
        blocks) holds for the first page it opens."""
        self.driver = start_browser(self.chromium, self.chromedriver, self.folder, self.log,
                                    self.scale)

    def wait_ready(self, timeout=20):
        def ready():
            state = self.script("return document.documentElement.dataset.ready || ''")
            if state == "failed":
                raise Failure(f"the page failed: {self.script('return stopped.textContent')}")
            return state == "true"
        wait_for(timeout, "the page to be ready", ready)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(*keys).perform()

    def type(self, text):
        if self.touch:
            # What an on-screen keyboard commits: text, with no key events of its own.
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            self.keys(text)

    def press(self, key):
        from selenium.webdriver.common.action_chains import ActionChains

        if self.touch and key == "Return":
            self.return_key()
            return
        shift, _, name = key.rpartition("+")
        chain = ActionChains(self.driver)
        if shift:
            chain.key_down(_SHIFT)
        chain.send_keys(_KEYS[name])
        if shift:
            chain.key_up(_SHIFT)
        chain.perform()

    def use_touch_screen(self, enabled=True):
        """From now on the page is on a touch screen, as on a phone: click taps, type and
        press("Return") are the on-screen keyboard's. Disabled, the mouse and the keys are
        back."""
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": enabled, "maxTouchPoints": 1})
        self.touch = enabled

    def tap(self, element_id, at=0.5):
        """A finger's tap on the element, at `at` of its width from its left edge, halfway
        down; scrolled into view first, as a person would."""
        x, y = self.script(
            "const element = document.getElementById(arguments[0]);"
            "element.scrollIntoView({block: 'nearest', inline: 'nearest'});"
            "const box = element.getBoundingClientRect();"
            "return [box.left + box.width * arguments[1], box.top + box.height / 2]",
            element_id, at)
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def return_key(self):
        """The Return key of an on-screen keyboard, as the browser gets it."""
        for kind in ("keyDown", "keyUp"):
            event = {"type": kind, "key": "Enter", "code": "Enter",
                     "windowsVirtualKeyCode": 13, "nativeVirtualKeyCode": 13}
            if kind == "keyDown":
                event["text"] = "\r"
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)

    def element(self, what):
        from selenium.webdriver.common.by import By

        return self.driver.find_element(By.ID, self.facts.control(what).object_name)

    def read(self, symbol):
        return self.script("return document.getElementById(arguments[0]).value",
                           self.facts.field(symbol).object_name)

    def click(self, what):
        control = self.facts.control(what)
        if self.touch:
            self.tap(control.object_name)
        else:
            self.element(what).click()
        if control.is_field:
            self.wait_focus(control.symbol)

    def focused_id(self):
        return self.script("return document.activeElement && document.activeElement.id || ''")

    def wait_focus(self, symbol, timeout=5):
        name = self.facts.control(symbol).object_name
        wait_for(timeout, f"the focus in {symbol}",
                 lambda: self.focused_id() == name or None)

    def focused(self):
        name = self.focused_id()
        return next((field.symbol for field in self.facts.fields if field.object_name == name),
                    "")

    def advice(self):
        """(title, text, button) of the open advice box, or None. A box that has closed
        counts as open until the page shows the window behind it again (data-advice)."""
        return self.script(
            "const open = document.getElementById('advice').open ||"
            " document.documentElement.dataset.advice === 'open';"
            "return open ? [document.getElementById('advice-title').textContent,"
            " document.getElementById('advice-text').textContent,"
            " document.getElementById('advice-ok').textContent] : null")

    def wait_advice(self, timeout=10):
        expected = [self.facts.advice_title, self.facts.advice_text]

        def open_box():
            shown = self.advice()
            if shown is None:
                return None
            if shown[:2] != expected:
                raise Failure(f"the advice box shows {shown[:2]}, not {expected}")
            return shown
        return wait_for(timeout, "the advice box", open_box)

    def dismiss_advice(self):
        from selenium.webdriver.common.by import By

        if self.touch:
            self.tap("advice-ok")
        else:
            self.driver.find_element(By.ID, "advice-ok").click()
        wait_for(5, "the advice box to close", lambda: self.advice() is None)

    def wait_layout(self, width=None, height=None, scale=None, timeout=10):
        """Waits until the page stands as its viewport lays it out (_LAYOUT), the viewport
        of `width` x `height` CSS pixels at the pixel ratio `scale` when they are given."""
        asked = "" if width is None else f" of {width}x{height} at {scale}x"

        def laid_out():
            seen = self.script(_LAYOUT, width, height, scale)
            waiting = []
            if not seen["viewport"]:
                waiting.append(f"the viewport is {seen['shown']}")
            if seen["fitted"] != str(seen["width"]):
                waiting.append(f"the window is fitted to {seen['fitted'] or 'nothing'}, "
                               f"the viewport {seen['width']} wide")
            if seen["fonts"] != "loaded":
                waiting.append(f"the faces are {seen['fonts']}")
            if seen["pictures"]:
                waiting.append(f"{', '.join(seen['pictures'])} not loaded")
            if waiting:
                raise Failure("; ".join(waiting))
            return True
        wait_for(timeout, f"the page's layout{asked}", laid_out)

    def screenshot(self, path):
        from selenium.webdriver.common.by import By

        self.wait_layout()
        window = self.driver.find_element(By.ID, "window")
        window.screenshot(path)
        offset = self.script(
            "const w = document.getElementById('window').getBoundingClientRect();"
            "const c = document.getElementById('client').getBoundingClientRect();"
            "return [c.left - w.left, c.top - w.top, c.width, c.height]")
        return Rect(*(round(value) for value in offset))

    def close(self):
        from selenium.webdriver.common.by import By

        self.driver.find_element(By.ID, "close-box").click()

    def wait_exit(self, seconds, what):
        """A page ends by closing, or where the browser keeps the tab, by saying so in
        place of the window: 0 then, as the program's exit status."""
        def ended():
            if not self.driver.window_handles:
                return True
            return self.script("return document.getElementById('window').hidden"
                               " && !document.getElementById('closed').hidden")
        wait_for(seconds, f"the page to end after {what}", ended)
        return 0

    def console_log(self):
        """Everything the browser's console has shown of the page so far, every level."""
        self.console += self.driver.get_log("browser")
        return [f"{entry['level']}: {entry['message']}" for entry in self.console]

    def warnings(self):
        """What the page wrote to the browser's console beyond plain logs."""
        self.console_log()
        return [f"{entry['level']}: {entry['message']}" for entry in self.console
                if entry["level"] in ("SEVERE", "WARNING")]

    def print_pdf(self, path):
        """The page as Chromium prints it (print-to-PDF), into `path`."""
        import base64

        from selenium.webdriver.common.print_page_options import PrintOptions

        with open(path, "wb") as file:
            file.write(base64.b64decode(self.driver.print_page(PrintOptions())))

    def emulate(self, width, height, scale, mobile=False):
        """The page as a screen of this size and pixel ratio shows it, once the page has
        laid itself out for it."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.wait_layout(width, height, scale)

    def resize(self, width, height):
        """The browser's window as near `width` x `height` as the browser makes it (WebKitGTK's
        MiniBrowser is no narrower than its toolbar), once the page is laid out for it: the
        viewport's width in CSS px."""
        self.driver.set_window_rect(0, 0, width, height)
        self.wait_layout()
        return self.script("return document.documentElement.clientWidth")

    def stop(self):
        if self.driver is not None:
            try:
                self.driver.quit()
            finally:
                self.driver = None
