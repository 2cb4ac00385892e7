// The window in HTML, bound to the engine in WebAssembly as ui/ binds the Qt window to
// it: every rule of the calculator is the engine's (web/c_abi.cpp); this file draws the
// window from the build's data (data.js), hands keystrokes and clicks to the engine and
// shows what it answers.
"use strict";

(() => {
  const DATA = self.RINGCORE_DATA;
  const ENTER = 13;
  const FOCUS_NONE = 0xffff;
  // SelectFieldTexts covers Text1[0] to N1, Text1[10]; the fields after it keep their
  // own selection.
  const LAST_SELECTED_ELEMENT = 10;

  const query = new URLSearchParams(location.search);
  const code = query.get("lang") === "en" ? "en" : "zh";
  const T = DATA.languages[code];

  const byId = (id) => document.getElementById(id);
  const client = byId("client");
  const fields = new Map(); // FieldRef value -> { input, field }
  const buttons = []; // by Button value: Calculate, Print, End
  const controls = new Map(); // object name -> element
  let engine = null;
  let memory = null;

  function place(element, rect) {
    element.style.left = `${rect.x}px`;
    element.style.top = `${rect.y}px`;
    element.style.width = `${rect.width}px`;
    element.style.height = `${rect.height}px`;
  }

  function element(tag, className, parent) {
    const made = document.createElement(tag);
    if (className) {
      made.className = className;
    }
    parent.appendChild(made);
    return made;
  }

  function drawWindow() {
    document.documentElement.lang = T.html_lang;
    document.title = T.title;
    byId("title").textContent = T.title;
    const link = byId("switch");
    link.textContent = T.switch_label;
    link.href = T.switch_href;
    link.lang = code === "en" ? "zh-CN" : "en";
    client.style.width = `${DATA.client_area.width}px`;
    client.style.height = `${DATA.client_area.height}px`;

    const icon = element("img", "", client);
    icon.id = "Image1";
    icon.src = "icon-1x.png";
    icon.srcset = "icon-1x.png 1x, icon-2x.png 2x";
    icon.alt = T.icon_name;
    place(icon, DATA.image);

    const banner = element("div", "banner", client);
    banner.id = "Label2";
    banner.textContent = T.banner;
    place(banner, DATA.banner);

    for (const frame of DATA.frames) {
      const box = element("div", "frame", client);
      box.id = frame.object_name;
      box.setAttribute("role", "group");
      box.setAttribute("aria-label", T.frames[frame.object_name]);
      place(box, frame.rect);
      element("div", "frame-box", box);
      element("span", "frame-caption", box).textContent = T.frames[frame.object_name];
    }

    for (const field of DATA.fields) {
      const label = element("label", "", client);
      label.htmlFor = field.object_name;
      label.textContent = T.captions[field.symbol];
      place(label, field.label_rect);
      const input = element("input", "", client);
      input.id = field.object_name;
      input.type = "text";
      input.autocomplete = "off";
      input.spellcheck = false;
      input.setAttribute("autocapitalize", "off");
      input.setAttribute("autocorrect", "off");
      input.inputMode = "decimal";
      input.enterKeyHint = "next";
      input.disabled = !field.enabled;
      input.value = field.default;
      input.style.color = field.color;
      input.style.backgroundColor = field.background;
      input.style.textAlign = field.align;
      place(input, field.rect);
      fields.set(field.index, { input, field });
      controls.set(field.object_name, input);
      bindField(input, field);
    }

    const picture = element("div", "picture", client);
    picture.id = DATA.picture.object_name;
    picture.tabIndex = 0;
    picture.setAttribute("role", "img");
    picture.setAttribute("aria-label", T.drawing_name);
    picture.setAttribute("aria-description", T.drawing_description);
    place(picture, DATA.picture.rect);
    const drawing = element("img", "", picture);
    drawing.src = "core-1x.png";
    drawing.srcset = "core-1x.png 1x, core-2x.png 2x";
    drawing.width = 189;
    drawing.height = 150;
    drawing.alt = "";
    controls.set(picture.id, picture);

    for (const [index, button] of DATA.buttons.entries()) {
      const command = element("button", "command", client);
      command.id = button.object_name;
      command.type = "button";
      command.textContent = T.buttons[button.role];
      command.disabled = button.role !== "end";
      place(command, button.rect);
      buttons[index] = command;
      controls.set(button.object_name, command);
    }
    buttons[0].addEventListener("click", calculate);
    buttons[1].addEventListener("click", () => window.print());
    buttons[2].addEventListener("click", end);
    byId("close-box").addEventListener("click", end);
    byId("close-box").setAttribute("aria-label", T.buttons.end);
    byId("advice-ok").textContent = T.ok;
  }

  // Text between the page and the engine: UTF-16 code units as they are, lone surrogates
  // included (a TextDecoder would replace them).
  function setText(index, text) {
    const pointer = engine.ringcore_input(text.length);
    const units = new Uint16Array(memory.buffer, pointer, text.length);
    for (let i = 0; i < text.length; ++i) {
      units[i] = text.charCodeAt(i);
    }
    engine.ringcore_set_text(index, text.length);
  }

  function readUnits(pointer, length) {
    const units = new Uint16Array(memory.buffer, pointer, length);
    let text = "";
    for (let i = 0; i < length; i += 4096) {
      text += String.fromCharCode.apply(null, units.subarray(i, Math.min(length, i + 4096)));
    }
    return text;
  }

  function engineText(index) {
    return readUnits(engine.ringcore_text(index), engine.ringcore_text_units(index));
  }

  // Shows the engine's texts and button states, each field written only when it differs,
  // as FieldBinding does, so that the cursor stays where it is in an unchanged field.
  function show(shown) {
    for (const [index, { input }] of fields) {
      const text = shown ? shown.texts[index] : engineText(index);
      if (input.value !== text) {
        input.value = text;
      }
    }
    for (const [index, button] of buttons.entries()) {
      button.disabled = !(shown ? shown.enabled[index] : engine.ringcore_enabled(index));
    }
  }

  // Why a control is getting the focus, as Qt tells it: "tab", "backtab", "mouse",
  // "window" (the page coming back) or "other" (a key rule, the start).
  let focusReason = "other";
  let lastFocused = null;
  let pageLeft = false;

  function focusControl(target, reason) {
    focusReason = reason;
    target.focus();
    focusReason = "other";
  }

  function selectFieldTexts() {
    for (let i = 0; i <= LAST_SELECTED_ELEMENT; ++i) {
      const { input } = fields.get(i);
      input.setSelectionRange(0, input.value.length);
    }
  }

  function onFieldFocus(input, field) {
    const reason = pageLeft ? "window" : focusReason;
    const returning = reason === "window" && input === lastFocused;
    lastFocused = input;
    pageLeft = false;
    const tab = reason === "tab" || reason === "backtab";
    if (field.index > 14) {
      // A Text2 field: the line edit's own select-all on Tab, as in Qt.
      if (tab) {
        input.setSelectionRange(0, input.value.length);
      }
      return;
    }
    if (returning) {
      return;
    }
    selectFieldTexts();
    if (field.index > LAST_SELECTED_ELEMENT && tab) {
      input.setSelectionRange(input.value.length, input.value.length);
    }
  }

  function bindField(input, field) {
    input.addEventListener("focus", () => onFieldFocus(input, field));
    // A click that gives the focus keeps the selection of the focus in the fields whose
    // texts are selected, so that what is typed replaces the text.
    input.addEventListener("mousedown", (event) => {
      if (document.activeElement !== input && field.index <= LAST_SELECTED_ELEMENT &&
          event.button === 0) {
        event.preventDefault();
        focusControl(input, "mouse");
      }
    });
    input.addEventListener("input", (event) => {
      if (!event.isComposing) {
        edited(field.index, input.value);
      }
    });
    input.addEventListener("compositionend", () => edited(field.index, input.value));
    input.addEventListener("keydown", (event) => {
      if (event.isComposing || event.keyCode === 229 || event.key !== "Enter") {
        return;
      }
      // Enter, Shift+Enter and the keypad's Enter alike; it never presses a button.
      event.preventDefault();
      keyInField(field.index, ENTER);
    });
  }

  function edited(index, text) {
    setText(index, text);
    show();
  }

  function keyInField(index, keyCode) {
    const response = engine.ringcore_respond_to_key(index, keyCode);
    const focus = response & 0xffff;
    const action = response >>> 16;
    if (focus !== FOCUS_NONE) {
      const target = focus >= DATA.focus_button ? buttons[focus - DATA.focus_button]
                                                : fields.get(focus).input;
      focusControl(target, "other");
    }
    if (action !== 0) {
      engine.ringcore_run_key_action(action);
      showMessages();
    }
    // An open box shows the window as it stood then; closing it shows the rest.
    if (!byId("advice").open) {
      show();
    }
  }

  function calculate() {
    engine.ringcore_calculate();
    show();
  }

  // The messages of the last sequence, each in the modal box over the window as it stood
  // when the engine reported it; the window then shows where the sequence ended.
  const pending = [];

  function showMessages() {
    const count = engine.ringcore_message_count();
    for (let i = 0; i < count; ++i) {
      const figurePointer = engine.ringcore_message_figure(i);
      const bytes = new Uint8Array(memory.buffer, figurePointer);
      const figure = String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0)));
      const texts = [];
      for (const index of fields.keys()) {
        texts[index] = readUnits(engine.ringcore_message_text(i, index),
                                 engine.ringcore_message_text_units(i, index));
      }
      const enabled = buttons.map((_, button) => engine.ringcore_message_enabled(i, button) !== 0);
      pending.push({ figure, texts, enabled });
    }
    engine.ringcore_clear_messages();
    if (count > 0 && !byId("advice").open) {
      nextMessage();
    }
  }

  let focusBeforeBox = null;

  // data-advice is "open" from a box's opening until the window behind the last one shows
  // where the sequence ended: the box's own open state drops at once when it closes, its
  // close event (which shows the rest) comes a task later.
  function nextMessage() {
    const box = byId("advice");
    const message = pending.shift();
    if (!message) {
      show();
      if (focusBeforeBox) {
        focusControl(focusBeforeBox, "other");
      }
      document.documentElement.dataset.advice = "closed";
      return;
    }
    document.documentElement.dataset.advice = "open";
    focusBeforeBox = document.activeElement;
    byId("advice-title").textContent = T.advice_title;
    byId("advice-text").textContent = T.advice_text.replace("{figure}", message.figure);
    show(message);
    box.showModal();
    byId("advice-ok").focus();
  }

  // A browser lets a page close only the window a script opened, or a tab that has been
  // on this page alone; any other tab stays, and the page says that it can be closed.
  function end() {
    if (window.opener || history.length === 1) {
      window.close();
    }
    setTimeout(() => {
      if (!window.closed) {
        byId("window").hidden = true;
        const note = byId("closed");
        note.textContent = T.closed;
        note.hidden = false;
      }
    }, 100);
  }

  // WebKitGTK names Shift+Tab's key "Unidentified" (GTK's ISO_Left_Tab), its code "Tab".
  function isTabKey(event) {
    return event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
  }

  // Tab walks the window's Tab order over what is enabled, and from the last control
  // starts again at the first, as in the window.
  function walkTab(event) {
    if (!isTabKey(event) || byId("advice").open || event.isComposing) {
      return;
    }
    const order = DATA.tab_order.map((name) => controls.get(name));
    const current = order.indexOf(document.activeElement);
    if (current < 0 && !client.contains(document.activeElement) &&
        document.activeElement !== document.body) {
      return;
    }
    event.preventDefault();
    const step = event.shiftKey ? -1 : 1;
    let at = current < 0 ? (step > 0 ? -1 : 0) : current;
    for (let tried = 0; tried < order.length; ++tried) {
      at = (at + step + order.length) % order.length;
      if (!order[at].disabled) {
        focusControl(order[at], event.shiftKey ? "backtab" : "tab");
        return;
      }
    }
  }

  // On a narrow screen the window scales down to the width, all of it in view. The width
  // it was fitted to is kept in data-fitted: a resize is handled a frame after the
  // viewport changed, and whoever waits for the window's layout (the page's tests) can tell
  // by it that the window stands as the new viewport lays it out.
  function fit() {
    const viewport = document.documentElement.clientWidth;
    const width = DATA.client_area.width + 2;
    const room = viewport - 16;
    const zoom = Math.min(1, room / width);
    byId("window").style.zoom = zoom < 1 ? String(zoom) : "";
    document.documentElement.dataset.fitted = String(viewport);
  }

  async function loadEngine() {
    const response = fetch("ringcore.wasm");
    let instance;
    try {
      ({ instance } = await WebAssembly.instantiateStreaming(response, {}));
    } catch {
      const bytes = await (await fetch("ringcore.wasm")).arrayBuffer();
      ({ instance } = await WebAssembly.instantiate(bytes, {}));
    }
    engine = instance.exports;
    memory = engine.memory;
    engine._initialize();
  }

  async function start() {
    // The engine compiles while the window is drawn.
    const loaded = loadEngine();
    drawWindow();
    fit();
    window.addEventListener("resize", fit);
    document.addEventListener("keydown", walkTab, true);
    window.addEventListener("blur", () => {
      pageLeft = true;
    });
    window.addEventListener("focus", () => {
      setTimeout(() => {
        pageLeft = false;
      }, 0);
    });
    byId("advice").addEventListener("close", nextMessage);
    byId("advice-ok").addEventListener("click", () => byId("advice").close());
    client.inert = true;
    // Ready when the engine is loaded and the window drawn in its own faces.
    await Promise.all([loaded, document.fonts.ready]);
    show();
    client.inert = false;
    const first = DATA.fields.find((field) => field.symbol === DATA.first_focus);
    focusControl(controls.get(first.object_name), "other");
    document.documentElement.dataset.ready = "true";
    performance.mark("ringcore-ready");
    if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    }
  }

  start().catch((error) => {
    document.documentElement.dataset.ready = "failed";
    const note = byId("closed");
    note.textContent = String(error);
    note.hidden = false;
  });
})();
