"""The program's AppStream metainfo, validated by the appstreamcli at hand (0.16 on Debian 12,
1.0 on Debian 13), failing on every issue it reports, errors, warnings and infos alike, but
those the program accepts by name:

- url-homepage-missing: the product has no home page, and none is invented;
- unknown-tag, with appstream before 1.0 only: the <developer> element, which 1.0 asks for in
  place of the deprecated <developer_name>, is newer than 0.16.
"""

import re
import subprocess

from .proc import Failure, require_tools, run

ISSUE = re.compile(r"^ *[EWI]: \S+ ([A-Za-z0-9_-]+)", re.MULTILINE)


def accepted_issues(version):
    accepted = {"url-homepage-missing"}
    if version.startswith("0."):
        accepted.add("unknown-tag")
    return accepted


def judge(version, status, report, what):
    """appstreamcli's exit status and report on `what`: the accepted issues it names, or a
    Failure naming the others."""
    issues = set(ISSUE.findall(report))
    rejected = sorted(issues - accepted_issues(version))
    if rejected:
        raise Failure(f"appstream {version} rejects {what}: {' '.join(rejected)}\n{report}")
    # A failure that names no issue is none of the accepted ones.
    if status != 0 and not issues:
        raise Failure(f"appstreamcli failed on {what} ({status}):\n{report}")
    return sorted(issues)


def validate(path, tree=False):
    """`path` is a metainfo file, or with `tree` a folder laid out as installed (the metainfo
    against the desktop entry and icons it names). Returns a line for the test's log."""
    require_tools("appstreamcli")
    version = run(["appstreamcli", "--version"], "appstreamcli --version").split()[-1]
    result = subprocess.run(["appstreamcli", "validate-tree" if tree else "validate", "--no-net",
                             path], capture_output=True, text=True, check=False, timeout=120)
    accepted = judge(version, result.returncode, result.stdout + result.stderr, path)
    return f"appstream {version} accepts {path}" + (
        f" (accepted: {' '.join(accepted)})" if accepted else "")
