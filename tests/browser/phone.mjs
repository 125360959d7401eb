// A phone for the page tests: Debian's Chromium, headless, driven over its debugging protocol, and
// the page's own server on 127.0.0.1.
import {spawn} from "node:child_process";
import path from "node:path";
import readline from "node:readline";
import {fileURLToPath} from "node:url";

import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const SERVER = path.join(here, "../../tools/web_server/serve.py");
const SETTINGS = "/home/web_user/.config/lomirka/settings.json";
export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

export async function waitFor(test, message, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) throw new Error(message);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The page's server; stop() and start() again keep the port, so a reload finds the same origin.
// `served` lists what it answered: {path, status, bytes}, bytes as sent (compressed). With `wsPort`
// it passes /ws through to the online tables' server on that port.
export async function startServer(folder, {wsPort = 0} = {}) {
  let child = null;
  let port = 0;
  const server = {
    url: "",
    served: [],
    async start() {
      child = spawn("/usr/bin/python3", [SERVER, folder, "--port", String(port), "--log-requests",
                                          "--ws-port", String(wsPort)], {stdio: ["ignore", "pipe", "inherit"]});
      const lines = readline.createInterface({input: child.stdout});
      const first = await new Promise((resolve, reject) => {
        lines.once("line", resolve);
        child.once("exit", (code) => reject(new Error(`the page server ended (${code})`)));
      });
      lines.on("line", (line) => {
        const m = /^served (\S+) (\d+) (\d+)$/.exec(line);
        if (m) server.served.push({path: m[1], status: Number(m[2]), bytes: Number(m[3])});
      });
      server.url = first.trim();
      port = Number(new URL(server.url).port);
    },
    async stop() {
      if (!child) return;
      const ended = new Promise((r) => child.once("exit", r));
      child.kill("SIGTERM");
      await ended;
      child = null;
    },
  };
  await server.start();
  return server;
}

// The online tables' server on a free loopback port: {port, url, lines (its output), stop()}.
export async function startTables(binary, args = []) {
  const child = spawn(binary, ["--port", "0", ...args], {stdio: ["ignore", "pipe", "inherit"]});
  const lines = readline.createInterface({input: child.stdout});
  const tables = {lines: [], async stop() {
    const ended = new Promise((r) => child.once("exit", r));
    child.kill("SIGTERM");
    await ended;
  }};
  const first = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`the online tables' server ended (${code})`)));
  });
  lines.on("line", (line) => tables.lines.push(line));
  tables.url = first.replace(/^listening on /, "").trim();
  tables.port = Number(new URL(tables.url).port);
  return tables;
}

export function launchBrowser(profile) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
                           userDataDir: profile, protocolTimeout: 240000});
}

// The logical screen takes the canvas's shape: the 9:16 design box (1080 x 1920, lying on a wide
// canvas) widened or heightened to it, as the game's screenFor() does.
export function screenOf(width, height) {
  const lying = width > height;
  const units = Math.max((lying ? 1920 : 1080) / width, (lying ? 1080 : 1920) / height);
  return {width: width * units, height: height * units, units};
}

// A point of the design (1080 x 1920, origin at the lower left) to CSS pixels. What is centred
// (menus, panels, the middle of the table) moves with the screen's centre; a point with
// `keep: "bottom"` (the person's row) or `keep: "top"` (the ad's close control) keeps to that edge.
async function toCss(page, point) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  const screen = screenOf(box.width, box.height);
  const x = point.x + (screen.width - 1080) / 2;
  const shift = {bottom: 0, top: screen.height - 1920}[point.keep] ?? (screen.height - 1920) / 2;
  const y = point.y + shift;
  return {x: box.left + x / screen.units, y: box.top + (screen.height - y) / screen.units};
}

export async function tapLogical(page, point) {
  const p = await toCss(page, point);
  await page.touchscreen.tap(p.x, p.y);
}

export async function readSettings(page) {
  return page.evaluate((file) => {
    try {
      return JSON.parse(Module.FS.readFile(file, {encoding: "utf8"}));
    } catch (e) {
      return {};
    }
  }, SETTINGS);
}

// A page at the phone's size (or another viewport) that keeps its console lines. `intercept(request)` may answer a
// request itself (returns true); `prepare(page)` runs before the page loads.
export async function phonePage(owner, url, {intercept, prepare, viewport = PHONE, languages = ["ru-RU", "ru"]} = {}) {
  const page = await owner.newPage();
  // A Russian phone unless told otherwise: the page takes its first language from the browser's.
  await page.evaluateOnNewDocument((list) => {
    Object.defineProperty(navigator, "languages", {get: () => list});
  }, languages);
  if (prepare) await prepare(page);
  await page.setViewport(viewport);
  page.lines = [];
  page.mark = 0;
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  // The browser's own text box, which a phone's page opens for the name and the code: answered with
  // `page.typed` when a check has set it, else cancelled (typing on keys goes on as before).
  page.typed = null;
  page.asked = [];
  page.on("dialog", (d) => {
    page.asked.push(d.message());
    return page.typed === null ? d.dismiss() : d.accept(page.typed);
  });
  if (intercept) {
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (!intercept(request)) request.continue();
    });
  }

  // The first console line from `from` on that matches.
  page.line = async (pattern, from = page.mark, timeout = 15000) => {
    let found = null;
    await waitFor(() => {
      found = page.lines.slice(from).find((l) => pattern.test(l)) || null;
      return found !== null;
    }, `no console line ${pattern} in ${timeout} ms; the last ones:\n  ${page.lines.slice(-8).join("\n  ")}`, timeout);
    return found;
  };
  page.firstFrame = () => waitFor(() => page.evaluate(() => document.getElementById("loading").classList.contains("done")),
                                  "the first frame was not drawn", 30000);
  const load = page.reload.bind(page);
  page.reload = async () => {
    page.mark = page.lines.length;
    await load();
  };
  page.storageSynced = () => waitFor(() => page.evaluate(() => !Module.lomirkaSyncing), "settings not stored");
  // The colours of the screenshot's edge rows and columns, a few dozen pixels each.
  page.edges = async () => {
    const png = await page.screenshot({encoding: "base64"});
    return page.evaluate(async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const w = img.naturalWidth, h = img.naturalHeight;
      const c = new OffscreenCanvas(w, h).getContext("2d");
      c.drawImage(img, 0, 0);
      const at = (x, y) => Array.from(c.getImageData(x, y, 1, 1).data.slice(0, 3));
      const out = [];
      for (let k = 0; k <= 20; ++k) {
        const x = Math.min(w - 1, Math.round((w - 1) * k / 20)), y = Math.min(h - 1, Math.round((h - 1) * k / 20));
        out.push(at(x, 1), at(x, h - 2), at(1, y), at(w - 2, y));
      }
      return out;
    }, png);
  };
  // The colour of the screen at a logical point, as the phone shows it.
  page.pixel = async (point) => {
    const p = await toCss(page, point);
    const png = await page.screenshot({encoding: "base64"});
    return page.evaluate(async (data, x, y) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const ratio = img.naturalWidth / window.innerWidth;
      const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight).getContext("2d");
      c.drawImage(img, 0, 0);
      return Array.from(c.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data.slice(0, 3));
    }, png, p.x, p.y);
  };
  page.waitPixel = async (point, wanted, message, timeout = 10000) => {
    let last = null;
    await waitFor(async () => wanted((last = await page.pixel(point))), message, timeout).catch((e) => {
      throw new Error(`${e.message}: ${last}`);
    });
  };
  page.touch = async (kind, point) => {
    const p = await toCss(page, point);
    if (kind === "touchEnd") await page.touchscreen.touchEnd();
    else await page.touchscreen[kind](p.x, p.y);
  };

  await page.goto(url);
  await page.firstFrame();
  return page;
}
