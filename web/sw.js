// The page's service worker: at the first visit it keeps the page's files in
// the Cache Storage, and from then on serves them from there, so that the
// page starts without any network. The page's build writes in the files and
// a version made from their contents (make_page.py): a new build is a new
// worker, which keeps the new files under a name of its own, takes over at
// once and drops the caches of the builds before.
'use strict';
const VERSION = '/*VERSION*/';
const FILES = /*FILES*/;
const PREFIX = 'gas-page-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // From the network, not from the browser's cache, which may hold an older build's.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((name) => new Request(name, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
                                                       .map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

// The page's files from the cache (the page's address with any query:
// ?lang=ru is the same page); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(request, {ignoreSearch: true}))
                        .then((kept) => kept || fetch(request)));
});
