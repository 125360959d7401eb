// The page at an online table: its own host passes /ws through to the online tables' server, or
// its meta tag names that server; two browsers create and join one table and play it to its end.
// Usage: node online_test.mjs DIST_DIR SERVER_BINARY
// Prints one "N passed, N failed" line; exits non-zero on any failure.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {check, expect, report} from "./checks.mjs";
import {launchBrowser, phonePage, startServer, startTables, waitFor} from "./phone.mjs";
import {PERSON, control, playByTaps, states, tapControl} from "./tap_player.mjs";

const [distDir, serverBinary] = process.argv.slice(2);
if (!distDir || !serverBinary) {
  console.error("usage: node online_test.mjs DIST_DIR SERVER_BINARY");
  process.exit(2);
}


// The pace of the game at the table, on the server and on both pages: a person's turn then lasts
// 30 s / PACE, and every pause and flight is as much shorter.
const PACE = 3;
const TURN_MS = (30 / PACE) * 1000;
// A seat of the server as a page shows it, whose own seat is at the bottom.
const shownSeat = (seat, mine) => (seat <= 0 ? seat : ((seat - mine + 7) % 4) + 1);

// Opens the page, and «Играть с друзьями» on it unless the address did; the name is typed in the
// browser's own text box.
async function friendsPanel(context, url, name, {opened = false} = {}) {
  const page = await phonePage(context, url);
  if (!opened) await tapControl(page, "Canvas/btnFriends");
  page.typed = name;
  await tapControl(page, "friends/box/name");
  await waitFor(() => page.asked.length === 1, `${name}'s name was not asked`);
  // The box holds the page until it is answered: a tap before the next frame would be lost.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  return page;
}
// The table and the seat the page sat at, from its log.
async function seatOf(page) {
  const [, code, seat] = /table (\w+), seat (\d)/.exec(await page.line(/^online: seated at table/, 0, 20000));
  return {code, seat: Number(seat)};
}

// The page as put up elsewhere, its meta tag naming `servers`: its files served from another
// folder by a page server of its own, whose address `body` gets.
async function putUpElsewhere(servers, body) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-named-"));
  for (const name of fs.readdirSync(distDir)) {
    if (!name.startsWith("index.html")) fs.symlinkSync(path.join(path.resolve(distDir), name), path.join(folder, name));
  }
  fs.writeFileSync(path.join(folder, "index.html"), fs.readFileSync(path.join(distDir, "index.html"), "utf8")
    .replace('name="lomirka-server-url" content=""', `name="lomirka-server-url" content="${servers}"`));
  const elsewhere = await startServer(folder);
  try {
    await body(elsewhere.url);
  } finally {
    await elsewhere.stop();
    fs.rmSync(folder, {recursive: true, force: true});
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

const tables = await startTables(serverBinary, ["--trace-state", "--speed", String(PACE)]);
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
    await putUpElsewhere(tables.url, async (url) => {
      const context = await browser.createBrowserContext();
      const page = await phonePage(context, url);
      const {url: taken, answer} = await askServer(page);
      expect(taken === tables.url, `the page takes ${taken}`);
      expect(answer && answer.type === "seated", `the server answered ${JSON.stringify(answer)}`);
      await context.close();
    });
  });

  await check("the servers the meta tag lists reach the game, which sits at the first one that answers", async () => {
    const gone = await startTables(serverBinary);
    await gone.stop();  // its port now refuses
    await putUpElsewhere(`${gone.url}, ${tables.url}`, async (url) => {
      const context = await browser.createBrowserContext();
      const page = await friendsPanel(context, url + "?log&trace-ui", "Вера");
      await tapControl(page, "friends/box/btnCreate");
      const {code} = await seatOf(page);
      expect(page.lines.some((l) => l.startsWith("online: the connection closed")), "the first server was not tried");
      expect(/^[2-9A-HJKMNP-Z]{9}$/.test(code), `seated at ${code}`);
      await context.close();
    });
  });

  await check("two pages create and join one table and play it to its end by taps, a computer in the third seat", async () => {
    const query = `?log&trace-state&trace-ui&speed=${PACE}`;
    const host = await friendsPanel(await browser.createBrowserContext(), server.url + query, "Аня");
    await tapControl(host, "friends/box/deck36");
    await tapControl(host, "friends/box/seats3");
    await tapControl(host, "friends/box/btnCreate");
    const hostSeat = await seatOf(host);
    // The table's link opens «Играть с друзьями» with its code typed in.
    const guest = await friendsPanel(await browser.createBrowserContext(), server.url + query + `&room=${hostSeat.code}`,
                                     "Боря", {opened: true});
    const typed = control(guest, "friends/box/code").text;
    expect(typed.replace(/\s/g, "") === hostSeat.code, `the link typed in ${typed} for ${hostSeat.code}`);
    await tapControl(guest, "friends/box/btnJoin");
    const guestSeat = await seatOf(guest);
    expect(guestSeat.code === hostSeat.code && guestSeat.seat !== hostSeat.seat,
           `the host sat at ${JSON.stringify(hostSeat)}, the guest at ${JSON.stringify(guestSeat)}`);
    await tapControl(host, "Canvas/onlineStart");
    const pages = [[host, hostSeat.seat], [guest, guestSeat.seat]];
    await Promise.all(pages.map(([page]) => page.line(/^STATE .*"event":"deal"/, 0, 20000)));
    const played = await Promise.all(pages.map(([page]) => playByTaps(page, PACE, 180000)));

    // The server's account of the game, and each page's table at its end, seat by seat.
    const traced = tables.lines.filter((l) => l.startsWith(hostSeat.code + " STATE "))
      .map((l) => JSON.parse(l.slice(l.indexOf("{"))));
    const over = traced.at(-1);
    expect(over && over.event === "gameover" && over.isGameOver, `the server's last STATE: ${JSON.stringify(over)}`);
    expect(over.players.filter((p) => p.enabled).length === 4, "not three seats and the centre at the table");
    expect(over.players[hostSeat.seat].playerName === "Аня" && over.players[guestSeat.seat].playerName === "Боря",
           `the server's seats: ${over.players.map((p) => p.playerName)}`);
    for (const [k, [page, mine]] of pages.entries()) {
      const {last, answered} = played[k];
      expect(last.winner === shownSeat(over.winner, mine), `a page saw ${last.winner} win, the server ${over.winner}`);
      for (let seat = 0; seat < 5; ++seat) {
        const a = over.players[seat], b = last.players[shownSeat(seat, mine)];
        expect(JSON.stringify([a.enabled, a.cards, a.cards1]) === JSON.stringify([b.enabled, b.cards, b.cards1]),
               `seat ${seat}: the server ended with ${JSON.stringify(a)}, a page with ${JSON.stringify(b)}`);
      }
      // Every move of the person's came from the page's taps, long before the computer would
      // have stood in for a turn left unplayed.
      const moves = traced.filter((s) => s.activePlayer === mine && (s.event === "human" || s.event === "rotate"));
      expect(answered.length === moves.length && answered.length > 0,
             `the page showed ${answered.length} of the person's moves, the server made ${moves.length}`);
      expect(Math.max(...answered) < TURN_MS * 0.75, `a turn took ${Math.max(...answered)} ms to be played`);
      expect(states(page.lines).every((s) => s.players[PERSON].playerName === (k ? "Боря" : "Аня")),
             "the page shows another name at its own seat");
    }
    await Promise.all(pages.map(([page]) => page.browserContext().close()));
  });
} finally {
  await browser.close();
  await server.stop();
  await tables.stop();
  fs.rmSync(profile, {recursive: true, force: true});
}

report();
