// Browser benchmarks of the WebAssembly build in headless Chromium (phone
// context, WebGL through SwiftShader), printed as a table:
//   node bench/web/bench-web.mjs [--cpu N] [--pieces A,B] [--startup|--load|--drag] BUILD_DIR [THREADED_BUILD_DIR]
//   (./run bench-web builds and runs it; --threads adds the threaded build,
//   served cross-origin isolated, to the game-load table; --startup runs
//   the start-up part only, --load the game loads only, --drag the drags only;
//   --cpu N (or --throttle N) slows the page's CPU N times in the drags and
//   the idle menu, as DevTools does, a stand-in for a phone: 4 for a
//   mid-range one)
// - start-up: navigation to the page's picture of the start-up screen, to
//   the game's first drawn frame, and to the level menu,
//   unthrottled and on a slow phone network (1.6 Mbit/s down, 150 ms
//   latency), with the bytes the first load fetched
// - loading the game: from the tap on a difficulty (the progress indicator
//   shown) to the game's first drawn frames, at Easy and at 1,000 pieces:
//   the total time (the indicator's one-second wait included) and the
//   longest gap between two browser frames in it
// - dragging a piece by touch on boards of 24, 96, 999 and 10,005 pieces:
//   the browser's frame times (requestAnimationFrame deltas) over the drag:
//   median, 99th percentile, share of frames longer than 16.7 ms, and the
//   game's own work per frame (Snapfit.frameMs), median and 99th percentile;
//   with, for each board, the longest game frame of its load (a direct game
//   link), the page's wasm memory once it is in, and the frames drawn in 120
//   frames of the board left still after the drag (an idle frame draws nothing)
//   and the longest game work of the frames after the let-go (the drop and its save)
// - the level menu left still: the frames drawn in 120 and the game's work
//   per frame, median.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '../../tests/web');
const { startServer } = await import(path.join(tests, 'serve.mjs'));
const { launch, phonePage, waitForState, PHONE } = await import(path.join(tests, 'browser.mjs'));
const { Touchscreen, frames } = await import(path.join(tests, 'touch.mjs'));
const { open, active, button, centre, watchLoad, loadRecord } = await import(path.join(tests, 'play.mjs'));

const args = process.argv.slice(2);
let throttle = 1;
for (const flag of ['--cpu', '--throttle']) {
  const at = args.indexOf(flag);
  if (at < 0) continue;
  throttle = Number(args[at + 1]);
  if (!(throttle >= 1)) throw new Error(`${flag} needs a rate of 1 or more, not "${args[at + 1]}"`);
  args.splice(at, 2);
}
const IDLE_FRAMES = 120; // frames watched while nothing changes
// --pieces A,B,...: the boards dragged (24, 96, 999 and 10,005 unless given).
let boards = [24, 96, 999, 10000];
const piecesAt = args.indexOf('--pieces');
if (piecesAt >= 0) {
  boards = String(args[piecesAt + 1]).split(',').map(Number);
  if (!boards.every((n) => n >= 1)) throw new Error(`--pieces needs counts, not "${args[piecesAt + 1]}"`);
  args.splice(piecesAt, 2);
}
const startupOnly = args[0] === '--startup';
const loadOnly = args[0] === '--load';
const dragOnly = args[0] === '--drag';
if (startupOnly || loadOnly || dragOnly) args.shift();
const build = args[0] || path.join(here, '../../build-web/src');
const threadedBuild = args[1];
const RUNS = 3;        // start-up runs (the median is printed)
const DRAG_MOVES = 120; // touch moves per drag, one each frame

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

const { server, url } = await startServer(build);
let threadedServer = null;
const browser = await launch();
try {
  // Start-up: a fresh context each run (nothing cached, empty storage).
  // `network`: DevTools' network conditions, or null for none.
  async function startUp(network) {
    const { context, page } = await phonePage(browser);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (network) await cdp.send('Network.emulateNetworkConditions', network);
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.addInitScript(() => {
      // performance.now() is measured from the navigation's start.
      const watch = () => {
        if (window.Snapfit && Snapfit.frame() >= 1 && !window.firstFrameMs) window.firstFrameMs = performance.now();
        if (!window.firstFrameMs) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrameMs, null, { timeout: 300000, polling: 50 });
    const first = await page.evaluate(() => window.firstFrameMs);
    // When the page painted its picture of the start-up screen (a build
    // before it had none: null).
    const shown = await page.evaluate(() => (typeof Module.startupScreenShownAt === 'number' ?
      Module.startupScreenShownAt : null));
    await waitForState(page, (s) => s.scene === 'Levels' && s.frame > 1, 'the menu', 300000);
    const menu = await page.evaluate(() => performance.now());
    await context.close();
    return { shown, first, menu, bytes };
  }
  console.log('Snapfit browser benchmarks (headless Chromium, 412x915 at device scale 2, SwiftShader WebGL)');
  if (!loadOnly && !dragOnly) {
    const plain = [];
    for (let run = 0; run < RUNS; ++run) plain.push(await startUp(null));
    const slow = [];
    for (let run = 0; run < RUNS; ++run) {
      slow.push(await startUp({
        offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
      }));
    }
    const shownMs = (runs) => (runs.every((r) => r.shown !== null) ?
      `${median(runs.map((r) => r.shown)).toFixed(0)} ms` : '-');
    console.log(`start-up, median of ${RUNS}: start-up screen shown ${shownMs(plain)}, game's first frame ` +
      `${median(plain.map((r) => r.first)).toFixed(0)} ms after navigation, ` +
      `level menu ${median(plain.map((r) => r.menu)).toFixed(0)} ms; first load ${(plain[0].bytes / 1e6).toFixed(2)} MB`);
    console.log(`start-up at 1.6 Mbit/s, 150 ms latency, median of ${RUNS}: start-up screen shown ${shownMs(slow)}, ` +
      `game's first frame ${median(slow.map((r) => r.first)).toFixed(0)} ms, level menu ` +
      `${median(slow.map((r) => r.menu)).toFixed(0)} ms; first load ${(slow[0].bytes / 1e6).toFixed(2)} MB`);
  }
  if (!startupOnly) {
    // Loading the game from the difficulty card: the first level at Easy, or
    // on the count card at 1,000 pieces (?pieces chooses the count).
    async function gameLoad(at, count) {
      const { context, page } = await phonePage(browser);
      const touch = await open(page, context, `${at}?seed=1${count ? `&pieces=${count}` : ''}`);
      let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu', 300000);
      await touch.tap(centre(active(d, 'Level(Clone)').rect));
      d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
      const go = count ? active(d, 'Count(Clone)') : button(d, 'Easy');
      await watchLoad(page);
      await touch.tap(centre(go.rect));
      const samples = await loadRecord(page);
      const from = samples.findIndex((x) => x.lit >= 0);
      let gap = 0, work = -1;  // -1: a build that does not report its work
      for (let i = from + 1; i < samples.length; ++i) {
        gap = Math.max(gap, samples[i].t - samples[i - 1].t);
        work = Math.max(work, samples[i].work);
      }
      const lit = samples.filter((x) => x.lit >= 0).map((x) => x.lit);
      await context.close();
      return { total: samples[samples.length - 1].t - samples[from].t, gap, work, steps: new Set(lit).size };
    }
    const pages = [['default', url]];
    if (threadedBuild) {
      threadedServer = (await startServer(threadedBuild, 0, { isolated: true })).server;
      pages.push(['threaded', `http://127.0.0.1:${threadedServer.address().port}/`]);
    }
    // The gap between browser frames includes the browser's own share (here
    // SwiftShader drawing and compositing in software); the game's work is
    // its part of a frame, steps and drawing calls.
    if (!dragOnly) console.log('game load     page      total ms  longest frame gap ms  indicator values seen  longest game work ms');
    for (const [name, count] of dragOnly ? [] : [['Easy', 0], ['1000 pieces', 1000]]) {
      for (const [kind, at] of pages) {
        const runs = [];
        for (let run = 0; run < RUNS; ++run) runs.push(await gameLoad(at, count));
        console.log(`${name.padEnd(12)}  ${kind.padEnd(8)}  ${median(runs.map((r) => r.total)).toFixed(0).padStart(8)}  ` +
          `${median(runs.map((r) => r.gap)).toFixed(0).padStart(20)}  ${String(median(runs.map((r) => r.steps))).padStart(21)}  ` +
          `${(median(runs.map((r) => r.work)) < 0 ? '-' : median(runs.map((r) => r.work)).toFixed(1)).padStart(20)}`);
      }
    }

    // Frames drawn and the game's work per frame over IDLE_FRAMES frames.
    async function idle(page) {
      return page.evaluate((n) => new Promise((resolve) => {
        const from = Snapfit.renderedFrames ? Snapfit.renderedFrames() : -1;
        const work = [];
        let left = n;
        const tick = () => {
          work.push(Snapfit.frameMs());
          if (--left > 0) { requestAnimationFrame(tick); return; }
          const drawn = from >= 0 ? Snapfit.renderedFrames() - from : -1;
          work.sort((a, b) => a - b);
          resolve({ drawn, work: work[Math.floor(work.length / 2)] });
        };
        requestAnimationFrame(tick);
      }), IDLE_FRAMES);
    }
    // The longest game frame of a load, sampled every browser frame from the start.
    const watchLoadWork = (page) => page.addInitScript(() => {
      window.benchLoadWork = 0;
      const watch = () => {
        if (window.Snapfit && Snapfit.frame() >= 1)
          window.benchLoadWork = Math.max(window.benchLoadWork, Snapfit.frameMs());
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const wasmMB = (page) => page.evaluate(() => (window.Module && Module.HEAPU8 ?
      Module.HEAPU8.length / 1048576 : -1));
    const throttled = async (context, page) => {
      if (throttle <= 1) return;
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    };
    if (!loadOnly) {
      const { context, page } = await phonePage(browser);
      await throttled(context, page);
      await page.goto(`${url}?seed=1`);
      await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu', 300000);
      await frames(page, 180);
      const still = await idle(page);
      console.log(`level menu left still, CPU ${throttle}x: ${still.drawn < 0 ? '-' : still.drawn} of ${IDLE_FRAMES} ` +
        `frames drawn, game work median ${still.work.toFixed(2)} ms, wasm memory ${(await wasmMB(page)).toFixed(0)} MB`);
      await context.close();
      console.log(`drag by touch, CPU ${throttle}x`);
      console.log('pieces  frames  median ms  p99 ms  over 16.7 ms  game work median / p99 ms  ' +
        'longest load frame ms  wasm MB  idle frames drawn  let-go game work ms');
    }
    for (const pieces of loadOnly ? [] : boards) {
      const { context, page } = await phonePage(browser);
      await throttled(context, page);
      await watchLoadWork(page);
      await page.goto(`${url}?scene=GAME&level=0&pieces=${pieces}&seed=1`);
      let d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length >= pieces, 'the board', 120000);
      const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
      const close = d.ui.find((e) => e.active && e.path.endsWith('PanelHelp/Card/CloseHelp'));
      if (close) await touch.tap({ x: (close.rect[0] + close.rect[2]) / 2, y: (close.rect[1] + close.rect[3]) / 2 });
      await frames(page, 30);
      d = await waitForState(page, (s) => !s.board.IsPause, 'the board playing');
      // The topmost piece whose centre is on the screen.
      const onScreen = d.pieces.filter((p) => {
        const [x0, y0, x1, y1] = p.body_screen;
        return x0 > 40 && y0 > 200 && x1 < d.screen.width - 40 && y1 < d.screen.height - 300;
      }).sort((a, b) => b.order - a.order);
      const p = onScreen[0];
      const from = { x: (p.body_screen[0] + p.body_screen[2]) / 2, y: (p.body_screen[1] + p.body_screen[3]) / 2 };
      await touch.send('touchStart', [from]);
      await frames(page, 2);
      await page.evaluate(() => {
        window.benchGaps = [];
        window.benchWork = [];
        let last = performance.now();
        const tick = (t) => {
          window.benchGaps.push(t - last);
          window.benchWork.push(Snapfit.frameMs ? Snapfit.frameMs() : -1);
          last = t;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      for (let k = 1; k <= DRAG_MOVES; ++k) {
        const a = (k / DRAG_MOVES) * Math.PI * 2;
        await touch.send('touchMove', [{ x: from.x + 150 * Math.sin(a), y: from.y + 150 * (1 - Math.cos(a)) }]);
        await frames(page, 1);
      }
      const gaps = (await page.evaluate(() => window.benchGaps)).slice(1);
      const work = (await page.evaluate(() => window.benchWork)).slice(1).filter((w) => w >= 0);
      // The let-go: the longest game work of the frames after it (the drop and its save).
      const mark = await page.evaluate(() => window.benchWork.length);
      await touch.send('touchEnd', []);
      await frames(page, 30);
      const released = (await page.evaluate((m) => window.benchWork.slice(m), mark)).filter((w) => w >= 0);
      const releaseText = released.length ? Math.max(...released).toFixed(1) : '-';
      const over = gaps.filter((g) => g > 16.7).length / gaps.length;
      const workText = work.length ? `${median(work).toFixed(1)} / ${pct(work, 0.99).toFixed(1)}` : '-';
      const loadWork = await page.evaluate(() => window.benchLoadWork);
      const memory = await wasmMB(page);
      await frames(page, 90);  // the let-go settles
      const still = await idle(page);
      console.log(`${String(d.pieces.length).padStart(6)}  ${String(gaps.length).padStart(6)}  ${median(gaps).toFixed(1).padStart(9)}  ` +
        `${pct(gaps, 0.99).toFixed(1).padStart(6)}  ${(100 * over).toFixed(0).padStart(10)} %  ${workText.padStart(25)}  ` +
        `${loadWork.toFixed(1).padStart(21)}  ${memory.toFixed(0).padStart(7)}  ` +
        `${(still.drawn < 0 ? '-' : `${still.drawn} of ${IDLE_FRAMES}`).padStart(17)}  ${releaseText.padStart(18)}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  threadedServer?.close();
}
