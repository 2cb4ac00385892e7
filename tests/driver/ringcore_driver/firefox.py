"""The page in Firefox (Debian's firefox-esr), driven over WebDriver BiDi by puppeteer-core:
Debian 12 has no geckodriver. The Node.js bridge (tests/driver/firefox/bridge.mjs, run from
the folder where the build installed its packages) takes one JSON request a line and
answers each with one; `FirefoxPageProgram` is the page's adapter over it.
"""

import json
import os
import select
import subprocess
import time

from .proc import Failure, tail
from .web import PageProgram, chromium_environment

PACKAGES = {"firefox-esr": "firefox-esr", "node": "nodejs"}
START_SECONDS = 60
ANSWER_SECONDS = 30

# The X keysym names the suites press, as puppeteer's keys; the keypad's Enter, which
# puppeteer's BiDi keyboard does not name, as WebDriver's key.
_KEYS = {"Return": "Enter", "KP_Enter": "\ue007", "Tab": "Tab", "Escape": "Escape",
         "space": " ", "BackSpace": "Backspace", "Home": "Home", "End": "End"}


class Bridge:
    """bridge.mjs with its Firefox, until quit(); its stderr and Firefox's output in `log`."""

    def __init__(self, node, bridge, firefox, folder, log, width=760, height=640):
        profile = os.path.join(folder, "profile")
        os.makedirs(profile, exist_ok=True)
        env = chromium_environment(folder)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.log = log
        with open(log, "ab") as output:
            self.process = subprocess.Popen(
                [node, bridge, firefox, profile, str(width), str(height)],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=output, env=env,
                cwd=os.path.dirname(bridge))
        try:
            self._answer(START_SECONDS, "Firefox to start")
        except BaseException:
            self.process.kill()
            self.process.wait()
            raise

    def _answer(self, seconds, what):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if ready:
                line = self.process.stdout.readline()
                if not line:
                    raise Failure(f"the Firefox bridge ended waiting for {what}\n"
                                  f"--- {self.log}:\n{tail(self.log)}")
                answer = json.loads(line)
                if "error" in answer:
                    raise Failure(f"Firefox, {what}: {answer['error']}")
                return answer["value"]
            if left <= 0:
                raise Failure(f"timed out after {seconds} s waiting for {what}\n"
                              f"--- {self.log}:\n{tail(self.log)}")

    def call(self, op, **request):
        self.process.stdin.write(json.dumps(dict(request, op=op)).encode() + b"\n")
        self.process.stdin.flush()
        return self._answer(ANSWER_SECONDS, op)

    # What the suite asks of a selenium driver beyond the adapter's own calls.
    @property
    def title(self):
        return self.call("script", body="return document.title", args=[])

    def save_screenshot(self, path):
        self.call("screenshot", selector="html", path=os.path.abspath(path))

    def quit(self):
        try:
            self.process.stdin.write(b'{"op": "quit"}\n')
            self.process.stdin.close()
            self.process.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


class FirefoxPageProgram(PageProgram):
    """The page at `url` in headless Firefox through the bridge."""

    def __init__(self, facts, work, url, node, bridge, firefox, name="page"):
        super().__init__(facts, work, url, None, None, name=name)
        self.node = node
        self.bridge = os.path.abspath(bridge)
        self.firefox = firefox

    def launch(self):
        self.driver = Bridge(self.node, self.bridge, self.firefox, self.folder, self.log)

    def start(self):
        self.launch()
        self.driver.call("goto", url=self.url)
        self.wait_ready()
        # Without the focus the page gets keys and clicks but no focus events, and every
        # focus rule would fail as if it were the page's.
        if not self.script("return document.hasFocus()"):
            raise Failure("Firefox's tab of the page does not have the focus")

    def script(self, code, *args):
        return self.driver.call("script", body=code, args=list(args))

    def keys(self, *keys):
        for key in keys:
            self.type(key)

    def type(self, text):
        self.driver.call("type", text=text)

    def press(self, key):
        shift, _, name = key.rpartition("+")
        self.driver.call("press", key=_KEYS[name], shift=bool(shift))

    def click(self, what):
        control = self.facts.control(what)
        self.driver.call("click", selector=f"#{control.object_name}")
        if control.is_field:
            self.wait_focus(control.symbol)

    def dismiss_advice(self):
        from .proc import wait_for

        self.driver.call("click", selector="#advice-ok")
        wait_for(5, "the advice box to close", lambda: self.advice() is None)

    def screenshot(self, path):
        self.wait_layout()
        self.driver.call("screenshot", selector="#window", path=os.path.abspath(path))

    def close(self):
        self.driver.call("click", selector="#close-box")

    def wait_exit(self, seconds, what):
        from .proc import wait_for

        wait_for(seconds, f"the page to end after {what}", lambda: self.script(
            "return document.getElementById('window').hidden"
            " && !document.getElementById('closed').hidden"))
        return 0

    def console_log(self):
        self.console += self.driver.call("console")
        return [f"{entry['level']}: {entry['message']}" for entry in self.console]

    def print_pdf(self, path):
        raise NotImplementedError("the Firefox bridge does not print")

    def emulate(self, width, height, scale, mobile=False):
        raise NotImplementedError("the Firefox bridge keeps its viewport")
