// Debian's Chromium in a phone's shape, driven by playwright-core: the set-up
// the browser tests and benchmarks share.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';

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
