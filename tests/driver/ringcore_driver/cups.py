"""A private CUPS scheduler whose default queue writes PDF files (cups-pdf), and the check
of what it printed.

The scheduler runs in a private mount namespace in which /etc/cups/cups-pdf.conf is the
test's own (cups-pdf reads its settings from there only), so its output lands in
work/pdf and nothing outside the test's folder changes. The cups-pdf backend runs only for a
scheduler started as root.

    cups = Cups(work)                # started; cups.client_env(env) is how clients reach it
    cups.add_pdf_queue()             # the queue PDF, the default destination
    pdf = cups.wait_printout(60)     # the first finished PDF file
    cups.check_printout(pdf)         # one page, not blank; returns its mean grey
    cups.stop()
"""

import glob
import os
import subprocess

from .proc import Failure, Service, require_root, require_tools, run, tail, wait_for

# The commands the scheduler, its set-up and the printout's check need, by their packages.
TOOLS = {
    "cupsd": "cups-daemon",
    "lpadmin": "cups-client",
    "lpinfo": "cups-client",
    "lpstat": "cups-client",
    "unshare": "util-linux",
    "pdfinfo": "poppler-utils",
    "pdftoppm": "poppler-utils",
    "convert": "imagemagick",
    "/usr/lib/cups/backend/cups-pdf": "printer-driver-cups-pdf",
}
ROOT_REASON = "the cups-pdf backend runs only for a scheduler started as root"

# A printed page whose mean grey (0 black, 1 white) is this light or lighter is blank.
BLANK_MEAN_GREY = 0.99


def require_cups():
    """Skips the test when it does not run as root or a tool is missing (the backend is
    executable by root only)."""
    require_root(ROOT_REASON)
    require_tools(*TOOLS, package_of=TOOLS)


class Cups:
    """The scheduler, started and answering on `socket`; its files under work/cups, the
    printouts in `pdf_dir`. Fails with the end of its own logs when it does not start."""

    def __init__(self, work, start_seconds=20):
        self.root = os.path.join(work, "cups")
        self.pdf_dir = os.path.join(work, "pdf")
        for sub in ("server", "client", "spool", "tmp", "cache", "state", "log"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.makedirs(self.pdf_dir, exist_ok=True)
        # The filters run as the scheduler's unprivileged user and keep their files here.
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)
        self.socket = os.path.join(self.root, "socket")
        self.error_log = os.path.join(self.root, "log", "error_log")
        self.log = os.path.join(self.root, "log", "cupsd.out")
        self._write_configuration()
        server = os.path.join(self.root, "server")
        self.service = Service(
            "cupsd",
            ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
             'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"',
             "cupsd", os.path.join(self.root, "cups-pdf.conf"),
             os.path.join(server, "cupsd.conf"), os.path.join(server, "cups-files.conf")],
            self.log)
        try:
            wait_for(start_seconds, f"cupsd at {self.socket}", self._answers)
        except Failure as error:
            self.stop()
            raise Failure(f"{error}\n{self.logs()}") from None

    def _write_configuration(self):
        root = self.root
        files = {
            "server/cups-files.conf": f"""\
ServerRoot {root}/server
RequestRoot {root}/spool
TempDir {root}/tmp
CacheDir {root}/cache
StateDir {root}/state
ErrorLog {root}/log/error_log
AccessLog {root}/log/access_log
PageLog {root}/log/page_log
Printcap {root}/printcap
""",
            "server/cupsd.conf": f"""\
Listen {self.socket}
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""",
            "cups-pdf.conf": f"""\
Out {self.pdf_dir}
AnonDirName {self.pdf_dir}
Spool {root}/cups-pdf-spool
Log {root}/log
Grp lp
""",
        }
        for name, text in files.items():
            with open(os.path.join(root, name), "w", encoding="utf-8") as file:
                file.write(text)

    def client_env(self, env=None):
        """`env` (default: this process's) for a client of this scheduler: the client
        library reads lpoptions from CUPS_SERVERROOT and from HOME, and neither may name
        another default printer; PRINTER and LPDEST would."""
        env = dict(os.environ if env is None else env)
        env.update(CUPS_SERVER=self.socket, CUPS_SERVERROOT=os.path.join(self.root, "client"))
        env.pop("PRINTER", None)
        env.pop("LPDEST", None)
        return env

    def _answers(self):
        self.service.check_running()
        result = subprocess.run(["lpstat", "-r"], env=self.client_env(), capture_output=True,
                                text=True, timeout=10)
        return "is running" in result.stdout

    def logs(self, lines=15):
        """The last lines of the scheduler's output and error log, for a failure message."""
        return (f"--- the last lines of {self.log}:\n{tail(self.log, lines)}\n"
                f"--- the last lines of {self.error_log}:\n{tail(self.error_log, lines)}")

    def errors(self, lines=5):
        """The scheduler's last error lines."""
        try:
            with open(self.error_log, encoding="utf-8", errors="replace") as file:
                found = [line.rstrip() for line in file if line.startswith("E ")]
        except OSError:
            return ""
        return "\n".join(found[-lines:])

    def lp(self, *argv, what=None):
        """Runs a CUPS client command against this scheduler and returns its output."""
        return run(list(argv), what=what or " ".join(argv[:2]), env=self.client_env())

    def add_pdf_queue(self, name="PDF"):
        """Adds the cups-pdf queue `name` and makes it the default destination; returns the
        model it uses."""
        models = self.lp("lpinfo", "-m").split("\n")
        model = next((line.split()[0] for line in models
                      if line.split() and line.split()[0].endswith("CUPS-PDF_noopt.ppd")), None)
        if model is None:
            raise Failure("lpinfo -m lists no CUPS-PDF_noopt.ppd model")
        self.lp("lpadmin", "-p", name, "-E", "-v", "cups-pdf:/", "-m", model)
        self.lp("lpadmin", "-d", name)
        default = self.lp("lpstat", "-d")
        if not default.strip().endswith(f"destination: {name}"):
            raise Failure(f"{name} is not the default printer: {default.strip()}")
        return model

    def printouts(self):
        # The folder's name is the test's, whose parameters pytest writes in brackets.
        return sorted(glob.glob(os.path.join(glob.escape(self.pdf_dir), "*.pdf")))

    def wait_printout(self, seconds=60):
        """The first PDF file the queue finished: cups-pdf writes into a temporary file and
        renames it when Ghostscript is done, so it is readable once pdfinfo can read it."""
        def probe():
            self.service.check_running()
            found = self.printouts()
            return found[0] if found else None

        try:
            pdf = wait_for(seconds, f"a PDF file from the cups-pdf queue in {self.pdf_dir}", probe)
        except Failure as error:
            raise Failure(f"{error}\nthe scheduler's errors:\n{self.errors()}") from None
        wait_for(20, f"a readable PDF in {pdf}",
                 lambda: subprocess.run(["pdfinfo", pdf], capture_output=True,
                                        timeout=10).returncode == 0)
        return pdf

    def check_printout(self, pdf, pages=1):
        """Checks that the printout has `pages` pages and its first is not blank; returns
        the first page's mean grey (0 black, 1 white)."""
        info = run(["pdfinfo", pdf], what="pdfinfo")
        found = next((line.split()[1] for line in info.splitlines()
                      if line.startswith("Pages:")), None)
        if found != str(pages):
            raise Failure(f"the printout {pdf} has {found} pages, expected {pages}")
        page = os.path.join(self.root, "page")
        run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, page],
            what=f"pdftoppm {pdf}")
        mean = float(run(["convert", page + ".png", "-colorspace", "Gray", "-format",
                          "%[fx:mean]", "info:"], what="convert"))
        if mean >= BLANK_MEAN_GREY:
            raise Failure(f"the printed page is blank (mean grey {mean:.4f}): {pdf}\n"
                          f"the scheduler's errors:\n{self.errors()}")
        return mean

    def stop(self):
        self.service.stop()
