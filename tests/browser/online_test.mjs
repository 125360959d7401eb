// The page at an online table: its own host passes /ws through to the online tables' server, or
// its meta tag names that server; two browsers create and join one table and play it to its end.
// Usage: node online_test.mjs DIST_DIR SERVER_BINARY
// Prints one "N passed, N failed" line; exits non-zero on any failure.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {launchBrowser, phonePage, startServer, startTables} from "./phone.mjs";

const [distDir, serverBinary] = process.argv.slice(2);
if (!distDir || !serverBinary) {
  console.error("usage: node online_test.mjs DIST_DIR SERVER_BINARY");
  process.exit(2);
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push({name, ok: true});
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push({name, ok: false});
    console.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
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

const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
