// The service worker: keeps this build's files, so the game starts with no network after
// its first load. Every file but the page, its manifest and icons is named by a hash of
// its content: the same name is the same bytes in any build. A new build is a new worker
// with a new cache, which replaces the old one whole once it has everything.
//
// Each byte comes down once. A hashed file is taken from an older build's cache when it
// is there, else from the browser's HTTP cache, where the page's own first download of it
// is (any copy of it is the right one); only a file never fetched yet goes to the network.
// The other files are asked of the server again, conditionally: a copy the browser holds
// comes back as "not modified", without its bytes.
'use strict';
const VERSION = '@VERSION@';
const HASHED = @HASHED_JSON@;
const PLAIN = @PLAIN_JSON@;
const CACHE = 'tambrik-' + VERSION;

// Fetches `file` into `cache`, also under the names in `aliases`.
function fetchInto(cache, file, mode, aliases) {
  return fetch(new Request(file, { cache: mode })).then(function (response) {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return Promise.all((aliases || []).map(function (a) { return cache.put(a, response.clone()); })
      .concat([cache.put(file, response)]));
  });
}

function keep(cache, file) {
  return caches.match(file).then(function (hit) {
    return hit ? cache.put(file, hit) : fetchInto(cache, file, 'force-cache');
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // The page once: the address it was opened at, and its file's name.
    return Promise.all(HASHED.map(function (f) { return keep(cache, f); })
      .concat(PLAIN.map(function (f) { return fetchInto(cache, f, 'no-cache'); }))
      .concat([fetchInto(cache, './', 'no-cache', ['index.html'])]));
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
