// The threaded build (SNAPFIT_WEB_THREADS, in build-web-threads/) on a phone:
// served cross-origin isolated it runs its scene loads and saves on threads,
// loads a game with the indicator rising, keeps a move across a reload and
// stays isolated offline; served without isolation it says why it cannot
// start. Skipped when that build is absent (./run web --threads makes it).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { startServer } from './serve.mjs';
import { frames } from './touch.mjs';
import { active, button, centre, open, startEasyGame, atRest, storedWith, storedText, loosePiece } from './play.mjs';

const THREADED = process.env.SNAPFIT_WEB_THREADS_BUILD ||
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build-web-threads/src');
const present = fs.existsSync(path.join(THREADED, 'snapfit.worker.js'));
const skip = present ? false : `no threaded build in ${THREADED} (./run web --threads builds it)`;
const suite = present ? phoneSuite({ build: THREADED, isolated: true }) : null;

test('isolated, the page runs on threads and loads a game with the indicator rising', { skip }, async (t) => {
  const { context, page } = await suite.phone(t);
  const touch = await open(page, context, suite.url);
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  assert.equal(await page.evaluate(() => Snapfit.threads()), true);
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu');
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  // Every frame from the tap on: the scene, the frame count and the indicator.
  await page.evaluate(() => {
    window.loadTrace = [];
    const watch = () => {
      window.loadTrace.push({ scene: Snapfit.dump().scene, frame: Snapfit.frame(), lit: Snapfit.loading() });
      if (window.loadTrace.length < 2000) requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  await touch.tap(centre(button(d, 'Easy').rect));
  d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the board of 24 pieces');
  // The menu's indicator, up to the switch (the game has one of its own):
  // how lit its four segments are, 0 to 4.
  const shown = (await page.evaluate(() => window.loadTrace))
    .filter((e) => e.scene === 'Levels' && e.lit >= 0);
  const lit = shown.map((e) => e.lit);
  assert.ok(lit.length > 0, 'the indicator was shown');
  assert.ok(lit[0] < 4, `the indicator starts not all lit (${lit.join(' ')})`);
  assert.ok(lit.at(-1) > 4 - 1e-3, `the indicator ends all lit (${lit.join(' ')})`);
  for (let i = 1; i < lit.length; ++i)
    assert.ok(lit[i] >= lit[i - 1] - 1e-6, `the indicator never goes back (${lit.join(' ')})`);
  // The page kept drawing while the scene loaded.
  assert.ok(new Set(shown.map((e) => e.frame)).size >= 3, 'frames ran during the load');
  assert.deepEqual(d.log.filter((e) => e.level === 'error'), []);
  assert.ok(!page.log.some((l) => /pool is exhausted|pageerror/.test(l)), page.log.join('\n'));
});

test('isolated, a move saved by the writer thread survives a reload', { skip }, async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=5');
  const piece = loosePiece(d);
  assert.ok(piece, 'a loose piece on the screen');
  const from = centre(piece.body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y + 40 });
  const left = await atRest(page);
  assert.equal(left.board.moves, d.board.moves + 1);
  // The writer thread saves the move some time after the drop, and the
  // preferences take its count when that save is done: the reload comes
  // once a copy to the browser's storage holds them.
  await storedWith(page, 'prefs.xml', `name="GameMoves" value="${left.board.moves}"`);
  assert.equal(await storedText(page, 'GAME.xml'),
    await page.evaluate(() => Module.FS.readFile('/snapfit/GAME.xml', { encoding: 'utf8' })),
    'the browser\'s storage holds the saved game the page last wrote');
  await page.reload();
  const resumed = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces &&
    s.pieces.length === left.pieces.length, 'the resumed board');
  // The resumed page's log says why, if the game was not resumed.
  const kept = await page.evaluate(() => Module.FS.readFile('/snapfit/prefs.xml', { encoding: 'utf8' })
    .match(/name="(IsLoading|Complexity|Level|GameMoves)" value="[^"]*"/g));
  assert.equal(resumed.board.moves, left.board.moves, [JSON.stringify(resumed.log.slice(-12)),
    'the preferences now: ' + JSON.stringify(kept), ...page.log.slice(-20)].join('\n'));
  const where = (s) => s.pieces.map((p) => [p.name, p.position, p.joins]);
  assert.deepEqual(where(await atRest(page)), where(left));
});

test('offline, the installed threaded page is still isolated and plays', { skip }, async (t) => {
  const { server, url } = await suite.serve(t);
  const { page } = await suite.phone(t);
  await page.goto(url);
  await waitForState(page, (s) => s.scene === 'Levels', 'the level menu');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
    navigator.serviceWorker.controller.state === 'activated', null, { timeout: 60000 });
  await page.context().setOffline(true);
  await server.stop();
  await page.reload();
  await waitForState(page, (s) => s.scene === 'Levels' && s.frame > 5, 'the level menu offline');
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  assert.equal(await page.evaluate(() => Snapfit.threads()), true);
});

test('served without isolation, the threaded page says why it does not start', { skip }, async (t) => {
  const { server, url } = await startServer(THREADED);
  t.after(() => server.close());
  const { page } = await suite.phone(t);
  const requested = [];
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
  await page.goto(url, { waitUntil: 'load' });
  assert.equal(await page.evaluate(() => crossOriginIsolated), false);
  assert.match(await page.locator('#message').innerText(), /cross-origin isolated/);
  // The page decided before its load event: the game's code was never fetched.
  assert.ok(!requested.includes('/snapfit.js'), requested.join(' '));
  assert.equal(await dump(page), null);
});

test('isolated, a move saved by the writer thread reaches the tab that takes the game over', { skip }, async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch } = await startEasyGame(page, context, suite.url + '?seed=5');
  const d = await atRest(page);
  const from = centre(loosePiece(d).body_screen);
  await touch.drag(from, { x: from.x + 30, y: from.y + 40 });
  const moved = await waitForState(page, (s) => s.board.moves > d.board.moves, 'the move counted');
  // Taken over at once: the save of the move may still be on the writer thread.
  const second = await context.newPage();
  await second.goto(suite.url);
  await second.waitForFunction(() => Snapfit.card() !== null);
  await second.tap('#card button');
  await page.waitForFunction(() => Snapfit.writer().state === 'stopped');
  const taken = await waitForState(second, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the game in the second tab');
  assert.equal(taken.board.moves, moved.board.moves, 'the move is in the game taken over');
  assert.equal(await second.evaluate(() => Snapfit.threads()), true);
});
