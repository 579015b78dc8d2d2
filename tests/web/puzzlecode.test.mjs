// Puzzle codes in a phone's browser: a link with ?puzzle= opens the very
// puzzle it names (its picture, grid, rotation, cut style and seed), the
// pause card's Share, pressed by touch, hands the same code and a link back
// to the page; a mistyped code opens the menu with its reason and changes
// nothing. The daily puzzle's tile leads the level grid. A code typed into
// "Play a code" with the phone's keyboard (in the page's own field over the
// game's) opens its puzzle.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { phoneSuite, waitForState } from './browser.mjs';
import { frames } from './touch.mjs';
import { active, centre, open, readyBoard } from './play.mjs';

const suite = phoneSuite();

// The bridge (level 2) cut 9 × 6 with irregular knobs, turned, from seed
// 4242 (PuzzleCode's text of it).
const CODE = '2M4G-D4GG-0002-3D8B-HC';

test('a ?puzzle= link opens its puzzle and Share by touch gives the same code back', async (t) => {
  const { context, page } = await suite.phone(t);
  const touch = await open(page, context, suite.url + '?seed=5&puzzle=' + CODE);
  let d = await readyBoard(page, touch);
  assert.equal(d.pieces.length, 54);
  assert.equal(d.prefs.Level, 2);
  assert.equal(d.prefs.Complexity, 1);
  assert.equal(d.prefs.Povorot, 1);
  await page.waitForFunction(() => Snapfit.dump().prefs.CutSeed === 4242);
  d = await waitForState(page, (s) => s.prefs.GameCutStyle === 1, 'the saved game in its cut style');
  assert.equal(d.prefs.CodeSeed, undefined, 'the code\'s seed is taken by the game');

  await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Share'), 'the pause card with Share');
  if (process.env.SNAPFIT_SHOTS) await page.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS, 'web-share.png'), scale: 'css' });
  await touch.tap(centre(active(d, 'UI_PAUSE/Card/Share').rect));
  const shared = await (await page.waitForFunction(() => Module.snapfitShare)).jsonValue();
  assert.ok(shared.text.endsWith(CODE), `shared: ${shared.text}`);
  assert.ok(shared.url.endsWith('?puzzle=' + CODE), `link: ${shared.url}`);
  d = await waitForState(page, (s) => (active(s, 'UI_PAUSE/ExportMessage') || {}).text?.includes(CODE),
    'the code shown');
});

test('a mistyped ?puzzle= link opens the menu, says why and changes nothing', async (t) => {
  const { context, page } = await suite.phone(t);
  const bad = CODE.slice(0, -1) + (CODE.endsWith('C') ? 'D' : 'C');
  await open(page, context, suite.url + '?seed=5&puzzle=' + bad);
  const d = await waitForState(page, (s) => s.scene === 'Levels' && (active(s, 'PanelCode/Card/Message') || {}).text,
    'the menu with the code panel');
  assert.match(active(d, 'PanelCode/Card/Message').text, /mistyped/);
  assert.equal(d.prefs.Level, undefined);
  assert.equal(d.prefs.CutSeed, undefined);
  // The daily puzzle's tile comes first in the level grid.
  const tiles = d.ui.filter((e) => e.active && /Grid\/[^/]+\(Clone\)$/.test(e.path));
  assert.ok(tiles[0] && tiles[0].path.endsWith('Daily(Clone)'), `first tile: ${tiles[0] && tiles[0].path}`);
});

test('at 360 x 640 a code typed in the code panel with the keyboard opens its puzzle', async (t) => {
  const { context, page } = await suite.phone(t, { viewport: { width: 360, height: 640 } });
  const touch = await open(page, context, suite.url + '?seed=5');
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'TopBar/OpenCode'), 'the menu');
  await touch.tap(centre(active(d, 'TopBar/OpenCode').rect));
  d = await waitForState(page, (s) => active(s, 'PanelCode/Card/Play'), 'the code panel');
  const scale = 2;  // device pixels per CSS pixel
  for (const name of ['Paste', 'Play', 'CloseCode']) {
    const r = active(d, 'PanelCode/Card/' + name).rect;
    assert.ok((r[2] - r[0]) / scale >= 48 && (r[3] - r[1]) / scale >= 48, `${name} is a fingertip wide`);
  }
  const box = active(d, 'PanelCode/Card/Field').rect;
  assert.ok(box[1] > d.screen.height / 2, 'the field is in the upper half, above a phone\'s keyboard');
  await frames(page, 2);
  const focused = await page.evaluate(() => document.activeElement?.id);
  assert.equal(focused, 'snapfit-text-input', 'the page\'s field takes the keyboard');
  await page.keyboard.type(CODE.replaceAll('-', '').toLowerCase());
  await page.keyboard.press('Enter');
  d = await readyBoard(page, touch);
  assert.equal(d.pieces.length, 54);
  assert.equal(d.prefs.Level, 2);
  await page.waitForFunction(() => Snapfit.dump().prefs.CutSeed === 4242);
});
