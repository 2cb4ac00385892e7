// The page's Firefox for the Python adapter (ringcore_driver/firefox.py): Firefox started
// by puppeteer-core over WebDriver BiDi, driven by one JSON request a line on stdin, each
// answered by one JSON line on stdout ({value} or {error}). Usage:
//   node bridge.mjs FIREFOX PROFILE WIDTH HEIGHT
import { createInterface } from "node:readline";
import puppeteer from "puppeteer-core";

const [executablePath, userDataDir, width, height] = process.argv.slice(2);
const console_ = [];

const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath,
  userDataDir,
  headless: true,
  defaultViewport: { width: Number(width), height: Number(height) },
  // Nothing of Firefox's own reaches out on a closed network.
  extraPrefsFirefox: {
    "app.update.enabled": false,
    "browser.safebrowsing.malware.enabled": false,
    "browser.safebrowsing.phishing.enabled": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "network.captive-portal-service.enabled": false,
    "network.connectivity-service.enabled": false,
    "intl.accept_languages": "en-US",
  },
  env: process.env,
});
// The page in a tab of its own: headless Firefox never gives the tab it starts with the
// focus (document.hasFocus() stays false), and a document without it has no focus events,
// which the page's focus rules run on; a tab opened after it has the focus, as the window
// a person clicks in has.
const [first] = await browser.pages();
const page = await browser.newPage();
await first?.close();
// The console's messages at chromedriver's levels, as the adapter reads them.
const LEVELS = { error: "SEVERE", warn: "WARNING", debug: "DEBUG" };
page.on("console", (message) => {
  console_.push({ level: LEVELS[message.type()] ?? "INFO", message: message.text() });
});
page.on("pageerror", (error) => console_.push({ level: "SEVERE", message: error.message }));

// The WebDriver-style script: a function body given its arguments, as a string that BiDi
// evaluates in the page (a Function made inside the page would be eval, which a page's
// content security policy may refuse).
function call(body, args) {
  return page.evaluate(`(function () { ${body} }).apply(null, ${JSON.stringify(args)})`);
}

const operations = {
  goto: ({ url }) => page.goto(url).then(() => null),
  reload: () => page.reload().then(() => null),
  script: ({ body, args }) => call(body, args),
  type: ({ text }) => page.keyboard.type(text),
  press: ({ key, shift }) =>
    shift
      ? page.keyboard.down("Shift").then(() => page.keyboard.press(key))
          .then(() => page.keyboard.up("Shift"))
      : page.keyboard.press(key),
  click: ({ selector }) => page.click(selector),
  screenshot: async ({ selector, path }) => {
    await (await page.$(selector)).screenshot({ path });
    return null;
  },
  console: () => console_.splice(0),
};

const lines = createInterface({ input: process.stdin });
process.stdout.write(JSON.stringify({ value: "started" }) + "\n");
for await (const line of lines) {
  const request = JSON.parse(line);
  if (request.op === "quit") break;
  let answer;
  try {
    answer = { value: (await operations[request.op](request)) ?? null };
  } catch (error) {
    answer = { error: String(error && error.message || error) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
}
await browser.close();
