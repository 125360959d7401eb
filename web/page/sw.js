// Keeps the page's files for play without a network. The build writes the version and each file's
// SHA-256. A file the page has just loaded is taken from the browser's own cache, checked against
// its digest, so that the first visit downloads nothing twice; only a file that is missing there
// or unlike this build's comes from the network.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "lomirka-" + VERSION;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

async function keep(cache, name, digest) {
  const cached = await fetch(name, {cache: "force-cache"});
  if (cached.ok && (!digest || hex(await crypto.subtle.digest("SHA-256", await cached.clone().arrayBuffer())) === digest)) {
    return cache.put(name, cached);
  }
  const fresh = await fetch(name, {cache: "no-cache"});
  if (!fresh.ok) throw new Error(name + ": " + fresh.status);
  return cache.put(name, fresh);
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(Object.entries(FILES).map(([name, digest]) => keep(cache, name, digest)))));
});

// A new build waits until the page asks for it (its «Обновить»); the first one takes over at once.
self.addEventListener("message", (event) => {
  if (event.data === "update") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("lomirka-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache; an address with options is the same page.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
