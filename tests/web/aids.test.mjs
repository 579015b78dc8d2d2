// The play aids in a phone's browser by touch: a join taken back with Undo,
// the picture's preview shown and hidden by taps, and the puzzle played to
// its end with the preview on; the lift a dragged piece gets comes from the
// browser's screen density.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump, PHONE } from './browser.mjs';
import { view, joinedPieces } from './solver.mjs';
import { active, centre, startEasyGame, measureLift, solve, atRest } from './play.mjs';

const suite = phoneSuite();

const inside = (rect, p, margin = 0) => p.x >= rect[0] - margin && p.x <= rect[2] + margin &&
  p.y >= rect[1] - margin && p.y <= rect[3] + margin;

// A piece `a` and its neighbour `b` to the right, with a's centre free to
// press (no piece drawn above reaches it) and the place left of b on the
// screen away from every button: `to` is where a's centre goes to join b.
function joinablePair(d) {
  const v = view(d);
  const buttons = d.ui.filter((e) => e.active && e.kind === 'button').map((e) => e.rect);
  const free = (p) => p.x > 40 && p.x < d.screen.width - 40 && p.y > 40 && p.y < d.screen.height - 40 &&
    !buttons.some((r) => inside(r, p, 30));
  const cell = d.pieces[0].body_world[2] - d.pieces[0].body_world[0];
  for (const a of d.pieces) {
    const b = d.pieces.find((q) => q.row === a.row && q.col === a.col + 1);
    if (!b) continue;
    const from = centre(a.body_screen);
    const pad = (a.body_screen[2] - a.body_screen[0]) * 0.4;
    const covered = d.pieces.some((q) => q !== a && q.order > a.order && inside(q.body_screen, from, pad));
    const to = v.toScreen({ x: b.position[0] - cell, y: b.position[1] });
    if (!covered && free(from) && free(to)) return { a, b, from, to };
  }
  return null;
}

test('undo takes a join apart and the preview shows while the puzzle is played to its end', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 5));
  let d = await dump(page);
  assert.equal(joinedPieces(d), 0);
  assert.equal(d.aids.can_undo, false, 'nothing to undo before the first move');

  // The lift is 8 mm at the browser's 96 CSS pixels an inch times the
  // device pixel ratio, and a dragged piece really is drawn that far up.
  const expected = (8 / 25.4) * 96 * PHONE.deviceScaleFactor;
  assert.ok(Math.abs(d.aids.lift_px - expected) < 0.5, `lift ${d.aids.lift_px} px, want ${expected}`);
  const measured = await measureLift(page, touch);
  const lift = measured.lift;
  assert.ok(Math.abs(lift - d.aids.lift_px) < 2, `the piece went ${lift} px up, the lift is ${d.aids.lift_px}`);

  // One piece dropped by its neighbour joins it; Undo takes the join back.
  d = measured.d;
  assert.equal(joinedPieces(d), 0);
  const pair = joinablePair(d);
  assert.ok(pair, 'a piece with its right neighbour both free to reach');
  const undoBefore = d.aids.undo;
  await touch.drag(pair.from, { x: pair.to.x, y: pair.to.y - lift });
  d = await waitForState(page, (s) => {
    const a = s.pieces.find((p) => p.name === pair.a.name), b = s.pieces.find((p) => p.name === pair.b.name);
    return a.joins[3] && b.joins[2];
  }, 'the two pieces joined');
  d = await atRest(page);
  assert.equal(joinedPieces(d), 2, 'only the dragged pair joined');
  assert.equal(d.aids.undo, undoBefore + 1);
  assert.equal(d.aids.can_undo, true);
  const undo = active(d, 'AidBar/Undo');
  assert.ok(undo, 'the Undo button');
  await touch.tap(centre(undo.rect));
  d = await waitForState(page, (s) => joinedPieces(s) === 0, 'the join undone');
  d = await atRest(page);
  assert.equal(d.aids.undo, undoBefore);
  for (const was of [pair.a, pair.b]) {
    const now = d.pieces.find((p) => p.name === was.name);
    assert.ok(Math.hypot(now.position[0] - was.position[0], now.position[1] - was.position[1]) < 1e-3,
      `${was.name} back at ${was.position}, is at ${now.position}`);
  }

  // A tap on Preview shows the picture and leaves it shown; a second tap hides it.
  const preview = active(d, 'AidBar/Preview');
  assert.ok(preview, 'the Preview button');
  assert.equal(d.aids.preview, false);
  await touch.tap(centre(preview.rect));
  await waitForState(page, (s) => s.aids.preview === true, 'the preview shown');
  await touch.tap(centre(preview.rect));
  await waitForState(page, (s) => s.aids.preview === false, 'the preview hidden');

  // With the preview on, the pieces stay playable to the end; the end hides it.
  await touch.tap(centre(preview.rect));
  await waitForState(page, (s) => s.aids.preview === true, 'the preview shown again');
  await solve(page, touch, lift);
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Next'), 'the end menu');
  assert.equal(d.aids.preview, false, 'the preview ends with the puzzle');
  assert.equal(d.aids.placed, d.aids.pieces);
});
