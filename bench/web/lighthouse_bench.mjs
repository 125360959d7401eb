// Lighthouse's mobile audit of the page as a first visit, several times over (each in a browser
// context of its own): the median of each of the four scores, and what lost points in the run
// whose performance score was the median.
// Usage: node bench/web/lighthouse_bench.mjs DIST_DIR [RUNS]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {GOALS, audit, scoreLine} from "../../tests/browser/lighthouse.mjs";
import {launchBrowser, startServer} from "../../tests/browser/phone.mjs";

const [distDir, runsText] = process.argv.slice(2);
if (!distDir) {
  console.error("usage: node lighthouse_bench.mjs DIST_DIR [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startServer(distDir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lomirka-lighthouse-"));
const browser = await launchBrowser(profile);
const results = [];
try {
  for (let run = 0; run < runs; ++run) {
    results.push(await audit(browser, server.url));
    console.log(`  run ${run + 1}: ${scoreLine(results[run])}`);
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, {recursive: true, force: true});
}
const scores = Object.fromEntries(Object.keys(GOALS).map((id) => [id, median(results.map((r) => r.scores[id]))]));
console.log(`Lighthouse, medians of ${runs} first visits (mobile): ${scoreLine({scores})}`);
const middle = results.find((r) => r.scores.performance === scores.performance);
for (const id of Object.keys(GOALS)) {
  if (middle.lost[id].length) console.log(`  ${id} lost points on: ${middle.lost[id].join("; ")}`);
}
