// The page on a phone-sized headless Chromium, cold (new profile: nothing cached) and warm (the
// same profile again: the service worker answers): time to the first frame and to the menu, the
// bytes the server sent for the page and its service worker together and the largest of its
// downloads, and the main thread's busy share while the table waits for the player.
// Usage: node bench/web/page_bench.mjs DIST_DIR [RUNS]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {launchBrowser, phonePage, startServer, waitFor} from "../../tests/browser/phone.mjs";

const [distDir, runsText] = process.argv.slice(2);
if (!distDir) {
  console.error("usage: node page_bench.mjs DIST_DIR [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 3);
const IDLE_WINDOW_MS = 5000;

// Console lines carry the page's clock, so the menu's moment is the page's own.
async function stamped(page) {
  await page.evaluateOnNewDocument(() => {
    const log = console.log.bind(console);
    window.lomirkaMenuAt = null;
    console.log = (...args) => {
      if (window.lomirkaMenuAt === null && /showInterstitialForScene: menu/.test(String(args[0])))
        window.lomirkaMenuAt = performance.now();
      log(...args);
    };
  });
}

async function loadFigures(page) {
  await waitFor(() => page.evaluate(() => window.lomirkaMenuAt !== null), "no menu", 30000);
  return page.evaluate(() => {
    const frame = performance.getEntriesByName("lomirka-first-frame")[0];
    return {firstFrame: frame ? frame.startTime : NaN, menu: window.lomirkaMenuAt};
  });
}

async function busyShare(page) {
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const taskTime = async () => (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const before = await taskTime();
  const start = Date.now();
  await new Promise((r) => setTimeout(r, IDLE_WINDOW_MS));
  const after = await taskTime();
  return (after - before) / ((Date.now() - start) / 1000);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startServer(distDir);
const figures = {cold: [], warm: [], idle: []};
try {
  for (let run = 0; run < runs; ++run) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-bench-"));
    const browser = await launchBrowser(profile);
    try {
      for (const kind of ["cold", "warm"]) {
        const from = server.served.length;
        const probe = await phonePage(browser, server.url + "?log", {prepare: stamped});
        const loaded = await loadFigures(probe);
        if (kind === "cold") {
          await probe.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          await waitFor(() => probe.evaluate(() => !!navigator.serviceWorker.controller), "no service worker", 20000);
        }
        // What the server sent for the page and its service worker together.
        const sent = server.served.slice(from).map((s) => s.bytes);
        figures[kind].push({...loaded, bytes: sent.reduce((a, b) => a + b, 0), largest: Math.max(0, ...sent)});
        await probe.close();
      }
      // The player's turn on a dealt table: nothing moves until the player does.
      const table = await phonePage(browser, server.url + "?scene=Lomirka&seed=5&players=2&deck=36&trace-state");
      await table.line(/^STATE .*"event":"step","activePlayer":4,"isLocked":false/, 0, 60000);
      await new Promise((r) => setTimeout(r, 3000));
      figures.idle.push(await busyShare(table));
      await table.close();
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
} finally {
  await server.stop();
}

const ms = (v) => `${v.toFixed(0)} ms`;
const kb = (v) => `${(v / 1024).toFixed(0)} KiB`;
console.log(`page benchmark, medians of ${runs} runs (390x844 at pixel ratio 3, headless Chromium)`);
for (const kind of ["cold", "warm"]) {
  const f = figures[kind];
  console.log(`  ${kind}: first frame ${ms(median(f.map((x) => x.firstFrame)))}, menu ${ms(median(f.map((x) => x.menu)))}, ` +
              `transferred ${kb(median(f.map((x) => x.bytes)))} (page and service worker), ` +
              `largest single download ${kb(median(f.map((x) => x.largest)))}`);
}
console.log(`  main thread busy while the table waits: ${(median(figures.idle) * 100).toFixed(2)} %`);
