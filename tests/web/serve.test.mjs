// The dev server (serve.mjs) against hostile requests: each gets an answer,
// the server lives on, and only the page's listed files come out, never a
// build leftover or a file a link leads to outside the folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { startServer } from './serve.mjs';

let tmp, server, port;

// A page folder as the build leaves it: the page's files, its list, and the
// build's own files beside them; a secret beside the folder, and links to it.
before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-serve-'));
  const page = path.join(tmp, 'page');
  fs.mkdirSync(path.join(page, 'assets/levels'), { recursive: true });
  fs.mkdirSync(path.join(page, 'CMakeFiles'));
  fs.writeFileSync(path.join(page, 'index.html'), 'page');
  fs.writeFileSync(path.join(page, 'index.html.gz'), 'not really gzip');
  fs.writeFileSync(path.join(page, 'assets/levels/a b.jpg'), 'picture');
  fs.writeFileSync(path.join(page, 'CMakeFiles/rules.ninja'), 'build rules');
  fs.writeFileSync(path.join(page, 'libsnapfit_game.a'), 'library');
  fs.writeFileSync(path.join(tmp, 'secret.txt'), 'SECRET');
  fs.symlinkSync(path.join(tmp, 'secret.txt'), path.join(page, 'out.txt'));
  fs.symlinkSync(tmp, path.join(page, 'up'));
  fs.symlinkSync(path.join(page, 'index.html'), path.join(page, 'same.html'));
  fs.writeFileSync(path.join(page, 'page-files.txt'),
    ['index.html', 'index.html.gz', 'assets/levels/a b.jpg', 'out.txt', 'up/secret.txt',
      'same.html', '../secret.txt', '/etc/passwd', ''].join('\n'));
  ({ server } = await startServer(page));
  port = server.address().port;
});

after(() => {
  server?.close();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// Sends `head` (the request line and headers, as bytes on the wire) and
// resolves to {status, body}; status 0 when the server closed without one.
function raw(head) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let data = '';
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => { data += chunk; });
    socket.on('error', () => {});  // a reset after a refused request: judged by what came
    socket.on('close', () => {
      const m = /^HTTP\/1\.1 (\d{3})/.exec(data);
      resolve({ status: m ? Number(m[1]) : 0, body: data.split('\r\n\r\n').slice(1).join('\r\n\r\n') });
    });
    socket.setTimeout(5000, () => reject(new Error('no answer in 5 s to ' + head.slice(0, 80))));
    socket.write(head);
  });
}
const get = (target, method = 'GET') =>
  raw(`${method} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);

const CASES = [
  { name: 'the page', target: '/', status: 200, body: 'page' },
  { name: 'a listed asset (spaces encoded)', target: '/assets/levels/a%20b.jpg', status: 200 },
  { name: 'encoded slashes to a listed file', target: '/assets%2Flevels%2Fa%20b.jpg', status: 200 },
  { name: 'a NUL', target: '/%00', status: 400 },
  { name: 'a NUL after a name', target: '/index.html%00.jpg', status: 400 },
  { name: 'a broken escape', target: '/%E0%A4%A', status: 400 },
  { name: 'a lone percent', target: '/%', status: 400 },
  { name: 'dot-dot', target: '/../secret.txt', status: 404 },
  { name: 'dot-dot encoded', target: '/%2e%2e/secret.txt', status: 404 },
  { name: 'dot-dot with encoded slashes', target: '/..%2F..%2Fetc%2Fpasswd', status: 404 },
  { name: 'backslashes', target: '/..\\..\\etc\\passwd', status: 404 },
  { name: 'double slash to an absolute path', target: '//etc/passwd', status: 404 },
  { name: 'a listed absolute path', target: '/%2Fetc%2Fpasswd', status: 404 },
  { name: 'a link out of the folder', target: '/out.txt', status: 404 },
  { name: 'a file through a linked folder outside', target: '/up/secret.txt', status: 404 },
  { name: 'a link inside the folder', target: '/same.html', status: 200, body: 'page' },
  { name: 'a build folder', target: '/CMakeFiles/rules.ninja', status: 404 },
  { name: 'a build library', target: '/libsnapfit_game.a', status: 404 },
  { name: 'the file list itself', target: '/page-files.txt', status: 404 },
  { name: 'a folder', target: '/assets/', status: 404 },
  { name: 'a long path', target: '/' + 'a'.repeat(5000), status: 404 },
  { name: 'a long path of dot-dots', target: '/' + '../'.repeat(3000) + 'etc/passwd', status: 404 },
  { name: 'a path past the header limit', target: '/' + 'a'.repeat(70000), status: 400 },
  { name: 'an asterisk', target: '*', status: 404 },
  { name: 'an absolute address', target: 'http://elsewhere/index.html', status: 200, body: 'page' },
  { name: 'a query with a NUL', target: '/index.html?x=%00', status: 200 },
  { name: 'POST', target: '/index.html', method: 'POST', status: 405 },
  { name: 'DELETE', target: '/index.html', method: 'DELETE', status: 405 },
  { name: 'HEAD', target: '/index.html', method: 'HEAD', status: 200, body: '' },
];

for (const c of CASES) {
  test(`serve: ${c.name} gets ${c.status} and the server lives on`, async () => {
    const got = await get(c.target, c.method);
    assert.equal(got.status, c.status, `${c.method || 'GET'} ${c.target.slice(0, 60)}`);
    if (c.body !== undefined) assert.equal(got.body, c.body);
    assert.ok(!got.body.includes('SECRET'), 'nothing from outside the folder');
    assert.equal((await get('/')).status, 200, 'the server still answers');
  });
}

test('serve: a request line that is no HTTP gets 400 and the server lives on', async () => {
  for (const head of ['GET /\0 HTTP/1.1\r\n\r\n', 'NONSENSE\r\n\r\n', 'GET / HTTP/9\r\n\r\n',
    'GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n']) {
    assert.equal((await raw(head)).status, 400, JSON.stringify(head));
    assert.equal((await get('/')).status, 200, 'the server still answers');
  }
});

test('serve: the compressed copy goes out only when it is listed and taken', async () => {
  const gz = await raw('GET /index.html HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n');
  assert.equal(gz.body, 'not really gzip');
  const br = await raw('GET /index.html HTTP/1.1\r\nHost: x\r\nAccept-Encoding: br\r\nConnection: close\r\n\r\n');
  assert.equal(br.body, 'page', 'no .br is listed');
});

test('serve: a folder without the build\'s file list is refused at start', async () => {
  await assert.rejects(() => startServer(tmp), /page-files\.txt/);
});
