// The one way into the engine: the page calls every export through an EngineGate. A call
// that fails (a trap: linear memory exhausted, or the engine's own abort) may leave the
// engine's memory half written, so the first failure closes the gate for good: every later
// call throws at once without entering the engine, and onBroken hears of the failure once.
"use strict";

self.RingcoreEngineGate = class EngineGate {
  // The page's engine (ringcore.wasm), compiled as it streams in where the server sends it
  // as application/wasm, and initialized behind a gate of its own.
  static async load(onBroken) {
    const response = fetch("ringcore.wasm");
    let instance;
    try {
      ({ instance } = await WebAssembly.instantiateStreaming(response, {}));
    } catch {
      const bytes = await (await fetch("ringcore.wasm")).arrayBuffer();
      ({ instance } = await WebAssembly.instantiate(bytes, {}));
    }
    const gate = new EngineGate(instance.exports, onBroken);
    gate.call("_initialize");
    return gate;
  }

  constructor(exports, onBroken) {
    this.exports = exports;
    this.onBroken = onBroken;
    this.broken = false;
  }

  call(name, ...args) {
    if (this.broken) {
      throw new Error(`the engine has stopped: ${name} not called`);
    }
    try {
      return this.exports[name](...args);
    } catch (error) {
      this.broken = true;
      this.onBroken(error);
      throw error;
    }
  }

  // A field's text as typed, UTF-16 code units as they are, lone surrogates included (a
  // TextEncoder would replace them); false when the engine refuses its length.
  setText(index, text) {
    const pointer = this.call("ringcore_input", text.length);
    if (pointer === 0) {
      return false;
    }
    const units = new Uint16Array(this.exports.memory.buffer, pointer, text.length);
    for (let i = 0; i < text.length; ++i) {
      units[i] = text.charCodeAt(i);
    }
    this.call("ringcore_set_text", index, text.length);
    return true;
  }

  // The text of `length` code units that the export `name` points to.
  text(name, length, ...args) {
    const pointer = this.call(name, ...args);
    const units = new Uint16Array(this.exports.memory.buffer, pointer, length);
    let text = "";
    for (let i = 0; i < length; i += 4096) {
      text += String.fromCharCode.apply(null, units.subarray(i, Math.min(length, i + 4096)));
    }
    return text;
  }

  // Bytes into the engine: `bytes` copied into the buffer that the export `name` gives for
  // their length (a Uint8Array of at most the length it takes); false when it refuses.
  putBytes(name, bytes) {
    const pointer = this.call(name, bytes.length);
    if (pointer === 0) {
      return false;
    }
    new Uint8Array(this.exports.memory.buffer, pointer, bytes.length).set(bytes);
    return true;
  }

  // A copy of the `length` bytes that the export `name` points to.
  bytes(name, length, ...args) {
    const pointer = this.call(name, ...args);
    return new Uint8Array(this.exports.memory.buffer, pointer, length).slice();
  }

  // The UTF-8 text of `length` bytes that the export `name` points to.
  utf8(name, length, ...args) {
    const pointer = this.call(name, ...args);
    this.decoder ??= new TextDecoder();
    return this.decoder.decode(new Uint8Array(this.exports.memory.buffer, pointer, length));
  }

  // The NUL-terminated ASCII text that the export `name` points to.
  ascii(name, ...args) {
    const bytes = new Uint8Array(this.exports.memory.buffer, this.call(name, ...args));
    return String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0)));
  }
};
