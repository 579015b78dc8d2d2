// A new version put on the server while the page of the old one is open,
// with a level picture changed: the page says "A new version is ready",
// updates on a tap after saving and resumes the same game; a tap on the
// changed picture in the old page brings the update instead of a silent
// return to the menu; and a picture the server does not have is shown so
// on its tile.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { BUILD, phoneSuite, waitForState, PHONE } from './browser.mjs';
import { startServer } from './serve.mjs';
import { Touchscreen } from './touch.mjs';
import { active, atRest, button, centre, levelTiles, loosePiece, startEasyGame, storageSettled } from './play.mjs';
import { twoVersions } from './versions.mjs';

const CHANGED = 'assets/levels/european-honey-bee.jpg';  // the second tile's picture
const versions = twoVersions(BUILD, CHANGED, 'assets/levels/dandelion-seeds.jpg');
after(() => versions.cleanup());

// The suite's own server is not used: each test serves `live`, which it switches.
const suite = phoneSuite();

async function serveLive(t) {
  versions.switchTo(versions.a);
  const { server, url } = await startServer(versions.live);
  t.after(() => {
    server.closeAllConnections();
    server.close();
  });
  return url;
}

// Waits until a service worker controls the page; its cache's names.
async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
    navigator.serviceWorker.controller.state === 'activated', null, { timeout: 60000 });
  return cacheNames(page);
}
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('snapfit-')));

// The reloaded page's notice that it was updated (shown for a few seconds from its load).
const updatedSaysSo = (page) => page.waitForFunction(
  () => Snapfit.notices().includes('Snapfit was updated to its new version'), null, { polling: 100 });

// From the level menu: the tile `index` at Easy.
async function playTile(page, touch, index) {
  let d = await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length > index, 'the level menu');
  await touch.tap(centre(levelTiles(d)[index].rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  await touch.tap(centre(button(d, 'Easy').rect));
}

test('a new version: the notice, a tap, the game saved and resumed in the new version', async (t) => {
  const url = await serveLive(t);
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, url + '?seed=5');
  assert.deepEqual(await controlled(page), ['snapfit-' + versions.versions.from]);
  let d = await atRest(page);
  const from = centre(loosePiece(d).body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y + 40 });
  const left = await waitForState(page, (s) => s.board.moves > d.board.moves, 'the move counted');
  await storageSettled(page);

  versions.switchTo(versions.b);
  await page.evaluate(() => Snapfit.checkForUpdate());
  await page.waitForFunction(() => Snapfit.notices().includes('A new version is ready'), null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => Snapfit.update()), 'ready');
  assert.equal((await page.evaluate(() => Snapfit.dump())).scene, 'GAME', 'no update in the middle of a game');

  const reloaded = page.waitForEvent('load');
  await page.tap('.notice button');
  await reloaded;
  await updatedSaysSo(page);
  const resumed = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the resumed game');
  assert.equal(resumed.board.moves, left.board.moves, 'the same game, every move kept');
  await page.waitForFunction((name) => caches.keys().then((k) => k.join() === name), 'snapfit-' + versions.versions.to);
  assert.ok(!page.log.some((l) => /another version of the file/.test(l)), page.log.slice(-20).join('\n'));
});

test('a new version waiting during a game: the page updates when the player comes back to the menu', async (t) => {
  const url = await serveLive(t);
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, url + '?seed=5');
  await controlled(page);
  versions.switchTo(versions.b);
  await page.evaluate(() => Snapfit.checkForUpdate());
  await page.waitForFunction(() => Snapfit.update() === 'ready', null, { timeout: 60000 });
  await page.waitForTimeout(1500);
  assert.equal(await page.evaluate(() => Snapfit.update()), 'ready', 'no update while the game is played');

  const reloaded = page.waitForEvent('load', { timeout: 60000 });
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
  const paused = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Back'), 'the pause card');
  await touch.tap(centre(active(paused, 'UI_PAUSE/Card/Back').rect));
  await reloaded;
  await updatedSaysSo(page);
  await waitForState(page, (s) => s.scene === 'Levels', 'the level menu of the new version');
  await page.waitForFunction((name) => caches.keys().then((k) => k.join() === name), 'snapfit-' + versions.versions.to);
});

test('a tap on a picture the server changed updates the page and the picture plays from the new version', async (t) => {
  const url = await serveLive(t);
  const { context, page } = await suite.phone(t);
  await page.goto(url + '?seed=5');
  const d = await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length > 1, 'the level menu');
  const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
  await controlled(page);

  versions.switchTo(versions.b);
  const reloaded = page.waitForEvent('load', { timeout: 60000 });
  await playTile(page, touch, 1);
  await reloaded;
  assert.ok(page.log.some((l) => l.includes(CHANGED) && /another version of the file/.test(l) &&
    /looking for a new version/.test(l)), page.log.slice(-20).join('\n'));
  await updatedSaysSo(page);
  page.log.length = 0;
  await playTile(page, touch, 1);
  await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the board of the changed picture');
  assert.ok(!page.log.some((l) => /another version of the file/.test(l)), page.log.slice(-20).join('\n'));
  assert.deepEqual(await cacheNames(page), ['snapfit-' + versions.versions.to]);
});

test('a picture the server does not have: its tile says so', async (t) => {
  const url = await serveLive(t);
  fs.rmSync(path.join(versions.live, CHANGED));
  const { context, page } = await suite.phone(t);
  await page.goto(url + '?seed=5');
  let d = await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length > 1, 'the level menu');
  const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
  await controlled(page);
  await playTile(page, touch, 1);
  d = await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length > 1 &&
    active(s, 'Level(Clone)/Offline'), 'the menu with the tile marked', 120000);
  assert.ok(page.log.some((l) => /no new version of the page/.test(l)), page.log.slice(-20).join('\n'));
  const note = d.ui.find((e) => e.active && e.path.endsWith('Offline/Note'));
  assert.equal(note && note.text, 'Not available');
});
