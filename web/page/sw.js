// Holds one release of the page, so that it opens offline once it has been opened. The
// build fills in the release and the files with their SHA-256 digests (web/make_page.py).
//
// A new release fills a cache of its own and waits until no tab shows the old one, or until
// a tab asks it to take over (the page's "new version" note): a tab never runs one release's
// files beside another's. Its entries come past the browser's HTTP cache; a file named by its
// content may come from it, as the page has just loaded most of them and a name by content
// never changes its bytes. Each must be the bytes the release names, or the install fails and
// the old release stays whole.
const RELEASE = "@RELEASE@";
const FILES = @FILES@;

// This page's caches, and no other's: the origin may serve other tools, or this page from
// another folder.
const OWN = `zanmiro-ringcore ${self.registration.scope} `;
const CACHE = OWN + RELEASE;
// The names the first release gave its caches.
const FIRST_RELEASE = /^ringcore-\d+\.\d+\.\d+-[0-9a-f]{16}$/;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

async function fill() {
  const cache = await caches.open(CACHE);
  await Promise.all(
    FILES.map(async ([name, digest]) => {
      const byContent = /^[\w-]+\.[0-9a-f]{12}\.\w+$/.test(name);
      const response = await fetch(new Request(name, { cache: byContent ? "default" : "reload" }));
      if (!response.ok) {
        throw new Error(`${name}: ${response.status}`);
      }
      const body = await response.clone().arrayBuffer();
      if (hex(await crypto.subtle.digest("SHA-256", body)) !== digest) {
        throw new Error(`${name} is not this release's`);
      }
      await cache.put(name, response);
    }),
  );
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    fill().catch(async (error) => {
      await caches.delete(CACHE);
      throw error;
    }),
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") {
    self.skipWaiting();
  }
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      const old = names.filter(
        (name) => (name.startsWith(OWN) && name !== CACHE) || FIRST_RELEASE.test(name),
      );
      await Promise.all(old.map((name) => caches.delete(name)));
      await self.clients.claim();
    })(),
  );
});

// Its own files from its own cache, the query (?lang=en) ignored; anything else from the
// network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") {
    return;
  }
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(event.request)),
  );
});
