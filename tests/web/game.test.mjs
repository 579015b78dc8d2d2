// Playing in a phone's browser by touch: a fresh page to the end of an easy
// puzzle and its star (kept in the browser's storage), and two-finger zoom.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './serve.mjs';
import { launch, phonePage, waitForState, dump, PHONE } from './browser.mjs';
import { Touchscreen, frames } from './touch.mjs';
import { planDrags, joinedPieces } from './solver.mjs';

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

const centre = (rect) => ({ x: (rect[0] + rect[2]) / 2, y: (rect[1] + rect[3]) / 2 });
const active = (d, tail) => (d.ui || []).find((e) => e.active && (e.path === tail || e.path.endsWith('/' + tail) || e.path.endsWith(tail)));
const button = (d, label) => (d.ui || []).find((e) => e.active && e.kind === 'button' &&
  (e.text || '').toLowerCase() === label.toLowerCase());
const pieceAt = (d, row, col) => d.pieces.find((p) => p.row === row && p.col === col);

// Opens the page and waits for the game to run; returns the touchscreen.
async function open(page, context, query = '') {
  await page.goto(url + query);
  const d = await waitForState(page, (s) => s.frame > 2, 'the first frames');
  return Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
}

// Waits until the board has stopped moving pieces in (the deal) and the
// help, when shown, is closed.
async function readyBoard(page, touch) {
  let d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length > 0 &&
    (active(s, 'GameCanvas/PanelHelp/Card/CloseHelp') || !s.board.IsPause), 'the board');
  const close = active(d, 'GameCanvas/PanelHelp/Card/CloseHelp');
  if (close) await touch.tap(centre(close.rect));
  await waitForState(page, (s) => !active(s, 'GameCanvas/PanelHelp') && !s.board.IsPause,
    'the help closed');
  return atRest(page);
}

// Waits until no piece moves between two dumps a few frames apart (the deal
// and every snap have ended).
async function atRest(page) {
  const where = (s) => JSON.stringify(s.pieces.map((p) => p.position));
  let last = await dump(page);
  for (;;) {
    await frames(page, 3);
    const now = await dump(page);
    if (where(now) === where(last)) return now;
    last = now;
  }
}

// Fresh page, the first level at Easy, straight into the game.
// With `turned`, the difficulty card's rotation switch is turned on first.
async function startEasyGame(page, context, query = '', turned = false) {
  const touch = await open(page, context, query);
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu');
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  if (turned) {
    const toggle = d.ui.find((e) => e.active && e.kind === 'toggle');
    assert.ok(toggle, 'the rotation switch on the difficulty card');
    await touch.tap(centre(toggle.rect));
    d = await waitForState(page, (s) => s.prefs.Povorot === 1, 'the rotation option stored');
  }
  await touch.tap(centre(button(d, 'Easy').rect));
  return { touch, d: await readyBoard(page, touch) };
}

test('a fresh page plays an easy puzzle to the end by touch and keeps its star', async () => {
  const { context, page } = await phonePage(browser);
  const { touch } = await startEasyGame(page, context, '?seed=' + (process.env.SNAPFIT_TEST_SEED || 7));
  let d = await dump(page);
  assert.equal(d.pieces.length, 24);
  assert.equal(joinedPieces(d), 0);
  // A touch lets the piece go a little above the finger (so the finger does
  // not cover it): measure how far with one short drag, and aim below.
  const probe = d.pieces.filter((p) => p.body_screen[1] > 300).sort((a, b) => b.order - a.order)[0];
  const start = centre(probe.body_screen);
  await touch.drag(start, { x: start.x, y: start.y - 1 });
  d = await atRest(page);
  const moved = d.pieces.find((p) => p.name === probe.name);
  const lift = centre(moved.body_screen).y - (start.y - 1);
  for (let round = 0; round < 12 && !d.board.IsEnd; ++round) {
    const drags = planDrags(d).map(({ from, to }) => ({ from, to: { x: to.x, y: to.y - lift } }));
    assert.ok(drags.length > 0, `round ${round}: no piece could be moved`);
    for (const { from, to } of drags) {
      await touch.drag(from, to);
      await atRest(page); // the snap has ended before the next drag
    }
    if (process.env.SNAPFIT_TEST_VERBOSE) console.log(`round ${round}: ${drags.length} drags, ${joinedPieces(await dump(page))} joined`);
    d = await atRest(page);
  }
  assert.ok(d.board.IsEnd, `${joinedPieces(d)} of 24 pieces joined`);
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
  const { touch, d } = await startEasyGame(page, context, '?seed=3');
  // The hand switch: then fingers move and zoom the board.
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/BMove').rect));
  const before = d.camera.size;
  const mid = { x: d.screen.width / 2, y: d.screen.height / 2 };
  await touch.pinch(mid, 200, 700);
  const after = await waitForState(page, (s) => Math.abs(s.camera.size - before) > 1e-3, 'the camera to zoom');
  assert.ok(after.camera.size < before, `camera size ${before} → ${after.camera.size}`);
  await context.close();
});
