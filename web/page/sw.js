// Offline: the page's own files, kept after the first visit; nothing else is
// ever fetched.
const CACHE = 'quorvane-v1';
const FILES = ['./', 'index.html', 'style.css', 'app.js', 'worker.js', 'quorvane.js'];
self.addEventListener('install', (e) => e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES))));
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  e.respondWith(caches.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request).then((response) => {
    const copy = response.clone();
    caches.open(CACHE).then((c) => c.put(e.request, copy));
    return response;
  })));
});
