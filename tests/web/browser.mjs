// Debian's Chromium in a phone's shape, driven by playwright-core: the set-up
// the browser tests and benchmarks share.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { startServer } from './serve.mjs';

// The browser build's output folder (page, js, wasm, data).
export const BUILD = process.env.SNAPFIT_WEB_BUILD ||
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build-web/src');

export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

function chromiumPath() {
  if (process.env.SNAPFIT_CHROMIUM) return process.env.SNAPFIT_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH (apt-get install chromium)');
  }
}

// WebGL through SwiftShader (software), nothing fetched from outside.
export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    ],
  });
}

// A page of a fresh phone context; the page's console goes to `log`.
export async function phonePage(browser, options = {}) {
  const context = await browser.newContext({ ...PHONE, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('pageerror: ' + e.message));
  return { context, page };
}

// The set-up of a test file: one server of the build and one Chromium,
// started before its first test and ended after its last. In a test,
// `suite.phone(t)` opens a fresh phone context and page, closed when the
// test ends (passed or not); `suite.serve(t)` starts a server of the test's
// own (for a test that takes the network away), stopped when it ends.
//   const suite = phoneSuite();
//   test('...', async (t) => { const { context, page } = await suite.phone(t); page.goto(suite.url); ... });
// `build` is another build's folder; `isolated` serves it cross-origin
// isolated (serve.mjs's ISOLATION_HEADERS), as the threaded build needs.
export function phoneSuite({ build = BUILD, isolated = false } = {}) {
  const suite = {
    url: null,
    browser: null,
    server: null,
    async phone(t, options = {}) {
      const opened = await phonePage(suite.browser, options);
      t.after(() => opened.context.close());
      return opened;
    },
    async serve(t) {
      const { server, url } = await startServer(build, 0, { isolated });
      let stopped = null;
      server.stop = () => {
        stopped ??= new Promise((resolve) => {
          server.closeAllConnections();
          server.close(resolve);
        });
        return stopped;
      };
      t.after(() => server.stop());
      return { server, url };
    },
  };
  before(async () => {
    ({ server: suite.server, url: suite.url } = await startServer(build, 0, { isolated }));
    suite.browser = await launch();
  });
  after(async () => {
    await suite.browser?.close();
    suite.server?.close();
  });
  return suite;
}

// The game's state dump, read from the page (null before the game runs).
export async function dump(page) {
  return page.evaluate(() => (window.Snapfit ? Snapfit.dump() : null));
}

// Waits until `test(dump)` holds, reading the dump each animation frame.
export async function waitForState(page, test, what, timeoutMs = 60000) {
  const start = Date.now();
  let last = null;
  for (;;) {
    last = await dump(page);
    if (last && test(last)) return last;
    if (Date.now() - start > timeoutMs) {
      throw new Error(`timed out waiting for ${what}; scene ${last && last.scene}, ` +
        `frame ${last && last.frame}\n` + page.log.slice(-20).join('\n'));
    }
    await page.waitForTimeout(50);
  }
}
