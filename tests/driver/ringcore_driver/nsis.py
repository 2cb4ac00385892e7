"""The installer's own words: the texts of its NSIS template (packaging/windows/
NSIS.template.in) and those of NSIS's language files that makensis built it with, and what of
its boxes comes from Windows, by the language of the system it runs on."""

import os
import re
from dataclasses import dataclass

from .proc import Failure

# The language files of NSIS, by the system's language: the words of its wizard that come
# from no file of this build.
LANGUAGE_FILES = "/usr/share/nsis/Contrib/Language files"
LANGUAGE_FILE = {"English": "English", "Chinese": "SimpChinese"}


@dataclass(frozen=True)
class Boxes:
    """What of the installer's boxes comes from no file of this build, on one system: the
    template's name of the language (LANG_...), NSIS's caption of its language file ("^Name
    Setup"), and the buttons of MB_YESNO and MB_RETRYCANCEL, which Windows labels."""
    language: str
    title_format: str
    yes_no: tuple
    retry_cancel: tuple

    def title(self, package_name):
        return self.title_format.format(package_name)


BOXES = {
    "English": Boxes("ENGLISH", "{} Setup", ("&Yes", "&No"), ("&Retry", "Cancel")),
    "Chinese": Boxes("SIMPCHINESE", "{} 安装", ("是(&Y)", "否(&N)"), ("重试(&R)", "取消")),
}


def nsis_string(text):
    """An NSIS string's value: $\\n, $\\r, $\\t, $\\" and $$ are its escapes."""
    return re.sub(r'\$(\\[nrt"]|\$)', lambda m: {"\\n": "\n", "\\r": "\r", "\\t": "\t",
                                                  '\\"': '"', "$": "$"}[m.group(1)], text)


def version_key(version):
    return tuple(int(part) for part in version.split("."))


class Template:
    def __init__(self, path):
        with open(path, encoding="utf-8") as file:
            # A line that ends in a backslash goes on in the next.
            self.text = re.sub(r"\\\n\s*", "", file.read())

    def lang_string(self, name, system, package_name, variables=None):
        """The text of a LangString on the `system` ("English", "Chinese") with the package's
        name and `variables` (NSIS's name -> value, "$OLD_DIR" or "${VERSION}") put in."""
        language = BOXES[system].language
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

    def question(self, system, package_name, installed, folder, version):
        """The installer's question over the copy of version `installed` in `folder` (its
        Windows path) when it installs `version`: it says so when it is the older one."""
        name = ("AlreadyInstalledNewer" if version_key(installed) > version_key(version)
                else "AlreadyInstalled")
        return self.lang_string(name, system, package_name, {
            "$OLD_VERSION": installed, "$OLD_DIR": folder, "${VERSION}": version})

    def define(self, name):
        found = re.search(rf'^\s*!define {name} "([^"]*)"', self.text, re.MULTILINE)
        if found is None:
            raise Failure(f"the NSIS template defines no {name}")
        return found.group(1)


def nsis_language_string(system, name, package_name):
    """A text of NSIS on the `system`, with the package's name put in: one of its own
    ("^NextBtn", from the .nlf file) or of its Modern UI ("MUI_TEXT_LICENSE_TITLE",
    from the .nsh file)."""
    path = os.path.join(LANGUAGE_FILES, LANGUAGE_FILE[system])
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
