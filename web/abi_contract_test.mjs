// The C ABI's contract as the page relies on it, on the shipped ringcore.wasm under Node.js:
// indices out of range touch nothing, ringcore_input refuses what it cannot take and leaves
// the engine whole, and after a trap the page's gate (page/engine_gate.js) enters the engine
// no more; a table of cores gives the same whatever pieces its file comes in, and runs in
// the same memory whatever its length. Usage: node abi_contract_test.mjs SITE_DIR FACTS_FILE
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { Buffer } from "node:buffer";
import vm from "node:vm";

const [site, factsFile] = process.argv.slice(2);
if (!site || !factsFile) {
  process.stderr.write("usage: abi_contract_test.mjs SITE_DIR FACTS_FILE\n");
  process.exit(2);
}
// A file of the site by its name as written, which the build gives its content's hash:
// page.js is page.<12 hex digits>.js there.
function siteFile(name) {
  const dot = name.lastIndexOf(".");
  const pattern = new RegExp(`^${name.slice(0, dot)}(\\.[0-9a-f]{12})?${name.slice(dot).replace(".", "\\.")}$`);
  const found = fs.readdirSync(site).filter((entry) => pattern.test(entry));
  assert.equal(found.length, 1, `one ${name} in ${site}: ${found}`);
  return path.join(site, found[0]);
}

const facts = JSON.parse(fs.readFileSync(factsFile, "utf8"));
const context = { self: {}, Uint16Array, Uint8Array, String, Error, TextDecoder };
vm.runInNewContext(fs.readFileSync(siteFile("data.js"), "utf8"), context);
vm.runInNewContext(fs.readFileSync(siteFile("engine_gate.js"), "utf8"), context);
const DATA = context.self.RINGCORE_DATA;
const ABI = DATA.abi;
const EngineGate = context.self.RingcoreEngineGate;
const wasm = new WebAssembly.Module(fs.readFileSync(siteFile("ringcore.wasm")));
const indexOf = Object.fromEntries(DATA.fields.map((field) => [field.symbol, field.index]));

function start(onBroken = () => assert.fail("the engine trapped")) {
  const exports = new WebAssembly.Instance(wasm, {}).exports;
  const gate = new EngineGate(exports, onBroken);
  gate.call("_initialize");
  return gate;
}

const fieldText = (gate, index) =>
  gate.text("ringcore_text", gate.call("ringcore_text_units", index), index);

function typeWorkedExample(gate, inputs = facts.worked_example.inputs) {
  for (const [symbol, text] of inputs) {
    assert.ok(gate.setText(indexOf[symbol], text));
  }
  const [last] = inputs.at(-1);
  const response = gate.call("ringcore_respond_to_key", indexOf[last], ABI.enter_key_code);
  gate.call("ringcore_run_key_action", response >>> ABI.focus_bits);
}

function assertWorkedResults(gate) {
  for (const [symbol, text] of Object.entries(facts.worked_example.results)) {
    assert.equal(fieldText(gate, indexOf[symbol]), text, symbol);
  }
  assert.equal(gate.call("ringcore_message_count"), 1);
}

// A table of cores fed to the engine in pieces of `piece` bytes (at most a chunk), as the
// page feeds it: after each piece the rows, bytes and problems are taken. `onPiece` hears
// of each piece's end.
function runBatch(gate, bytes, piece = ABI.batch_chunk_bytes, onPiece = () => {}) {
  const taken = { rows: [], output: [], problems: [] };
  const take = () => {
    const columns = gate.call("ringcore_batch_column_count");
    for (let r = 0; r < gate.call("ringcore_batch_row_count"); ++r) {
      const cells = [];
      for (let c = 0; c < columns; ++c) {
        cells.push([gate.utf8("ringcore_batch_cell", gate.call("ringcore_batch_cell_bytes", r, c), r, c),
                    gate.call("ringcore_batch_number", r, c)]);
      }
      taken.rows.push([gate.call("ringcore_batch_row_line", r), cells]);
    }
    gate.call("ringcore_batch_take_rows");
    taken.output.push(gate.bytes("ringcore_batch_output", gate.call("ringcore_batch_output_bytes")));
    gate.call("ringcore_batch_take_output");
    for (let i = 0; i < gate.call("ringcore_batch_problem_count"); ++i) {
      taken.problems.push(["id", "row", "column"].map((what) => gate.call(`ringcore_batch_problem_${what}`, i)));
    }
    gate.call("ringcore_batch_take_problems");
  };
  gate.call("ringcore_batch_start");
  for (let at = 0; at < bytes.length; at += piece) {
    const part = bytes.subarray(at, at + piece);
    assert.ok(gate.putBytes("ringcore_batch_input", part));
    gate.call("ringcore_batch_feed", part.length);
    take();
    onPiece(at + part.length);
  }
  gate.call("ringcore_batch_finish");
  take();
  taken.output = Buffer.concat(taken.output);
  return taken;
}

const encode = (text) => new TextEncoder().encode(text);
const exampleCsv = () => {
  const inputs = facts.worked_example.inputs;
  return `${inputs.map(([symbol]) => symbol).join(",")}\r\n${inputs.map(([, text]) => text).join(",")}\r\n`;
};

const tests = {
  "indices out of range read as nothing and change nothing"() {
    const gate = start();
    const before = DATA.fields.map((field) => fieldText(gate, field.index));
    const fieldCount = DATA.fields.length + 3;  // the hidden fields follow the shown ones
    for (const field of [-1, fieldCount, 255, 1 << 30, -(2 ** 31)]) {
      assert.equal(gate.call("ringcore_text_units", field), 0, `field ${field}`);
      assert.equal(fieldText(gate, field), "");
      assert.equal(gate.call("ringcore_respond_to_key", field, ABI.enter_key_code), ABI.focus_none);
      assert.equal(gate.call("ringcore_respond_to_focus", field, ABI.focus_reasons.tab, 0), 0);
      assert.ok(gate.setText(field, "7"));
      assert.equal(gate.call("ringcore_message_text_units", 0, field), 0);
    }
    for (const button of [-1, DATA.buttons.length, 1 << 30]) {
      assert.equal(gate.call("ringcore_enabled", button), 0, `button ${button}`);
    }
    const reasons = Object.values(ABI.focus_reasons);
    for (const reason of [-1, Math.max(...reasons) + 1, 1 << 30]) {
      assert.equal(gate.call("ringcore_respond_to_focus", indexOf.OD, reason, 0), 0);
    }
    for (const action of [-1, 4, 1 << 20]) {
      gate.call("ringcore_run_key_action", action);
    }
    for (const message of [-1, 0, 1 << 30]) {
      assert.equal(gate.call("ringcore_message_id", message), -1, `message ${message}`);
      assert.equal(gate.ascii("ringcore_message_figure", message), "");
      assert.equal(gate.call("ringcore_message_enabled", message, 0), 0);
    }
    // More units than the buffer holds.
    gate.call("ringcore_input", 2);
    gate.call("ringcore_set_text", indexOf.OD, 3);
    gate.call("ringcore_set_text", indexOf.OD, -1);
    assert.deepEqual(DATA.fields.map((field) => fieldText(gate, field.index)), before);
  },

  "refused lengths return null and leave the engine whole"() {
    const gate = start();
    typeWorkedExample(gate, facts.worked_example.inputs.slice(0, -1));
    for (const units of [-1, -(2 ** 31), ABI.max_input_units + 1, 1 << 30, 2 ** 31 - 1]) {
      assert.equal(gate.call("ringcore_input", units), 0, `${units} units`);
    }
    assert.ok(!gate.setText(indexOf.OD, "1".repeat(ABI.max_input_units + 1)));
    typeWorkedExample(gate, facts.worked_example.inputs.slice(-1));
    assertWorkedResults(gate);
  },

  "the longest text taken is read as typed"() {
    const gate = start();
    const longest = "0".repeat(ABI.max_input_units - 3) + "100";
    const [, ...rest] = facts.worked_example.inputs;
    assert.equal(facts.worked_example.inputs[0][0], "OD");
    typeWorkedExample(gate, [["OD", longest], ...rest]);
    assert.equal(fieldText(gate, indexOf.OD), longest);
    assertWorkedResults(gate);
  },

  "after a trap the gate enters the engine no more"() {
    const failures = [];
    const gate = start((error) => failures.push(error));
    const [, ...rest] = facts.worked_example.inputs;
    typeWorkedExample(gate, [["OD", "0".repeat(ABI.max_input_units - 3) + "100"], ...rest]);
    // Messages kept until the page takes them, each with a copy of the longest text, until
    // linear memory runs out.
    const enter = gate.call("ringcore_respond_to_key", indexOf.I0, ABI.enter_key_code) >>> ABI.focus_bits;
    assert.throws(() => {
      for (;;) {
        gate.call("ringcore_run_key_action", enter);
      }
    }, WebAssembly.RuntimeError);
    assert.equal(failures.length, 1);
    assert.ok(gate.broken);
    let entered = false;
    gate.exports = new Proxy(gate.exports, { get: () => () => { entered = true; } });
    assert.throws(() => gate.call("ringcore_message_count"), /stopped/);
    assert.throws(() => gate.setText(indexOf.OD, "1"), /stopped/);
    assert.ok(!entered);
    assert.equal(failures.length, 1);
  },
};

Object.assign(tests, {
  "a table's indices out of range read as nothing, its refused lengths as null"() {
    const gate = start();
    runBatch(gate, encode(exampleCsv()));
    for (const length of [-1, ABI.batch_chunk_bytes + 1, 1 << 30]) {
      assert.equal(gate.call("ringcore_batch_input", length), 0, `${length} bytes`);
    }
    gate.call("ringcore_batch_input", 2);
    gate.call("ringcore_batch_feed", 3);
    for (const index of [-1, 0, 1 << 30]) {
      assert.equal(gate.call("ringcore_batch_cell_bytes", index, 0), 0);
      assert.equal(gate.utf8("ringcore_batch_cell", 0, index, index), "");
      assert.ok(Number.isNaN(gate.call("ringcore_batch_number", index, 0)));
      assert.equal(gate.call("ringcore_batch_row_line", index), -1);
      assert.equal(gate.call("ringcore_batch_problem_id", index), -1);
      assert.equal(gate.call("ringcore_batch_problem_row", index), 0);
    }
    for (const column of [-1, 1 << 30]) {
      assert.equal(gate.call("ringcore_batch_column_name_bytes", column), 0);
      assert.equal(gate.call("ringcore_batch_column_field", column), ABI.no_field);
    }
  },

  "a table gives the same in pieces of any size"() {
    // A BOM, CRLF, a quoted line break, a refused row and a good one after it.
    const bytes = encode("\ufeffNOTE;OD;ID;HT;I0\r\n\"a\r\nb\";100;60;40;50\r\n" +
                         "x;9\"0;1;2;3\r\n\"\"\"y\"\"\";100;60;40;50\r\n");
    const whole = runBatch(start(), bytes);
    assert.equal(whole.rows.length, 3);
    assert.deepEqual(whole.problems.map(([, row, column]) => [row, column]), [[3, 2]]);
    for (const piece of [1, 2, 3, 7]) {
      assert.deepEqual(runBatch(start(), bytes, piece), whole, `pieces of ${piece}`);
    }
  },

  "a table of any length runs in the same memory"() {
    const gate = start();
    const inputs = facts.worked_example.inputs;
    const row = `${inputs.map(([, text]) => text).join(",")}\n`;
    const rows = 100000;
    const bytes = encode(`${inputs.map(([symbol]) => symbol).join(",")}\n${row.repeat(rows)}`);
    let early = 0;
    const taken = runBatch(gate, bytes, ABI.batch_chunk_bytes, (done) => {
      if (early === 0 && done >= bytes.length / 10) {
        early = gate.exports.memory.buffer.byteLength;
      }
    });
    assert.equal(taken.rows.length, rows);
    assert.equal(gate.exports.memory.buffer.byteLength, early);
  },
});

let failed = 0;
for (const [name, test] of Object.entries(tests)) {
  try {
    test();
    process.stdout.write(`ok: ${name}\n`);
  } catch (error) {
    failed += 1;
    process.stdout.write(`FAILED: ${name}\n${error.stack}\n`);
  }
}
process.exitCode = failed > 0 ? 1 : 0;
