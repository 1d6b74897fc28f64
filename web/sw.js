// The served page's service worker: it keeps every file of this version
// (the build writes their list and the version, made from what they hold),
// so that the page plays offline after the first visit. Each request goes to
// the network first, so a new version is taken as soon as it is served, and
// to what was kept when the network does not answer.
'use strict';

const VERSION = /*@version@*/;
const FILES = [/*@files@*/];
const CACHE = `zelbrock-${VERSION}`;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(['./', ...FILES]))
    .then(() => self.skipWaiting()));
});

// Older versions' files go once this one is in charge.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('zelbrock-') && name !== CACHE)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then(response => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then(cache => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then(cache => cache.match(request, { ignoreSearch: true }))
    .then(kept => kept || Response.error())));
});
