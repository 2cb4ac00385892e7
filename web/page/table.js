// The table view: a CSV file of cores, chosen or dropped, worked row by row in the engine
// in this page (nothing is uploaded), shown as a table that sorts and filters, offered for
// download and printed. The engine reads the file and writes the download's bytes
// (web/batch_abi.cpp); this file hands the file over in pieces, keeps the cells and numbers
// the engine gives back and shows them. Sorting and filtering are the view's own, on the
// numbers the engine gives.
"use strict";

(() => {
  const DATA = self.RINGCORE_DATA;
  const ABI = DATA.abi;
  const code = document.documentElement.dataset.language;
  const T = DATA.languages[code];
  const V = T.table;
  const byId = (id) => document.getElementById(id);

  // The rows shown at first, and added by each "more": a catalogue of thousands of rows
  // stays quick to draw, and the filter and the sort still see every row.
  const PAGE_ROWS = 200;

  let engine = null;
  let columns = []; // { name, field } by the engine's column order
  let rows = []; // { line, texts: [], numbers: Float64Array }
  let output = []; // the download's bytes, in the pieces the engine wrote them
  let fileName = "";
  let sort = { column: -1, ascending: true };
  let conditions = [];
  let shown = PAGE_ROWS;

  function fillTexts() {
    byId("back").textContent = V.back;
    byId("intro").textContent = V.intro;
    byId("choose-label").textContent = V.choose;
    byId("drop-label").textContent = V.drop;
    byId("problems-title").textContent = V.problems;
    byId("filter-label").textContent = V.filter;
    byId("filter").placeholder = "N1 <= 800, PU >= 5";
    byId("filter-help").textContent = V.filter_help;
    byId("download").textContent = V.download;
    byId("print").textContent = V.print;
    byId("version").textContent = `${T.product} ${DATA.version}`;
  }

  function columnsOf() {
    const count = engine.call("ringcore_batch_column_count");
    const made = [];
    for (let c = 0; c < count; ++c) {
      made.push({
        name: engine.utf8("ringcore_batch_column_name",
                          engine.call("ringcore_batch_column_name_bytes", c), c),
        field: engine.call("ringcore_batch_column_field", c),
      });
    }
    return made;
  }

  // What the engine has finished since the last piece: its rows, the download's bytes and
  // the problems it found, each taken so that the engine holds no more than a piece's.
  function collect() {
    if (columns.length === 0) {
      columns = columnsOf();
    }
    const count = engine.call("ringcore_batch_row_count");
    for (let r = 0; r < count; ++r) {
      const texts = [];
      const numbers = new Float64Array(columns.length);
      for (let c = 0; c < columns.length; ++c) {
        texts.push(engine.utf8("ringcore_batch_cell",
                               engine.call("ringcore_batch_cell_bytes", r, c), r, c));
        numbers[c] = engine.call("ringcore_batch_number", r, c);
      }
      rows.push({ line: engine.call("ringcore_batch_row_line", r), texts, numbers });
    }
    engine.call("ringcore_batch_take_rows");
    const bytes = engine.call("ringcore_batch_output_bytes");
    if (bytes > 0) {
      output.push(engine.bytes("ringcore_batch_output", bytes));
    }
    engine.call("ringcore_batch_take_output");
    const problems = engine.call("ringcore_batch_problem_count");
    for (let i = 0; i < problems; ++i) {
      showProblem(engine.call("ringcore_batch_problem_id", i),
                  engine.call("ringcore_batch_problem_row", i),
                  engine.call("ringcore_batch_problem_column", i));
    }
    engine.call("ringcore_batch_take_problems");
  }

  function showProblem(id, row, column) {
    const where = row === 0 ? "{problem}" : column === 0 ? V.problem_in_row : V.problem_at;
    const item = document.createElement("li");
    item.textContent = where.replace("{row}", String(row)).replace("{column}", String(column))
      .replace("{problem}", V.problem_ids[id]);
    byId("problem-list").appendChild(item);
    byId("problems").hidden = false;
  }

  async function work(file) {
    columns = [];
    rows = [];
    output = [];
    fileName = file.name;
    // A new file starts unsorted and unfiltered: its columns may be others.
    sort = { column: -1, ascending: true };
    conditions = [];
    byId("filter").value = "";
    byId("filter").removeAttribute("aria-invalid");
    byId("filter-error").textContent = "";
    shown = PAGE_ROWS;
    byId("problem-list").textContent = "";
    byId("problems").hidden = true;
    byId("commands").hidden = true;
    byId("scroller").hidden = true;
    byId("more").hidden = true;
    byId("status").textContent = V.working;
    document.documentElement.dataset.table = "working";
    try {
      engine.call("ringcore_batch_start");
      const reader = file.stream().getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) {
          break;
        }
        for (let at = 0; at < value.length; at += ABI.batch_chunk_bytes) {
          const piece = value.subarray(at, at + ABI.batch_chunk_bytes);
          engine.putBytes("ringcore_batch_input", piece);
          engine.call("ringcore_batch_feed", piece.length);
          collect();
        }
      }
      engine.call("ringcore_batch_finish");
      collect();
    } catch (error) {
      if (!engine.broken) {
        console.error(error);
        byId("status").textContent = V.unreadable;
        document.documentElement.dataset.table = "failed";
      }
      return;
    }
    // A file whose header stops the table has its problem to show, and no table.
    byId("commands").hidden = columns.length === 0;
    if (columns.length > 0) {
      draw();
    } else {
      byId("status").textContent = "";
    }
    document.documentElement.dataset.table = "done";
  }

  // A filter's conditions: SYMBOL OP NUMBER, separated by commas or semicolons, the symbol
  // a column's name in any case. Null for a condition it cannot read, with that condition.
  const CONDITION = /^\s*([^\s<>=!≤≥≠]+)\s*(<=|>=|!=|<>|==|=|<|>|≤|≥|≠)\s*(\S+)\s*$/;
  const TESTS = {
    "<": (a, b) => a < b, "<=": (a, b) => a <= b, "≤": (a, b) => a <= b,
    ">": (a, b) => a > b, ">=": (a, b) => a >= b, "≥": (a, b) => a >= b,
    "=": (a, b) => a === b, "==": (a, b) => a === b,
    "!=": (a, b) => a !== b, "<>": (a, b) => a !== b, "≠": (a, b) => a !== b,
  };

  function readFilter(text) {
    const read = [];
    for (const part of text.split(/[,;，；]/)) {
      if (part.trim() === "") {
        continue;
      }
      const match = CONDITION.exec(part);
      const column = match
        ? columns.findIndex((c) => c.name.toUpperCase() === match[1].toUpperCase()) : -1;
      const value = match ? Number(match[3]) : NaN;
      if (column < 0 || !Number.isFinite(value)) {
        return { error: part.trim() };
      }
      read.push({ column, test: TESTS[match[2]], value });
    }
    return { conditions: read };
  }

  function onFilter() {
    const input = byId("filter");
    const read = readFilter(input.value);
    const error = byId("filter-error");
    if (read.error !== undefined) {
      input.setAttribute("aria-invalid", "true");
      error.textContent = V.filter_invalid.replace("{condition}", read.error);
      return;
    }
    input.removeAttribute("aria-invalid");
    error.textContent = "";
    conditions = read.conditions;
    shown = PAGE_ROWS;
    draw();
  }

  // A row passes when each condition holds on its number; a cell with no number fails.
  function passes(row) {
    return conditions.every(({ column, test, value }) => {
      const number = row.numbers[column];
      return !Number.isNaN(number) && test(number, value);
    });
  }

  // By number where both cells have one, cells with none after them by their text; equal
  // cells keep the file's order.
  function compare(a, b) {
    const c = sort.column;
    const x = a.numbers[c];
    const y = b.numbers[c];
    let order;
    if (!Number.isNaN(x) && !Number.isNaN(y)) {
      order = x - y;
    } else if (Number.isNaN(x) !== Number.isNaN(y)) {
      return Number.isNaN(x) ? 1 : -1;
    } else {
      order = a.texts[c] < b.texts[c] ? -1 : a.texts[c] > b.texts[c] ? 1 : 0;
    }
    return (sort.ascending ? order : -order) || a.line - b.line;
  }

  function sortBy(column) {
    sort = { column, ascending: sort.column === column ? !sort.ascending : true };
    draw();
  }

  function drawHeader() {
    const header = byId("header");
    header.textContent = "";
    for (const [index, column] of columns.entries()) {
      const cell = document.createElement("th");
      cell.scope = "col";
      if (index === sort.column) {
        cell.setAttribute("aria-sort", sort.ascending ? "ascending" : "descending");
      }
      const button = document.createElement("button");
      button.type = "button";
      button.className = "sort";
      button.textContent = column.name;
      const caption = DATA.fields.find((f) => f.index === column.field);
      button.title = caption ? `${T.captions[caption.symbol]} · ${V.sort_by}` : V.sort_by;
      button.addEventListener("click", () => sortBy(index));
      cell.appendChild(button);
      header.appendChild(cell);
    }
  }

  function draw() {
    drawHeader();
    let chosen = rows.filter(passes);
    if (sort.column >= 0) {
      chosen = chosen.slice().sort(compare);
    }
    const body = byId("rows");
    body.textContent = "";
    const part = document.createDocumentFragment();
    for (const row of chosen.slice(0, shown)) {
      const line = document.createElement("tr");
      for (const [c, text] of row.texts.entries()) {
        const cell = document.createElement("td");
        cell.textContent = text;
        if (!Number.isNaN(row.numbers[c])) {
          cell.className = "number";
        }
        line.appendChild(cell);
      }
      part.appendChild(line);
    }
    body.appendChild(part);
    byId("scroller").hidden = columns.length === 0;
    const visible = Math.min(shown, chosen.length);
    byId("status").textContent = V.count.replace("{shown}", String(visible))
      .replace("{rows}", String(rows.length));
    const more = byId("more");
    more.hidden = chosen.length <= shown;
    more.textContent = V.more.replace("{count}",
                                      String(Math.min(PAGE_ROWS, chosen.length - shown)));
  }

  // The engine's bytes as they are, under the chosen file's name with "-results".
  function download() {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob(output, { type: "text/csv" }));
    const stem = fileName.replace(/\.[^.]*$/, "") || "cores";
    link.download = `${stem}-results.csv`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The printout holds every row that passes the filter, not only those drawn so far, also
  // when the browser's own command prints.
  let drawnBeforePrint = PAGE_ROWS;

  function beforePrint() {
    drawnBeforePrint = shown;
    shown = Infinity;
    draw();
  }

  function afterPrint() {
    shown = drawnBeforePrint;
    draw();
  }

  function stop(error) {
    console.error("ringcore: the engine failed:", error);
    const note = byId("stopped");
    note.textContent = T.stopped;
    note.hidden = false;
    byId("file").disabled = true;
    document.documentElement.dataset.stopped = "true";
  }

  // One file at a time, as the engine holds one table: while a file is worked the file
  // field is disabled and a file dropped is ignored.
  let working = false;

  async function choose(files) {
    if (!files || files.length === 0 || !engine || engine.broken || working) {
      return;
    }
    working = true;
    byId("file").disabled = true;
    try {
      await work(files[0]);
    } finally {
      working = false;
      byId("file").disabled = engine.broken;
    }
  }

  // A file dropped anywhere on the view is read here; a browser would otherwise open it.
  function bindDrop() {
    const zone = byId("drop");
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      zone.classList.add("over");
    });
    document.addEventListener("dragleave", (event) => {
      if (event.relatedTarget === null) {
        zone.classList.remove("over");
      }
    });
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      zone.classList.remove("over");
      choose(event.dataTransfer && event.dataTransfer.files);
    });
  }

  async function start() {
    fillTexts();
    bindDrop();
    // Emptied once taken, so that the same file chosen again is worked again.
    byId("file").addEventListener("change", (event) => {
      const files = [...event.target.files];
      event.target.value = "";
      choose(files);
    });
    byId("filter").addEventListener("input", onFilter);
    byId("download").addEventListener("click", download);
    byId("print").addEventListener("click", () => window.print());
    window.addEventListener("beforeprint", beforePrint);
    window.addEventListener("afterprint", afterPrint);
    byId("more").addEventListener("click", () => {
      shown += PAGE_ROWS;
      draw();
    });
    engine = await self.RingcoreEngineGate.load(stop);
    await document.fonts.ready;
    byId("file").disabled = false;
    document.documentElement.dataset.ready = "true";
    if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    }
  }

  start().catch((error) => {
    console.error(error);
    const note = byId("stopped");
    note.textContent = location.protocol === "file:" ? T.opened_as_file : T.start_failed;
    note.hidden = false;
    document.documentElement.dataset.ready = "failed";
  });
})();
