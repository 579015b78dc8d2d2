// A direct game link's first visit (fresh context: nothing cached, no
// service worker), on a slow phone network and unthrottled: every request
// with its bytes, start and end, and the time the board is shown, printed
// as a waterfall:
//   node bench/web/link-waterfall.mjs [--runs N] [--link QUERY] [--fast-only|--slow-only] BUILD_DIR
//   (./run bench-web --link builds and runs it)
// The board is shown at the first browser frame after the game drew a frame
// of its GAME scene (Snapfit.drawnFrames() grew while the scene was GAME and
// no progress indicator was up). Times are from the navigation's start;
// bytes are those that came over the network (compressed where the server
// compressed them). The median run's waterfall is printed, with the
// medians of the board's time over all runs.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '../../tests/web');
const { startServer } = await import(path.join(tests, 'serve.mjs'));
const { launch, phonePage } = await import(path.join(tests, 'browser.mjs'));

// 1.6 Mbit/s down, 0.75 up, 150 ms latency: DevTools' network conditions.
export const SLOW_NETWORK = {
  offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
};
export const LINK = '?scene=GAME&level=0&difficulty=easy&seed=1';

// Watches, from before the page's first script, for the board's first drawn
// frame: window.boardShownMs (performance.now(), from the navigation's start).
function watchBoard() {
  let drawnAtGame = -1;
  const tick = () => {
    if (window.Module && Module.calledRun && window.Snapfit) {
      const scene = Module.UTF8ToString(Module._snapfit_scene());
      const drawn = Snapfit.drawnFrames();
      if (scene !== 'GAME' || Snapfit.loading() >= 0) drawnAtGame = -1;
      else if (drawnAtGame < 0) drawnAtGame = drawn;
      else if (drawn > drawnAtGame) window.boardShownMs = performance.now();
    }
    if (!window.boardShownMs) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// One first visit of `url`; resolves to {board, requests: [{url, bytes,
// start, end, status}]} (ms from the navigation's start).
export async function visit(browser, url, network) {
  const { context, page } = await phonePage(browser);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  const byId = new Map();
  let origin = null;
  cdp.on('Network.requestWillBeSent', (e) => {
    if (origin === null) origin = e.timestamp;
    byId.set(e.requestId, { url: e.request.url, start: e.timestamp, end: null, bytes: 0, status: 0, encoding: '' });
  });
  cdp.on('Network.responseReceived', (e) => {
    const r = byId.get(e.requestId);
    if (!r) return;
    r.status = e.response.status;
    const h = e.response.headers || {};
    r.encoding = h['Content-Encoding'] || h['content-encoding'] || '';
    r.fromWorker = !!e.response.fromServiceWorker;
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = byId.get(e.requestId);
    if (r) { r.end = e.timestamp; r.bytes = e.encodedDataLength; }
  });
  cdp.on('Network.loadingFailed', (e) => {
    const r = byId.get(e.requestId);
    if (r) { r.end = e.timestamp; r.status = -1; }
  });
  await page.addInitScript(watchBoard);
  await page.goto(url);
  await page.waitForFunction(() => window.boardShownMs, null, { timeout: 300000, polling: 50 });
  const board = await page.evaluate(() => window.boardShownMs);
  // What the page fetches in the next seconds (the menu's previews, the
  // music, the service worker's install) is listed too, after the board.
  await page.waitForTimeout(network ? 4000 : 1500);
  await context.close();
  const base = new URL(url);
  const requests = [...byId.values()].map((r) => ({
    url: r.url.startsWith(base.origin) ? r.url.slice(base.origin.length + 1) || '/' : r.url,
    bytes: r.bytes, status: r.status, encoding: r.encoding, fromWorker: r.fromWorker,
    start: (r.start - origin) * 1000, end: r.end === null ? null : (r.end - origin) * 1000,
  })).sort((a, b) => a.start - b.start);
  return { board, requests };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

export function printWaterfall(title, runs) {
  const boards = runs.map((r) => r.board);
  const mid = runs.find((r) => r.board === median(boards));
  const before = mid.requests.filter((r) => r.start <= mid.board);
  const bytesBefore = before.reduce((s, r) => s + r.bytes, 0);
  console.log(`\n${title}: board shown ${median(boards).toFixed(0)} ms after navigation (median of ` +
    `${runs.length}: ${boards.map((b) => b.toFixed(0)).join(', ')}); requests started before it: ` +
    `${before.length}, ${(bytesBefore / 1e3).toFixed(0)} kB`);
  console.log('  start ms    end ms      kB  enc   request');
  for (const r of mid.requests) {
    const end = r.end === null ? '-' : r.end.toFixed(0);
    const mark = r.start > mid.board ? '  (after the board)' : '';
    const status = r.status === 200 ? '' : ` [${r.status === -1 ? 'failed' : r.status}]`;
    console.log(`  ${r.start.toFixed(0).padStart(7)}  ${end.padStart(8)}  ${(r.bytes / 1e3).toFixed(1).padStart(6)}  ` +
      `${(r.encoding || '-').padEnd(4)}  ${r.url}${status}${r.fromWorker ? ' (worker)' : ''}${mark}`);
  }
  console.log(`  ${mid.board.toFixed(0).padStart(7)}  board shown`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = args[at + 1];
    args.splice(at, 2);
    return value;
  };
  const flag = (name) => {
    const at = args.indexOf(name);
    if (at >= 0) args.splice(at, 1);
    return at >= 0;
  };
  const runs = Number(option('--runs', 3));
  const link = option('--link', LINK);
  const fastOnly = flag('--fast-only');
  const slowOnly = flag('--slow-only');
  const build = args[0] || path.join(here, '../../build-web/src');
  const { server, url } = await startServer(build);
  const browser = await launch();
  try {
    console.log(`Snapfit's direct game link ${link}, first visit (headless Chromium, 412x915 at device scale 2)`);
    for (const [title, network] of [['unthrottled', null],
      ['1.6 Mbit/s down, 150 ms latency', SLOW_NETWORK]]) {
      if ((fastOnly && network) || (slowOnly && !network)) continue;
      const results = [];
      for (let run = 0; run < runs; ++run) results.push(await visit(browser, url + link, network));
      printWaterfall(title, results);
    }
  } finally {
    await browser.close();
    server.close();
  }
}
