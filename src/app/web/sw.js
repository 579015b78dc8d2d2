// Snapfit's service worker: keeps the page, its code and each asset once
// fetched in a cache named after the build's version, so the game opens and
// plays without a network.
//
// The build (WebVersion.cmake) writes FILES: every file of this version with
// its SHA-256, and VERSION, made from those hashes. A file is stored only
// when its bytes are this version's, so a cache never holds files of two
// versions: a file the server already has in a newer form is handed to the
// page once but not kept (the newer worker will fetch its own). The page's
// own files (CORE) are fetched when the worker installs; a new version's
// worker waits until no page of the old one is open, or until a page asks it
// to take over (it has saved its game and reloads at once), then deletes
// the old cache.
const VERSION = '@SNAPFIT_WEB_VERSION@';
const CACHE = 'snapfit-' + VERSION;
const FILES = @SNAPFIT_WEB_FILES@;
const CORE = @SNAPFIT_WEB_CORE@;
const PAGE = new URL('./', self.location).href;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file's name relative to the worker ('' for the page itself).
function nameOf(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin) return null;
  const base = new URL('./', self.location);
  if (!u.pathname.startsWith(base.pathname)) return null;
  const name = decodeURIComponent(u.pathname.substring(base.pathname.length));
  return name === '' ? 'index.html' : name;
}

// Stores `response` for `name` when its bytes are this version's.
async function keep(cache, name, response) {
  if (!response.ok || !(name in FILES)) return false;
  const body = await response.clone().arrayBuffer();  // `response` itself goes to the cache
  if ((await sha256(body)) !== FILES[name]) {
    console.warn('snapfit: ' + name + ' on the server is not this version\'s; not kept offline');
    return false;
  }
  // The response is stored as the server sent it, headers and all: the
  // threaded build's page stays cross-origin isolated when it opens offline.
  await cache.put(name === 'index.html' ? PAGE : new URL(name, PAGE).href, response);
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of CORE) {
      const response = await fetch(new URL(name, PAGE).href, { cache: 'no-cache' });
      if (!(await keep(cache, name, response)))
        throw new Error(name + ' could not be stored (the server has another version)');
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('snapfit-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// The files a page fetched before this worker controlled it, as the page
// lists them: each of this version's files not kept yet is fetched again
// (from the browser's HTTP cache where it still has it) and kept. Without a
// network a file is left out; it is kept the next time it is fetched.
async function keepFetched(urls) {
  const cache = await caches.open(CACHE);
  for (const url of urls) {
    let name = null;
    try {
      name = nameOf(String(url));
    } catch (e) {
      continue;  // not an address
    }
    if (name === null || !(name in FILES)) continue;
    const key = name === 'index.html' ? PAGE : new URL(name, PAGE).href;
    if (await cache.match(key)) continue;
    try {
      await keep(cache, name, await fetch(key, { cache: 'force-cache' }));
    } catch (e) {
      console.warn('snapfit: ' + name + ' could not be kept offline now (' + e + ')');
    }
  }
}

// {keep: [...]}: the files a page fetched before this worker controlled it.
// {update: true}: the page has saved its game; this waiting worker takes
// over now (the page reloads into this version).
self.addEventListener('message', (event) => {
  const urls = event.data && event.data.keep;
  if (Array.isArray(urls)) event.waitUntil(keepFetched(urls.slice(0, 1000)));
  if (event.data && event.data.update === true) self.skipWaiting();
});

async function respond(request) {
  const name = nameOf(request.url);
  const cache = await caches.open(CACHE);
  const key = request.mode === 'navigate' || name === 'index.html' ? PAGE : request;
  const hit = await cache.match(key, { ignoreSearch: true });
  if (hit) return hit;
  const response = await fetch(request);
  if (name in FILES) await keep(cache, name, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || nameOf(request.url) === null) return;
  if (request.headers.has('range')) return;
  event.respondWith(respond(request));
});
