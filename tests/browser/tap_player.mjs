// A person's side of a game by taps on a phone's page: each turn is read from the page's own STATE
// lines and answered with taps where the cards lie (the design's places, the person's row kept to
// the bottom edge of the screen).
import {tapLogical, waitFor} from "./phone.mjs";

export const PERSON = 4;  // each screen shows its own seat at the bottom
const OWN_PILE = {x: 390, y: 340, keep: "bottom"};
const STOCK = {x: 690, y: 340, keep: "bottom"};
const RESERVE = {x: 940, y: 340, keep: "bottom"};  // beside the stock, drawn from once it is empty
const TURN_OVER = {x: 120, y: 340, keep: "bottom"};
// The table's pauses before a turn can be played: the step's delay and the seat shown, in seconds.
const BEFORE_A_TURN = 1.5 + 0.3;
const RETRY_MS = 250;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const states = (lines) => lines.filter((l) => l.startsWith("STATE ")).map((l) => JSON.parse(l.slice(6)));

// The control at `path` as the latest UI line that lists it shows it, or null.
export function control(page, path) {
  for (let k = page.lines.length - 1; k >= 0; --k) {
    if (!page.lines[k].startsWith("UI ")) continue;
    const found = JSON.parse(page.lines[k].slice(3)).controls.find((c) => c.path === path);
    if (found) return found;
  }
  return null;
}

export async function tapControl(page, path, timeout = 20000) {
  let found = null;
  await waitFor(() => (found = control(page, path)) != null && found.enabled, `no control ${path} to tap`, timeout);
  await page.touchscreen.tap(found.css.x + found.css.w / 2, found.css.y + found.css.h / 2);
}

// A card onto a pile: one rank above its top card, the lowest rank onto an ace. A pile's top card
// comes first in its STATE list.
const rank = (card) => card % 100;
const fits = (card, top, deck) => rank(top) === (rank(card) > (deck === 36 ? 6 : 2) ? rank(card) - 1 : 14);

// One tap of the person's on the table the STATE line shows: the own top card when it fits on
// another pile; else the stock's card, which the first tap turns up (its flip sounds) and the next
// places; else the reserve's card; else the turn-over control. A tap that comes before the turn
// does is lost, and the next try repeats it.
async function tapOnce(page, state, count) {
  const own = state.players[PERSON].cards[0];
  const tops = state.players.filter((p, k) => k !== PERSON && p.cards.length).map((p) => p.cards[0]);
  if (own && tops.some((top) => fits(own, top, state.deck))) return tapLogical(page, OWN_PILE);
  if (state.cards.length) {
    const from = page.lines.length;
    const flipped = () => page.lines.slice(from).some((l) => l.includes("sfx_card_flip"));
    await tapLogical(page, STOCK);
    const end = Date.now() + 1000;
    while (Date.now() < end && !flipped() && states(page.lines).length === count) await sleep(20);
    if (!flipped()) return;
    await sleep(100);
    return tapLogical(page, STOCK);
  }
  return tapLogical(page, state.players[PERSON].cards1.length ? RESERVE : TURN_OVER);
}

const personsMove = (state) => state.activePlayer === PERSON && (state.event === "human" || state.event === "rotate");

// Plays the person's turns by taps until the page shows the game over, at the page's `pace` (its
// clock's speed). Returns the last STATE line and, for each of the person's moves, the milliseconds
// from the page's showing the turn to its showing the move.
export async function playByTaps(page, pace, timeout) {
  const end = Date.now() + timeout;
  const answered = [];
  let known = 0, shownAt = Date.now(), settledFor = -1;
  for (;;) {
    const seen = states(page.lines);
    const now = Date.now();
    for (; known < seen.length; ++known) {
      if (personsMove(seen[known])) answered.push(now - shownAt);
      shownAt = now;
    }
    const last = seen.at(-1);
    if (last && last.isGameOver) return {last, answered};
    if (now > end) throw new Error(`no game over in ${timeout} ms; the last STATE: ${JSON.stringify(last)}`);
    if (last && last.activePlayer === PERSON && !last.isLocked && last.event !== "computer") {
      if (last.event === "step" && settledFor !== seen.length) {
        settledFor = seen.length;
        await sleep((BEFORE_A_TURN / pace) * 1000);
      }
      await tapOnce(page, last, seen.length);
      const until = Date.now() + RETRY_MS;
      while (Date.now() < until && states(page.lines).length === seen.length) await sleep(20);
    } else {
      await sleep(20);
    }
  }
}
