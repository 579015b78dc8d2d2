// The browser's storage refusing the game's files (IndexedDB's put throwing
// the quota's error, as a full storage does): the game plays on, and a small
// notice below the top bar says the game is not being saved and why; it
// stays while the copies fail (in the menu's title bar too) and goes with
// the first copy that works again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { active, button, centre, startEasyGame, atRest, loosePiece } from './play.mjs';

const suite = phoneSuite();
const FULL = 'The game is not being saved: the storage is full';

// Makes IndexedDB refuse every write as a full storage does, or (false) lets it write again.
function refuseWrites(page, refuse) {
  return page.evaluate((on) => {
    const proto = IDBObjectStore.prototype;
    window.snapfitPut ??= proto.put;
    proto.put = on ? function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    } : window.snapfitPut;
  }, refuse);
}

const notice = (s, where) => active(s, where + '/SaveNotice/Text');

async function dragLoosePiece(page, touch) {
  const d = await atRest(page);
  const p = loosePiece(d);
  assert.ok(p, 'a loose piece to move');
  const from = centre(p.body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y - 40 });
  return atRest(page);
}

async function shot(page, name) {
  if (process.env.SNAPFIT_SHOTS)
    await page.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS, name), scale: 'css' });
}

test('storage that refuses writes is shown on the game screen and in the menu until it works again', async (t) => {
  const { context, page } = await suite.phone(t, { viewport: { width: 360, height: 640 } });
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=5');
  let d = await dragLoosePiece(page, touch);
  assert.equal(notice(d, 'GameCanvas'), undefined, 'saves that work show nothing');

  await refuseWrites(page, true);
  const moves = d.board.moves;
  d = await dragLoosePiece(page, touch);
  d = await waitForState(page, (s) => notice(s, 'GameCanvas'), 'the notice of the failing copy');
  assert.equal(notice(d, 'GameCanvas').text, FULL);
  assert.ok(d.board.moves > moves, 'the move was made as ever');
  assert.ok(page.log.some((l) => /saving to the browser's storage failed/.test(l)), page.log.join('\n'));
  await shot(page, 'save-failing-game-360.png');

  // The menu says it too, in its title bar, while the copies still fail.
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Back'), 'the pause card');
  await touch.tap(centre(active(d, 'UI_PAUSE/Card/Back').rect));
  d = await waitForState(page, (s) => s.scene === 'Levels' && notice(s, 'TopBar'), 'the menu with the notice');
  assert.equal(notice(d, 'TopBar').text, FULL);
  await shot(page, 'save-failing-menu-360.png');

  // Writes work again: the next copy clears the notice.
  await refuseWrites(page, false);
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  await touch.tap(centre(button(d, 'Easy').rect));
  d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length > 0, 'the game again');
  await dragLoosePiece(page, touch);
  d = await waitForState(page, (s) => !notice(s, 'GameCanvas'), 'the notice gone');
  assert.equal(d.scene, 'GAME');
});
