// The page's memory: the wasm memory's size (it never shrinks) and the heap
// in use (Snapfit.heapInUse) at the level menu, in an Easy game (24 pieces),
// back at the menu after it, and in games of 999 and 10,005 pieces opened by
// a direct link (there first before any state dump, whose JSON of
// thousands of pieces takes memory of its own). Usage: node bench/web/bench-memory.mjs [BUILD_DIR]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '../../tests/web');
const { startServer } = await import(path.join(tests, 'serve.mjs'));
const { launch, phonePage, waitForState } = await import(path.join(tests, 'browser.mjs'));
const { frames } = await import(path.join(tests, 'touch.mjs'));
const { open, active, centre, startEasyGame, readyBoard } = await import(path.join(tests, 'play.mjs'));

const build = process.argv[2] || path.join(here, '../../build-web/src');
const { server, url } = await startServer(build);
const browser = await launch();
const memory = (page) => page.evaluate(() => ({
  wasm: Module.HEAPU8.length / 1048576,
  heap: Snapfit.heapInUse ? Snapfit.heapInUse() / 1048576 : -1,
}));
const show = (what, m) => console.log(`${what.padEnd(36)} ${m.wasm.toFixed(0).padStart(6)} MB  ` +
  `${m.heap < 0 ? '     -' : m.heap.toFixed(1).padStart(6)} MB`);
try {
  console.log(`${'where'.padEnd(36)} wasm memory  heap in use`);
  {
    const { context, page } = await phonePage(browser);
    const { touch } = await startEasyGame(page, context, `${url}?seed=1`);
    await frames(page, 60);
    show('Easy game (24 pieces)', await memory(page));
    let d = await waitForState(page, (s) => active(s, 'GameCanvas/TopBar/Pause'), 'the pause button');
    await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
    d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Back'), 'the pause card');
    await touch.tap(centre(active(d, 'UI_PAUSE/Card/Back').rect));
    await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu again');
    await frames(page, 60);
    show('menu after the game', await memory(page));
    await context.close();
  }
  {
    const { context, page } = await phonePage(browser);
    await open(page, context, `${url}?seed=1`);
    await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu', 300000);
    await frames(page, 60);
    show('level menu', await memory(page));
    await context.close();
  }
  for (const pieces of [999, 10000]) {
    const { context, page } = await phonePage(browser);
    const touch = await open(page, context, `${url}?scene=GAME&level=0&pieces=${pieces}&seed=1`);
    // First without the state dump, whose text and JSON for thousands of
    // pieces take memory of their own: the game's scene, its load done.
    await page.waitForFunction(() => window.Module && Module.calledRun &&
      Module.UTF8ToString(Module._snapfit_scene()) === 'GAME',
      null, { timeout: 300000, polling: 100 });
    // The load is over once the heap in use stands still for 3 s.
    for (let last = -1, still = 0; still < 6;) {
      await page.waitForTimeout(500);
      const now = await page.evaluate(() => Snapfit.heapInUse());
      still = now === last ? still + 1 : 0;
      last = now;
    }
    show(`direct link, ${pieces} asked, no dump`, await memory(page));
    await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length >= pieces, 'the board', 300000);
    await readyBoard(page, touch);
    await frames(page, 30);
    const d = await waitForState(page, (s) => s.pieces, 'the pieces');
    show(`direct link, ${d.pieces.length} pieces`, await memory(page));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
