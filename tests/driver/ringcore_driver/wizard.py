"""The installer's boxes and wizard pages on the Windows desktop of a wine prefix
(windows.WindowsDesktop): waiting for each to show its texts and to have the input focus, and
keys that lead from one page to the next."""

import functools
import re

from .nsis import nsis_language_string
from .proc import Failure, wait_for

# The wizard's pages up to the folder page: each by the text that the window's title gets on
# it, its own title (the welcome page's, the header of the others) and the button that leaves
# it, from NSIS's language files. The Modern UI's pages but the welcome page have the
# subcaption " " (its System.nsh: Caption " "), which NSIS adds to the window's title.
PAGES = (("", "MUI_TEXT_WELCOME_INFO_TITLE", "^NextBtn"),
         (" ", "MUI_TEXT_LICENSE_TITLE", "^AgreeBtn"),
         (" ", "MUI_TEXT_DIRECTORY_TITLE", None))


def wait_box(desktop, title, text, buttons, what):
    """Waits for the box titled `title` that says `text` with `buttons`, and for its focus;
    returns its X window."""
    expected = ([text.replace("\n", "\\n")], list(buttons))

    def says_it(info):
        said = (info.controls("Static"), info.controls("Button"))
        if said != expected:
            raise Failure(f"it reads {said}")
    # A box that is still being made may have no text yet: the check waits for it.
    desktop.wait_info(title, 30, f"{what}, {expected}", ready=says_it)
    box = desktop.wait_window(title, 10, f"the X window of {what}")
    desktop.wait_focus(box, what)
    return box


def pages(system, package_name, title):
    """The wizard's pages up to the folder page: (the window's title, the page's title, the
    key of the button that leaves it: its accelerator with Alt)."""
    text = functools.partial(nsis_language_string, system, package_name=package_name)
    found = []
    for subcaption, page, button in PAGES:
        key = button and "alt+" + re.search(r"&(\w)", text(button)).group(1).lower()
        found.append((title + subcaption, text(page), key))
    return found


def wait_page(desktop, title, page, seconds=30):
    """Waits for the installer's window titled `title` to show the page titled `page`; what
    Windows says of the window then."""
    def shows_it(info):
        if page not in info.controls("Static"):
            raise Failure(f"its texts are {info.controls('Static')}")
    return desktop.wait_info(title, seconds, f"the installer's page {page!r}", ready=shows_it)


def key_until(desktop, key, window, what, then):
    """Presses `key` in `window`, once it has the focus, until `then` (a function that raises
    Failure while what the key does has not shown) passes. A key that comes while wine
    activates the window can be lost: it is pressed again, up to 3 times."""
    for _ in range(3):
        desktop.wait_focus(window, what)
        desktop.screen.key(key)
        try:
            return wait_for(10, f"{key} in {what}", then)
        except Failure as error:
            seen = error
    raise Failure(f"{key} pressed 3 times: {seen}")
