// The page as a phone shows it: headless Chromium at 390 x 844 CSS pixels, pixel ratio 3, touch.
// Usage: node page_test.mjs DIST_DIR DESKTOP_BINARY
// Prints one "N passed, N failed" line; exits non-zero on any failure.
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {check, expect, report} from "./checks.mjs";
import {GOALS, audit, scoreLine} from "./lighthouse.mjs";
import {launchBrowser, phonePage, readSettings, startServer, tapLogical, waitFor} from "./phone.mjs";

const [distDir, desktopBinary] = process.argv.slice(2);
if (!distDir || !desktopBinary) {
  console.error("usage: node page_test.mjs DIST_DIR DESKTOP_BINARY");
  process.exit(2);
}
const adsConfig = fs.readFileSync(new URL("../../tools/ads_config/sample.json", import.meta.url));

// Places of the design (1080 x 1920, origin at the lower left), from the scenes.
const PLAY = {x: 800, y: 1000};  // the right of the Play button, beside its label
const CONTINUE = {x: 90, y: 1000};  // the left end of «Продолжить», shown when a game is kept
const KEPT_GAME = "/home/web_user/.local/state/lomirka/game.json";
const DECK_36 = {x: 295, y: 720};
const PLAYERS_2 = {x: 215, y: 460};
const OWN_STOCK = {x: 690, y: 340, keep: "bottom"};  // the player's stock, bottom right of the table
const MID_TABLE = {x: 540, y: 760};  // between the centre's plate and the person's row
// Bare felt below the centre, where a card held by a finger (drawn above it) covers no pile.
const BARE_FELT = {x: 540, y: 560};
const AD_CLOSE = {x: 975, y: 1815, keep: "top"};
const BESIDE_THE_FAN = {x: 60, y: 1300};
const FRIENDS = {x: 785, y: 130};  // «Играть с друзьями», bottom right of the menu  // bare felt on the splash and on the menu alike


// Every text the page's live region is given, in order, as window.tableTexts (each one a text node
// of its own, also when several come in one frame).
const followTableText = (page) => page.evaluateOnNewDocument(() => {
  window.tableTexts = [];
  document.addEventListener("DOMContentLoaded", () => {
    new MutationObserver((records) => {
      for (const record of records) for (const node of record.addedNodes) window.tableTexts.push(node.textContent);
    }).observe(document.getElementById("table-state"), {childList: true});
  });
});

const states = (lines) => lines.filter((l) => l.startsWith("STATE ")).map((l) => JSON.parse(l.slice(6)));
const isFelt = ([r, g, b]) => g > r + 30 && g > b + 20;

// Every card of the deck is somewhere, once.
function deckWhole(state) {
  const all = [...state.cards];
  for (const p of state.players) all.push(...p.cards, ...p.cards1);
  return all.length === state.deck && new Set(all).size === state.deck;
}

const server = await startServer(distDir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-chromium-"));
const browser = await launchBrowser(profile);
try {
  const page = await phonePage(browser, server.url + "?trace-state");

  await check("the page lets a pinch zoom it and locks no orientation", async () => {
    const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
    expect(!/user-scalable\s*=\s*no|maximum-scale/.test(viewport), `the viewport forbids zooming: ${viewport}`);
    const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
    expect(!("orientation" in manifest), `the manifest locks the orientation: ${manifest.orientation}`);
    const action = await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).touchAction);
    expect(action === "pinch-zoom", `the canvas's touch-action is ${action}`);
  });

  await check("the menu shows", async () => {
    await page.line(/call showInterstitialForScene: menu/);
    // The menu fades in from black.
    await page.waitPixel(PLAY, ([r, g, b]) => r > 200 && g > 150 && b < 140, "the Play button is not drawn");
  });

  await check("taps choose 36 cards and 2 players, stored at once", async () => {
    let from = page.lines.length;
    await tapLogical(page, DECK_36);
    await page.line(/onCardsClick/, from);
    from = page.lines.length;
    await tapLogical(page, PLAYERS_2);
    await page.line(/onPlayersClick/, from);
    await waitFor(async () => (await readSettings(page)).playersNum === 2, "the player count is not stored");
    const settings = await readSettings(page);
    expect(settings.cardsNum === 36, `stored: ${JSON.stringify(settings)}`);
    await page.storageSynced();
  });

  await check("a reload keeps the choices", async () => {
    await page.reload();
    await page.line(/call showInterstitialForScene: menu/);
    const settings = await readSettings(page);
    expect(settings.cardsNum === 36 && settings.playersNum === 2, `after reload: ${JSON.stringify(settings)}`);
    await page.waitPixel(DECK_36, ([r, g, b]) => r > 130 && r > 1.6 * g && b < 60, "the 36-card choice is not lit");
  });

  await check("Play deals the chosen deck to the chosen players", async () => {
    const from = page.lines.length;
    await tapLogical(page, PLAY);
    const deal = await page.line(/^STATE .*"event":"deal"/, from, 20000);
    const state = JSON.parse(deal.slice(6));
    expect(state.deck === 36, `deck ${state.deck}`);
    expect(state.players.filter((p) => p.num > 0 && p.enabled).length === 2, "not two players");
    expect(deckWhole(state), "cards lost or doubled");
  });

  await check("a drag moves a card with the finger", async () => {
    // The player's turn: the top card of the stock may be dragged once the table has settled.
    await page.line(/^STATE .*"event":"step","activePlayer":4,"isLocked":false/, 0, 60000);
    await new Promise((r) => setTimeout(r, 1500));
    expect(isFelt(await page.pixel(MID_TABLE)), "the middle of the table is not bare felt");
    await page.touch("touchStart", OWN_STOCK);
    for (let k = 1; k <= 10; ++k) {
      await page.touch("touchMove", {x: OWN_STOCK.x + ((BARE_FELT.x - OWN_STOCK.x) * k) / 10,
                                     y: OWN_STOCK.y + ((BARE_FELT.y - OWN_STOCK.y) * k) / 10});
      await new Promise((r) => setTimeout(r, 30));
    }
    await new Promise((r) => setTimeout(r, 400));
    const held = await page.pixel(BARE_FELT);
    const from = page.lines.length;
    await page.touch("touchEnd", BARE_FELT);
    expect(!isFelt(held), `no card under the finger: ${held}`);
    // Let go of over bare felt, it goes back to the stock: no move is made.
    await new Promise((r) => setTimeout(r, 1000));
    const moves = states(page.lines.slice(from)).filter((s) => s.event === "human");
    expect(moves.length === 0, `a drop on bare felt made a move: ${JSON.stringify(moves)}`);
  });

  await check("a reload brings the unfinished game back through Continue", async () => {
    const keptGame = () => page.evaluate((file) => {
      try {
        return JSON.parse(Module.FS.readFile(file, {encoding: "utf8"}));
      } catch (e) {
        return null;
      }
    }, KEPT_GAME);
    expect((await keptGame())?.version === 1, "no game kept");
    await page.storageSynced();
    await page.reload();
    await page.line(/call showInterstitialForScene: menu/);
    await page.waitPixel(CONTINUE, ([r, g, b]) => r > 200 && g > 150 && b < 140, "«Продолжить» is not drawn");
    const from = page.lines.length;
    await tapLogical(page, CONTINUE);
    const resumed = await page.line(/^STATE .*"event":"resume"/, from, 20000);
    const state = JSON.parse(resumed.slice(6));
    // Before its first wait is over the table has made no move: the game stored is the one shown.
    const kept = await keptGame();
    expect(JSON.stringify(state.cards) === JSON.stringify(kept.stock), "the table has another stock");
    expect(state.players.every((p, k) => JSON.stringify(p.cards) === JSON.stringify(kept.seats[k].own)),
           "the table has other piles");
    expect(deckWhole(state), "cards lost or doubled");
  });

  await check("the page plays offline after the first visit", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await waitFor(() => page.evaluate(() => !!navigator.serviceWorker.controller), "no service worker in control");
    await server.stop();
    await page.reload();
    await page.firstFrame();
    await page.line(/call showInterstitialForScene: menu/);
    await server.start();
  });
  await page.close();

  await check("the automatic player plays a whole game, told to screen readers; the deal matches the desktop's", async () => {
    // A new game, not the one the page kept from the checks before.
    const query = "?bot&games=1&seed=5&speed=20&trace-state&players=2&deck=36&new-game";
    const game = await phonePage(browser, server.url + query, {prepare: followTableText});
    await game.line(/run ended/, 0, 180000);
    const seen = states(game.lines);
    const told = await game.evaluate(() => window.tableTexts.filter((t) => t));
    const live = await game.evaluate(() => document.getElementById("table-state").getAttribute("aria-live"));
    await game.close();
    // The screen reader's text follows the game: the stock as dealt, then whose turn, at last the result.
    expect(live === "polite", `the table's text is not a polite live region: ${live}`);
    expect(told.length > 2, `the table's text changed ${told.length} times`);
    expect(new RegExp(`Центр: .* Колода: ${seen[0].cards.length} карт`).test(told[0]), `after the deal: ${told[0]}`);
    expect(told.some((t) => /^(Ваш ход!|Ходит игрок) /.test(t)), `no turn told: ${told.slice(0, 3)}`);
    expect(/^(Вы выиграли|Победил игрок \S+)\. /.test(told[told.length - 1]), `no result told: ${told.at(-1)}`);
    expect(seen.length > 0, "no STATE lines");
    const broken = seen.findIndex((s) => !deckWhole(s));
    expect(broken < 0, `cards lost or doubled at STATE line ${broken + 1}`);
    const last = seen[seen.length - 1];
    expect(last.winner >= 0 && last.isGameOver, `no winner: ${JSON.stringify(last).slice(0, 200)}`);
    const desktop = execFileSync(desktopBinary, ["--headless", "--bot", "--games", "1", "--seed", "5", "--speed", "20",
                                                 "--trace-state", "--players", "2", "--deck", "36",
                                                 "--prefs", "/dev/null", "--new-game"],
                                 {encoding: "utf8", env: {...process.env, XDG_STATE_HOME: profile}});
    const first = states(desktop.split("\n"))[0];
    expect(JSON.stringify(first.cards) === JSON.stringify(seen[0].cards),
           `stock differs:\n web     ${seen[0].cards}\n desktop ${first.cards}`);
  });

  // A tall phone, a tablet and a phone on its side: the felt to every edge, every control a finger's size.
  for (const [name, viewport] of [
    ["a tall phone", {width: 360, height: 864, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
    ["a tablet", {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true}],
    ["a phone on its side", {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
  ]) {
    for (const scene of ["Menu", "Lomirka"]) await check(`${name} shows the ${scene} scene to its edges with controls for a finger`, async () => {
      const shape = await phonePage(browser, server.url + `?trace-ui&scene=${scene}&new-game&seed=3`, {viewport});
      const line = await shape.line(new RegExp(`^UI .*"scene":"${scene}"`), 0, 20000);
      await new Promise((r) => setTimeout(r, 1500));
      const dark = (await shape.edges()).filter(([r, g, b]) => r + g + b < 40);
      expect(dark.length === 0, `black at the edges: ${JSON.stringify(dark.slice(0, 4))}`);
      const controls = JSON.parse(line.slice(3)).controls.filter((c) => c.enabled);
      expect(controls.length > 0, "no control traced");
      for (const c of controls) {
        expect(c.css, `no CSS rectangle for ${c.path}`);
        expect(c.css.w >= 44 && c.css.h >= 44, `${c.path} is ${c.css.w} x ${c.css.h} CSS pixels`);
        expect(c.css.x >= -0.5 && c.css.y >= -0.5 && c.css.x + c.css.w <= viewport.width + 0.5 &&
               c.css.y + c.css.h <= viewport.height + 0.5, `${c.path} leaves the screen`);
      }
      await shape.close();
    });
  }

  await check("a first visit downloads each file once, the offline copy included", async () => {
    const context = await browser.createBrowserContext();
    const from = server.served.length;
    const fresh = await phonePage(context, server.url);
    await fresh.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await waitFor(() => fresh.evaluate(() => !!navigator.serviceWorker.controller), "no service worker in control", 20000);
    const downloads = server.served.slice(from).filter((s) => s.status === 200);
    const twice = downloads.map((s) => s.path).filter((p, i, all) => all.indexOf(p) !== i);
    expect(twice.length === 0, `downloaded twice: ${[...new Set(twice)].join(", ")}`);
    expect(downloads.some((s) => s.path === "/lomirka.wasm"), "the game was not downloaded");
    await context.close();
  });

  await check("the full-screen ad closes from its control and leaves the screen", async () => {
    const context = await browser.createBrowserContext();
    // The page as put up with an ad configuration of another server, which the browser answers for.
    const adsUrl = "http://127.0.0.1:8765/ads.json";
    const page = fs.readFileSync(path.join(distDir, "index.html"), "utf8")
                     .replace('name="lomirka-cfg-url" content=""', `name="lomirka-cfg-url" content="${adsUrl}"`);
    const address = server.url + "?log";
    const intercept = (request) => {
      if (request.url() === address) {
        request.respond({status: 200, contentType: "text/html; charset=utf-8", body: page});
      } else if (request.url() === adsUrl) {
        request.respond({status: 200, contentType: "application/json", body: adsConfig,
                         headers: {"Access-Control-Allow-Origin": "*"}});
      } else {
        return false;
      }
      return true;
    };
    const ads = await phonePage(context, address, {intercept});
    await ads.line(/admob HandleInterstitialOpened/, 0, 20000);
    await new Promise((r) => setTimeout(r, 300));
    const shown = await ads.pixel(BESIDE_THE_FAN);
    expect(!isFelt(shown), `the ad is not drawn: ${shown}`);
    const from = ads.lines.length;
    await tapLogical(ads, AD_CLOSE);
    await ads.line(/admob HandleInterstitialClosed/, from);
    // The scene's own fade may still darken the felt for a moment once the ad has gone.
    await ads.waitPixel(BESIDE_THE_FAN, isFelt, "the closed ad is still on screen", 5000);
    await context.close();
  });
  await check("the menu left alone draws no frames", async () => {
    const prepare = (p) => p.evaluateOnNewDocument(() => {
      window.framesAsked = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => ask((t) => {
        ++window.framesAsked;
        callback(t);
      });
    });
    const menu = await phonePage(browser, server.url + "?log", {prepare});
    await menu.line(/call showInterstitialForScene: menu/, 0, 20000);
    await new Promise((r) => setTimeout(r, 2000));  // the menu's fade-in
    const before = await menu.evaluate(() => window.framesAsked);
    await new Promise((r) => setTimeout(r, 3000));
    const drawn = (await menu.evaluate(() => window.framesAsked)) - before;
    await menu.close();
    expect(drawn === 0, `${drawn} frames in 3 s of an idle menu`);
  });

  await check("on a phone the name and the code are typed in the browser's own text box", async () => {
    const context = await browser.createBrowserContext();
    const phone = await phonePage(context, server.url + "?trace-ui");
    const lastUi = () => phone.lines.filter((l) => l.startsWith("UI ")).map((l) => JSON.parse(l.slice(3))).at(-1);
    const tap = async (path) => {
      let found = null;
      await waitFor(() => (found = lastUi()?.controls.find((c) => c.path === path)) != null, `no ${path} shown`, 20000);
      await phone.touchscreen.tap(found.css.x + found.css.w / 2, found.css.y + found.css.h / 2);
    };
    await tap("Canvas/btnFriends");
    phone.typed = "Аня";
    await tap("friends/box/name");
    await waitFor(() => phone.asked.length === 1, "the name was not asked");
    phone.typed = "k7m-2pq 9rx";
    await tap("friends/box/code");
    await waitFor(() => phone.asked.length === 2, "the code was not asked");
    await tap("friends/box/btnJoin");
    // A code of nine symbols opens the table; the name typed is kept.
    await waitFor(() => lastUi()?.scene === "Lomirka", "the code typed opened no table", 20000);
    await waitFor(async () => (await readSettings(phone)).displayName === "Аня", "the name typed was not kept");
    expect(phone.asked[0].startsWith("Как вас зовут"), `asked: ${phone.asked}`);
    await context.close();
  });

  // Accessibility, good practice and search engines are judged on what the page is; its speed on
  // this machine's load as well, so that score is printed for the benchmark to weigh.
  await check("Lighthouse scores a first visit", async () => {
    const result = await audit(browser, server.url);
    console.log(`     Lighthouse: ${scoreLine(result)}`);
    for (const id of ["accessibility", "best-practices", "seo"]) {
      expect(result.scores[id] >= GOALS[id], `${id} ${result.scores[id]}: ${result.lost[id].join("; ")}`);
    }
  });
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, {recursive: true, force: true});
}

report();
