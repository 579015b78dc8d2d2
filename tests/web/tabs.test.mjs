// Two tabs of one browser: only one writes the game's storage. The second
// shows a card instead of starting; a tap there makes the first save, stop
// and say so, and the second goes on with the first one's game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { frames, Touchscreen } from './touch.mjs';
import { atRest, centre, loosePiece, startEasyGame, storageSettled, storedText, storedWith } from './play.mjs';

const suite = phoneSuite();

const OTHER_TAB = 'Snapfit is open in another tab — play here instead';
const HANDED_OVER = 'Snapfit is now open in another tab';

// A loose piece moved a little: one move more on the board.
async function moveAPiece(page, touch, dx) {
  const d = await atRest(page);
  const loose = loosePiece(d);
  assert.ok(loose, 'a loose piece on the screen');
  const from = centre(loose.body_screen);
  await touch.drag(from, { x: from.x + dx, y: from.y + 40 });
  return waitForState(page, (s) => s.board.moves > d.board.moves, 'the move counted');
}

const inMemory = (page, file) =>
  page.evaluate((f) => Module.FS.readFile('/snapfit/' + f, { encoding: 'utf8' }), file);

test('a second tab waits behind a card, takes over with a tap, and only one tab ever writes', async (t) => {
  const { context, page: first } = await suite.phone(t);
  const { touch } = await startEasyGame(first, context, suite.url + '?seed=5');
  await moveAPiece(first, touch, 30);
  await storageSettled(first);

  // The second tab: the card, and no game behind it (nothing loaded or written).
  const second = await context.newPage();
  second.log = [];
  second.on('console', (m) => second.log.push(m.text()));
  await second.goto(suite.url + '?seed=5');
  await second.waitForFunction((title) => Snapfit.card() === title, OTHER_TAB);
  await second.waitForTimeout(500);
  assert.equal(await second.evaluate(() => Snapfit.frame()), -1, 'the second tab runs no game');
  assert.equal(await second.evaluate(() => Snapfit.writer().state), 'card');
  assert.equal(await second.evaluate(() => Snapfit.storage()), null, 'the second tab loaded no storage');

  // The first tab plays on meanwhile; its last move is in the game the second takes.
  const last = await moveAPiece(first, touch, -30);
  const firstSyncs = await first.evaluate(() => Snapfit.storage().syncs);
  await second.tap('#card button');

  await first.waitForFunction((title) => Snapfit.card() === title && Snapfit.writer().state === 'stopped',
    HANDED_OVER);
  const taken = await waitForState(second, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the game in the second tab');
  assert.equal(taken.board.moves, last.board.moves, 'the second tab has every move of the first');
  assert.deepEqual(taken.pieces.map((p) => p.joins), last.pieces.map((p) => p.joins));
  assert.equal(await second.evaluate(() => Snapfit.writer().state), 'writer');
  assert.equal(await second.evaluate(() => Snapfit.card()), null, 'the card is gone');
  const stoppedSyncs = await first.evaluate(() => Snapfit.storage().syncs);
  assert.ok(stoppedSyncs > firstSyncs, 'the first tab copied its game before it let go');
  const frame = await first.evaluate(() => Snapfit.frame());

  // The second tab plays and saves; the first, asked to copy, hidden and
  // shown, writes nothing and runs no frame: the storage holds the second's game.
  await first.evaluate(() => {
    Module._snapfit_web_sync_again();
    Module._snapfit_web_page_hidden(1);
    Module._snapfit_web_page_hidden(0);
  });
  const secondTouch = await Touchscreen.open(second, context, taken.screen, PHONE.deviceScaleFactor);
  const moved = await moveAPiece(second, secondTouch, 30);
  await storedWith(second, 'GAME.xml', '<');  // a copy made since the move's save
  await frames(second, 5);
  const stored = await storedText(second, 'GAME.xml');
  assert.equal(stored, await inMemory(second, 'GAME.xml'), 'the storage holds the second tab\'s save');
  assert.notEqual(stored, await inMemory(first, 'GAME.xml'), 'and not the first tab\'s');
  assert.equal(await first.evaluate(() => Snapfit.storage().syncs), stoppedSyncs, 'the first tab copied nothing more');
  assert.equal(await first.evaluate(() => Snapfit.frame()), frame, 'the first tab runs no frame');
  assert.equal(moved.board.moves, last.board.moves + 1);
  assert.ok(first.log.some((l) => /another tab took the game over/.test(l)), first.log.slice(-10).join('\n'));
});

test('the tab that handed over takes the game back with a tap', async (t) => {
  const { context, page: first } = await suite.phone(t);
  await startEasyGame(first, context, suite.url + '?seed=5');
  const second = await context.newPage();
  await second.goto(suite.url);
  await second.waitForFunction((title) => Snapfit.card() === title, OTHER_TAB);
  await second.tap('#card button');
  await first.waitForFunction((title) => Snapfit.card() === title, HANDED_OVER);
  await waitForState(second, (s) => s.scene === 'GAME', 'the game in the second tab');

  await first.tap('#card button');  // Play here: the first tab takes it back
  await second.waitForFunction((title) => Snapfit.card() === title, HANDED_OVER);
  await waitForState(first, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the game back in the first tab');
  assert.equal(await first.evaluate(() => Snapfit.writer().state), 'writer');
  assert.equal(await second.evaluate(() => Snapfit.writer().state), 'stopped');
});
