// Playing in a phone's browser by touch: a fresh page to the end of an easy
// puzzle and its star (kept in the browser's storage), two-finger zoom, and a
// game left in the middle and resumed after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { joinedPieces, planDrags } from './solver.mjs';
import { frames } from './touch.mjs';
import { active, centre, startEasyGame, measureLift, solve, atRest } from './play.mjs';

const suite = phoneSuite();

test('a fresh page plays an easy puzzle to the end by touch and keeps its star', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 7));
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
});

test('two fingers spread apart zoom the board in', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=3');
  // The hand switch: then fingers move and zoom the board.
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/BMove').rect));
  const before = d.camera.size;
  const mid = { x: d.screen.width / 2, y: d.screen.height / 2 };
  await touch.pinch(mid, 200, 700);
  const after = await waitForState(page, (s) => Math.abs(s.camera.size - before) > 1e-3, 'the camera to zoom');
  assert.ok(after.camera.size < before, `camera size ${before} → ${after.camera.size}`);
});

// What a resumed game must give back of each piece: where it lies (as seen
// from the first piece: the view is fitted again to the pieces on resume,
// which pans the board), how it is turned, what it is joined to and which
// piece is drawn over which.
function pieceState(d) {
  const origin = d.pieces[0].position;
  return d.pieces.map((p) => ({
    name: p.name,
    offset: [p.position[0] - origin[0], p.position[1] - origin[1]].map((v) => Math.round(v * 1e3) / 1e3),
    rotation_z: Math.round(p.rotation_z * 1e3) / 1e3,
    joins: p.joins,
    order: p.order,
  }));
}

// Waits until every file the game wrote has been copied to the browser's
// storage (a copy asked for while one runs is run after it).
async function storageSettled(page) {
  await frames(page, 2);
  await page.waitForFunction(() => {
    const s = Snapfit.storage();
    return s && s.syncs > 0 && !s.busy && !s.again;
  });
}

// Reloads the page and waits for the resumed board to stand still.
async function reloadGame(page, count) {
  await page.reload();
  await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === count,
    'the resumed board');
  return atRest(page);
}

test('a reload in the middle of a game resumes it as it was left', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=5');
  const { lift } = await measureLift(page, touch);
  let d = await atRest(page);
  // Planned drags until one has joined two pieces, then a loose piece moved
  // to where it joins nothing.
  for (const { from, to } of planDrags(d)) {
    await touch.drag(from, { x: to.x, y: to.y - lift });
    d = await atRest(page);
    if (joinedPieces(d) > 0) break;
  }
  assert.ok(joinedPieces(d) > 0, 'a join made by touch');
  const loose = d.pieces.find((p) => !p.joins.some(Boolean) &&
    p.body_screen[0] > 40 && p.body_screen[1] > 200 &&
    p.body_screen[2] < d.screen.width - 40 && p.body_screen[3] < d.screen.height - 200);
  assert.ok(loose, 'a loose piece on the screen');
  const from = centre(loose.body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y + 40 });
  const left = await atRest(page);
  assert.notDeepEqual(left.pieces.find((p) => p.name === loose.name).position, loose.position);
  await storageSettled(page);

  const resumed = await reloadGame(page, left.pieces.length);
  assert.ok(!resumed.board.IsEnd);
  assert.equal(resumed.board.moves, left.board.moves);
  assert.deepEqual(pieceState(resumed), pieceState(left));

  // Once fitted, the view stays: a second reload shows the same picture,
  // pixel for pixel, with every piece exactly where it was.
  await storageSettled(page);
  const shot = await page.screenshot();
  const again = await reloadGame(page, left.pieces.length);
  await frames(page, 2);
  const shotAgain = await page.screenshot();
  assert.deepEqual(again.pieces.map((p) => [p.name, p.position, p.rotation_z, p.joins, p.order]),
    resumed.pieces.map((p) => [p.name, p.position, p.rotation_z, p.joins, p.order]));
  if (!shotAgain.equals(shot) && process.env.SNAPFIT_TEST_VERBOSE) {
    const fs = await import('node:fs');
    fs.writeFileSync('/tmp/resume-1.png', shot);
    fs.writeFileSync('/tmp/resume-2.png', shotAgain);
  }
  assert.ok(shotAgain.equals(shot), 'the resumed page looks as it was left, pixel for pixel');
});
