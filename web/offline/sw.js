// The game's offline copy: a service worker that keeps every file of one build of
// the page (the list and the build's version are filled in at build time by
// web/tools/make-offline.mjs) and answers the page from it, so the game starts
// and plays without a network after the first visit. A new build is a new
// version: the browser finds this file changed, the new worker fetches the new
// files while the old copy still serves, then takes over and drops the old copy.
const VERSION = '__KTQ_VERSION__';
const FILES = __KTQ_FILES__;
const CACHE = `ktq-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Fresh from the server, never from the browser's HTTP cache of an older build.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('ktq-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself under any of its addresses ("./", "./index.html").
    const key = req.mode === 'navigate' ? new URL('./index.html', self.registration.scope).href : req;
    const hit = await cache.match(key, { ignoreSearch: req.mode === 'navigate' });
    if (hit) return hit;
    return fetch(req);
  })());
});
