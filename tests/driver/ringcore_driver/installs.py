"""What an install of the Windows program leaves in a wine prefix, read as Windows and a
deployment tool read it: the uninstall entry and its strings, the Start-menu shortcuts, the
installed files against the zip's; and the entry's strings run as they stand."""

import os
import re
import struct
import zipfile
from dataclasses import dataclass

from .proc import Failure

# Where the installer puts its shortcuts, per machine or per user, as a snapshot's entry.
START_MENU = re.compile(r"^[fd] (ProgramData|users/[^/]+/AppData/Roaming)/Microsoft/Windows/"
                        r"Start Menu/Programs/")
# The entry's UninstallString: the quoted uninstaller, then its arguments.
_UNINSTALL_STRING = re.compile(r'"([^"]+)"((?: \S+)*)')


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
    """(the uninstaller's Windows path, its arguments) of an UninstallString or a
    QuietUninstallString; None when it is not a quoted path followed by arguments."""
    found = _UNINSTALL_STRING.fullmatch(text or "")
    if found is None:
        return None
    return found.group(1), found.group(2).split()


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


def zip_differences(archive, folder, content=pe_content):
    """(the number of files in the zip, what of them is not installed in `folder` with the
    same content): the zip holds one top folder."""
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
                if content(file.read()) != content(z.read(info)):
                    bad.append(f"differs {relative} ({os.path.getsize(path)} bytes installed, "
                               f"{info.file_size} in the zip)")
    return len(files), bad


def run_as_written(prefix, work, command_line, name, system="English"):
    """Runs a command line as a deployment tool or cmd runs it, through a batch file, to
    its end: (status, output). Wine would quote an argument with a space, and NSIS takes
    /D= and _?= unquoted and last."""
    batch = os.path.join(work, f"{name}.bat")
    with open(batch, "w", encoding="ascii", newline="\r\n") as file:
        file.write(f"@{command_line}\n@exit /b %errorlevel%\n")
    return prefix.wine("cmd", "/c", prefix.windows_path(batch), system=system)
