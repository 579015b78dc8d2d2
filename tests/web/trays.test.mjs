// The sorting trays in a phone's browser by touch: the strip opened from the
// aid bar, a piece dragged in and taken back by Undo, dragged in again and
// out onto the table, "Edges in", "Sort" and a second tray's tab, each move
// one undo step; the trays kept in the browser's storage come back after a
// reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { active, centre, startEasyGame, atRest, storedWith, reloadGame } from './play.mjs';

const suite = phoneSuite();

const tray = (d, t = 0) => d.trays.trays[t].pieces;
const inAnyTray = (d, i) => d.trays.trays.some((t) => t.pieces.includes(i));
const slotsCentre = (d) => centre(d.trays.slots);

test('pieces go into a tray and out by touch, each an undo step, and the trays survive a reload', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 5));
  let d = await dump(page);
  assert.equal(d.trays.open, false, 'the strip starts folded');
  await touch.tap(centre(active(d, 'AidBar/Trays').rect));
  d = await waitForState(page, (s) => s.trays.shown, 'the strip open');
  d = await atRest(page);

  // A loose piece well above the strip, dragged onto it.
  const top = d.trays.back[3];
  const candidates = d.pieces.map((p, i) => ({ p, i })).filter(({ p }) => !p.joins.some(Boolean) &&
    p.body_screen[1] > top + 40 && p.body_screen[3] < d.screen.height - 250 &&
    p.body_screen[0] > 20 && p.body_screen[2] < d.screen.width - 20).sort((a, b) => b.p.order - a.p.order);
  assert.ok(candidates.length > 0, 'a loose piece above the strip');
  const { p: piece, i } = candidates[0];
  const undo0 = d.aids.undo;
  await touch.drag(centre(piece.body_screen), slotsCentre(d));
  d = await waitForState(page, (s) => tray(s).includes(i), 'the piece in the first tray');
  assert.equal(d.aids.undo, undo0 + 1, 'one undo step');
  const stayed = d.pieces[i].position;
  assert.deepEqual(stayed, piece.position, 'its place on the board kept');

  // Undo takes it out again; in once more.
  await touch.tap(centre(active(d, 'AidBar/Undo').rect));
  d = await waitForState(page, (s) => !inAnyTray(s, i), 'the piece back on the table');
  await touch.drag(centre(d.pieces[i].body_screen), slotsCentre(d));
  d = await waitForState(page, (s) => tray(s).includes(i), 'the piece in the tray again');

  // Out across the strip, let go on the table.
  const slot = d.trays.visible.find((v) => v.piece === i);
  assert.ok(slot, 'the piece in sight on the strip');
  const to = { x: slot.at[0], y: top + 200 };
  await touch.drag({ x: slot.at[0], y: slot.at[1] }, to, 6);
  d = await waitForState(page, (s) => !inAnyTray(s, i), 'the piece out on the table');
  const out = centre(d.pieces[i].body_screen);
  assert.ok(Math.abs(out.x - to.x) < 3 && out.y > to.y, `let go above the finger at ${to.x},${to.y}: ${out.x},${out.y}`);

  // Edges in, Sort, a second tray.
  const undo1 = d.aids.undo;
  await touch.tap(centre(active(d, 'TrayArea/EdgesIn').rect));
  d = await waitForState(page, (s) => tray(s).length > 3, 'the edge pieces in the tray');
  assert.equal(d.aids.undo, undo1 + 1);
  await touch.tap(centre(active(d, 'TrayArea/Sort').rect));
  d = await waitForState(page, (s) => s.aids.undo === undo1 + 2, 'the tray sorted');
  const sorted = tray(d).slice();
  await touch.tap(centre(active(d, 'TrayArea/Tab2').rect));
  d = await waitForState(page, (s) => s.trays.current === 1, 'the second tray shown');

  // Kept in the browser's storage, and back after a reload.
  await storedWith(page, 'TRAYS.xml', 'current="1"');
  d = await reloadGame(page, d.pieces.length);
  assert.deepEqual(tray(d), sorted, 'the first tray as it was, in its order');
  assert.equal(d.trays.current, 1);
  assert.equal(d.trays.shown, true, 'the strip open as it was');
  // The undo history came back with it: Sort is taken back.
  await touch.tap(centre(active(d, 'AidBar/Undo').rect));
  d = await waitForState(page, (s) => s.aids.undo === undo1 + 1, 'Sort undone after the reload');
  assert.equal(tray(d).length, sorted.length);
});
