"""What an install of the Windows program leaves in a wine prefix, read as Windows and a
deployment tool read it: the uninstall entry and its strings, the Start-menu shortcuts, the
installed files against the zip's; and the entry's strings run as they stand."""

import os
import re
import zipfile
from dataclasses import dataclass

from .proc import Failure

# Where the installer puts its shortcuts, per machine or per user, as a snapshot's entry.
START_MENU = re.compile(r"^[fd] (ProgramData|users/[^/]+/AppData/Roaming)/Microsoft/Windows/"
                        r"Start Menu/Programs/")
# The folders that NSIS's uninstaller copies itself into when it is started without _?=, and
# the copy that deletes an uninstaller's file once it has ended with what it reads (a folder
# named by GetTempFileName), in the temporary folders of the users and of the system.
_UNINSTALLER_COPIES = re.compile(r"^(windows/temp|users/[^/]+/(Temp|AppData/Local/Temp))/"
                                 r"(~nsu|ns[^/]*\.tmp/(Uninstall\.exe|remove\.ini)$)")
# The entry's UninstallString: the quoted uninstaller, its arguments, and the folder it runs
# in (_?=, last and unquoted), when it names one.
_UNINSTALL_STRING = re.compile(r'"([^"]+)"((?: (?!_\?=)\S+)*)(?: _\?=(.+))?')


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


def parse_uninstall_string(text):
    """(the uninstaller's Windows path, its arguments, the folder of _?= or None) of an
    UninstallString or a QuietUninstallString; None when it is not a quoted path followed by
    arguments."""
    found = _UNINSTALL_STRING.fullmatch(text or "")
    if found is None:
        return None
    return found.group(1), found.group(2).split(), found.group(3)


def uninstaller_of(prefix, values):
    """The host's path of the uninstaller that the entry's UninstallString names."""
    parsed = parse_uninstall_string(values.get("UninstallString"))
    if parsed is None:
        raise Failure(f"the UninstallString is not a quoted path: {values}")
    return prefix.unix_path(parsed[0])


def per_user_key(key):
    """The per-user entry (in HKCU) of the name of the entry `key` in another hive."""
    return "HKEY_CURRENT_USER" + key[key.index("\\"):]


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


def zip_differences(archive, folder):
    """(the number of files in the zip, what of them is not installed in `folder` byte for
    byte): the zip holds one top folder."""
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
                if file.read() != z.read(info):
                    bad.append(f"differs {relative} ({os.path.getsize(path)} bytes installed, "
                               f"{info.file_size} in the zip)")
    return len(files), bad


def as_written(prefix, work, command_line, name):
    """The arguments of wine that run a command line as a deployment tool or cmd runs it,
    through a batch file that ends with its status: wine would quote an argument with a
    space, and NSIS takes /D= and _?= unquoted and last."""
    batch = os.path.join(work, f"{name}.bat")
    with open(batch, "w", encoding="ascii", newline="\r\n") as file:
        file.write(f"@{command_line}\n@exit /b %errorlevel%\n")
    return ["cmd", "/c", prefix.windows_path(batch)]


def run_as_written(prefix, work, command_line, name, system="English"):
    """Runs a command line as written (as_written) to its end: (status, output)."""
    return prefix.wine(*as_written(prefix, work, command_line, name), system=system)


def uninstaller_copies(prefix):
    """What NSIS's uninstallers left of their copies in the temporary folders: the paths
    under C:."""
    found = []
    for top, dirs, files in os.walk(prefix.drive_c):
        relative = os.path.relpath(top, prefix.drive_c)
        found += [os.path.join(relative, name) for name in dirs + files
                  if _UNINSTALLER_COPIES.match(os.path.join(relative, name))]
    return sorted(found)


def key_exists(prefix, key):
    return prefix.wine("reg", "query", key)[0] == 0


def running_uninstallers(prefix):
    """The uninstallers, NSIS's copies of them and the copies that remove them, that still
    run in the prefix: the host's processes of its wine (wine's tasklist lists none) whose
    program is one of them."""
    found = []
    wanted = f"WINEPREFIX={prefix.env['WINEPREFIX']}".encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as file:
                if wanted not in file.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                program = file.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if re.search(r"(^|[\\/])(uninstall|au_)\.exe$", program, re.IGNORECASE):
            found.append(f"{pid} {program}")
    return found
