"""The page's table view as a person uses it, through any page adapter (PageProgram and the
engines' own): reached by the window page's link, a CSV file chosen in its file field or
dropped on it, the table read back as it is drawn, its filter typed, a column's sort
clicked, and the download's bytes as the Download button hands them to the browser.
"""

import base64

from .proc import Failure, wait_for

# A file dropped as a browser drops one: a File in the drop event's DataTransfer.
DROP = """
const [name, encoded] = arguments;
const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name, { type: "text/csv" }));
const zone = document.getElementById("drop");
for (const type of ["dragenter", "dragover", "drop"]) {
  zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true,
                                           dataTransfer: transfer }));
}
"""

# The table as drawn: its column names and each row's cells' texts.
_TABLE = """
const names = [...document.querySelectorAll("#header th")].map((th) => th.textContent);
const rows = [...document.querySelectorAll("#rows tr")]
    .map((tr) => [...tr.children].map((td) => td.textContent));
return [names, rows];
"""

# The bytes the Download button hands over: the Blob behind the link it clicks, caught at
# URL.createObjectURL, and the link's file name. The browser's own download is stopped.
_DOWNLOAD = """
const done = arguments[arguments.length - 1];
const make = URL.createObjectURL;
const click = HTMLAnchorElement.prototype.click;
let blob = null;
let name = "";
URL.createObjectURL = (object) => { blob = object; return make.call(URL, object); };
HTMLAnchorElement.prototype.click = function () { name = this.download; };
try {
  document.getElementById("download").click();
} finally {
  URL.createObjectURL = make;
  HTMLAnchorElement.prototype.click = click;
}
blob.arrayBuffer().then((buffer) => {
  let text = "";
  for (const byte of new Uint8Array(buffer)) { text += String.fromCharCode(byte); }
  done([name, btoa(text)]);
});
"""


def table_page(language):
    return "table.html" if language == "zh" else "table-en.html"


def open_table(page):
    """From the window page, by its link, to the table view once it is ready."""
    page.script("document.getElementById('table-link').click()")
    wait_for(10, "the table view", lambda: page.script(
        "return location.pathname.endsWith(arguments[0])"
        " && document.documentElement.dataset.ready || ''", table_page(page.facts.language))
        == "true")


def _wait_done(page, timeout):
    def done():
        state = page.script("return document.documentElement.dataset.table || ''")
        if state == "failed":
            raise Failure(f"the view failed: {page.script('return status.textContent')}")
        return state == "done"
    wait_for(timeout, "the table view to work the file", done)


def choose(page, path, timeout=30):
    """The file at `path` chosen in the view's file field."""
    from selenium.webdriver.common.by import By

    page.script("document.documentElement.dataset.table = ''")
    page.driver.find_element(By.ID, "file").send_keys(path)
    _wait_done(page, timeout)


def drop(page, name, data, timeout=30):
    """`data` (bytes) dropped on the view as a file named `name`."""
    page.script("document.documentElement.dataset.table = ''")
    page.script(DROP, name, base64.b64encode(data).decode("ascii"))
    _wait_done(page, timeout)


def table(page):
    """(column names, rows of cell texts) as the view draws them."""
    names, rows = page.script(_TABLE)
    return names, rows


def column(page, name):
    names, rows = table(page)
    at = names.index(name)
    return [row[at] for row in rows]


def problems(page):
    return page.script("return [...document.querySelectorAll('#problem-list li')]"
                       ".map((item) => item.textContent)")


def filter_by(page, text):
    page.script("const input = document.getElementById('filter'); input.value = arguments[0];"
                "input.dispatchEvent(new Event('input'))", text)
    return page.script("return document.getElementById('filter-error').textContent")


def sort_by(page, name):
    page.script("[...document.querySelectorAll('#header button')]"
                ".find((button) => button.textContent === arguments[0]).click()", name)
    return page.script("return [...document.querySelectorAll('#header th')]"
                       ".find((th) => th.textContent === arguments[0])"
                       ".getAttribute('aria-sort')", name)


def download(page):
    """(file name, bytes) of what the Download button offers."""
    name, encoded = page.driver.execute_async_script(_DOWNLOAD)
    return name, base64.b64decode(encoded)
