// A static file server for the browser build, on 127.0.0.1 only; a file
// with a precompressed copy beside it (FILE.br, FILE.gz) goes out compressed
// to a browser that takes it.
//   node serve.mjs DIR [PORT] [--isolated]   serves DIR and prints the page's address
// --isolated (the threaded build) sends the headers that make the page
// cross-origin isolated, which browsers require before a page may share
// memory between threads. The tests and benchmarks import startServer().
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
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
};

// The headers of a cross-origin isolated page: no window of another origin
// shares its process, and everything it loads is same-origin or says it may
// be embedded (only same-origin files are served here).
export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

// Serves the files below `dir` (nothing outside it); resolves to
// {server, url} once listening. Port 0 picks a free one. `isolated` adds
// ISOLATION_HEADERS to every response.
export function startServer(dir, port = 0, { isolated = false } = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, info) => {
      if (err || !info.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      // The build writes FILE.br and FILE.gz beside the files that shrink
      // (tools/web/compress.mjs): sent as they are, with Content-Encoding.
      const accepts = String(req.headers['accept-encoding'] || '');
      let body = file, size = info.size, encoding = null;
      for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!new RegExp(`\\b${name}\\b`).test(accepts)) continue;
        try {
          size = fs.statSync(file + ext).size;
          body = file + ext;
          encoding = name;
          break;
        } catch {
          // not precompressed
        }
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
        'Vary': 'Accept-Encoding',
        ...(isolated ? ISOLATION_HEADERS : {}),
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      fs.createReadStream(body).pipe(res);
    });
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
