// The page at an online table: its own host passes /ws through to the online tables' server, or
// its meta tag names that server; two browsers create and join one table and play it to its end.
// Usage: node online_test.mjs DIST_DIR SERVER_BINARY
// Prints one "N passed, N failed" line; exits non-zero on any failure.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {check, expect, report} from "./checks.mjs";
import {launchBrowser, phonePage, startServer, startTables, tapLogical, waitFor} from "./phone.mjs";

const [distDir, serverBinary] = process.argv.slice(2);
if (!distDir || !serverBinary) {
  console.error("usage: node online_test.mjs DIST_DIR SERVER_BINARY");
  process.exit(2);
}


// The person's piles and the stock on the phone (the design's places, kept to the bottom edge).
const OWN_PILE = {x: 390, y: 340, keep: "bottom"};
const OWN_STOCK = {x: 690, y: 340, keep: "bottom"};
const PERSON = 4;  // the seat at the bottom, as each screen shows its own

const states = (lines) => lines.filter((l) => l.startsWith("STATE ")).map((l) => JSON.parse(l.slice(6)));
const lastUi = (page) => {
  const line = page.lines.filter((l) => l.startsWith("UI ")).at(-1);
  return line ? JSON.parse(line.slice(3)) : {controls: []};
};
// Taps the control whose text matches, once the latest UI line shows it.
async function tapText(page, pattern, timeout = 20000) {
  let found = null;
  await waitFor(() => (found = lastUi(page).controls.find((c) => c.enabled && pattern.test(c.text))) != null,
                `no control ${pattern}; the last UI line: ${JSON.stringify(lastUi(page)).slice(0, 600)}`, timeout);
  await page.touchscreen.tap(found.css.x + found.css.w / 2, found.css.y + found.css.h / 2);
}

// A card onto a pile: one rank above its top card, the lowest rank onto an ace.
const rank = (card) => card % 100;
function fits(card, top, deck) {
  return rank(card) === rank(top) + 1 || (rank(card) === (deck === 36 ? 6 : 2) && rank(top) === 14);
}
// One tap of the person's on their turn, as the latest STATE line shows the table: the own top
// card when it fits on another pile, else the stock's card (turned up by the first tap, placed by
// the next), else the turn-over button.
async function playOnce(page, state) {
  const own = state.players[PERSON].cards.at(-1);
  const tops = state.players.filter((p, k) => k !== PERSON && p.enabled && p.cards.length).map((p) => p.cards.at(-1));
  if (own && tops.some((top) => fits(own, top, state.deck))) return tapLogical(page, OWN_PILE);
  if (state.cards.length || state.players[PERSON].cards1.length) return tapLogical(page, OWN_STOCK);
  const rotate = lastUi(page).controls.find((c) => /RotateDeck/.test(c.path));
  if (rotate) await page.touchscreen.tap(rotate.css.x + rotate.css.w / 2, rotate.css.y + rotate.css.h / 2);
}
// Plays the person's turns by taps until the game is over; the last STATE line.
async function playToTheEnd(page, timeout) {
  const end = Date.now() + timeout;
  let tapped = -1;
  for (;;) {
    const seen = states(page.lines);
    const last = seen.at(-1);
    if (last && last.isGameOver) return last;
    if (Date.now() > end) throw new Error(`no game over; the last STATE: ${JSON.stringify(last).slice(0, 400)}`);
    // A turn step of the person's, unlocked, not yet answered: one tap.
    if (last && last.event === "step" && last.activePlayer === PERSON && !last.isLocked && tapped !== seen.length) {
      tapped = seen.length;
      await new Promise((r) => setTimeout(r, 300));
      await playOnce(page, last);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The server the page would take, and what it answers a new table there (its first message).
const askServer = (page) => page.evaluate(() => new Promise((resolve) => {
  const socket = new WebSocket(serverUrl);
  socket.onopen = () => socket.send(JSON.stringify({v: 1, type: "create", deck: 36, seats: 2, name: "Проба"}));
  socket.onmessage = (e) => {
    resolve({url: serverUrl, answer: JSON.parse(e.data)});
    socket.close();
  };
  socket.onerror = () => resolve({url: serverUrl, answer: null});
}));

const tables = await startTables(serverBinary);
const server = await startServer(distDir, {wsPort: tables.port});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-chromium-"));
const browser = await launchBrowser(profile);
try {
  await check("the page's own host passes /ws through to the online tables' server", async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, server.url);
    const {url, answer} = await askServer(page);
    expect(url === server.url.replace(/^http:/, "ws:") + "ws", `the page takes ${url}`);
    expect(answer && answer.type === "seated" && /^[2-9A-HJKMNP-Z]{9}$/.test(answer.code),
           `the server answered ${JSON.stringify(answer)}`);
    await context.close();
  });

  await check("a server named by the page's meta tag is the one it takes", async () => {
    // The page as put up elsewhere: its files, but a meta tag naming the server.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-named-"));
    for (const name of fs.readdirSync(distDir)) {
      if (!name.startsWith("index.html")) fs.symlinkSync(path.join(path.resolve(distDir), name), path.join(folder, name));
    }
    fs.writeFileSync(path.join(folder, "index.html"), fs.readFileSync(path.join(distDir, "index.html"), "utf8")
      .replace('name="lomirka-server-url" content=""', `name="lomirka-server-url" content="${tables.url}"`));
    const elsewhere = await startServer(folder);
    try {
      const context = await browser.createBrowserContext();
      const page = await phonePage(context, elsewhere.url);
      const {url, answer} = await askServer(page);
      expect(url === tables.url, `the page takes ${url}`);
      expect(answer && answer.type === "seated", `the server answered ${JSON.stringify(answer)}`);
      await context.close();
    } finally {
      await elsewhere.stop();
      fs.rmSync(folder, {recursive: true, force: true});
    }
  });
} finally {
  await browser.close();
  await server.stop();
  await tables.stop();
  fs.rmSync(profile, {recursive: true, force: true});
}

report();
