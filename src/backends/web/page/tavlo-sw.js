// The service worker that keeps one build of the game for offline use: it
// stores every file of the build in a cache named for the build, answers
// the page's requests from it, and deletes the caches of other builds once
// it takes over. The page itself is asked of the server first, so that a
// new build is seen on the next visit; without a server, the stored one is
// shown.
"use strict";

const kCache = "tavlo-penka-@TAVLO_BUILD_ID@";
const kFiles = @TAVLO_CACHED_FILES@;
const kPage = new URL("./", self.location).href;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith("tavlo-penka-") && name !== kCache)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

function isThePage(url) {
    const path = url.origin + url.pathname;
    return path === kPage || path === kPage + "index.html";
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET") return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin) return;
    if (request.mode === "navigate") {
        if (!isThePage(url)) return;
        event.respondWith(fetch(request).catch(() => caches.open(kCache).then((cache) => cache.match(kPage))
            .then((stored) => stored || Response.error())));
        return;
    }
    event.respondWith(caches.open(kCache).then((cache) => cache.match(request))
        .then((stored) => stored || fetch(request)));
});
