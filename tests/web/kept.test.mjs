// Two games in progress in a phone's browser, by touch: a game of the first
// picture at Easy and one of the second at Normal, each left by Back after a
// move; a reload; the level tiles show both, and each tile (with its "Go on"
// difficulty) resumes its game as it was left. The kept games live in the
// data folder's games/, which the browser's storage copies as it does GAME.xml.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { active, button, centre, open, levelTiles, loosePiece, atRest, readyBoard, storageSettled,
  storedText } from './play.mjs';

const suite = phoneSuite();

// Each piece as seen from the first one (the view is fitted again on resume,
// which pans the board), its turn, its joins and its order.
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

const menu = (page) => waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'),
  'the level menu');

// From the menu: the tile `tile`, then the difficulty called `name`.
async function openGame(page, touch, tile, name) {
  let d = await menu(page);
  await touch.tap(centre(levelTiles(d)[tile].rect));
  d = await waitForState(page, (s) => button(s, name), 'the difficulty card');
  await touch.tap(centre(button(d, name).rect));
  return readyBoard(page, touch);
}

// A loose piece dragged by touch a little further; the board at rest after.
async function move(page, touch) {
  const d = await atRest(page);
  const piece = loosePiece(d);
  assert.ok(piece, 'a loose piece on the screen');
  const from = centre(piece.body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y + 50 });
  return atRest(page);
}

// Pause, then Back to the menu.
async function back(page, touch) {
  let d = await dump(page);
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Back'), 'the pause card');
  await touch.tap(centre(active(d, 'UI_PAUSE/Card/Back').rect));
  return menu(page);
}

test('two games in progress survive a reload and each tile resumes its own', async (t) => {
  const { context, page } = await suite.phone(t);
  const touch = await open(page, context, suite.url + '?seed=3');
  await openGame(page, touch, 0, 'Easy');
  const first = await move(page, touch);
  await back(page, touch);
  await openGame(page, touch, 1, 'Normal');
  await move(page, touch);
  const second = await move(page, touch);
  let d = await back(page, touch);
  assert.equal(second.board.moves, 2);
  await storageSettled(page);
  for (const folder of ['0_0_6x4', '1_1_9x6'])
    assert.ok((await storedText(page, `games/${folder}/KEPT.xml`))?.includes('<KeptGame>'),
      `the browser's storage holds the kept game ${folder}`);

  await page.reload();
  d = await menu(page);
  const badges = d.ui.filter((e) => e.active && e.kind === 'text' && e.path.endsWith('Progress/Label'));
  assert.equal(badges.length, 2, 'a badge on each of the two tiles');
  assert.ok(active(d, 'TopBar/Continue'), 'Continue offers the game left last');

  for (const [tile, name, left] of [[0, 'Easy', first], [1, 'Normal', second]]) {
    d = await menu(page);
    await touch.tap(centre(levelTiles(d)[tile].rect));
    d = await waitForState(page, (s) => button(s, name), 'the difficulty card');
    assert.ok(d.ui.some((e) => e.active && e.path.endsWith('Progress/Label') && e.text.startsWith('Go on')),
      `the ${name} tile offers to go on`);
    await touch.tap(centre(button(d, name).rect));
    const resumed = await readyBoard(page, touch);
    assert.equal(resumed.board.moves, left.board.moves, `${name}: the moves`);
    assert.deepEqual(pieceState(resumed), pieceState(left), `${name}: every piece as it was left`);
    await back(page, touch);
  }
});
