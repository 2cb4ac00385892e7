"""Release notes for the metainfo and the Debian changelog, from CHANGELOG.md.

Every "## X.Y.Z - YYYY-MM-DD" section is a release, newest first; the paragraphs and the
bullet list beneath its heading are its notes. Other "##" sections (one for unreleased work,
say) are passed over. The output depends on CHANGELOG.md and the arguments alone: dates
come from the headings, never from the clock, and nothing reads the locale.

  changelog.py metainfo CHANGELOG OUT
      the <releases> element of the AppStream metainfo
  changelog.py debian CHANGELOG OUT PACKAGE DEBIAN_RELEASE MAINTAINER
      the Debian changelog; DEBIAN_RELEASE is the Debian revision of the newest version,
      each older one was packed once (revision 1)
"""

import datetime
import email.utils
import html
import re
import sys
import textwrap
from dataclasses import dataclass, field

HEADING = re.compile(r"^## (\d+)\.(\d+)\.(\d+) - (\d{4}-\d{2}-\d{2})$")
BULLET = re.compile(r"^[-*] +(.*)$")
# Debian wants changelog lines of at most 80 columns.
DEBIAN_WIDTH = 79


@dataclass
class Release:
    version: str
    date: datetime.date
    paragraphs: list[str] = field(default_factory=list)
    bullets: list[str] = field(default_factory=list)


def fail(message):
    sys.exit(f"changelog.py: {message}")


def read_releases(path):
    releases = []
    release = None
    # The block being read: a paragraph or a bullet, its lines joined by spaces.
    block = None
    with open(path, encoding="utf-8") as changelog:
        for number, line in enumerate(changelog, start=1):
            line = line.rstrip()
            if line.startswith("###") and release is not None:
                fail(f"{path}:{number}: the notes of {release.version} have a subheading")
            if line.startswith("#"):
                release = None
                block = None
                if heading := HEADING.match(line):
                    major, minor, patch, date = heading.groups()
                    try:
                        day = datetime.date.fromisoformat(date)
                    except ValueError:
                        fail(f"{path}:{number}: no such date: {date}")
                    release = Release(f"{major}.{minor}.{patch}", day)
                    releases.append(release)
                elif re.match(r"^## *\d", line):
                    fail(f'{path}:{number}: not "## X.Y.Z - YYYY-MM-DD": {line}')
                continue
            if release is None:
                continue
            if not line:
                block = None
            elif bullet := BULLET.match(line):
                release.bullets.append(bullet.group(1))
                block = (release.bullets, len(release.bullets) - 1)
            elif block is not None and (line[0].isspace() or block[0] is release.paragraphs):
                items, index = block
                items[index] += " " + line.strip()
            elif release.bullets:
                fail(f"{path}:{number}: a paragraph after the bullet list of {release.version}")
            else:
                release.paragraphs.append(line.strip())
                block = (release.paragraphs, len(release.paragraphs) - 1)
    if not releases:
        fail(f'{path} has no release heading "## X.Y.Z - YYYY-MM-DD"')
    for newer, older in zip(releases, releases[1:]):
        if version_key(newer) <= version_key(older) or newer.date < older.date:
            fail(f"{path}: {newer.version} ({newer.date}) must come before, and be newer than, "
                 f"{older.version} ({older.date}): newest first")
    for release in releases:
        if not release.paragraphs and not release.bullets:
            fail(f"{path}: {release.version} has no notes")
    return releases


def version_key(release):
    return tuple(int(part) for part in release.version.split("."))


def as_xml(text):
    """Markdown's **strong** and `code` as the metainfo's <em> and <code>, the rest escaped."""
    parts = re.split(r"(\*\*.+?\*\*|`.+?`)", text)
    out = []
    for part in parts:
        if part.startswith("**") and part.endswith("**") and len(part) > 4:
            out.append(f"<em>{html.escape(part[2:-2], quote=False)}</em>")
        elif part.startswith("`") and part.endswith("`") and len(part) > 2:
            out.append(f"<code>{html.escape(part[1:-1], quote=False)}</code>")
        else:
            out.append(html.escape(part, quote=False))
    return "".join(out)


def as_plain(text):
    return text.replace("**", "")


def metainfo(releases):
    """Indented by two spaces, as a child of <component>."""
    lines = ["<releases>"]
    for release in releases:
        lines.append(f'  <release version="{release.version}" date="{release.date}">')
        lines.append("    <description>")
        lines.extend(f"      <p>{as_xml(text)}</p>" for text in release.paragraphs)
        if release.bullets:
            lines.append("      <ul>")
            lines.extend(f"        <li>{as_xml(text)}</li>" for text in release.bullets)
            lines.append("      </ul>")
        lines.append("    </description>")
        lines.append("  </release>")
    lines.append("</releases>")
    return "".join(f"  {line}\n" for line in lines)


def wrapped(text, first, rest):
    return textwrap.fill(as_plain(text), DEBIAN_WIDTH, initial_indent=first,
                         subsequent_indent=rest, break_long_words=False,
                         break_on_hyphens=False)


def debian(releases, package, debian_release, maintainer):
    entries = []
    for index, release in enumerate(releases):
        revision = debian_release if index == 0 else "1"
        # Noon UTC, as the package's file times (cmake/Reproducible.cmake); email.utils
        # writes the English day and month names whatever the locale.
        noon = datetime.datetime.combine(release.date, datetime.time(12),
                                         tzinfo=datetime.timezone.utc)
        lines = [f"{package} ({release.version}-{revision}) stable; urgency=medium", ""]
        for text in release.paragraphs:
            lines += [wrapped(text, "  ", "  "), ""]
        lines += [wrapped(text, "  * ", "    ") for text in release.bullets]
        if release.bullets:
            lines.append("")
        lines.append(f" -- {maintainer}  {email.utils.format_datetime(noon)}")
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def main(argv):
    if len(argv) == 4 and argv[1] == "metainfo":
        text = metainfo(read_releases(argv[2]))
    elif len(argv) == 7 and argv[1] == "debian":
        text = debian(read_releases(argv[2]), argv[4], argv[5], argv[6])
    else:
        sys.exit(__doc__)
    with open(argv[3], "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main(sys.argv)
