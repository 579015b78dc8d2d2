// Two fingers in a phone's browser: a pinch from 200 to 400 CSS pixels
// zooms the view 2x at any speed, in the pieces mode and in the hand mode,
// with the board point between the fingers staying between them; a second
// finger that lands while a piece is dragged lets the piece go where it is,
// and the two fingers then zoom.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, dump, PHONE } from './browser.mjs';
import { frames } from './touch.mjs';
import { active, centre, startEasyGame, atRest, loosePiece } from './play.mjs';

const suite = phoneSuite();
// 200 and 400 CSS pixels in the game's screen pixels.
const NEAR = 200 * PHONE.deviceScaleFactor;
const FAR = 400 * PHONE.deviceScaleFactor;

// The pieces' centres on the screen, by name, of those well inside it.
function centres(d) {
  const inside = d.pieces.filter((p) => p.body_screen[0] > 0 && p.body_screen[1] > 0 &&
    p.body_screen[2] < d.screen.width && p.body_screen[3] < d.screen.height);
  return new Map(inside.map((p) => [p.name, centre(p.body_screen)]));
}

// After a zoom by `k` about the screen point `mid`, each piece that was at
// p is seen at mid + (p - mid) * k: the board point between the fingers
// stayed there. Returns the largest miss in screen pixels.
function largestMiss(before, after, mid, k) {
  let worst = 0;
  for (const [name, p] of centres(before)) {
    const q = after.pieces.find((x) => x.name === name);
    const seen = centre(q.body_screen);
    const want = { x: mid.x + (p.x - mid.x) * k, y: mid.y + (p.y - mid.y) * k };
    worst = Math.max(worst, Math.hypot(seen.x - want.x, seen.y - want.y));
  }
  return worst;
}

// Pinches `fromGap` to `toGap` pixels about `mid` in `steps` moves and
// checks the zoom and where the pieces went; returns the dump after it.
async function pinchAndCheck(page, touch, mid, fromGap, toGap, steps, what) {
  const before = await atRest(page);
  await touch.pinch(mid, fromGap, toGap, steps);
  await frames(page, 2);
  const after = await dump(page);
  const zoom = before.camera.size / after.camera.size;
  const want = toGap / fromGap;
  assert.ok(Math.abs(zoom / want - 1) < 0.05,
    `${what}: ${fromGap / PHONE.deviceScaleFactor} to ${toGap / PHONE.deviceScaleFactor} CSS px in ${steps} moves zoomed ${zoom.toFixed(3)}x, want ${want}x`);
  const miss = largestMiss(before, after, mid, zoom);
  assert.ok(miss < 4, `${what}: the board point between the fingers moved ${miss.toFixed(1)} px`);
  if (process.env.SNAPFIT_TEST_VERBOSE) console.log(`${what}: ${zoom.toFixed(3)}x, miss ${miss.toFixed(2)} px`);
  return after;
}

test('a pinch from 200 to 400 px zooms 2x at any speed in either mode, about the fingers', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=3');
  const mid = { x: d.screen.width / 2, y: d.screen.height / 2 };
  // Off centre up and down only: 400 CSS px apart, the fingers span the page's width.
  const off = { x: d.screen.width / 2, y: d.screen.height * 0.35 };
  const cases = [
    { hand: false, steps: 1, at: mid, what: 'pieces mode, one move' },
    { hand: false, steps: 12, at: off, what: 'pieces mode, twelve moves, off centre' },
    { hand: true, steps: 2, at: off, what: 'hand mode, two moves, off centre' },
    { hand: true, steps: 20, at: mid, what: 'hand mode, twenty moves' },
  ];
  let hand = false;
  for (const c of cases) {
    if (c.hand !== hand) {
      const now = await dump(page);
      await touch.tap(centre(active(now, 'GameCanvas/TopBar/BMove').rect));
      hand = c.hand;
    }
    // In first, then out: the board starts at the widest view.
    await pinchAndCheck(page, touch, c.at, NEAR, FAR, c.steps, c.what + ', spreading');
    await pinchAndCheck(page, touch, c.at, FAR, NEAR, c.steps, c.what + ', closing');
  }
});

test('a second finger landing while a piece is dragged lets it go where it is; then the fingers zoom', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=4');
  let d = await atRest(page);
  // Zoomed in first: larger pieces to take.
  const mid = { x: d.screen.width / 2, y: d.screen.height / 2 };
  await pinchAndCheck(page, touch, mid, NEAR, FAR, 4, 'zoomed in');
  d = await atRest(page);
  const piece = loosePiece(d);
  assert.ok(piece, 'a loose piece on the screen');
  const from = centre(piece.body_screen);
  await touch.send('touchStart', [{ ...from, id: 0 }]);
  await frames(page, 2);
  let finger = from;
  for (let k = 0; k < 4; ++k) {
    finger = { x: finger.x + 15, y: finger.y + 25 };
    await touch.send('touchMove', [{ ...finger, id: 0 }]);
    await frames(page, 1);
  }
  await frames(page, 2);
  const held = await dump(page);
  assert.ok(held.board.is_move_puzzle, 'the piece is held');
  const heldAt = held.pieces.find((p) => p.name === piece.name).body_screen;

  // The second finger lands NEAR px to the side of the first; then both spread to FAR px.
  const second = { x: finger.x < d.screen.width / 2 ? finger.x + NEAR : finger.x - NEAR, y: finger.y };
  await touch.send('touchStart', [{ ...finger, id: 0 }, { ...second, id: 1 }]);
  await frames(page, 2);
  const landed = await dump(page);
  assert.ok(!landed.board.is_move_puzzle, 'let go as the second finger landed');
  assert.deepEqual(landed.pieces.find((p) => p.name === piece.name).body_screen, heldAt, 'where it was');

  const centreOf = { x: (finger.x + second.x) / 2, y: finger.y };
  const sign = Math.sign(finger.x - second.x);
  for (let k = 1; k <= 6; ++k) {
    const half = (NEAR + ((FAR - NEAR) * k) / 6) / 2;
    await touch.send('touchMove', [{ x: centreOf.x + sign * half, y: finger.y, id: 0 },
      { x: centreOf.x - sign * half, y: finger.y, id: 1 }]);
    await frames(page, 1);
  }
  await touch.send('touchEnd', []);
  await frames(page, 3);
  const after = await dump(page);
  const zoom = landed.camera.size / after.camera.size;
  assert.ok(Math.abs(zoom / 2 - 1) < 0.05, `zoomed ${zoom.toFixed(3)}x, want 2x`);
  const miss = largestMiss(landed, after, centreOf, zoom);
  assert.ok(miss < 4, `the board point between the fingers moved ${miss.toFixed(1)} px`);
  assert.ok(!after.board.is_move_puzzle, 'nothing held after the fingers lift');
  const p = after.pieces.find((x) => x.name === piece.name);
  const q = landed.pieces.find((x) => x.name === piece.name);
  const seen = centre(p.body_screen), was = centre(q.body_screen);
  assert.ok(Math.hypot(seen.x - (centreOf.x + (was.x - centreOf.x) * zoom),
    seen.y - (centreOf.y + (was.y - centreOf.y) * zoom)) < 4, 'the piece went with the board');
});
