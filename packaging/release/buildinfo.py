"""Writes the record of a release's build environment, in the spirit of Debian's .buildinfo:
the commit and its time, the machine's architecture and Debian release, the Windows Qt, and
every installed package whose bytes can reach the artefacts, with its version: the packages
that the release installs (.ci/install-deps) and, through Depends and Pre-Depends, everything
they need. Only what the artefacts depend on: no path, user, locale or time of the build.

Usage: buildinfo.py OUTPUT FIELD=VALUE... -- PACKAGE...
  The fields come first, in the order given (Source=, Version=, Commit=, ...).
"""

import subprocess
import sys

QUERY_FORMAT = ("${binary:Package}\t${Package}\t${Version}\t${db:Status-Abbrev}\t"
                "${Depends}\t${Pre-Depends}\t${Provides}\n")


def installed_packages():
    """{name: [(binary:Package, version, relations, provides)]} of the installed packages."""
    output = subprocess.run(["dpkg-query", "-W", "-f", QUERY_FORMAT], check=True,
                            capture_output=True, text=True, env={"LC_ALL": "C"}).stdout
    packages = {}
    for line in output.splitlines():
        qualified, name, version, status, depends, pre_depends, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        packages.setdefault(name, []).append(
            (qualified, version, ", ".join(filter(None, (depends, pre_depends))), provides))
    return packages


def names(field):
    """The alternatives of each relation of a Depends-style field, names only."""
    for relation in filter(None, (part.strip() for part in field.split(","))):
        yield [alternative.split()[0].split(":")[0] for alternative in relation.split("|")
               if alternative.strip()]


def closure(roots):
    packages = installed_packages()
    providers = {}
    for name, builds in packages.items():
        for _, _, _, provides in builds:
            for (virtual, *_) in names(provides):
                providers.setdefault(virtual, set()).add(name)
    found, pending = {}, list(roots)
    while pending:
        name = pending.pop()
        if name in found:
            continue
        if name not in packages:
            sys.exit(f"buildinfo.py: {name} is not installed")
        found[name] = packages[name]
        for _, _, relations, _ in packages[name]:
            for alternatives in names(relations):
                # The first alternative that is installed, as a real package or as one that
                # an installed package provides.
                for alternative in alternatives:
                    if alternative in packages:
                        pending.append(alternative)
                        break
                    if alternative in providers:
                        pending.extend(sorted(providers[alternative]))
                        break
    return sorted((qualified, version) for builds in found.values()
                  for qualified, version, _, _ in builds)


def main(argv):
    if len(argv) < 3 or "--" not in argv:
        sys.exit(__doc__)
    output, rest = argv[1], argv[2:]
    split = rest.index("--")
    fields, roots = rest[:split], rest[split + 1:]
    lines = []
    for field in fields:
        key, _, value = field.partition("=")
        lines.append(f"{key}: {value}")
    lines.append("Installed-Build-Depends:")
    depends = closure(roots)
    lines += [f" {name} (= {version})," for name, version in depends[:-1]]
    lines += [f" {name} (= {version})" for name, version in depends[-1:]]
    with open(output, "w", encoding="utf-8") as record:
        record.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv)
