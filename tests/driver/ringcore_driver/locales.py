"""Locales that the machine may not have: compiled with localedef into a folder of the test's
own, which glibc reads through LOCPATH, so the system's locales stay as they are."""

import os

from .proc import run


def compiled_locale(folder, name):
    """The environment of a process in locale `name` ("fr_FR.UTF-8"), compiled into `folder`;
    its messages in that language too (LANGUAGE)."""
    language, charmap = name.split(".", 1)
    run(["localedef", "-i", language, "-f", charmap, os.path.join(folder, name)],
        f"localedef {name}")
    return dict(os.environ, LOCPATH=folder, LC_ALL=name, LANG=name,
                LANGUAGE=language.split("_")[0])
