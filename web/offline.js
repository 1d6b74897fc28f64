// The served page is a web app (its manifest, in the head of the served
// page only): its service worker (sw.js) keeps it for offline play. The one
// file opened from disk has neither.
'use strict';

function zelbrockOffline() {
  if (!document.querySelector('link[rel="manifest"]') || !navigator.serviceWorker) return;
  navigator.serviceWorker.register('sw.js').catch(error => console.warn('no offline play:', error));
}
