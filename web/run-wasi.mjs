// Runs a wasm32-wasi command program under Node.js, as ctest's emulator for the web
// build: node --no-warnings run-wasi.mjs PROGRAM.wasm ARG... Output and exit status are
// the program's; it sees no file system and an empty environment.
import fs from "node:fs";
import process from "node:process";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
if (!program) {
  process.stderr.write("usage: run-wasi.mjs PROGRAM.wasm ARG...\n");
  process.exit(2);
}
const wasi = new WASI({ version: "preview1", args: [program, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(fs.readFileSync(program));
// getImportObject() is Node.js 20's; Node.js 18 (Debian 12) takes wasiImport as it is.
const imports = wasi.getImportObject ? wasi.getImportObject()
                                     : { wasi_snapshot_preview1: wasi.wasiImport };
const instance = await WebAssembly.instantiate(module, imports);
process.exitCode = wasi.start(instance);
