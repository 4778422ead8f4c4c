// Keeps the game's files for offline play. The build writes this build's version and file list
// below; a new version is a new cache, filled when the browser sees the changed worker and used
// from the next visit on, and the old cache is dropped then.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'ringblade-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server, past the HTTP cache, so the new version is the one kept.
    await cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('ringblade-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // caches.open would make the cache anew after a newer worker dropped it; only look.
    const cache = (await caches.has(CACHE)) ? await caches.open(CACHE) : null;
    const kept = cache && (await cache.match(request, {ignoreSearch: true}));
    if (kept) return kept;
    if (cache && request.mode === 'navigate') {
      const page = await cache.match('./');
      if (page) return page;
    }
    return fetch(request);
  })());
});
