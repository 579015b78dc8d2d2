// Playing in a phone's browser by touch: a fresh page to the end of an easy
// puzzle and its star (kept in the browser's storage), the buzz of a join,
// two-finger zoom, and a game left in the middle and resumed after a reload,
// a double tap that turns a piece.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { joinedPieces, planDrags } from './solver.mjs';
import { frames } from './touch.mjs';
import { active, button, centre, open, startEasyGame, measureLift, solve, atRest, watchLoad, loadRecord,
  storageSettled, storedText, reloadGame, recordVibrations, vibrations } from './play.mjs';

const suite = phoneSuite();

test('a fresh page plays an easy puzzle to the end by touch and keeps its star', async (t) => {
  const { context, page } = await suite.phone(t);
  await recordVibrations(page);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 7));
  let d = await dump(page);
  assert.equal(d.pieces.length, 24);
  assert.equal(joinedPieces(d), 0);
  const { lift } = await measureLift(page, touch);
  d = await solve(page, touch, lift);
  // The finish was marked at once: the light swept over the picture and the
  // phone gave the finish's longer buzz after the joins' short ones.
  assert.equal(d.sweep.plays, 1);
  const buzzes = await vibrations(page);
  assert.ok(buzzes.length >= 3, `buzzes: ${buzzes}`);
  assert.deepEqual(buzzes.slice(0, -1), buzzes.slice(0, -1).map(() => 15), `buzzes: ${buzzes}`);
  assert.equal(buzzes[buzzes.length - 1], 60);
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Next'), 'the end menu');
  assert.equal(d.prefs.set_0_0, 1);
  // The star is in the browser's storage: a new page of the same site reads it.
  await page.waitForFunction(() => Snapfit.storage() && !Snapfit.storage().busy && Snapfit.storage().syncs > 0);
  await page.reload();
  d = await waitForState(page, (s) => s.scene === 'Levels' || s.scene === 'GAME', 'the game again');
  assert.equal(d.prefs.set_0_0, 1);
});

// The page loads the game on its one thread, in steps across frames, with
// the level picture decoded in the page's decode worker: the indicator
// follows the steps, never going back, and lights fully before the game.
test('the loading indicator lights up step by step while the game loads', async (t) => {
  const { context, page } = await suite.phone(t);
  const touch = await open(page, context, suite.url + '?seed=3');
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu');
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  await watchLoad(page);
  await touch.tap(centre(button(d, 'Easy').rect));
  const lit = (await loadRecord(page)).filter((x) => x.lit >= 0).map((x) => x.lit);
  for (let i = 1; i < lit.length; ++i) assert.ok(lit[i] >= lit[i - 1] - 1e-4, `went back: ${lit.join(' ')}`);
  const between = new Set(lit.filter((v) => v > 0.01 && v < 3.99).map((v) => v.toFixed(2)));
  assert.ok(between.size >= 2, `no steps between unlit and lit: ${lit.join(' ')}`);
  assert.ok(lit[lit.length - 1] > 3.99, `not fully lit before the game: ${lit.join(' ')}`);
  d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24, 'the board');
  // The level picture was decoded beside the page's thread, in its worker.
  const decoder = await page.evaluate(() => Snapfit.decoder());
  assert.equal(decoder.broken, '');
  assert.ok(decoder.decoded >= 1, `decoded in the worker: ${decoder.decoded}`);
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

// Pieces snapping together make the phone buzz: once for each move that
// joins pieces, a short buzz, and not for a move that joins nothing.
test('a join by touch buzzes the phone once and a move that joins nothing does not', async (t) => {
  const { context, page } = await suite.phone(t);
  await recordVibrations(page);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=5');
  const { lift } = await measureLift(page, touch);
  let d = await atRest(page);
  let joins = 0, still = 0;
  for (const { from, to } of planDrags(d)) {
    const before = { joined: joinedPieces(d), buzzes: (await vibrations(page)).length };
    await touch.drag(from, { x: to.x, y: to.y - lift });
    d = await atRest(page);
    const buzzes = await vibrations(page);
    if (joinedPieces(d) > before.joined) {
      ++joins;
      assert.deepEqual(buzzes.slice(before.buzzes), [15], 'one short buzz for a join');
    } else {
      ++still;
      assert.equal(buzzes.length, before.buzzes, 'no buzz without a join');
    }
    if (joins >= 2) break;
  }
  assert.ok(joins >= 1, `a join made by touch (${still} moves joined nothing)`);
  assert.equal(d.sweep.plays, 0, 'no finish yet');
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

// A copy to the browser's storage lists the data folder first and reads the
// files afterwards. A save's temporary file listed and renamed in between
// ends that copy with an error while its other files are still being
// stored, and a file written in between is in no copy at all: the copy is
// made again, and the copying counts as done once the storage holds it all.
test('a copy to the storage that finds a listed file gone is made again', async (t) => {
  const { context, page } = await suite.phone(t);
  await open(page, context, suite.url);
  await waitForState(page, (s) => s.scene === 'Levels', 'the level menu');
  await storageSettled(page);
  const before = await page.evaluate(() => {
    const syncs = Snapfit.storage().syncs;
    Module.FS.writeFile('/snapfit/moved.xml.tmp', 'partly written');
    Module._snapfit_web_sync_again();
    Module.FS.unlink('/snapfit/moved.xml.tmp');
    Module.FS.writeFile('/snapfit/later.xml', 'written after the listing');
    return syncs;
  });
  await storageSettled(page, before);
  assert.equal(await storedText(page, 'later.xml'), 'written after the listing');
  assert.equal(await storedText(page, 'moved.xml.tmp'), null);
  assert.ok(page.log.some((l) => /storage failed.*copied again/.test(l)), page.log.join('\n'));
});

// Turned by quarter turns: a's angle minus b's, as a quarter of a turn (1 or
// 3), 0 when the same, else the angle.
const quarters = (a, b) => {
  const turn = (((a - b) % 360) + 360) % 360;
  const q = Math.round(turn / 90);
  return Math.abs(turn - q * 90) < 0.5 ? q % 4 : turn;
};

// A tap of one finger at `at`, resolved to the game frame whose input saw the
// press: the frame the game was at when the press was sent, plus one.
async function tapAt(page, touch, at) {
  await touch.send('touchStart', [at]);
  const pressed = await page.evaluate(() => Snapfit.frame());
  await frames(page, 2);
  await touch.send('touchEnd', []);
  await frames(page, 2);
  return pressed;
}

// The game counts two presses of one loose piece as a double tap when they
// come within 0.3 s of game time. On the fixed clock of ?frame-time=0.01 that
// is 30 frames, whatever the browser's frame rate: taps a few frames apart
// turn the piece, taps 40 frames apart do not.
test('a double tap turns a loose piece when pieces come turned', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=11&frame-time=0.01', true);
  assert.ok(Math.abs(d.time - d.frame * 0.01) < 1e-6, `${d.frame} frames in ${d.time} s of game time`);
  const buttons = d.ui.filter((e) => e.active && e.kind === 'button').map((e) => e.rect);
  const clear = (r) => r[0] > 40 && r[1] > 40 && r[2] < d.screen.width - 40 &&
    r[3] < d.screen.height - 40 - 2 * d.aids.lift_px &&
    !buttons.some((b) => b[0] < r[2] && r[0] < b[2] && b[1] < r[3] + 2 * d.aids.lift_px && r[1] < b[3]);
  // The topmost loose piece well inside the screen, away from the buttons
  // and a finger's lift clear of them.
  const piece = d.pieces.filter((p) => !p.joins.some(Boolean) && clear(p.body_screen))
    .sort((a, b) => b.order - a.order)[0];
  assert.ok(piece, 'a loose piece free to tap');
  const now = async () => (await dump(page)).pieces.find((p) => p.name === piece.name);

  // Two taps on the same spot with two frames between them: a quarter turn.
  // A tap leaves the piece where it lay (the lift comes in only as a finger
  // drags), so the second tap finds it under the finger.
  const first = await tapAt(page, touch, centre(piece.body_screen));
  const tapped = await now();
  assert.ok(tapped.body_screen.every((v, i) => Math.abs(v - piece.body_screen[i]) < 0.5),
    `a tap left the piece where it lay: ${piece.body_screen} → ${tapped.body_screen}`);
  const second = await tapAt(page, touch, centre(piece.body_screen));
  assert.ok(second - first < 30, `the presses came ${second - first} frames apart`);
  const turned = await waitForState(page, (s) => {
    const p = s.pieces.find((q) => q.name === piece.name);
    return quarters(p.rotation_z, piece.rotation_z) !== 0;
  }, 'the piece turned');
  const after = turned.pieces.find((p) => p.name === piece.name);
  assert.equal(quarters(after.rotation_z, piece.rotation_z), 3,
    `one quarter turn clockwise: ${piece.rotation_z}° → ${after.rotation_z}°`);

  // Two taps 40 frames (0.4 s of game time) apart: no turn.
  await frames(page, 40);
  const third = await tapAt(page, touch, centre(after.body_screen));
  await frames(page, 40);
  const fourth = await tapAt(page, touch, centre((await now()).body_screen));
  assert.ok(fourth - third > 30, `the presses came ${fourth - third} frames apart`);
  await frames(page, 3);
  const last = await now();
  assert.equal(quarters(last.rotation_z, after.rotation_z), 0,
    `taps 0.4 s apart leave the piece at ${after.rotation_z}°, not ${last.rotation_z}°`);
});
