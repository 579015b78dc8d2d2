// A static file server for the browser build, on 127.0.0.1 only; a file
// with a precompressed copy beside it (FILE.br, FILE.gz) goes out compressed
// to a browser that takes it.
//   node serve.mjs DIR [PORT] [--isolated]   serves DIR and prints the page's address
// Only the page's own files are served: those the build lists in DIR's
// page-files.txt (nothing else of the build folder, such as CMakeFiles/ or
// libraries), and none reached through a link that leads out of DIR. Any
// request gets an answer (400, 403, 404 or 405 when it cannot be served);
// none stops the server.
// --isolated (the threaded build) sends the headers that make the page
// cross-origin isolated, which browsers require before a page may share
// memory between threads. The tests and benchmarks import startServer().
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { FILE_LIST, ISOLATION_HEADERS, readPageFiles, typeOf } from '../../tools/web/page-files.mjs';

export { ISOLATION_HEADERS };

// The page's file list of `root`, read again when the build rewrites it.
function pageFilesOf(root) {
  let cached = null, stamp = -1;
  return () => {
    const mtime = fs.statSync(path.join(root, FILE_LIST)).mtimeMs;
    if (mtime !== stamp) {
      cached = readPageFiles(root);
      stamp = mtime;
    }
    return cached;
  };
}

// The real path of `name` below `realRoot`, or null when it is not a file
// there (a link out of the folder counts as not there).
function fileBelow(realRoot, name) {
  let real;
  try {
    real = fs.realpathSync(path.join(realRoot, name));
  } catch {
    return null;
  }
  if (!real.startsWith(realRoot + path.sep)) return null;
  try {
    return fs.statSync(real).isFile() ? real : null;
  } catch {
    return null;
  }
}

function answer(res, status, text) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' }).end(text);
}

// Answers one request; throws nothing it could catch.
function serveRequest(req, res, realRoot, pageFiles, isolated) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.setHeader('Allow', 'GET, HEAD');
    answer(res, 405, 'only GET and HEAD');
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    answer(res, 400, 'not an address');
    return;
  }
  if (name.includes('\0')) {
    answer(res, 400, 'not an address');
    return;
  }
  name = name.replace(/^\/+/, '');
  if (name === '' || name.endsWith('/')) name += 'index.html';
  if (!pageFiles().has(name)) {
    answer(res, 404, 'not found');
    return;
  }
  const file = fileBelow(realRoot, name);
  if (!file) {
    answer(res, 404, 'not found');
    return;
  }
  // The build writes FILE.br and FILE.gz beside the files that shrink
  // (tools/web/compress.mjs): sent as they are, with Content-Encoding.
  const accepts = String(req.headers['accept-encoding'] || '');
  let body = file, encoding = null;
  for (const [coding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!new RegExp(`\\b${coding}\\b`).test(accepts) || !pageFiles().has(name + ext)) continue;
    const copy = fileBelow(realRoot, name + ext);
    if (copy) {
      body = copy;
      encoding = coding;
      break;
    }
  }
  const headers = {
    'Content-Type': typeOf(name),
    'Content-Length': fs.statSync(body).size,
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
    ...(isolated ? ISOLATION_HEADERS : {}),
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  const stream = fs.createReadStream(body);
  stream.on('error', () => answer(res, 404, 'not found'));
  stream.once('open', () => {
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      stream.destroy();
      res.end();
      return;
    }
    stream.pipe(res);
  });
}

// Serves the page's files in `dir` (see above); resolves to {server, url}
// once listening. Port 0 picks a free one. `isolated` adds
// ISOLATION_HEADERS to every response. Throws when `dir` has no file list.
export async function startServer(dir, port = 0, { isolated = false } = {}) {
  const realRoot = fs.realpathSync(path.resolve(dir));
  readPageFiles(realRoot);  // a folder that is no page fails here, not at the first request
  const pageFiles = pageFilesOf(realRoot);
  const server = http.createServer((req, res) => {
    try {
      serveRequest(req, res, realRoot, pageFiles, isolated);
    } catch (e) {
      console.error(`serve: ${req.url}: ${e.message}; answered 500`);
      answer(res, 500, 'the server failed');
    }
  });
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const isolated = args.includes('--isolated');
  const [dir, port] = args.filter((a) => a !== '--isolated');
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT] [--isolated]');
    process.exit(2);
  }
  const { url } = await startServer(dir, Number(port || 8080), { isolated });
  console.log(`Snapfit is served at ${url}${isolated ? ' (cross-origin isolated)' : ''} (Ctrl+C ends)`);
}
