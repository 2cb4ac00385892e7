// The window in HTML, bound to the engine in WebAssembly as ui/ binds the Qt window to
// it: every rule of the calculator is the engine's (web/c_abi.cpp); this file draws the
// window from the build's data (data.js), hands keystrokes and clicks to the engine through
// its gate (EngineGate) and shows what it answers.
"use strict";

(() => {
  const DATA = self.RINGCORE_DATA;
  const ABI = DATA.abi;

  // Each language has its own HTML (web/make_page.py), which names its language.
  const code = document.documentElement.dataset.language;
  const T = DATA.languages[code];
  // A link that names the language in its query (?lang=en) opens that language's page.
  const asked = new URLSearchParams(location.search).get("lang");
  if (asked && asked !== code && DATA.languages[asked]) {
    location.replace(DATA.languages[asked].start_url);
    return;
  }

  const byId = (id) => document.getElementById(id);
  const client = byId("client");
  const fields = new Map(); // FieldRef value -> { input, field }
  const buttons = []; // by Button value: Calculate, Print, End
  const controls = new Map(); // object name -> element
  let engine = null;

  // The window's geometry goes to the style sheet as custom properties: the window's
  // layout places each control by them, the one-column layout lets them be.
  function place(element, rect) {
    element.style.setProperty("--x", `${rect.x}px`);
    element.style.setProperty("--y", `${rect.y}px`);
    element.style.setProperty("--width", `${rect.width}px`);
    element.style.setProperty("--height", `${rect.height}px`);
  }

  function element(tag, className, parent) {
    const made = document.createElement(tag);
    if (className) {
      made.className = className;
    }
    parent.appendChild(made);
    return made;
  }

  // The frames hold their controls, as the window parents them, so that a reader finds
  // each field in its group; a control in a frame is placed from the frame's corner.
  const frames = new Map(); // object name -> { box, rect }

  function drawFrames() {
    for (const frame of DATA.frames) {
      const box = element("div", "frame", client);
      box.id = frame.object_name;
      box.setAttribute("role", "group");
      place(box, frame.rect);
      element("div", "frame-box", box);
      const caption = element("span", "frame-caption", box);
      caption.id = `${frame.object_name}-caption`;
      caption.textContent = T.frames[frame.object_name];
      box.setAttribute("aria-labelledby", caption.id);
      frames.set(frame.object_name, { box, rect: frame.rect });
    }
  }

  // What placeIn() makes waits here, by object name, until drawWindow() puts it into its
  // frame in the window's Tab order: the one-column layout shows the controls in the
  // document's order, and every layout has the same one.
  const unplaced = new Map(); // object name -> elements, a field's caption first

  function placeIn(tag, className, objectName, rect) {
    const frame = frames.get(DATA.containers[objectName]);
    const made = document.createElement(tag);
    if (className) {
      made.className = className;
    }
    place(made, frame ? { ...rect, x: rect.x - frame.rect.x, y: rect.y - frame.rect.y } : rect);
    unplaced.set(objectName, [...(unplaced.get(objectName) || []), made]);
    return made;
  }

  function appendInTabOrder() {
    for (const name of DATA.tab_order) {
      const frame = frames.get(DATA.containers[name]);
      (frame ? frame.box : client).append(...unplaced.get(name));
      unplaced.delete(name);
    }
    if (unplaced.size > 0) {
      throw new Error(`not in the Tab order: ${[...unplaced.keys()].join(", ")}`);
    }
  }

  // A phone's keyboard for a field is its standard one (inputmode "text"): on iOS and
  // Android alike it is the one with digits, the decimal point, the minus sign, the
  // exponent's e and Return, and the engine reads whatever is typed; iOS's decimal and
  // number pads have neither Return nor minus. Its Return key says what Enter does in the
  // field (data.js's enter, by the engine's key rules): on to the next field, a calculation
  // that takes the focus to a button (the keyboard closes), or one that stays in the
  // field. Where Enter does nothing the keyboard keeps its own label: in I0 too while
  // Calculate is disabled, where its Return key is still a Return key but computes nothing.
  function enterKeyHint(enter, calculateEnabled) {
    if (!enter || (enter.while_calculate_enabled && !calculateEnabled)) {
      return "";
    }
    if (!enter.action) {
      return "next";
    }
    return enter.focus ? "done" : "go";
  }

  function drawWindow() {
    place(client, DATA.client_area);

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

    drawFrames();
    for (const field of DATA.fields) {
      const label = placeIn("label", "", field.object_name, field.label_rect);
      label.htmlFor = field.object_name;
      label.textContent = T.captions[field.symbol];
      const input = placeIn("input", "", field.object_name, field.rect);
      input.id = field.object_name;
      input.type = "text";
      input.autocomplete = "off";
      input.spellcheck = false;
      input.setAttribute("autocapitalize", "off");
      input.setAttribute("autocorrect", "off");
      // As attributes, which every engine keeps, also one without the reflecting property
      // (WebKitGTK's inputs have no enterKeyHint).
      input.setAttribute("inputmode", "text");
      input.maxLength = ABI.max_input_units;
      input.disabled = !field.enabled;
      input.value = field.default;
      input.style.color = field.color;
      input.style.backgroundColor = field.background;
      input.style.textAlign = field.align;
      fields.set(field.index, { input, field });
      controls.set(field.object_name, input);
      bindField(input, field);
    }

    const picture = placeIn("div", "picture", DATA.picture.object_name, DATA.picture.rect);
    picture.id = DATA.picture.object_name;
    picture.tabIndex = 0;
    picture.setAttribute("role", "img");
    picture.setAttribute("aria-label", T.drawing_name);
    picture.setAttribute("aria-description", T.drawing_description);
    const drawing = element("img", "", picture);
    drawing.src = "core-1x.png";
    drawing.srcset = "core-1x.png 1x, core-2x.png 2x";
    drawing.width = 189;
    drawing.height = 150;
    drawing.alt = "";
    controls.set(picture.id, picture);

    for (const [index, button] of DATA.buttons.entries()) {
      const command = placeIn("button", "command", button.object_name, button.rect);
      command.id = button.object_name;
      command.type = "button";
      command.textContent = T.buttons[button.role];
      command.disabled = button.role !== "end";
      buttons[index] = command;
      controls.set(button.object_name, command);
    }
    appendInTabOrder();
    showEnterKeyHints();
    buttons[0].addEventListener("click", calculate);
    buttons[1].addEventListener("click", () => window.print());
    buttons[2].addEventListener("click", end);
    byId("close-box").addEventListener("click", end);
    byId("advice-ok").textContent = T.ok;
  }

  function engineText(index) {
    return engine.text("ringcore_text", engine.call("ringcore_text_units", index), index);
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
      button.disabled = !(shown ? shown.enabled[index] : engine.call("ringcore_enabled", index));
    }
    showEnterKeyHints();
  }

  function showEnterKeyHints() {
    for (const { input, field } of fields.values()) {
      const hint = enterKeyHint(field.enter, !buttons[0].disabled);
      if (hint === "") {
        input.removeAttribute("enterkeyhint");
      } else if (input.getAttribute("enterkeyhint") !== hint) {
        input.setAttribute("enterkeyhint", hint);
      }
    }
  }

  // Why a control is getting the focus, by the engine's names (DATA.abi.focus_reasons):
  // "tab", "backtab", "mouse", "window" (the page coming back) or "other" (a key rule, the
  // start).
  let focusReason = "other";
  let lastFocused = null;
  let pageLeft = false;

  function focusControl(target, reason) {
    focusReason = reason;
    target.focus();
    focusReason = "other";
  }

  function selectFieldTexts() {
    for (const { input, field } of fields.values()) {
      if (field.selected_on_focus) {
        input.setSelectionRange(0, input.value.length);
      }
    }
  }

  // A tap (a touch or a pen) that is giving a field the focus, and the engine's answer to
  // that focus once it came, for the mouse's reason as the window gives a tap: a browser
  // may place the caret where the finger is after the focus, and the tap's click puts the
  // answer's selection back over it.
  let tap = null; // { input, response }
  let pressedBy = "mouse"; // the pointer of the last press in a field

  function onFieldFocus(input, field) {
    const tapped = tap !== null && tap.input === input && tap.response === null;
    const reason = pageLeft ? "window" : tapped ? "mouse" : focusReason;
    const response = engine.call("ringcore_respond_to_focus", field.index,
                                 ABI.focus_reasons[reason], input === lastFocused ? 1 : 0);
    lastFocused = input;
    pageLeft = false;
    if (tapped) {
      tap.response = response;
    }
    applyFocusResponse(input, response);
  }

  // The engine's focus rules say what to select; the page selects it.
  function applyFocusResponse(input, response) {
    if (response & ABI.select_group) {
      selectFieldTexts();
    }
    const own = response >>> ABI.own_selection_shift;
    if (own === ABI.own_selection.select_all) {
      input.setSelectionRange(0, input.value.length);
    } else if (own === ABI.own_selection.collapse) {
      input.setSelectionRange(input.value.length, input.value.length);
    }
  }

  function bindField(input, field) {
    input.addEventListener("focus", () => onFieldFocus(input, field));
    input.addEventListener("pointerdown", (event) => {
      pressedBy = event.pointerType;
      tap = event.pointerType !== "mouse" && document.activeElement !== input
        ? { input, response: null } : null;
    });
    input.addEventListener("pointercancel", () => {
      tap = null;
    });
    input.addEventListener("click", () => {
      if (tap !== null && tap.input === input && tap.response !== null) {
        applyFocusResponse(input, tap.response);
      }
      tap = null;
    });
    // A mouse click that gives the focus keeps the selection of the focus in the fields
    // whose texts are selected, so that what is typed replaces the text. The mouse events
    // that follow a tap are the platform's: its caret and its selection follow the finger.
    input.addEventListener("mousedown", (event) => {
      if (pressedBy === "mouse" && document.activeElement !== input &&
          field.selected_on_focus && event.button === 0) {
        event.preventDefault();
        focusControl(input, "mouse");
      }
    });
    input.addEventListener("input", (event) => {
      if (restoreBehindBox(input, field.index)) {
        return;
      }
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
      keyInField(field.index, ABI.enter_key_code);
    });
  }

  // A text longer than the engine takes stays out of it, and show() puts the engine's back.
  function edited(index, text) {
    engine.setText(index, text);
    show();
  }

  // After Enter and Calculate the live region reads out what they changed: each result
  // field's caption and text, once the window shows where the sequence ended (after its
  // boxes). The snapshot is the window's texts before the key or the click.
  let textsBefore = null;

  function fieldTexts() {
    return new Map([...fields].map(([index, { input }]) => [index, input.value]));
  }

  function announceResults() {
    if (!textsBefore) {
      return;
    }
    const items = [];
    for (const [index, { input, field }] of fields) {
      if (input.value !== textsBefore.get(index) && input.value !== "") {
        items.push(T.result_item.replace("{caption}", T.captions[field.symbol])
            .replace("{text}", input.value));
      }
    }
    textsBefore = null;
    if (items.length > 0) {
      byId("results").textContent = items.join(T.result_separator);
    }
  }

  function keyInField(index, keyCode) {
    const response = engine.call("ringcore_respond_to_key", index, keyCode);
    const focus = response & ABI.focus_mask;
    const action = response >>> ABI.focus_bits;
    if (focus !== ABI.focus_none) {
      const target = focus >= ABI.focus_button ? buttons[focus - ABI.focus_button]
                                               : fields.get(focus).input;
      focusControl(target, "other");
    }
    if (action !== ABI.no_key_action) {
      textsBefore = fieldTexts();
      engine.call("ringcore_run_key_action", action);
      showMessages();
    }
    // An open box shows the window as it stood then; closing it shows the rest.
    if (!byId("advice").open) {
      show();
      announceResults();
    }
  }

  function calculate() {
    textsBefore = fieldTexts();
    engine.call("ringcore_calculate");
    show();
    announceResults();
  }

  // The messages of the last sequence, each in the modal box over the window as it stood
  // when the engine reported it; the window then shows where the sequence ended.
  const pending = [];

  function showMessages() {
    const count = engine.call("ringcore_message_count");
    for (let i = 0; i < count; ++i) {
      const figure = engine.ascii("ringcore_message_figure", i);
      const texts = [];
      for (const index of fields.keys()) {
        texts[index] = engine.text("ringcore_message_text",
                                   engine.call("ringcore_message_text_units", i, index), i, index);
      }
      const enabled = buttons.map(
        (_, button) => engine.call("ringcore_message_enabled", i, button) !== 0);
      pending.push({ figure, texts, enabled });
    }
    engine.call("ringcore_clear_messages");
    if (count > 0 && !byId("advice").open) {
      nextMessage();
    }
  }

  let focusBeforeBox = null;
  let onBox = null; // the message the open box shows

  // data-advice is "open" from a box's opening until the window behind the last one shows
  // where the sequence ended: the box's own open state drops at once when it closes, its
  // close event (which shows the rest) comes a task later.
  function nextMessage() {
    if (engine.broken) {
      return;
    }
    const box = byId("advice");
    const message = pending.shift();
    if (!message) {
      show();
      announceResults();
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
    onBox = message;
    show(message);
    box.showModal();
    byId("advice-ok").focus();
  }

  // The box is modal for what the browser does to the document too: its undo and redo
  // (which are the document's, past inert), paste, cut and drop would change a field
  // behind the box, and the page would hand that text to the engine.
  const EDIT_EVENTS = ["beforeinput", "paste", "cut", "drop", "dragover"];

  function guardBehindBox(event) {
    const box = byId("advice");
    if (box.open && !box.contains(event.target)) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }

  // What still changes a field behind the box (a script's execCommand) is put back as the
  // box shows it, and the engine never hears of it.
  function restoreBehindBox(input, index) {
    if (!byId("advice").open || !onBox) {
      return false;
    }
    input.value = onBox.texts[index];
    return true;
  }

  function guardUndoKeys(event) {
    const key = event.key.toLowerCase();
    if (byId("advice").open && (event.ctrlKey || event.metaKey) && (key === "z" || key === "y")) {
      event.preventDefault();
    }
  }

  function keepBoxModal() {
    for (const type of EDIT_EVENTS) {
      document.addEventListener(type, guardBehindBox, true);
    }
    document.addEventListener("keydown", guardUndoKeys, true);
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

  // Tab walks the window's Tab order over what is enabled. After its last control the
  // focus leaves the window for the rest of the page (the language link, the browser), and
  // before its first Shift+Tab leaves it the other way: the page is no keyboard trap. The
  // edges, one before the window and one after it, bring the focus back in: at the first
  // control from before, at the last from after.
  let leaving = false;

  function enabledOrder() {
    return DATA.tab_order.map((name) => controls.get(name)).filter((control) => !control.disabled);
  }

  function walkTab(event) {
    if (!isTabKey(event) || byId("advice").open || event.isComposing) {
      return;
    }
    const order = enabledOrder();
    const current = order.indexOf(document.activeElement);
    if (current < 0 && !client.contains(document.activeElement) &&
        document.activeElement !== document.body) {
      return;
    }
    const step = event.shiftKey ? -1 : 1;
    const at = current < 0 ? (step > 0 ? 0 : order.length - 1) : current + step;
    if (current >= 0 && (at < 0 || at >= order.length)) {
      // The browser's own Tab goes on from the edge, out of the window.
      leaving = true;
      byId(step > 0 ? "window-end" : "window-start").focus();
      leaving = false;
      return;
    }
    event.preventDefault();
    focusControl(order[at], event.shiftKey ? "backtab" : "tab");
  }

  function enterAtEdge(first) {
    if (leaving) {
      return;
    }
    const order = enabledOrder();
    if (order.length > 0 && !client.inert) {
      focusControl(order[first ? 0 : order.length - 1], first ? "tab" : "backtab");
    }
  }

  // Where the window with its border and the page's margins (the style sheet's)
  // is wider than the viewport, on a phone or under a large zoom, the page lays the same
  // controls out in one column (data-layout="column"); elsewhere it is the window. A
  // rotation, a resize and a zoom change the viewport's width in CSS px, and the layout
  // follows at once. The width it was laid out for is kept in data-fitted, so that
  // whoever waits for the layout (the page's tests) can tell that it stands as the
  // viewport lays it out.
  const WINDOW_BORDER = 1;
  const PAGE_MARGIN = 8;

  function fit() {
    const root = document.documentElement;
    const viewport = root.clientWidth;
    const column = viewport < DATA.client_area.width + 2 * WINDOW_BORDER + 2 * PAGE_MARGIN;
    root.dataset.layout = column ? "column" : "window";
    root.dataset.fitted = String(viewport);
  }

  function followViewport() {
    fit();
    window.addEventListener("resize", fit);
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", fit);
    }
  }

  // After a failure inside the engine its state may be damaged: the window greys out, takes
  // no more input, and says that the page must be reloaded. The failure goes to the console
  // once; the handler it stopped, and any later call, end there without a report of theirs.
  function stop(error) {
    console.error("ringcore: the engine failed:", error);
    window.addEventListener("error", (event) => event.preventDefault());
    window.addEventListener("unhandledrejection", (event) => event.preventDefault());
    pending.length = 0;
    if (byId("advice").open) {
      byId("advice").close();
    }
    client.inert = true;
    byId("window").classList.add("stopped");
    const note = byId("stopped");
    note.textContent = T.stopped;
    note.hidden = false;
    note.scrollIntoView({ block: "nearest", inline: "nearest" });
    document.documentElement.dataset.stopped = "true";
  }

  async function loadEngine() {
    engine = await self.RingcoreEngineGate.load(stop);
  }

  async function start() {
    // The engine compiles while the window is drawn.
    const loaded = loadEngine();
    drawWindow();
    followViewport();
    document.addEventListener("keydown", walkTab, true);
    byId("window-start").addEventListener("focus", () => enterAtEdge(true));
    byId("window-end").addEventListener("focus", () => enterAtEdge(false));
    window.addEventListener("blur", () => {
      pageLeft = true;
    });
    window.addEventListener("focus", () => {
      setTimeout(() => {
        pageLeft = false;
      }, 0);
    });
    keepBoxModal();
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
    keepOffline();
  }

  // The release shows under the window. The service worker keeps it for offline use; a new
  // release waits in a worker of its own until no tab shows this one (the next visit), and
  // the note offers it at once: the new worker takes over and this tab reloads into it.
  // Another tab of the old release keeps what it has loaded and offers a reload.
  function keepOffline() {
    byId("version").textContent = `${T.product} ${DATA.version}`;
    if (!("serviceWorker" in navigator) || !location.protocol.startsWith("http")) {
      return;
    }
    const workers = navigator.serviceWorker;
    const reload = byId("reload");
    reload.textContent = T.update;
    let waiting = null;
    let taking = false;
    const offer = (worker) => {
      waiting = worker;
      reload.hidden = false;
    };
    reload.addEventListener("click", () => {
      if (waiting && waiting.state === "installed") {
        taking = true;
        waiting.postMessage("take-over");
      } else {
        location.reload();
      }
    });
    // The first worker takes over a page that had none: nothing to reload then.
    let controlled = !!workers.controller;
    workers.addEventListener("controllerchange", () => {
      if (taking) {
        location.reload();
      } else if (controlled) {
        offer(null);
      }
      controlled = true;
    });
    workers
      .register("sw.js")
      .then((registration) => {
        if (registration.waiting && workers.controller) {
          offer(registration.waiting);
        }
        registration.addEventListener("updatefound", () => {
          const worker = registration.installing;
          worker.addEventListener("statechange", () => {
            if (worker.state === "installed" && workers.controller) {
              offer(worker);
            }
          });
        });
        // A tab left open looks for a new release when it is looked at again.
        document.addEventListener("visibilitychange", () => {
          if (document.visibilityState === "visible") {
            registration.update().catch(() => {});
          }
        });
      })
      .catch(() => {});
  }

  // Where the page cannot run, it says so over the greyed window, in view, as stop() does,
  // and says what to do: opened as a file, no browser lets it fetch its engine.
  function failed(error) {
    if (error) {
      console.error(error);
    }
    client.inert = true;
    byId("window").classList.add("stopped");
    const note = byId("stopped");
    note.textContent = location.protocol === "file:" ? T.opened_as_file : T.start_failed;
    note.hidden = false;
    note.scrollIntoView({ block: "nearest", inline: "nearest" });
    document.documentElement.dataset.ready = "failed";
  }

  if (location.protocol === "file:") {
    drawWindow();
    followViewport();
    failed(null);
  } else {
    start().catch(failed);
  }
})();
