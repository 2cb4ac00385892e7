"""Where the suites find the source and where they work: the source tree's root, and work
folders of their own that keep their logs when a test failed."""

import contextlib
import os
import shutil
import tempfile

# tests/driver/ringcore_driver/ is three folders down.
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))


@contextlib.contextmanager
def work_folder(prefix, logs=None, failed=None, ignore=()):
    """A private folder in the temporary folder, named from `prefix`, readable by the
    unprivileged users of the servers (CUPS filters, apt's download user), and removed at the
    end. When `failed()` says so at the end, its files are copied to `logs` first, but for
    those whose names match a pattern of `ignore` (wine prefixes, chroots, caches)."""
    path = tempfile.mkdtemp(prefix=prefix)
    os.chmod(path, 0o755)
    try:
        yield path
    finally:
        try:
            if logs is not None and failed():
                shutil.rmtree(logs, ignore_errors=True)
                shutil.copytree(path, logs, ignore=shutil.ignore_patterns(*ignore),
                                symlinks=True, ignore_dangling_symlinks=True,
                                dirs_exist_ok=True)
        finally:
            shutil.rmtree(path, ignore_errors=True)
