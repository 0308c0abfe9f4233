// The service worker: keeps this build's files, so the game starts with no network after
// its first load. Every file but the page itself is named by a hash of its content; a new
// build is a new worker with a new cache, which replaces the old one whole once it has
// everything.
'use strict';
const VERSION = '@VERSION@';
const FILES = @PRECACHE_JSON@;
const CACHE = 'tambrik-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Fresh from the server, never from the browser's HTTP cache of an older build.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.startsWith('tambrik-') && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  const url = new URL(request.url);
  // Only the game's own files; analytics and links go out as they are.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The game's page under any query (?seed=..., ?script=...) is the one page; any other
  // address (an icon's, a file's) is what it names, from the cache or the network.
  const scope = new URL(self.registration.scope);
  const page = request.mode === 'navigate' &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? 'index.html' : request, { ignoreSearch: page }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
