// The page around the game: loading bar in the browser's language, settings storage, gestures,
// sound unlock, offline cache and its update prompt.
"use strict";

// The player's folders (settings; statistics; the unfinished game) live in IndexedDB.
const STORED_DIRS = [
  "/home/web_user/.config/lomirka",
  "/home/web_user/.local/share/lomirka",
  "/home/web_user/.local/state/lomirka",
];
const loading = document.getElementById("loading");
const query = new URLSearchParams(location.search);
// The console stays quiet unless the address asks for the log or a trace.
const logging = ["log", "trace-state", "trace-ui"].some((name) => query.has(name));

const english = !(navigator.languages || [navigator.language]).some((l) => /^ru\b/i.test(l || ""));
const WORDS = english ? {title: "Lomirka", loading: "Loading…", update: "Update", game: "Lomirka, a card game"}
                      : {title: "Ломирка", loading: "Загрузка…", update: "Обновить", game: "Ломирка, карточная игра"};
if (english) {
  document.documentElement.lang = "en";
  document.title = WORDS.title;
  loading.setAttribute("aria-label", WORDS.loading);
  loading.querySelector(".title").textContent = WORDS.title;
  document.getElementById("loading-text").textContent = WORDS.loading;
  document.getElementById("canvas").setAttribute("aria-label", WORDS.game);
}
const fill = document.getElementById("loading-fill");
const canvas = document.getElementById("canvas");

function showProgress(done, total) {
  const share = total > 0 ? Math.min(1, done / total) : 0;
  fill.style.width = (share * 100).toFixed(1) + "%";
  loading.setAttribute("aria-valuenow", String(Math.round(share * 100)));
}

const adConfig = document.querySelector('meta[name="lomirka-cfg-url"]');
// The online tables' server: the one the page names, else its own host at /ws.
const namedServer = document.querySelector('meta[name="lomirka-server-url"]');
const serverUrl = (namedServer && namedServer.content.trim()) ||
                  `${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/ws`;

var Module = {
  canvas,
  arguments: [location.search, adConfig ? adConfig.content : "", (navigator.languages || [navigator.language]).join(","),
              serverUrl, location.href],
  print: logging ? (text) => console.log(text) : () => {},
  printErr: logging ? (text) => console.log(text) : () => {},
  // "Downloading data... (3/10)" while the packed resources arrive.
  setStatus: (text) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) showProgress(Number(m[1]), Number(m[2]));
  },
  // The stored folders are read back from IndexedDB before the game starts, written through on change.
  preRun: [() => {
    for (const dir of STORED_DIRS) {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
    }
    addRunDependency("settings");
    FS.syncfs(true, (error) => {
      if (error && logging) console.warn("stored settings could not be read: " + error);
      removeRunDependency("settings");
    });
  }],
  onFirstFrame: () => {
    showProgress(1, 1);
    loading.classList.add("done");
    performance.mark("lomirka-first-frame");
    keepOffline();
  },
};

// The game's code is fetched once the loading screen has been painted, so that it shows at once.
requestAnimationFrame(() => setTimeout(() => {
  const game = document.createElement("script");
  game.src = "lomirka.js";
  document.body.appendChild(game);
}));

// Browsers start sound only after a gesture.
function unlockSound() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state === "suspended") context.resume();
}
for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, unlockSound, true);

// A game surface, not a document: no scroll, selection, double-tap zoom or long-press menu. Two
// fingers pinch-zoom the page; one finger drags the game's cards.
for (const type of ["dblclick", "contextmenu", "selectstart"]) {
  document.addEventListener(type, (e) => e.preventDefault());
}
document.addEventListener("touchmove", (e) => {
  if (e.touches.length < 2) e.preventDefault();
}, {passive: false});

// Statistics and the kept game live in this origin's storage: asked to be kept when space runs short.
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

// A small prompt when a new build waits in the service worker; a tap takes it and reloads the page.
function offerUpdate(worker) {
  if (document.getElementById("update")) return;
  const button = document.createElement("button");
  button.id = "update";
  button.textContent = WORDS.update;
  button.addEventListener("click", () => worker.postMessage("update"));
  document.body.appendChild(button);
}

// The offline cache is filled once the game's files are loaded, from what the browser holds of them.
function keepOffline() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  const hadController = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (hadController) location.reload();
  });
  navigator.serviceWorker.register("sw.js").then((registration) => {
    if (registration.waiting && hadController) offerUpdate(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed" && navigator.serviceWorker.controller) offerUpdate(worker);
      });
    });
  }).catch((e) => {
    if (logging) console.warn("offline play unavailable: " + e);
  });
}
