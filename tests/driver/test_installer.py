"""The Windows program's NSIS installer in a fresh wine prefix that sees no CJK font of the
host, and the program it installs driven there as a person would. The tests run in the order
of this file and share the prefix: the install, the installer's question when the program
is there already (English and Chinese), the upgrade into another folder on a Chinese system,
Yes to the question and Cancel on the folder page, which proposes the installed folder, the
question when the installed copy is newer, four runs of the program from its Start-menu
shortcut, the installer and the uninstall entry's strings while the program runs, a reinstall
and an uninstall over a file another program holds open, a per-user copy beside the
per-machine one, each removed by its own uninstaller alone, and the exit codes throughout;
then, each from nothing installed to nothing left, the uninstaller's own file after a last
page that stays open and a reinstall after it, held, read-only and other programs' files,
a deep folder, both modes in one folder, a copy of the installed folder and a /D= on no drive.

    /usr/bin/python3 -m pytest tests/driver/test_installer.py \\
        --facts build-windows/tests/facts/facts.json \\
        --installer build-windows/packages/zanmiro-ringcore-1.3.0-win64.exe \\
        --zip build-windows/packages/zanmiro-ringcore-1.3.0-win64.zip \\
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
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import pytest
from conftest import failed

from ringcore_driver import cursor, nsis, ocr, wine, wizard
from ringcore_driver.cups import Cups, require_cups
from ringcore_driver.installs import (START_MENU, Install, as_written,
                                      parse_uninstall_string, per_user_key,
                                      run_as_written, running_uninstallers, shortcut_names,
                                      starts_in_english, uninstaller_copies, uninstaller_of,
                                      zip_differences)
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
# The files it needs besides, by their packages.
FILES = {"/usr/share/i18n/locales/zh_CN": "locales", wine.LATIN_FONTS: "fonts-dejavu-core",
         nsis.LANGUAGE_FILES: "nsis-common"}
# The exit codes of the installer and the uninstaller that docs/windows.md lists.
EXIT_CANCELLED, EXIT_RUNNING, EXIT_FILE_HELD, EXIT_FAILED, EXIT_OTHER_MODE = 1, 3, 4, 5, 6
# The folder of C:\Program Files that the upgrade installs into. A Latin name: wine resolves
# a shortcut by the target path it holds in the ANSI code page, which for a Chinese name made
# on the Chinese system is not that of the runs that follow.
OTHER_FOLDER = "RingCore"


# The machine: X server, window manager, CUPS and the wine prefix, shared by the tests.

class Machine:
    def __init__(self, options, facts, work):
        self.options, self.facts, self.work = options, facts, work
        self.installer = os.path.abspath(options.installer)
        self.zip = os.path.abspath(options.zip)
        self.template = nsis.Template(options.nsis_template)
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
    parsed = parse_uninstall_string(uninstall_string)
    assert parsed and parsed[1] in (["/AllUsers"], ["/CurrentUser"]) and parsed[2], (
        f"the UninstallString is not a quoted path, the mode and _?=: {uninstall_string!r}")
    uninstaller = prefix.unix_path(parsed[0])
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
    language_name = nsis.BOXES[language].language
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
    # Both run in place, in the installed folder: NSIS's uninstaller started without _?=
    # ends at once with status 0, its work handed to a copy of itself.
    assert values["QuietUninstallString"] == uninstall_string.replace(" _?=", " /S _?=", 1)
    assert values["InstallLocation"].lower() == folder.lower()
    assert (parse_uninstall_string(uninstall_string)[2] or "").lower() == folder.lower()


def compare_with_zip(archive, folder):
    """Every file of the zip (one top folder) is installed byte for byte: one build packs one
    program, with one time stamp, into both."""
    files, bad = zip_differences(archive, folder)
    assert files, f"the zip {archive} holds no file"
    assert not bad, f"the installed files differ from the zip {archive}: {bad[:10]}"


def installed_question(machine, language, installed=None):
    """The installer's question over the installed copy, as its entry names it (of version
    `installed`, when given), on the `language` system."""
    install = machine.installed
    version = machine.prefix.values(install.key)["DisplayVersion"]
    return machine.template.question(language, install.display_name, installed or version,
                                     machine.prefix.windows_path(install.folder), version)


def run_entry(machine, values, name, system="English"):
    """Runs the uninstall entry's UninstallString or QuietUninstallString as a deployment
    tool does, to its end: (status, output)."""
    return run_as_written(machine.prefix, machine.work, values[name], name, system=system)


def check_unchanged(machine, before, entry, what):
    after = machine.prefix.snapshot()
    assert after == before, (f"{what} changed C:: gone {sorted(before - after)[:10]}, "
                             f"new {sorted(after - before)[:10]}")
    assert machine.prefix.values(machine.installed.key) == entry, (
        f"{what} changed the uninstall entry")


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
    boxes = nsis.BOXES[language]
    text = installed_question(machine, language)
    before = machine.prefix.snapshot()
    log = os.path.join(machine.work, f"question-{language}.log")
    installer = machine.prefix.start("the installer", [machine.installer], log, system=language)
    try:
        wizard.wait_box(machine.desktop, boxes.title(name), text, boxes.yes_no,
                        f"the installer's question in {language}")
        machine.screen.key("n")
        status = installer.wait(10, "No in its question")
    finally:
        installer.stop()
    machine.prefix.wait()
    assert status == EXIT_CANCELLED, f"the installer ended with status {status} after No"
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
    prefix, desktop, name = machine.prefix, machine.desktop, install.display_name
    boxes = nsis.BOXES[language]
    title = boxes.title(name)
    before, entry = prefix.snapshot(), prefix.values(install.key)
    folder = prefix.windows_path(install.folder)
    question = installed_question(machine, language)
    pages = wizard.pages(language, name, title)
    abort = nsis.nsis_language_string(language, "MUI_TEXT_ABORTWARNING", name)
    log = os.path.join(machine.work, f"cancel-{language}.log")
    installer = prefix.start("the installer", [machine.installer], log, system=language)
    try:
        box = wizard.wait_box(desktop, title, question, boxes.yes_no, "the question")
        machine.screen.key("y")
        # The wizard keeps its X window from page to page, and its title changes; on the
        # welcome page it is the question's.
        window = wait_for(30, "the wizard after Yes", lambda: [
            found for found in desktop.windows(pages[0][0]) if found != box])[0]
        info = wizard.walk_pages(desktop, window, pages)
        fields = info.controls("Edit")
        assert [field.lower() for field in fields] == [folder.lower()], (
            f"the folder page proposes {fields}, not the installed copy's folder {folder!r}")

        # Cancel asks to confirm, in a box of the installer's own title: Yes ends it.
        wizard.key_until(desktop, "Escape", window, "the folder page",
                         lambda: desktop.windows(title))
        wizard.wait_box(desktop, title, abort, boxes.yes_no, "the question whether to quit")
        machine.screen.key("y")
        status = installer.wait(10, "Yes to quit")
    finally:
        installer.stop()
    prefix.wait()
    # NSIS's exit status for a Cancel.
    assert status == EXIT_CANCELLED, f"the installer ended with status {status} after Cancel"
    check_unchanged(machine, before, entry, "Cancel on the folder page")


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_installer_older_than_the_installed_copy_says_so_and_no_changes_nothing(machine,
                                                                               language):
    """With a newer version installed (its entry says so for the test), the question names
    both versions and says that this one is older; No ends the installer with nothing
    changed."""
    install = machine.installed
    prefix, boxes = machine.prefix, nsis.BOXES[language]
    before, entry = prefix.snapshot(), prefix.values(install.key)
    version = entry["DisplayVersion"]
    major, rest = version.split(".", 1)
    newer = f"{int(major) + 1}.{rest}"
    question = installed_question(machine, language, installed=newer)
    log = os.path.join(machine.work, f"newer-{language}.log")
    prefix.reg_add(install.key, "DisplayVersion", newer)
    try:
        installer = prefix.start("the installer", [machine.installer], log, system=language)
        try:
            wizard.wait_box(machine.desktop, boxes.title(install.display_name), question,
                            boxes.yes_no, f"the question with {newer} installed")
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


@pytest.mark.parametrize("language", ["English", "Chinese"])
def test_running_program_is_neither_replaced_nor_removed(machine, program, language):
    """While the program runs, the silent installer and the entry's QuietUninstallString
    end with the status of a running program and change nothing; the interactive installer
    asks to close it, Cancel ends it with nothing changed, and Retry once the program is
    closed goes on to its question."""
    install = machine.installed
    name = install.display_name
    boxes = nsis.BOXES[language]
    title = boxes.title(name)
    program.start()
    before, entry = machine.prefix.snapshot(), machine.prefix.values(install.key)

    status, output = machine.prefix.wine(machine.installer, "/S", system=language)
    assert status == EXIT_RUNNING, (
        f"the silent installer ended with status {status}: {output[-2000:]}")
    check_unchanged(machine, before, entry, "the silent installer")
    status, output = run_entry(machine, entry, "QuietUninstallString", system=language)
    assert status == EXIT_RUNNING, (
        f"the entry's QuietUninstallString ended with status {status}: {output[-2000:]}")
    check_unchanged(machine, before, entry, "the entry's QuietUninstallString")

    text = machine.template.lang_string("ProgramRunning", language, name)
    question = installed_question(machine, language)
    for answer in ("Escape", "Return"):
        log = os.path.join(machine.work, f"running-{language}-{answer}.log")
        installer = machine.prefix.start("the installer", [machine.installer], log,
                                         system=language)
        try:
            wizard.wait_box(machine.desktop, title, text, boxes.retry_cancel,
                            "the box that asks to close it")
            if answer == "Return":
                program.close()
                assert program.wait_exit(10, "its close box was clicked") == 0
            machine.screen.key(answer)
            if answer == "Return":
                wizard.wait_box(machine.desktop, title, question, boxes.yes_no,
                                "the question that Retry goes on to")
                machine.screen.key("n")
            installer.wait(10, f"{answer} in its box")
        finally:
            installer.stop()
        check_unchanged(machine, before, entry, f"{answer} in the box")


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


def install_per_user(machine):
    """/S /CurrentUser beside the per-machine copy: the per-user entry's values."""
    prefix = machine.prefix
    status, output = prefix.wine(machine.installer, "/S", "/CurrentUser")
    prefix.wait()
    assert status == 0, f"the per-user install ended with status {status}: {output[-2000:]}"
    values = prefix.values(per_user_key(machine.installed.key))
    assert values, f"no per-user entry {per_user_key(machine.installed.key)}"
    return values


def check_removed_alone(machine, before, entry, what):
    """C: is as `before`, the per-machine entry as `entry`, and nothing of the per-user
    copy is left: no entry and no copy of the uninstaller in a temporary folder. The user's
    Uninstall key stays: the installer does not own it."""
    prefix = machine.prefix
    after = prefix.snapshot()
    assert after == before, (f"{what}: gone {sorted(before - after)[:10]}, "
                             f"left {sorted(after - before)[:10]}")
    key = per_user_key(machine.installed.key)
    assert not prefix.values(key), f"{what}: the per-user entry {key} is left"
    assert prefix.values(machine.installed.key) == entry, f"{what} changed the HKLM entry"
    assert not uninstaller_copies(prefix), (
        f"{what}: left in the temporary folders {uninstaller_copies(prefix)}")


def test_per_user_install_beside_the_per_machine_copy_and_its_uninstall(machine):
    """/S /CurrentUser: the user's own programs folder, an entry in HKCU and his own
    Start-menu entries; the per-machine copy stays as it is. Its uninstaller, run directly,
    knows its copy by its folder: /AllUsers is refused with nothing changed, and /S alone
    removes the per-user copy and nothing of the per-machine one."""
    prefix, copy = machine.prefix, machine.installed
    before, entry = prefix.snapshot(), prefix.values(copy.key)
    values = install_per_user(machine)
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

    uninstaller = uninstaller_of(prefix, values)
    installed = prefix.snapshot()
    # In place, as the entry runs it: NSIS's uninstaller started without _?= ends with 0.
    status, output = run_as_written(prefix, machine.work, values["QuietUninstallString"].replace(
        "/CurrentUser", "/AllUsers"), "other-mode")
    prefix.wait()
    assert status == EXIT_OTHER_MODE, (
        f"the per-user uninstaller with /AllUsers ended with status {status}: {output}")
    assert prefix.snapshot() == installed, "the refused /AllUsers changed C:"
    status, output = prefix.wine(uninstaller, "/AllUsers", "/S")
    prefix.wait()
    assert prefix.snapshot() == installed, "the refused /AllUsers, run directly, changed C:"
    assert not uninstaller_copies(prefix), (
        f"the refused uninstaller left in the temporary folders {uninstaller_copies(prefix)}")
    assert prefix.values(per_user_key(copy.key)) == values, "the refused /AllUsers changed the entry"

    # Its window, as the entry's UninstallString opens it, is titled as NSIS's language file
    # says; Escape cancels it.
    title = nsis.nsis_language_string("English", "^UninstallCaption", values["DisplayName"])
    run = prefix.start("the uninstaller", as_written(
        prefix, machine.work, values["UninstallString"], "uninstall-window"),
        os.path.join(machine.work, "uninstall-window.log"))
    try:
        window = machine.desktop.wait_window(title, 30, f"the uninstaller's window {title!r}")
        wizard.key_until(machine.desktop, "Escape", window, "the uninstaller's window",
                         lambda: not machine.desktop.windows(title))
        status = run.wait(10, "Escape in the uninstaller's window")
    finally:
        run.stop()
    prefix.wait()
    assert status == EXIT_CANCELLED, f"the cancelled uninstaller ended with status {status}"
    assert prefix.snapshot() == installed, "the cancelled uninstaller changed C:"

    status, output = prefix.wine(uninstaller, "/S")
    prefix.wait()
    assert status == 0, f"the per-user uninstall ended with status {status}: {output}"
    check_removed_alone(machine, before, entry, "the per-user uninstaller's /S")


def hold(machine, path, log):
    """window_info.exe holding `path` open with no sharing, as an editor or a virus scanner
    would; stopped by its caller."""
    holder = machine.prefix.start("window_info.exe --hold", [
        machine.desktop.window_info_exe, "--hold", machine.prefix.windows_path(path)], log)

    def holding():
        holder.check_running()
        with open(log, encoding="utf-8", errors="replace") as file:
            return "holding" in file.read().split()
    try:
        wait_for(10, "window_info.exe to hold the file", holding, log=log)
    except BaseException:
        holder.stop()
        raise
    return holder


def test_reinstall_over_a_held_file_changes_nothing_and_the_old_copy_still_starts(machine,
                                                                                 program):
    """A file of the installed copy held open: the silent reinstall ends with the status of a
    held file before it removes anything, and the copy, its entry and its shortcuts stay
    whole; the program starts from its shortcut and ends as ever."""
    install = machine.installed
    before, entry = machine.prefix.snapshot(), machine.prefix.values(install.key)
    holder = hold(machine, os.path.join(install.folder, "Qt6Core.dll"),
                  os.path.join(machine.work, "hold-reinstall.log"))
    try:
        status, output = machine.prefix.wine(machine.installer, "/S")
    finally:
        holder.stop()
    machine.prefix.wait()
    assert status == EXIT_FILE_HELD, (
        f"the reinstall over a held file ended with status {status}: {output[-2000:]}")
    check_unchanged(machine, before, entry, "the reinstall over a held file")
    program.start()
    program.close()
    assert program.wait_exit(10, "its close box was clicked") == 0


def test_interactive_reinstall_over_a_held_file_names_it_and_cancel_changes_nothing(machine):
    """Interactively, once Install is clicked, the install over a copy one of whose files is
    held open names that file in a box with Retry and Cancel; Cancel ends it with the status
    of a held file and the copy whole."""
    install = machine.installed
    prefix, desktop, name = machine.prefix, machine.desktop, install.display_name
    boxes = nsis.BOXES["English"]
    title = boxes.title(name)
    before, entry = prefix.snapshot(), prefix.values(install.key)
    held = os.path.join(install.folder, "Qt6Core.dll")
    text = machine.template.lang_string("FileHeld", "English", name,
                                        {"$HELD_FILE": prefix.windows_path(held)})
    pages = wizard.pages("English", name, title, last="MUI_TEXT_STARTMENU_TITLE")
    holder = hold(machine, held, os.path.join(machine.work, "hold-interactive.log"))
    try:
        installer = prefix.start("the installer", [machine.installer],
                                 os.path.join(machine.work, "held-interactive.log"))
        try:
            box = wizard.wait_box(desktop, title, installed_question(machine, "English"),
                                  boxes.yes_no, "the question")
            machine.screen.key("y")
            window = wait_for(30, "the wizard after Yes", lambda: [
                found for found in desktop.windows(pages[0][0]) if found != box])[0]
            wizard.walk_pages(desktop, window, pages)
            # The box has the installer's own title; the pages add a space to it.
            wizard.key_until(desktop, pages[-1][2], window, f"the page {pages[-1][1]!r}",
                             lambda: desktop.windows(title))
            wizard.wait_box(desktop, title, text, boxes.retry_cancel,
                            "the box that names the held file")
            machine.screen.key("Escape")
            status = installer.wait(30, "Cancel in the box")
        finally:
            installer.stop()
    finally:
        holder.stop()
    prefix.wait()
    assert status == EXIT_FILE_HELD, f"the installer ended with status {status} after Cancel"
    check_unchanged(machine, before, entry, "Cancel in the box that names the held file")


def test_uninstall_that_cannot_delete_a_file_keeps_the_entry_and_fails(machine):
    """A file held open by another program: the entry's QuietUninstallString ends with the
    status of a held file before it deletes anything: the copy, its entry, its shortcuts and
    the uninstaller stay, so that the uninstall can be done again."""
    install = machine.installed
    held = os.path.join(install.folder, "licenses", "NOTICE.txt")
    before, entry = machine.prefix.snapshot(), machine.prefix.values(install.key)
    holder = hold(machine, held, os.path.join(machine.work, "hold.log"))
    try:
        status, output = run_entry(machine, entry, "QuietUninstallString")
    finally:
        holder.stop()
    machine.prefix.wait()
    assert status == EXIT_FILE_HELD, (
        f"the uninstaller ended with status {status} with {held} held open: {output}")
    check_unchanged(machine, before, entry, "the uninstall with a file held")


def test_uninstall_of_either_copy_removes_that_copy_and_leaves_nothing(machine, program):
    """With a per-user copy beside it, whose entry's QuietUninstallString changes nothing
    while the program runs, the per-machine copy's uninstaller run directly with /S removes
    that copy alone; then the per-user entry's QuietUninstallString, as it stands, ends with
    status 0 once everything of it is removed. Nothing is left: no file, shortcut, entry,
    empty key or copy of the uninstaller."""
    install, prefix = machine.installed, machine.prefix
    values = install_per_user(machine)
    user_copy = prefix.snapshot() - machine.before - set().union(
        *(i.new for i in machine.installs))
    program.start()
    before = prefix.snapshot()
    status, output = run_entry(machine, values, "QuietUninstallString")
    assert status == EXIT_RUNNING, (
        f"the per-user QuietUninstallString ended with status {status}: {output}")
    assert prefix.snapshot() == before, "the per-user QuietUninstallString changed C:"
    assert prefix.values(per_user_key(install.key)) == values
    program.close()
    assert program.wait_exit(10, "its close box was clicked") == 0
    prefix.wait()
    status, output = prefix.wine(install.uninstaller, "/S")
    # Started without _?=, the uninstaller hands its work to a copy of itself in the
    # temporary folder and returns at once.
    prefix.wait()
    assert status == 0, f"the uninstaller ended with status {status}: {output}"
    installed = set().union(*(i.new for i in machine.installs))
    left = sorted(installed & prefix.snapshot())
    assert not left, f"the uninstaller left: {left[:10]}"
    assert install.key not in prefix.subkeys(wine.UNINSTALL_KEY), (
        f"the uninstall entry {install.key} is left")
    assert prefix.values(per_user_key(install.key)) == values, (
        "the per-machine uninstaller changed the per-user entry")
    missing = sorted(user_copy - prefix.snapshot())
    assert not missing, f"the per-machine uninstaller removed the per-user copy's {missing[:10]}"

    status, output = run_entry(machine, values, "QuietUninstallString")
    assert status == 0, f"the per-user QuietUninstallString ended with status {status}: {output}"
    prefix.wait()
    check_removed_alone(machine, machine.before, {}, "the per-user QuietUninstallString")


def test_release_signed_with_a_throwaway_certificate_verifies(machine, options):
    """Given a certificate, cpack signs the program, the uninstaller and the installer; each
    signature verifies against that certificate, and all carry one signing time. A
    self-signed one made here, used once."""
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

    signing_times = {}

    def verify(path):
        output = run(["osslsigncode", "verify", "-CAfile", cert, "-in", path], f"verify {path}")
        signing_times[os.path.basename(path)] = re.findall(r"Signing time: (.+)", output)

    verify(installer)
    before = machine.prefix.snapshot()
    status, output = machine.prefix.wine(installer, "/S", "/CurrentUser")
    machine.prefix.wait()
    assert status == 0, f"the signed installer ended with status {status}: {output[-2000:]}"
    values = machine.prefix.values(per_user_key(machine.installed.key))
    folder = machine.prefix.unix_path(values["InstallLocation"])
    uninstaller = uninstaller_of(machine.prefix, values)
    try:
        verify(uninstaller)
        verify(os.path.join(folder, os.path.basename(machine.installed.program)))
    finally:
        machine.prefix.wine(uninstaller, "/CurrentUser", "/S")
        machine.prefix.wait()
    assert machine.prefix.snapshot() == before, "the signed copy's uninstall left files"
    # One time for every signature of the build: the time of its sources.
    assert len({time for times in signing_times.values() for time in times}) == 1 and all(
        signing_times.values()), f"the signing times: {signing_times}"


# The uninstaller's own file, one folder for one copy, and the folder of /D=. Each test begins
# and ends with nothing installed.

EXIT_NOT_INSTALLED, EXIT_BAD_FOLDER, EXIT_FOLDER_TAKEN = 7, 8, 9


def install_as_written(machine, arguments, name, want=0):
    """The installer's command line as cmd runs it (/D= last and unquoted): the entry of
    its mode when it ends with `want` 0, else its output. The silent installer starts no
    other program, and the wineserver is kept: a wine command that comes as it ends may
    fail."""
    prefix = machine.prefix
    setup = os.path.join(machine.work, "setup.exe")
    if not os.path.exists(setup):
        shutil.copyfile(machine.installer, setup)
    status, output = run_as_written(prefix, machine.work,
                                    f"{prefix.windows_path(setup)} {arguments}", name)
    assert status == want, f"{arguments}: the installer ended with status {status}: {output}"
    if want:
        return output
    key = machine.installed.key
    return prefix.values(per_user_key(key) if "/CurrentUser" in arguments else key)


def check_whole(machine, values):
    """The copy that the entry names is whole: every file of the zip and its uninstaller."""
    folder = machine.prefix.unix_path(values["InstallLocation"])
    compare_with_zip(machine.zip, folder)
    assert os.path.isfile(uninstaller_of(machine.prefix, values)), (
        f"the copy in {folder} has no uninstaller: {sorted(os.listdir(folder))}")


def wait_all_removed(machine, what, before=None):
    """Once every uninstaller and the copies that remove them have ended (their processes
    and the copies' files are gone: the shell that deletes those ends then), C: is as before
    the first install (or `before`), no entry of either mode is left, and nothing of an
    uninstaller in the temporary folders."""
    prefix = machine.prefix
    before = machine.before if before is None else before

    def removed():
        running = running_uninstallers(prefix)
        if running:
            raise Failure(f"still running: {running}")
        after = prefix.snapshot()
        if after != before or uninstaller_copies(prefix):
            raise Failure(f"gone {sorted(before - after)[:5]}, left {sorted(after - before)[:5]}"
                          f", in the temporary folders {uninstaller_copies(prefix)}")
        return True
    wait_for(30, f"{what} to leave nothing", removed)
    for key in (machine.installed.key, per_user_key(machine.installed.key)):
        assert not prefix.values(key), f"{what}: the entry {key} is left"


class Uninstaller:
    """The per-machine entry's UninstallString run as Windows' list of programs runs it,
    its window walked to the last page, which stays open until close()."""

    def __init__(self, machine, values, name):
        self.machine, self.desktop = machine, machine.desktop
        text = functools.partial(nsis.nsis_language_string, "English",
                                 package_name=values["DisplayName"])
        title = text("^UninstallCaption")
        self.last_title = title + text("^UnCompletedSubCaption")
        self.run = machine.prefix.start("the uninstaller", as_written(
            machine.prefix, machine.work, values["UninstallString"], name),
            os.path.join(machine.work, f"{name}.log"))
        try:
            self.window = self.desktop.wait_window(title, 30, "the uninstaller's window")
            wizard.wait_page(self.desktop, title, text("MUI_UNTEXT_CONFIRM_TITLE"))
            key = "alt+" + re.search(r"&(\w)", text("^UninstallBtn")).group(1).lower()
            wizard.key_until(self.desktop, key, self.window, "the uninstaller's first page",
                             functools.partial(wizard.wait_page, self.desktop, self.last_title,
                                               text("MUI_UNTEXT_FINISH_TITLE"), 1))
        except BaseException:
            self.run.stop()
            raise

    def close(self):
        try:
            wizard.key_until(self.desktop, "Return", self.window, "the uninstaller's last page",
                             lambda: not self.desktop.windows(self.last_title))
            status = self.run.wait(30, "Close on the uninstaller's last page")
        finally:
            self.run.stop()
        assert status == 0, f"the uninstaller ended with status {status}"


def test_uninstall_whose_last_page_stays_open_removes_everything_once_closed(machine):
    """75 s on the last page, longer than any fixed number of tries would wait: its file
    stays while it runs and goes, with its folder, once Close ends it."""
    values = install_as_written(machine, "/S /AllUsers", "install-75")
    uninstaller = Uninstaller(machine, values, "uninstall-75")
    try:
        # The case: the page stays open this long.
        time.sleep(75)
        assert os.path.isfile(uninstaller_of(machine.prefix, values)), (
            "the uninstaller's file went while it ran")
    finally:
        uninstaller.close()
    wait_all_removed(machine, "the uninstall closed after 75 s")


@pytest.mark.parametrize("delay", [0, 1, 5, 30])
def test_reinstall_after_the_uninstaller_is_closed_is_whole(machine, delay):
    """A silent install `delay` seconds after Close on the uninstaller's last page stays
    whole: nothing deletes the new Uninstall.exe at the old one's path."""
    values = install_as_written(machine, "/S /AllUsers", f"install-{delay}")
    Uninstaller(machine, values, f"uninstall-{delay}").close()
    # The case: the moment after Close at which the install starts.
    time.sleep(delay)
    values = install_as_written(machine, "/S /AllUsers", f"reinstall-{delay}")
    wait_for(30, "the uninstallers to end", lambda: not running_uninstallers(machine.prefix))
    check_whole(machine, values)
    status, output = run_entry(machine, values, "QuietUninstallString")
    assert status == 0, f"the QuietUninstallString ended with status {status}: {output}"
    wait_all_removed(machine, f"the reinstall {delay} s after Close, uninstalled")


def test_silent_reinstall_while_the_last_page_is_open_changes_nothing(machine):
    """The running uninstaller holds its file, which the install would replace: the silent
    install tries for a few seconds and ends with the status of a held file, nothing changed;
    once the page is closed everything goes, and an install then is whole."""
    values = install_as_written(machine, "/S /AllUsers", "install-open")
    uninstaller = Uninstaller(machine, values, "uninstall-open")
    try:
        before = machine.prefix.snapshot()
        install_as_written(machine, "/S /AllUsers", "reinstall-open", want=EXIT_FILE_HELD)
        assert machine.prefix.snapshot() == before, "the refused install changed C:"
    finally:
        uninstaller.close()
    wait_all_removed(machine, "the uninstall after the refused install")
    values = install_as_written(machine, "/S /AllUsers", "reinstall-closed")
    check_whole(machine, values)
    assert run_entry(machine, values, "QuietUninstallString")[0] == 0
    wait_all_removed(machine, "the install after the uninstall, uninstalled")


def test_held_file_in_the_target_folder_stops_the_upgrade_before_any_change(machine):
    """Over an installed copy, a silent install into another folder where a file of the
    program's name is held open ends with the status of a held file: the installed copy, its
    entry, its shortcuts and that folder are as they were."""
    prefix = machine.prefix
    values = install_as_written(machine, "/S /AllUsers", "install-held-target")
    target = os.path.join(prefix.drive_c, "Other")
    os.makedirs(target)
    stale = os.path.join(target, "Qt6Widgets.dll")
    with open(stale, "wb") as file:
        file.write(b"the stale DLL")
    before = prefix.snapshot()
    holder = hold(machine, stale, os.path.join(machine.work, "hold-target.log"))
    try:
        install_as_written(machine, "/S /AllUsers /D=C:\\Other", "install-over-held",
                           want=EXIT_FILE_HELD)
    finally:
        holder.stop()
    assert prefix.snapshot() == before, "the refused install changed C:"
    assert prefix.values(machine.installed.key) == values, "the refused install changed the entry"
    check_whole(machine, values)
    shutil.rmtree(target)
    assert run_entry(machine, values, "QuietUninstallString")[0] == 0
    wait_all_removed(machine, "the copy beside the held file, uninstalled")


def test_deep_folder_goes_with_every_parent_the_installer_made_and_no_other(machine):
    """A /D= folder of 230 characters, three levels below a folder that was there before:
    the uninstall removes the folder and the two levels above it that the install made, and
    leaves the one that was there."""
    prefix = machine.prefix
    kept = os.path.join(prefix.drive_c, "Kept")
    os.makedirs(kept)
    before = prefix.snapshot()
    folder = "C:\\Kept"
    while len(folder) < 230 - 70:
        folder += "\\" + "d" * 60
    folder += "\\" + "f" * (230 - len(folder) - 1)
    assert len(folder) == 230
    values = install_as_written(machine, f"/S /AllUsers /D={folder}", "install-deep")
    assert values["InstallLocation"].lower() == folder.lower()
    check_whole(machine, values)
    assert run_entry(machine, values, "QuietUninstallString")[0] == 0
    wait_all_removed(machine, "the uninstall of the deep folder", before)
    os.rmdir(kept)


def test_one_folder_holds_one_copy(machine):
    """A per-machine install into the per-user copy's folder is refused silently with its own
    status and changes nothing; the per-user copy's own entry then removes it."""
    prefix = machine.prefix
    values = install_as_written(machine, "/S /CurrentUser /D=C:\\Shared", "install-user")
    before = prefix.snapshot()
    install_as_written(machine, "/S /AllUsers /D=C:\\Shared", "install-machine",
                       want=EXIT_FOLDER_TAKEN)
    assert prefix.snapshot() == before, "the refused install changed C:"
    assert not prefix.values(machine.installed.key), "the refused install wrote an entry"
    assert prefix.values(per_user_key(machine.installed.key)) == values
    status, output = run_entry(machine, values, "QuietUninstallString")
    assert status == 0, f"the per-user QuietUninstallString ended with {status}: {output}"
    wait_all_removed(machine, "the per-user copy's uninstall")


def test_read_only_files_are_replaced_and_removed(machine):
    """A read-only file of the copy neither stops the upgrade over it nor its uninstall."""
    prefix = machine.prefix
    values = install_as_written(machine, "/S /AllUsers", "install-read-only")
    folder = prefix.unix_path(values["InstallLocation"])
    read_only = [os.path.join(folder, "Qt6Core.dll"), os.path.join(folder, "licenses",
                                                                     "NOTICE.txt")]
    for path in read_only:
        os.chmod(path, 0o444)
    values = install_as_written(machine, "/S /AllUsers", "reinstall-read-only")
    check_whole(machine, values)
    for path in read_only:
        os.chmod(path, 0o444)
    status, output = run_entry(machine, values, "QuietUninstallString")
    assert status == 0, f"the uninstall with read-only files ended with {status}: {output}"
    wait_all_removed(machine, "the uninstall of read-only files")


def test_held_file_of_another_program_in_a_shared_folder_stops_nothing(machine):
    """Installed into a folder with another program's file, held open: the install, a
    reinstall and the uninstall do not look at that file, and leave it."""
    prefix = machine.prefix
    shared = os.path.join(prefix.drive_c, "Tools")
    os.makedirs(shared)
    other = os.path.join(shared, "other.dll")
    with open(other, "wb") as file:
        file.write(b"another program's")
    before = prefix.snapshot()
    holder = hold(machine, other, os.path.join(machine.work, "hold-other.log"))
    try:
        values = install_as_written(machine, "/S /AllUsers /D=C:\\Tools", "install-shared")
        values = install_as_written(machine, "/S /AllUsers /D=C:\\Tools", "reinstall-shared")
        check_whole(machine, values)
        status, output = run_entry(machine, values, "QuietUninstallString")
        assert status == 0, f"the uninstall beside a held file ended with {status}: {output}"
    finally:
        holder.stop()
    wait_all_removed(machine, "the uninstall beside another program's file", before)
    shutil.rmtree(shared)


def test_uninstaller_of_a_copy_of_the_folder_changes_nothing(machine):
    """A copy of the installed folder (a backup): its uninstaller, in place or as NSIS's
    copy, is no installed copy's. In place it says so with its own status; neither changes
    the installed copy, its entry, its key or its shortcuts, and nothing of it is left in the
    temporary folders."""
    prefix = machine.prefix
    values = install_as_written(machine, "/S /AllUsers", "install-backup")
    backup = os.path.join(prefix.drive_c, "Backup")
    shutil.copytree(prefix.unix_path(values["InstallLocation"]), backup)
    before = prefix.snapshot()
    status, output = run_as_written(prefix, machine.work,
                                    '"C:\\Backup\\Uninstall.exe" /S _?=C:\\Backup', "backup")
    assert status == EXIT_NOT_INSTALLED, f"the copy's uninstaller ended with {status}: {output}"
    status, output = prefix.wine("C:\\Backup\\Uninstall.exe", "/S")
    assert status == 0, f"NSIS's copy of the copy's uninstaller: {status}: {output}"
    wait_for(30, "the uninstallers to end", lambda: not running_uninstallers(prefix)
             and not uninstaller_copies(prefix))
    assert prefix.snapshot() == before, "the copy's uninstaller changed C:"
    assert prefix.values(machine.installed.key) == values
    assert not uninstaller_copies(prefix), uninstaller_copies(prefix)
    shutil.rmtree(backup)
    assert run_entry(machine, values, "QuietUninstallString")[0] == 0
    wait_all_removed(machine, "the installed copy's uninstall")


def test_folder_on_a_drive_that_does_not_exist_is_an_error(machine):
    before = machine.prefix.snapshot()
    install_as_written(machine, "/S /AllUsers /D=Q:\\RingCore", "install-no-drive",
                       want=EXIT_BAD_FOLDER)
    assert machine.prefix.snapshot() == before, "the refused install changed C:"
    assert not machine.prefix.values(machine.installed.key)
