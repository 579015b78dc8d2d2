// What a server of the browser build needs to know, shared by the dev server
// (tests/web/serve.mjs) and the export for static hosts (tools/web/export.mjs):
// the page's file list the build writes, the MIME type of each kind of file
// and the headers that make the threaded page cross-origin isolated.
import fs from 'node:fs';
import path from 'node:path';

// The list the build writes beside the page (cmake/SnapfitWeb.cmake).
export const FILE_LIST = 'page-files.txt';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.jpg': 'image/jpeg',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8',
};

// The headers of a cross-origin isolated page: no window of another origin
// shares its process, and everything it loads is same-origin or says it may
// be embedded. Browsers let only such a page share memory between threads.
export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

// The MIME type of a file name (application/octet-stream when not known).
export function typeOf(name) {
  return TYPES[path.extname(name)] || 'application/octet-stream';
}

// The page's files, relative to `dir`, as a Set; throws with a reason when
// the build's list is not there. A name that could leave the folder (empty,
// absolute, with '..' or a NUL) is left out.
export function readPageFiles(dir) {
  let text;
  try {
    text = fs.readFileSync(path.join(dir, FILE_LIST), 'utf8');
  } catch (e) {
    throw new Error(`${dir} has no ${FILE_LIST} (the list of the page's files the browser ` +
      `build writes): is it a browser build's page folder? (${e.code || e.message})`);
  }
  const names = new Set();
  for (const line of text.split('\n')) {
    const name = line.trim();
    if (!name || name.startsWith('/') || name.includes('\0') || name.split('/').includes('..')) continue;
    names.add(name);
  }
  return names;
}
