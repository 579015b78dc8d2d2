// Playing in a phone's browser by touch: a fresh page to the end of an easy
// puzzle and its star (kept in the browser's storage), and two-finger zoom.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './serve.mjs';
import { launch, phonePage, waitForState, dump } from './browser.mjs';
import { joinedPieces } from './solver.mjs';
import { active, centre, startEasyGame, measureLift, solve } from './play.mjs';

const BUILD = process.env.SNAPFIT_WEB_BUILD ||
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build-web/src');

let server, url, browser;
before(async () => {
  ({ server, url } = await startServer(BUILD));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('a fresh page plays an easy puzzle to the end by touch and keeps its star', async () => {
  const { context, page } = await phonePage(browser);
  const { touch } = await startEasyGame(page, context, url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 7));
  let d = await dump(page);
  assert.equal(d.pieces.length, 24);
  assert.equal(joinedPieces(d), 0);
  const { lift } = await measureLift(page, touch);
  await solve(page, touch, lift);
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Next'), 'the end menu');
  assert.equal(d.prefs.set_0_0, 1);
  // The star is in the browser's storage: a new page of the same site reads it.
  await page.waitForFunction(() => Snapfit.storage() && !Snapfit.storage().busy && Snapfit.storage().syncs > 0);
  await page.reload();
  d = await waitForState(page, (s) => s.scene === 'Levels' || s.scene === 'GAME', 'the game again');
  assert.equal(d.prefs.set_0_0, 1);
  await context.close();
});

test('two fingers spread apart zoom the board in', async () => {
  const { context, page } = await phonePage(browser);
  const { touch, d } = await startEasyGame(page, context, url + '?seed=3');
  // The hand switch: then fingers move and zoom the board.
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/BMove').rect));
  const before = d.camera.size;
  const mid = { x: d.screen.width / 2, y: d.screen.height / 2 };
  await touch.pinch(mid, 200, 700);
  const after = await waitForState(page, (s) => Math.abs(s.camera.size - before) > 1e-3, 'the camera to zoom');
  assert.ok(after.camera.size < before, `camera size ${before} → ${after.camera.size}`);
  await context.close();
});
