// The export for static hosts (tools/web/export.mjs): the page's listed
// files and nothing else of the build folder, the hosts' configurations with
// every MIME type and, for the threaded page only, the isolation headers; a
// folder of other files is never overwritten. Then the real build's export,
// served as a static host would, plays in the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { exportPage, CONFIGS } from '../../tools/web/export.mjs';
import { BUILD, launch, phonePage, waitForState } from './browser.mjs';
import { startServer } from './serve.mjs';

let tmp, page;

before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-export-'));
  page = path.join(tmp, 'page');
  fs.mkdirSync(path.join(page, 'assets/levels'), { recursive: true });
  fs.mkdirSync(path.join(page, 'CMakeFiles'));
  for (const name of ['index.html', 'snapfit.wasm', 'snapfit.wasm.br', 'assets/levels/a.jpg',
    'CMakeFiles/rules.ninja', 'libsnapfit_game.a', 'cmake_install.cmake'])
    fs.writeFileSync(path.join(page, name), name);
  fs.writeFileSync(path.join(page, 'page-files.txt'),
    'index.html\nsnapfit.wasm\nsnapfit.wasm.br\nsnapfit.wasm.gz\nassets/levels/a.jpg\n');
});
after(() => fs.rmSync(tmp, { recursive: true, force: true }));

const listing = (dir) => fs.readdirSync(dir, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile()).map((e) => path.relative(dir, path.join(e.parentPath ?? e.path, e.name))).sort();

test('export: the page\'s files and the configurations, nothing of the build', () => {
  const out = path.join(tmp, 'site');
  exportPage(page, out);
  assert.deepEqual(listing(out), ['.htaccess', '_headers', 'assets/levels/a.jpg', 'index.html',
    'nginx.conf', 'page-files.txt', 'snapfit.wasm', 'snapfit.wasm.br'].sort());
  assert.equal(fs.readFileSync(path.join(out, 'snapfit.wasm'), 'utf8'), 'snapfit.wasm');
  const configs = Object.fromEntries(CONFIGS.map((n) => [n, fs.readFileSync(path.join(out, n), 'utf8')]));
  assert.match(configs._headers, /\/\*\.wasm\n {2}Content-Type: application\/wasm/);
  assert.match(configs._headers, /\/\*\.webmanifest\n {2}Content-Type: application\/manifest\+json/);
  assert.match(configs['nginx.conf'], /application\/wasm wasm;/);
  assert.match(configs['.htaccess'], /AddType "application\/wasm" \.wasm/);
  // The compressed copies go out in place of the files to a browser that takes them.
  assert.match(configs['.htaccess'], /AddEncoding br \.br/);
  assert.match(configs['.htaccess'], /RewriteCond %\{REQUEST_FILENAME\}\.br -f\n {2}RewriteRule \^\(\.\+\)\$ \$1\.br/);
  assert.match(configs['nginx.conf'], /gzip_static on;/);
  for (const [name, text] of Object.entries(configs))
    assert.doesNotMatch(text, /Cross-Origin-Opener-Policy/, `${name}: no isolation for the default page`);
});

test('export --threads: every configuration makes the page cross-origin isolated', () => {
  const out = path.join(tmp, 'threads');
  exportPage(page, out, { threads: true });
  for (const name of CONFIGS) {
    const text = fs.readFileSync(path.join(out, name), 'utf8');
    assert.match(text, /Cross-Origin-Opener-Policy:? "?same-origin/, name);
    assert.match(text, /Cross-Origin-Embedder-Policy:? "?require-corp/, name);
  }
});

test('export: an earlier export is replaced, a folder of other files is left alone', () => {
  const out = path.join(tmp, 'again');
  exportPage(page, out);
  fs.writeFileSync(path.join(out, 'stale.txt'), 'old');
  exportPage(page, out);
  assert.ok(!fs.existsSync(path.join(out, 'stale.txt')), 'the earlier export is replaced');
  const mine = path.join(tmp, 'mine');
  fs.mkdirSync(mine);
  fs.writeFileSync(path.join(mine, 'thesis.txt'), 'keep');
  assert.throws(() => exportPage(page, mine), /holds files of its own/);
  assert.equal(fs.readFileSync(path.join(mine, 'thesis.txt'), 'utf8'), 'keep');
  assert.throws(() => exportPage(tmp, path.join(tmp, 'x')), /page-files\.txt/);
});

test('export of the build: served as a static host would, the game starts', async () => {
  const out = path.join(tmp, 'build');
  exportPage(BUILD, out);
  const { server, url } = await startServer(out);
  const browser = await launch();
  try {
    const { page: tab } = await phonePage(browser);
    await tab.goto(url + '?seed=5');
    await waitForState(tab, (s) => s.scene === 'Levels', 'the level menu of the exported page');
  } finally {
    await browser.close();
    server.close();
  }
});
