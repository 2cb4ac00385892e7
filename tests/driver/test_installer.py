"""The Windows program's NSIS installer in a fresh wine prefix that sees no CJK font of the
host, and the program it installs driven there as a person would. The tests run in the order
of this file and share the prefix: the install, the installer's question when the program
is there already (English and Chinese), the upgrade into another folder on a Chinese system,
Yes to the question and Cancel on the folder page, which proposes the installed folder, the
question when the installed copy is newer, four runs of the program from its Start-menu
shortcut, and the uninstall.

    /usr/bin/python3 -m pytest tests/driver/test_installer.py \\
        --facts build-windows/tests/facts/facts.json \\
        --installer build-windows/packages/zanmiro-ringcore-1.1.0-win64.exe \\
        --zip build-windows/packages/zanmiro-ringcore-1.1.0-win64.zip \\
        --window-info build-windows/window_info.exe \\
        --nsis-template packaging/windows/NSIS.template.in \\
        --command RingCore --app-id cn.zanmiro.RingCore [--screenshot FILE]

As root (the private CUPS queue's cups-pdf backend needs it). --screenshot (default
$E2E_SCREENSHOT) keeps the picture of the window with the results, taken in the last run
with the host's CJK fonts, so that a title bar that wine draws shows Chinese too. A failed
test leaves a picture of the screen and the logs in --artifacts.
"""

import functools
import os
import re
import shutil
import struct
import tempfile
import zipfile
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

import pytest
from conftest import failed

from ringcore_driver import cursor, ocr, wine
from ringcore_driver.cups import Cups, require_cups
from ringcore_driver.proc import Failure, require_options, require_tools, run, wait_for
from ringcore_driver.screen import Screen
from ringcore_driver.windows import WindowInfo, WindowsDesktop, WindowsProgram, box_copy
from ringcore_driver.xserver import ICEWM_PREFERENCES, WindowManager, XServer

pytestmark = pytest.mark.root

TOOLS = {
    "wine": "wine", "wineboot": "wine", "wineserver": "wine", "Xvfb": "xvfb",
    "icewm": "icewm", "xdotool": "xdotool", "xprop": "x11-utils", "xwininfo": "x11-utils",
    "wmctrl": "wmctrl", "xclip": "xclip", "import": "imagemagick", "convert": "imagemagick",
    "pdftoppm": "poppler-utils", "tesseract": "tesseract-ocr", "fc-list": "fontconfig",
    "localedef": "libc-bin",
}
# The language files of NSIS that makensis built the installer with, by the system's language:
# the words of its wizard that come from no file of this build.
NSIS_LANGUAGE_FILES = "/usr/share/nsis/Contrib/Language files"
NSIS_LANGUAGE_FILE = {"English": "English", "Chinese": "SimpChinese"}
# The files it needs besides, by their packages.
FILES = {"/usr/share/i18n/locales/zh_CN": "locales", wine.LATIN_FONTS: "fonts-dejavu-core",
         NSIS_LANGUAGE_FILES: "nsis-common"}
# The folder of C:\Program Files that the upgrade installs into. A Latin name: wine resolves
# a shortcut by the target path it holds in the ANSI code page, which for a Chinese name made
# on the Chinese system is not that of the runs that follow.
OTHER_FOLDER = "RingCore"
# What of the installer's boxes comes from no file of this build: its title, NSIS's caption
# of its language file ("^Name Setup"), and the buttons of MB_YESNO and MB_RETRYCANCEL, which
# Windows labels. The texts themselves are the template's (AlreadyInstalled, ProgramRunning).
QUESTION = {
    "English": ("ENGLISH", "{} Setup", ["&Yes", "&No"], ["&Retry", "Cancel"]),
    "Chinese": ("SIMPCHINESE", "{} 安装", ["是(&Y)", "否(&N)"], ["重试(&R)", "取消"]),
}
START_MENU = re.compile(r"^[fd] (ProgramData|users/[^/]+/AppData/Roaming)/Microsoft/Windows/"
                        r"Start Menu/Programs/")


# The installer's own texts, from its NSIS template.

def nsis_string(text):
    """An NSIS string's value: $\\n, $\\r, $\\t, $\\" and $$ are its escapes."""
    return re.sub(r'\$(\\[nrt"]|\$)', lambda m: {"\\n": "\n", "\\r": "\r", "\\t": "\t",
                                                  '\\"': '"', "$": "$"}[m.group(1)], text)


class Template:
    def __init__(self, path):
        with open(path, encoding="utf-8") as file:
            # A line that ends in a backslash goes on in the next.
            self.text = re.sub(r"\\\n\s*", "", file.read())

    def lang_string(self, name, language, package_name, variables=None):
        """The text of a LangString with the package's name and `variables` (NSIS's name ->
        value, "$OLD_DIR" or "${VERSION}") put in."""
        found = re.search(rf'^\s*LangString {name} \$\{{LANG_{language}\}}\s+"([^"]*)"',
                          self.text, re.MULTILINE)
        if found is None:
            raise Failure(f"the NSIS template has no LangString {name} for {language}")
        value = nsis_string(found.group(1)).replace("@CPACK_NSIS_PACKAGE_NAME@", package_name)
        for variable, text in (variables or {}).items():
            value = value.replace(variable, text)
        if "@" in value or "$" in value:
            raise Failure(f"LangString {name} holds a variable the test does not know: {value}")
        return value

    def define(self, name):
        found = re.search(rf'^\s*!define {name} "([^"]*)"', self.text, re.MULTILINE)
        if found is None:
            raise Failure(f"the NSIS template defines no {name}")
        return found.group(1)


def nsis_language_string(language, name, package_name):
    """A text of NSIS in `language`, with the package's name put in: one of its own
    ("^NextBtn", from the .nlf file) or of its Modern UI ("MUI_TEXT_LICENSE_TITLE",
    from the .nsh file)."""
    path = os.path.join(NSIS_LANGUAGE_FILES, NSIS_LANGUAGE_FILE[language])
    if name.startswith("^"):
        path += ".nlf"
        pattern = rf"^# {re.escape(name)}\r?\n(.*?)\r?$"
    else:
        path += ".nsh"
        pattern = rf'^\s*\$\{{LangFileString\}} {name} "([^"]*)"'
    with open(path, encoding="utf-8-sig") as file:
        found = re.search(pattern, file.read(), re.MULTILINE)
    if found is None:
        raise Failure(f"{path} has no {name}")
    # $(^NameDA) is the name with each & doubled, as a control's text shows it.
    value = nsis_string(found.group(1)).replace("$(^NameDA)", package_name.replace("&", "&&"))
    return value.replace("$(^Name)", package_name)


# The machine: X server, window manager, CUPS and the wine prefix, shared by the tests.

class Machine:
    def __init__(self, options, facts, work):
        self.options, self.facts, self.work = options, facts, work
        self.installer = os.path.abspath(options.installer)
        self.zip = os.path.abspath(options.zip)
        self.template = Template(options.nsis_template)
        self.services, self.prefix, self.installs = [], None, []
        try:
            self._start(work, options)
        except BaseException:
            self.stop()
            raise

    def _start(self, work, options):
        self.x_server = self._service(XServer(work))
        self.screen = Screen(self.x_server.display)
        self._service(WindowManager(work, self.x_server.display, ICEWM_PREFERENCES))
        self.cups = self._service(Cups(work))
        self.cups.add_pdf_queue()
        fonts = wine.latin_font_config(work)
        self.prefix = wine.Prefix(work, self.x_server.display, fonts, wine.make_locale(work))
        self.prefix.env = self.cups.client_env(self.prefix.env)
        self.desktop = WindowsDesktop(self.prefix, self.screen,
                                      self.prefix.windows_path(options.window_info))
        self.before = self.prefix.snapshot()
        self.keys_before = self.prefix.subkeys(wine.UNINSTALL_KEY)

    def _service(self, service):
        self.services.append(service)
        return service

    def stop(self):
        if self.prefix is not None:
            self.prefix.kill()
        for service in reversed(self.services):
            service.stop()

    @property
    def installed(self):
        if not self.installs:
            pytest.fail("the program is not installed: the install failed before")
        return self.installs[-1]


@pytest.fixture(scope="module")
def machine(options, facts, artifacts, request):
    require_tools(*TOOLS, package_of=TOOLS)
    require_tools(*ocr.TOOLS, package_of=ocr.TOOLS)
    require_cups()
    missing = [f"{path} ({package})" for path, package in FILES.items()
               if not os.path.exists(path)] + ocr.missing_languages()
    if missing:
        pytest.skip(f"missing {', '.join(missing)} (.ci/install-deps names the packages)")
    require_options(options, "command", "app_id")
    for option in ("installer", "zip", "window_info", "nsis_template"):
        path = getattr(options, option)
        if not path or not os.path.isfile(path):
            pytest.fail(f"--{option.replace('_', '-')}: no file {path!r} (the installer and "
                        "the zip are made by `cpack --preset windows`)")
    work = tempfile.mkdtemp(prefix="ringcore-installer.")
    # The filters and backends of the scheduler run as another user and read from here.
    os.chmod(work, 0o755)
    machine = None
    try:
        machine = Machine(options, facts, work)
        yield machine
    finally:
        if machine is not None:
            machine.stop()
        if request.session.testsfailed:
            logs = os.path.join(artifacts, "installer-logs")
            shutil.rmtree(logs, ignore_errors=True)
            shutil.copytree(work, logs, ignore=shutil.ignore_patterns("prefix", "locale",
                                                                      "home", "*-cache"),
                            symlinks=True, ignore_dangling_symlinks=True)
        shutil.rmtree(work, ignore_errors=True)


def keep_screen(machine, request, artifacts):
    """A picture of the whole screen when a test failed, before its end changes it."""
    if failed(request):
        try:
            machine.screen.shot(os.path.join(artifacts, f"{request.node.name}-screen.png"))
        except Failure:
            pass


@pytest.fixture(autouse=True)
def failure_picture(request, artifacts):
    yield
    if "machine" in request.fixturenames and "program" not in request.fixturenames:
        keep_screen(request.getfixturevalue("machine"), request, artifacts)


@pytest.fixture
def program(machine, request, artifacts):
    """One run of the program, ended when the test ends."""
    run = WindowsProgram(machine.desktop, machine.facts, machine.installed.shortcut,
                         os.path.join(machine.work, f"{request.node.name}.log"))
    yield run
    keep_screen(machine, request, artifacts)
    run.stop()
    if failed(request):
        # The program may still run, and every box it shows: the next test starts afresh.
        machine.prefix.kill()
    machine.prefix.wait()


# What an install leaves.

@dataclass
class Install:
    folder: str
    key: str
    display_name: str
    uninstaller: str
    program: str
    shortcut: str
    new: set
    size_kib: int


def shortcut_names(lnk, name, folder):
    """The shortcut's target path ends in `name` (a .lnk holds the path in the ANSI code page
    and, from Windows 2000 on, in UTF-16 as well), and it starts in `folder`, the Windows path
    of the install, which it holds in UTF-16. Case is folded byte by byte on both sides: the
    bytes of a Chinese character in UTF-16 may be those of ASCII letters."""
    with open(lnk, "rb") as file:
        data = file.read().lower()
    named = ((name.encode() + b"\0").lower() in data
             or (name.encode("utf-16-le") + b"\0\0").lower() in data)
    return named and folder.encode("utf-16-le").lower() in data


def starts_in_english(lnk):
    """The shortcut passes --language en, which a .lnk holds in UTF-16."""
    with open(lnk, "rb") as file:
        return "--language en".encode("utf-16-le") in file.read()


def check_installed(machine, language):
    """What is on C: and in the registry now, against the snapshot before the first
    install: one folder of Program Files, one uninstall entry with the install's size, one
    Start-menu folder with the program's shortcut and the uninstaller's in the installer's
    language, and every file of the zip."""
    prefix, drive_c = machine.prefix, machine.prefix.drive_c
    new = machine.prefix.snapshot() - machine.before
    assert new, "the installer wrote no file"

    # Everything lands in one folder of the 64-bit Program Files, but the shortcuts.
    tops = {"/".join(entry[2:].split("/")[:2]) for entry in new if not START_MENU.match(entry)}
    assert len(tops) == 1 and next(iter(tops)).startswith("Program Files/"), (
        f"the installer wrote outside one folder of C:\\Program Files: {sorted(tops)}")
    folder = os.path.join(drive_c, tops.pop())

    keys = prefix.subkeys(wine.UNINSTALL_KEY) - machine.keys_before
    assert len(keys) == 1, f"expected one new uninstall entry in {wine.UNINSTALL_KEY}: {keys}"
    key = keys.pop()
    values = prefix.values(key)
    display_name = values.get("DisplayName")
    assert display_name, f"the uninstall entry {key} has no DisplayName: {values}"
    uninstall_string = values.get("UninstallString", "")
    quoted = re.fullmatch(r'"([^"]+)" /(AllUsers|CurrentUser)', uninstall_string)
    assert quoted, f"the UninstallString is not a quoted path and the mode: {uninstall_string!r}"
    uninstaller = prefix.unix_path(quoted.group(1))
    assert uninstaller.startswith(folder + "/") and os.path.isfile(uninstaller), (
        f"the uninstall entry names {uninstall_string!r}, not a file in {folder}")
    check_entry(values, uninstall_string, prefix.windows_path(folder))

    programs = [os.path.join(folder, name) for name in os.listdir(folder)
                if name.lower().endswith(".exe") and os.path.isfile(os.path.join(folder, name))
                and not os.path.samefile(os.path.join(folder, name), uninstaller)]
    assert [os.path.basename(p) for p in programs] == [f"{machine.options.command}.exe"], (
        f"expected the one program {machine.options.command}.exe in {folder}, found: {programs}")

    # Three shortcuts in one folder: the program's in Chinese and in English, and the
    # uninstaller's in the installer's language.
    shortcuts = sorted(os.path.join(drive_c, entry[2:]) for entry in new
                       if START_MENU.match(entry) and entry.startswith("f ")
                       and entry.lower().endswith(".lnk"))
    assert len(shortcuts) == 3 and len({os.path.dirname(s) for s in shortcuts}) == 1, (
        f"expected three shortcuts in one Start-menu folder, found: {shortcuts}")
    folder_w = prefix.windows_path(folder)
    program_lnk = [s for s in shortcuts
                   if shortcut_names(s, os.path.basename(programs[0]), folder_w)]
    uninstall_lnk = [s for s in shortcuts
                     if shortcut_names(s, os.path.basename(uninstaller), folder_w)]
    english_lnk = [s for s in program_lnk if starts_in_english(s)]
    program_lnk = [s for s in program_lnk if s not in english_lnk]
    assert len(program_lnk) == 1 and len(english_lnk) == 1, (
        f"expected one Start-menu shortcut that starts {os.path.basename(programs[0])} in "
        f"{folder_w} and one that starts it in English: {shortcuts}")
    language_name = QUESTION[language][0]
    want = machine.template.define(f"UNINSTALL_SHORTCUT_{language_name}") + ".lnk"
    assert [os.path.basename(s) for s in uninstall_lnk] == [want], (
        f"the uninstaller's Start-menu shortcut, in {language}: expected {want!r}, found "
        f"{[os.path.basename(s) for s in shortcuts]}")

    # In KiB, as makensis counts the installed files (each rounded up to a KiB): between the
    # sum of their sizes and that plus a KiB for each.
    sizes = [os.path.getsize(os.path.join(top, name))
             for top, _, files in os.walk(folder) for name in files]
    size, kib = values.get("EstimatedSize"), sum(sizes) // 1024
    assert isinstance(size, int) and kib <= size <= kib + len(sizes), (
        f"the uninstall entry's EstimatedSize is {size!r} KiB, the {len(sizes)} installed "
        f"files hold {kib} KiB")

    compare_with_zip(machine.zip, folder)
    return Install(folder, key, display_name, uninstaller, programs[0], program_lnk[0], new,
                   size)


def check_entry(values, uninstall_string, folder):
    """What deployment tools and the list of installed programs read from the entry, each of
    the type they read it as (str: REG_SZ, int: REG_DWORD)."""
    want = {"DisplayName": str, "DisplayVersion": str, "Publisher": str, "DisplayIcon": str,
            "UninstallString": str, "QuietUninstallString": str, "InstallLocation": str,
            "EstimatedSize": int, "NoModify": int, "NoRepair": int}
    wrong = {name: values.get(name) for name, kind in want.items()
             if not isinstance(values.get(name), kind) or values.get(name) == ""}
    assert not wrong, f"the uninstall entry's fields missing or of the wrong type: {wrong}"
    assert (values["NoModify"], values["NoRepair"]) == (1, 1)
    assert values["QuietUninstallString"] == uninstall_string + " /S"
    assert values["InstallLocation"].lower() == folder.lower()


def pe_content(data):
    """A file's content without a PE file's time stamp and checksum: CPack strips the copy of
    each package apart, and strip stamps a PE file with the time it wrote it."""
    if data[:2] != b"MZ" or len(data) < 64:
        return data
    pe = struct.unpack_from("<I", data, 60)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return data
    data = bytearray(data)
    data[pe + 8:pe + 12] = bytes(4)  # TimeDateStamp
    data[pe + 88:pe + 92] = bytes(4)  # CheckSum
    return bytes(data)


def compare_with_zip(archive, folder):
    """Every file of the zip (one top folder) is installed with the same content."""
    bad = []
    with zipfile.ZipFile(archive) as z:
        files = [info for info in z.infolist() if not info.is_dir()]
        for info in files:
            relative = info.filename.split("/", 1)[-1]
            path = os.path.join(folder, relative)
            if not os.path.isfile(path):
                bad.append(f"missing {relative}")
                continue
            with open(path, "rb") as file:
                if pe_content(file.read()) != pe_content(z.read(info)):
                    bad.append(f"differs {relative} ({os.path.getsize(path)} bytes installed, "
                               f"{info.file_size} in the zip)")
    assert files, f"the zip {archive} holds no file"
    assert not bad, f"the installed files differ from the zip {archive}: {bad[:10]}"


# The tests, in the order they run.

def test_silent_install_writes_one_folder_one_entry_and_the_shortcuts(machine):
    status, output = machine.prefix.wine(machine.installer, "/S", "/AllUsers")
    machine.prefix.wait()
    assert status == 0, f"the installer ended with status {status}: {output[-2000:]}"
    machine.installs.append(check_installed(machine, "English"))


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_installer_names_the_installed_copy_and_no_changes_nothing(machine, language):
    """Started again with the program installed, the installer names the installed version
    and folder in a box and asks whether to replace it; No ends the installer with nothing
    changed."""
    name = machine.installed.display_name
    lang, title_format, buttons, _ = QUESTION[language]
    title = title_format.format(name)
    version = machine.prefix.values(machine.installed.key)["DisplayVersion"]
    text = machine.template.lang_string(
        "AlreadyInstalled", lang, name,
        {"$OLD_VERSION": version, "$OLD_DIR": machine.prefix.windows_path(machine.installed.folder),
         "${VERSION}": version})
    before = machine.prefix.snapshot()
    log = os.path.join(machine.work, f"question-{language}.log")
    installer = machine.prefix.start("the installer", [machine.installer], log, system=language)
    try:
        expected = ([text.replace("\n", "\\n")], buttons)

        def says_the_question(info):
            said = (info.controls("Static"), info.controls("Button"))
            if said != expected:
                raise Failure(f"it reads {said}")
        # A box that is still being made may have no text yet: the check waits for it.
        machine.desktop.wait_info(title, 30, f"the installer's question in {language}, "
                                  f"{expected}", ready=says_the_question)
        box = machine.desktop.wait_window(title, 10, "the question's X window")
        machine.desktop.wait_focus(box, "the question")
        machine.screen.key("n")
        installer.wait(10, "No in its question")
    finally:
        installer.stop()
    machine.prefix.wait()
    after = machine.prefix.snapshot()
    assert after == before, (f"No in the question changed C:: gone "
                             f"{sorted(before - after)[:10]}, new {sorted(after - before)[:10]}")


def test_upgrade_on_a_chinese_system_into_another_folder_leaves_nothing_of_the_old(machine):
    """The old folder goes entirely, the program of 1.0.0's name in it too (named by the
    application id, which no later uninstaller knows), the uninstall entry is the one it was
    and names the new folder, the Start menu holds one set of shortcuts, in Chinese."""
    old = machine.installed
    old_stem = machine.options.app_id.lower()
    shutil.copyfile(old.program, os.path.join(old.folder, f"{machine.options.app_id}.exe"))
    # NSIS takes /D= unquoted and last on its command line, as cmd passes it on; wine would
    # quote an argument with a space.
    setup = os.path.join(machine.work, "setup.exe")
    shutil.copyfile(machine.installer, setup)
    target = f"C:\\Program Files\\{OTHER_FOLDER}"
    status, output = machine.prefix.wine(
        "cmd", "/c", f"{machine.prefix.windows_path(setup)} /S /D={target}", system="Chinese")
    machine.prefix.wait()
    assert status == 0, f"the installer into {target} ended with status {status}: {output}"
    assert not os.path.exists(old.folder), (
        f"the upgrade into {target} left in the old folder: {os.listdir(old.folder)[:10]}")
    new = check_installed(machine, "Chinese")
    machine.installs.append(new)
    assert new.folder == os.path.join(machine.prefix.drive_c, "Program Files", OTHER_FOLDER)
    assert new.key == old.key, f"the upgrade's uninstall entry is {new.key}, not {old.key}"
    named = [entry for entry in machine.prefix.snapshot()
             if os.path.splitext(os.path.basename(entry))[0].lower() == old_stem]
    assert not named, f"the upgrade left files of 1.0.0's program name: {named}"


# The installer's wizard up to the folder page: each page by the text that the window's title
# gets on it, its own title (the welcome page's, the header of the others) and the button that
# leaves it, from NSIS's language files. The Modern UI's pages but the welcome page have the
# subcaption " " (its System.nsh: Caption " "), which NSIS adds to the window's title.
WIZARD_PAGES = (("", "MUI_TEXT_WELCOME_INFO_TITLE", "^NextBtn"),
                (" ", "MUI_TEXT_LICENSE_TITLE", "^AgreeBtn"),
                (" ", "MUI_TEXT_DIRECTORY_TITLE", None))


def wizard_pages(language, name, title):
    """The wizard's pages up to the folder page: (the window's title, the page's title, the
    key of the button that leaves it: its accelerator with Alt)."""
    text = functools.partial(nsis_language_string, language, package_name=name)
    pages = []
    for subcaption, page, button in WIZARD_PAGES:
        key = button and "alt+" + re.search(r"&(\w)", text(button)).group(1).lower()
        pages.append((title + subcaption, text(page), key))
    return pages


def wait_page(machine, title, page, seconds=30):
    """Waits for the installer's window titled `title` to show the page titled `page`; what
    Windows says of the window then."""
    def shows_it(info):
        if page not in info.controls("Static"):
            raise Failure(f"its texts are {info.controls('Static')}")
    return machine.desktop.wait_info(title, seconds, f"the installer's page {page!r}",
                                     ready=shows_it)


def key_until(machine, key, window, what, then):
    """Presses `key` in `window`, once it has the focus, until `then` (a function that raises
    Failure while what the key does has not shown) passes. A key that comes while wine
    activates the window can be lost: it is pressed again, up to 3 times."""
    for _ in range(3):
        machine.desktop.wait_focus(window, what)
        machine.screen.key(key)
        try:
            return wait_for(10, f"{key} in {what}", then)
        except Failure as error:
            seen = error
    raise Failure(f"{key} pressed 3 times: {seen}")


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_cancel_on_the_folder_page_after_yes_leaves_the_installed_copy_whole(machine,
                                                                            language):
    """Yes to the question goes on to the wizard, whose folder page proposes the installed
    copy's folder; Cancel there, confirmed, ends the installer with the copy, its entry and
    its shortcuts as they were: the copy is removed only as the install's first step. The
    installed folder is not the installer's default (the upgrade moved it)."""
    install = machine.installed
    assert install.folder != machine.installs[0].folder, (
        "the installed copy is in the installer's default folder: the folder page's text "
        "would not show where it came from")
    prefix, name = machine.prefix, install.display_name
    lang, title_format, yes_no, _ = QUESTION[language]
    title = title_format.format(name)
    before, entry = prefix.snapshot(), prefix.values(install.key)
    folder = prefix.windows_path(install.folder)
    version = entry["DisplayVersion"]
    question = machine.template.lang_string(
        "AlreadyInstalled", lang, name,
        {"$OLD_VERSION": version, "$OLD_DIR": folder, "${VERSION}": version})
    pages = wizard_pages(language, name, title)
    abort = nsis_language_string(language, "MUI_TEXT_ABORTWARNING", name)
    log = os.path.join(machine.work, f"cancel-{language}.log")
    installer = prefix.start("the installer", [machine.installer], log, system=language)
    try:
        box = wait_box(machine, title, question, yes_no, "the question")
        machine.screen.key("y")
        # The wizard keeps its X window from page to page, and its title changes; on the
        # welcome page it is the question's.
        wizard = wait_for(30, "the wizard after Yes", lambda: [
            window for window in machine.desktop.windows(pages[0][0]) if window != box])[0]
        info = wait_page(machine, *pages[0][:2])
        for (_, page, key), (next_title, next_page, _) in zip(pages, pages[1:]):
            info = key_until(machine, key, wizard, f"the page {page!r}",
                             functools.partial(wait_page, machine, next_title, next_page, 1))
        fields = info.controls("Edit")
        assert [field.lower() for field in fields] == [folder.lower()], (
            f"the folder page proposes {fields}, not the installed copy's folder {folder!r}")

        # Cancel asks to confirm, in a box of the installer's own title: Yes ends it.
        key_until(machine, "Escape", wizard, "the folder page",
                  lambda: machine.desktop.windows(title))
        wait_box(machine, title, abort, yes_no, "the question whether to quit")
        machine.screen.key("y")
        status = installer.wait(10, "Yes to quit")
    finally:
        installer.stop()
    prefix.wait()
    # NSIS's exit status for a Cancel.
    assert status == 1, f"the installer ended with status {status} after Cancel"
    check_unchanged(machine, before, entry, "Cancel on the folder page")


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_installer_older_than_the_installed_copy_says_so_and_no_changes_nothing(machine,
                                                                               language):
    """With a newer version installed (its entry says so for the test), the question names
    both versions and says that this one is older; No ends the installer with nothing
    changed."""
    install = machine.installed
    prefix, name = machine.prefix, install.display_name
    lang, title_format, yes_no, _ = QUESTION[language]
    title = title_format.format(name)
    before, entry = prefix.snapshot(), prefix.values(install.key)
    version = entry["DisplayVersion"]
    major, rest = version.split(".", 1)
    newer = f"{int(major) + 1}.{rest}"
    question = machine.template.lang_string(
        "AlreadyInstalledNewer", lang, name,
        {"$OLD_VERSION": newer, "$OLD_DIR": prefix.windows_path(install.folder),
         "${VERSION}": version})
    log = os.path.join(machine.work, f"newer-{language}.log")
    prefix.reg_add(install.key, "DisplayVersion", newer)
    try:
        installer = prefix.start("the installer", [machine.installer], log, system=language)
        try:
            wait_box(machine, title, question, yes_no, f"the question with {newer} installed")
            machine.screen.key("n")
            installer.wait(10, "No in its question")
        finally:
            installer.stop()
        prefix.wait()
        check_unchanged(machine, before, dict(entry, DisplayVersion=newer),
                        "No in the question")
    finally:
        prefix.reg_add(install.key, "DisplayVersion", version)
    assert prefix.values(install.key) == entry


def check_window(machine, run):
    """The frame as Windows knows it: a fixed dialog frame with a title and a close box only,
    no task-bar button (the window is owned or a tool window), and the client area of the
    facts. On the X side: of fixed size, kept out of the task bar, and where the window
    manager draws the frame, with a close box only."""
    client = machine.facts.client_area
    assert (run.client.width, run.client.height) == (client.width, client.height)
    styles = run.info.styles
    assert {"caption", "sysmenu"} <= styles, f"the window's style: {styles}"
    assert not {"thickframe", "minimizebox", "maximizebox"} & styles, (
        f"the window's style: {styles}")
    assert not run.info.flag("taskbar"), (
        f"the window has a task-bar button: style {styles}, owned {run.info.values('owned')}")
    assert run.info.close_box, "the window has no close box"
    x_rect = machine.screen.rect(run.window)
    size = (x_rect.width, x_rect.height)
    assert machine.screen.size_hints(run.window) == (size, size), (
        f"the window is not of fixed size {size}: {machine.screen.size_hints(run.window)}")
    state = machine.screen.property(run.window, "_NET_WM_STATE")
    assert "_NET_WM_STATE_SKIP_TASKBAR" in state, f"the window is in the task bar: {state}"
    if run.frame_by != "wine":
        machine.screen.check_title_buttons(run.frame)


def check_no_cursor(machine, run, path):
    """A picture of the window in its frame, taken once the advice box has closed, in which
    no field shows a text cursor: the worked example leaves the focus on its button."""
    client = run.screenshot(path)
    shown = cursor.fields_with_cursor(machine.facts, path, client.x, client.y)
    assert not shown, f"fields without the focus show a text cursor: {shown}: {path}"


def enter_worked_example(machine, run):
    run.type_worked_example()
    run.wait_advice()


def test_run_1_worked_example_advice_results_printout_and_close_box(machine, program,
                                                                   artifacts):
    facts = machine.facts
    program.start()
    check_window(machine, program)
    enter_worked_example(machine, program)
    # Qt's message box on Windows copies its title, text and buttons with Ctrl+C.
    assert machine.desktop.box_text() == box_copy(facts.advice_title, facts.advice_text)
    program.dismiss_advice()
    check_no_cursor(machine, program, os.path.join(machine.work, "window-1.png"))
    # The disabled fields are read from the printout only.
    for symbol, text in facts.results.items():
        if facts.field(symbol).enabled:
            assert program.read(symbol) == text, f"the field {symbol}"

    program.click(facts.button['print'].object_name)
    pdf = machine.cups.wait_printout(60)
    machine.cups.check_printout(pdf)
    printed = ocr.PrintedWindow(pdf, facts, machine.work)
    misread = printed.misread_buttons() + printed.misread_results()
    if misread:
        shutil.copyfile(pdf, os.path.join(artifacts, "installer-printout.pdf"))
    assert not misread, f"the printout reads {misread}"

    program.close()
    assert program.wait_exit(10, "its close box was clicked") == 0


def test_run_2_close_request_of_the_window_manager_ends_the_program(program):
    program.start()
    program.close_request()
    assert program.wait_exit(10, "the window manager asked it to close") == 0


def test_run_3_printing_without_a_printer_warns_and_quit_ends(machine, program):
    facts = machine.facts
    machine.cups.lp("lpadmin", "-x", "PDF")
    program.start()
    enter_worked_example(machine, program)
    program.dismiss_advice()
    program.click(facts.button['print'].object_name)
    box = machine.desktop.wait_window(facts.print_failure_title, 20,
                                      f"the warning box {facts.print_failure_title!r}")
    machine.desktop.wait_focus(box, "the warning box")
    assert machine.desktop.box_text() == box_copy(facts.print_failure_title,
                                                  facts.no_printer_text)
    program.close_box(facts.print_failure_title)
    program.click(facts.button['end'].object_name)
    assert program.wait_exit(10, f"{facts.button['end'].caption} was clicked") == 0


def test_run_4_no_text_cursor_with_the_host_cjk_fonts(machine, program, options):
    """The last run: the prefix keeps the fonts it once saw in its font cache."""
    if not wine.host_has_face(wine.CAPTION_FACE):
        pytest.skip(f"missing the font {wine.CAPTION_FACE} (fonts-noto-cjk)")
    machine.prefix.see_host_fonts()
    program.start()
    enter_worked_example(machine, program)
    program.dismiss_advice()
    path = options.screenshot or os.path.join(machine.work, "window-4.png")
    check_no_cursor(machine, program, path)
    program.close()
    assert program.wait_exit(10, "its close box was clicked") == 0


def wait_box(machine, title, text, buttons, what):
    """Waits for the box titled `title` that says `text` with `buttons`, and for its focus;
    returns its X window."""
    expected = ([text.replace("\n", "\\n")], buttons)

    def says_it(info):
        said = (info.controls("Static"), info.controls("Button"))
        if said != expected:
            raise Failure(f"it reads {said}")
    # A box that is still being made may have no text yet: the check waits for it.
    machine.desktop.wait_info(title, 30, f"{what}, {expected}", ready=says_it)
    box = machine.desktop.wait_window(title, 10, f"the X window of {what}")
    machine.desktop.wait_focus(box, what)
    return box


def uninstall_in_place(machine, install, *args, system="English"):
    """Runs the uninstaller in its folder (_?=), which then ends when the uninstall has ended,
    with its exit status: (status, output). NSIS takes _?= unquoted and last, and wine would
    quote an argument with a space: a batch file passes the command line as written."""
    folder = machine.prefix.windows_path(install.folder)
    batch = os.path.join(machine.work, "uninstall-in-place.bat")
    with open(batch, "w", encoding="ascii", newline="\r\n") as file:
        file.write(f'@"{machine.prefix.windows_path(install.uninstaller)}" {" ".join(args)} '
                   f"_?={folder}\n@exit /b %errorlevel%\n")
    return machine.prefix.wine("cmd", "/c", machine.prefix.windows_path(batch), system=system)


def check_unchanged(machine, before, entry, what):
    after = machine.prefix.snapshot()
    assert after == before, (f"{what} changed C:: gone {sorted(before - after)[:10]}, "
                             f"new {sorted(after - before)[:10]}")
    assert machine.prefix.values(machine.installed.key) == entry, (
        f"{what} changed the uninstall entry")


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_running_program_is_neither_replaced_nor_removed(machine, program, language):
    """While the program runs, the silent installer and uninstaller end with a non-zero
    status and change nothing; the interactive installer asks to close it, Cancel ends it
    with nothing changed, and Retry once the program is closed goes on to its question. The
    uninstaller runs in place (_?=) here: started as the entry says, it hands its work to a
    copy of itself and ends at once with status 0, as NSIS's uninstallers do."""
    install = machine.installed
    name = install.display_name
    lang, title_format, question_buttons, running_buttons = QUESTION[language]
    title = title_format.format(name)
    program.start()
    before, entry = machine.prefix.snapshot(), machine.prefix.values(install.key)

    status, output = machine.prefix.wine(machine.installer, "/S", system=language)
    assert status == 3, f"the silent installer ended with status {status}: {output[-2000:]}"
    check_unchanged(machine, before, entry, "the silent installer")
    status, output = uninstall_in_place(machine, install, "/S", system=language)
    assert status == 3, f"the silent uninstaller ended with status {status}: {output[-2000:]}"
    check_unchanged(machine, before, entry, "the silent uninstaller")

    text = machine.template.lang_string("ProgramRunning", lang, name)
    folder = machine.prefix.windows_path(install.folder)
    version = entry["DisplayVersion"]
    question = machine.template.lang_string(
        "AlreadyInstalled", lang, name,
        {"$OLD_VERSION": version, "$OLD_DIR": folder, "${VERSION}": version})
    for answer in ("Escape", "Return"):
        log = os.path.join(machine.work, f"running-{language}-{answer}.log")
        installer = machine.prefix.start("the installer", [machine.installer], log,
                                         system=language)
        try:
            wait_box(machine, title, text, running_buttons, f"the box that asks to close it")
            if answer == "Return":
                program.close()
                assert program.wait_exit(10, "its close box was clicked") == 0
            machine.screen.key(answer)
            if answer == "Return":
                wait_box(machine, title, question, question_buttons,
                         "the question that Retry goes on to")
                machine.screen.key("n")
            installer.wait(10, f"{answer} in its box")
        finally:
            installer.stop()
        check_unchanged(machine, before, entry, f"{answer} in the box")


# The application manifest's namespaces, and the id of Windows 10 and 11 in supportedOS.
MANIFEST_NS = {"asm": "urn:schemas-microsoft-com:asm.v1",
               "asm3": "urn:schemas-microsoft-com:asm.v3",
               "compat": "urn:schemas-microsoft-com:compatibility.v1",
               "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def file_info(machine, path):
    status, output = machine.prefix.wine(machine.desktop.window_info_exe, "--file-info",
                                         machine.prefix.windows_path(path))
    assert status == 0, f"window_info.exe --file-info {path} ended with {status}: {output}"
    return WindowInfo(output)


def test_installer_uninstaller_and_program_carry_the_version_and_the_manifest(machine):
    install = machine.installed
    version = machine.prefix.values(install.key)["DisplayVersion"]
    for path in (machine.installer, install.uninstaller, install.program):
        info = file_info(machine, path)
        strings = dict(value.split(" ", 1) for value in info.values("string"))
        assert info.values("version") == [f"{version}.0"], f"{path}: {info.lines}"
        assert (strings.get("ProductName"), strings.get("ProductVersion")) == (
            install.display_name, version), f"{path}: {strings}"
    manifest = file_info(machine, install.program).values("manifest")
    assert manifest, f"{install.program} has no application manifest"
    root = ElementTree.fromstring(manifest[0].replace("\\n", "\n"))
    level = root.find(".//asm3:requestedExecutionLevel", MANIFEST_NS)
    assert level is not None and level.get("level") == "asInvoker"
    supported = root.findall(".//compat:supportedOS", MANIFEST_NS)
    assert [element.get("Id") for element in supported] == [WINDOWS_10]
    awareness = root.find(".//ws2016:dpiAwareness", MANIFEST_NS)
    assert awareness is not None and awareness.text == "PerMonitorV2"


def test_per_user_install_beside_the_per_machine_copy_and_its_uninstall(machine):
    """/S /CurrentUser: the user's own programs folder, an entry in HKCU and his own
    Start-menu entries; the per-machine copy stays as it is, through the uninstall too."""
    prefix, copy = machine.prefix, machine.installed
    before, entry = prefix.snapshot(), prefix.values(copy.key)
    status, output = prefix.wine(machine.installer, "/S", "/CurrentUser")
    prefix.wait()
    assert status == 0, f"the per-user install ended with status {status}: {output[-2000:]}"
    key = "HKEY_CURRENT_USER" + copy.key[copy.key.index("\\"):]
    values = prefix.values(key)
    assert values, f"no per-user entry {key}"
    folder = prefix.unix_path(values["InstallLocation"])
    relative = os.path.relpath(folder, prefix.drive_c)
    assert re.fullmatch(r"users/[^/]+/AppData/Local/Programs/[^/]+", relative), relative
    check_entry(values, values["UninstallString"], values["InstallLocation"])
    assert "/CurrentUser" in values["UninstallString"]
    compare_with_zip(machine.zip, folder)
    new = prefix.snapshot() - before
    # The folder and the folders above it that the installer made, and the shortcuts.
    elsewhere = [e for e in new if not (e[2:].startswith(relative) or relative.startswith(e[2:]))
                 and not re.match(r"^[fd] users/[^/]+/AppData/Roaming/Microsoft/Windows/"
                                  r"Start Menu/Programs/", e)]
    assert not elsewhere, f"the per-user install wrote outside its folders: {elsewhere[:10]}"
    assert [e for e in new if e.endswith(".lnk")], "the per-user install made no shortcut"
    assert prefix.values(copy.key) == entry, "the per-user install changed the HKLM entry"

    uninstaller = re.fullmatch(r'"([^"]+)".*', values["UninstallString"]).group(1)
    status, output = prefix.wine(prefix.unix_path(uninstaller), "/CurrentUser", "/S")
    prefix.wait()
    assert status == 0, f"the per-user uninstall ended with status {status}: {output}"
    after = prefix.snapshot()
    assert after == before, (f"the per-user uninstall: gone {sorted(before - after)[:10]}, "
                             f"left {sorted(after - before)[:10]}")
    assert not prefix.values(key), f"the per-user entry {key} is left"
    assert prefix.values(copy.key) == entry, "the per-user uninstall changed the HKLM entry"


def test_uninstall_that_cannot_delete_a_file_keeps_the_entry_and_fails(machine):
    """A file held open by another program: the uninstaller ends with a non-zero status and
    keeps the entry, its shortcuts and itself, so that the uninstall can be done again."""
    install = machine.installed
    held = os.path.join(install.folder, "licenses", "NOTICE.txt")
    entry = machine.prefix.values(install.key)
    log = os.path.join(machine.work, "hold.log")
    holder = machine.prefix.start("window_info.exe --hold", [
        machine.desktop.window_info_exe, "--hold", machine.prefix.windows_path(held)], log)
    try:
        def holding():
            holder.check_running()
            with open(log, encoding="utf-8", errors="replace") as file:
                return "holding" in file.read().split()
        wait_for(10, "window_info.exe to hold the file", holding, log=log)
        status, output = uninstall_in_place(machine, install, "/AllUsers", "/S")
    finally:
        holder.stop()
    machine.prefix.wait()
    assert status != 0, f"the uninstaller reported success with {held} held open: {output}"
    assert machine.prefix.values(install.key) == entry, "the uninstall entry changed"
    assert os.path.isfile(install.uninstaller) and os.path.isfile(install.shortcut)


def test_uninstall_leaves_nothing(machine):
    install = machine.installed
    status, output = machine.prefix.wine(install.uninstaller, "/S")
    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    machine.prefix.wait()
    assert status == 0, f"the uninstaller ended with status {status}: {output}"
    installed = set().union(*(i.new for i in machine.installs))
    left = sorted(installed & machine.prefix.snapshot())
    assert not left, f"the uninstaller left: {left[:10]}"
    assert install.key not in machine.prefix.subkeys(wine.UNINSTALL_KEY), (
        f"the uninstall entry {install.key} is left")


def test_release_signed_with_a_throwaway_certificate_verifies(machine, options):
    """Given a certificate, cpack signs the program, the uninstaller and the installer; each
    signature verifies against that certificate. A self-signed one made here, used once."""
    tools = {"openssl": "openssl", "osslsigncode": "osslsigncode", "cpack": "cmake"}
    require_tools(*tools, package_of=tools)
    config = os.path.join(options.build_dir or "", "CPackConfig.cmake")
    if not os.path.isfile(config):
        pytest.fail(f"--build-dir: no {config}")
    work = os.path.join(machine.work, "signing")
    os.makedirs(work)
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
         "-out", cert, "-days", "1", "-subj", "/CN=Zanmiro throwaway test signer",
         "-addext", "extendedKeyUsage=codeSigning"], "openssl req")
    packages = os.path.join(work, "packages")
    run(["cpack", "--config", config, "-G", "NSIS", "-B", packages], "cpack with a certificate",
        env=dict(os.environ, RINGCORE_SIGN_CERT=cert, RINGCORE_SIGN_KEY=key), timeout=600)
    installer = os.path.join(packages, os.path.basename(machine.installer))

    def verify(path):
        run(["osslsigncode", "verify", "-CAfile", cert, "-in", path], f"verify {path}")

    verify(installer)
    before = machine.prefix.snapshot()
    status, output = machine.prefix.wine(installer, "/S", "/CurrentUser")
    machine.prefix.wait()
    assert status == 0, f"the signed installer ended with status {status}: {output[-2000:]}"
    key_name = machine.installed.key.rsplit("\\", 1)[1]
    values = machine.prefix.values(f"HKCU{wine.UNINSTALL_KEY[4:]}\\{key_name}")
    folder = machine.prefix.unix_path(values["InstallLocation"])
    uninstaller = machine.prefix.unix_path(
        re.fullmatch(r'"([^"]+)".*', values["UninstallString"]).group(1))
    try:
        verify(uninstaller)
        verify(os.path.join(folder, os.path.basename(machine.installed.program)))
    finally:
        machine.prefix.wine(uninstaller, "/CurrentUser", "/S")
        machine.prefix.wait()
    assert machine.prefix.snapshot() == before, "the signed copy's uninstall left files"
