// The page around the game: loading bar, settings storage, gestures, sound unlock, offline cache.
"use strict";

// The player's folders (settings; statistics; the unfinished game) live in IndexedDB.
const STORED_DIRS = [
  "/home/web_user/.config/lomirka",
  "/home/web_user/.local/share/lomirka",
  "/home/web_user/.local/state/lomirka",
];
const loading = document.getElementById("loading");
const fill = document.getElementById("loading-fill");
const canvas = document.getElementById("canvas");

function showProgress(done, total) {
  const share = total > 0 ? Math.min(1, done / total) : 0;
  fill.style.width = (share * 100).toFixed(1) + "%";
  loading.setAttribute("aria-valuenow", String(Math.round(share * 100)));
}

const adConfig = document.querySelector('meta[name="lomirka-cfg-url"]');

var Module = {
  canvas,
  arguments: [location.search, adConfig ? adConfig.content : "", (navigator.languages || [navigator.language]).join(",")],
  print: (text) => console.log(text),
  printErr: (text) => console.log(text),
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
      if (error) console.warn("stored settings could not be read: " + error);
      removeRunDependency("settings");
    });
  }],
  onFirstFrame: () => {
    showProgress(1, 1);
    loading.classList.add("done");
    performance.mark("lomirka-first-frame");
  },
};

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

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline play unavailable: " + e));
}
