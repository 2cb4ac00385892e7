"""A fresh wine prefix of a test, as a Windows machine the installer has never seen: the host
fonts it sees (the Latin ones alone, or all of them), the language of the system it runs a
program on (English, or Chinese from a locale the test makes), its registry and its drive C:.
"""

import os
import re
import subprocess
import tempfile

from .proc import Failure, Service, run

# The only host fonts that wine sees in the functional runs: Latin ones, so every Chinese
# text the program shows must come from a font it ships.
LATIN_FONTS = "/usr/share/fonts/truetype/dejavu"
# What wine draws its title bars and dialogs with once the prefix sees the host's fonts.
CAPTION_FACE = "Noto Sans CJK SC"
# The faces of wine's title bars and of the dialogs that NSIS and wine's message boxes use.
DIALOG_FACES = ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# The locale of the Chinese system, made by the test: the host need not have it.
CHINESE_LOCALE = "zh_CN.UTF-8"
# What a snapshot of C: leaves out: the temporary folders, which every program writes to, and
# the drivers of the host's printers, which wine copies there for the first program that loads
# its print spooler (the installer's wizard does, its message boxes do not).
LEFT_OUT = re.compile(r"^(windows/temp|users/[^/]+/(Temp|AppData/Local/Temp)"
                      r"|windows/system32/spool/drivers)(/|$)")


def latin_font_config(work):
    """A fontconfig set-up, for wine's view of the host's fonts, with the Latin fonts alone;
    checked to hold fonts and no CJK one."""
    path = os.path.join(work, "fonts-latin.conf")
    with open(path, "w", encoding="utf-8") as file:
        file.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{LATIN_FONTS}</dir>
  <cachedir>{work}/fontconfig-cache</cachedir>
</fontconfig>
""")
    env = dict(os.environ, FONTCONFIG_FILE=path)
    cjk = run(["fc-list", ":lang=zh", "family"], "fc-list", env=env).strip()
    if cjk:
        raise Failure(f"the Latin font set-up still holds CJK fonts: {cjk}")
    if not run(["fc-list"], "fc-list", env=env).strip():
        raise Failure("the Latin font set-up holds no font at all")
    return path


def host_has_face(face):
    return bool(run(["fc-list", f":family={face}"], "fc-list").strip())


def make_locale(work, locale=CHINESE_LOCALE):
    """A locale of the test's own under work/locale, for LOCPATH: wine takes the language of
    the system from the process's locale, which glibc finds there."""
    locpath = os.path.join(work, "locale")
    os.makedirs(locpath, exist_ok=True)
    name, charset = locale.split(".", 1)
    run(["localedef", "-i", name, "-f", charset, os.path.join(locpath, locale)], "localedef")
    return locpath


def parse_reg_export(text):
    """The values of the first key of a .reg export: name -> str (REG_SZ) or int
    (REG_DWORD); other types are left out."""
    values = {}
    key_seen = False
    for line in text.splitlines():
        if line.startswith("["):
            if key_seen:
                break
            key_seen = True
            continue
        found = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
        if not found:
            continue
        name, data = _unescape(found.group(1)), found.group(2)
        if data.startswith('"') and data.endswith('"'):
            values[name] = _unescape(data[1:-1])
        elif re.fullmatch(r"dword:[0-9a-fA-F]{8}", data):
            values[name] = int(data[6:], 16)
    return values


def _unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


class Prefix:
    """A wine prefix under work/prefix, on the X server `display`, seeing the host's fonts
    through `fonts_conf` (a fontconfig file; None: all of them). Every wine command of the
    test runs with its environment: whatever one wine process sees of the host's fonts lands
    in the prefix's font cache and is seen by all of them."""

    def __init__(self, work, display, fonts_conf, locpath=None):
        self.work = work
        runtime, home = os.path.join(work, "runtime"), os.path.join(work, "home")
        # The wineserver's socket folder (wine-XXXXXX, left behind when it ends) goes there.
        tmp = os.path.join(work, "tmp")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.makedirs(home, exist_ok=True)
        os.makedirs(tmp, exist_ok=True)
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, TMPDIR=tmp,
                        LANG="C.UTF-8", DISPLAY=display, WINEPREFIX=os.path.join(work, "prefix"),
                        WINEARCH="win64", WINEDEBUG="-all",
                        # No Mono and Gecko installers, and no menu entries and icons for the
                        # host's desktop.
                        WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")
        for name in ("LC_ALL", "LANGUAGE", "LOCPATH"):
            self.env.pop(name, None)
        if fonts_conf:
            self.env["FONTCONFIG_FILE"] = fonts_conf
        self.locpath = locpath
        self.drive_c = os.path.join(self.env["WINEPREFIX"], "drive_c")
        self.run(["wineboot", "--init"], "wineboot --init", timeout=300)
        # Wine's windows take the input focus from the window manager directly, as icewm
        # hands it out on a click or when a window maps: wine's own answer to WM_TAKE_FOCUS
        # comes late or not at all for a window that a box of its own has just disabled.
        self.reg_add(r"HKCU\Software\Wine\X11 Driver", "UseTakeFocus", "N")
        self.wait()
        if not os.path.isdir(os.path.join(self.drive_c, "Program Files")):
            raise Failure("the prefix has no C:\\Program Files")
        self.version = self.run(["wine", "--version"]).strip()

    def system_env(self, system="English"):
        """The environment of a program run as on an English or a Chinese system."""
        if system == "English":
            return self.env
        if system != "Chinese" or not self.locpath:
            raise ValueError(f"no {system} system in this prefix")
        return dict(self.env, LANG=CHINESE_LOCALE, LOCPATH=self.locpath)

    def run(self, argv, what=None, system="English", timeout=120):
        """Runs a command to its end and returns its output; fails with its output when it
        fails."""
        status, output = self._run(argv, system, timeout)
        if status != 0:
            raise Failure(f"{what or argv[0]} failed with status {status}:\n{output[-2000:]}")
        return output

    def wine(self, *args, system="English", timeout=300):
        """Runs a Windows program to its end: (status, output)."""
        return self._run(["wine", *args], system, timeout)

    def _run(self, argv, system, timeout):
        # The output goes through a file, not a pipe: a wine command may start wine's
        # background programs (services, the desktop window), which keep its output open
        # until the wineserver ends; only the command itself is waited for.
        with tempfile.TemporaryFile(dir=self.work) as output:
            try:
                status = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=output,
                                        stderr=subprocess.STDOUT, timeout=timeout,
                                        env=self.system_env(system)).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"{' '.join(argv)} did not end within {timeout} s") from None
            output.seek(0)
            return status, output.read().decode("utf-8", "replace").replace("\r", "")

    def start(self, name, args, log, system="English"):
        """Starts a Windows program in the background."""
        return Service(name, ["wine", *args], log, env=self.system_env(system))

    def wait(self):
        """Waits for every program of the prefix to end, and its registry to be written."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)

    def windows_path(self, path):
        return self.run(["wine", "winepath", "-w", path], "winepath -w").strip("\r\n")

    def unix_path(self, path):
        """The host's path of a Windows path, through dosdevices/c: resolved to drive_c."""
        unix = self.run(["wine", "winepath", "-u", path], "winepath -u").strip("\r\n")
        return os.path.realpath(unix)

    def reg_add(self, key, name, data):
        self.run(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"],
                 f"reg add {key} {name}")

    def subkeys(self, key):
        """The full names of a key's subkeys; none when it does not exist."""
        status, output = self.wine("reg", "query", key)
        if status != 0:
            return set()
        return {line.strip() for line in output.splitlines() if line.startswith("HKEY_")}

    def values(self, key):
        """A key's REG_SZ and REG_DWORD values. reg query prints in the ANSI code page, which
        has no Chinese; an exported key is UTF-16."""
        path = os.path.join(self.work, "value.reg")
        if os.path.exists(path):
            os.remove(path)
        status, _ = self.wine("reg", "export", key, self.windows_path(path), "/y")
        if status != 0 or not os.path.exists(path):
            return {}
        with open(path, "rb") as file:
            return parse_reg_export(file.read().decode("utf-16").replace("\r", ""))

    def snapshot(self):
        """The files and folders of C:, as "f PATH" and "d PATH", without the temporary
        folders and the printers' drivers (LEFT_OUT)."""
        entries = set()
        for top, dirs, files in os.walk(self.drive_c):
            relative = os.path.relpath(top, self.drive_c)
            for name in dirs:
                path = os.path.normpath(os.path.join(relative, name))
                kind = "f" if os.path.islink(os.path.join(top, name)) else "d"
                if not LEFT_OUT.match(path):
                    entries.add(f"{kind} {path}")
            for name in files:
                path = os.path.normpath(os.path.join(relative, name))
                if not LEFT_OUT.match(path):
                    entries.add(f"f {path}")
        return entries

    def see_host_fonts(self, face=CAPTION_FACE):
        """From now on wine sees all the host's fonts, and draws its title bars and dialogs
        with `face`. For the prefix's last runs: it keeps the fonts it once saw in its font
        cache."""
        self.wait()
        self.env.pop("FONTCONFIG_FILE", None)
        for replaced in DIALOG_FACES:
            self.reg_add(r"HKCU\Software\Wine\Fonts\Replacements", replaced, face)
