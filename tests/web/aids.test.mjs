// The play aids in a phone's browser by touch: a join taken back with Undo,
// the picture's preview shown and hidden by taps, and the puzzle played to
// its end with the preview on; the lift a dragged piece gets comes from the
// browser's screen density.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump, PHONE } from './browser.mjs';
import { joinedPieces } from './solver.mjs';
import { active, centre, startEasyGame, measureLift, solve, atRest, joinablePair } from './play.mjs';

const suite = phoneSuite();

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
