// The WebGL context taken away by the browser and given back later, as a
// phone does when it runs short of GPU memory or a tab has long been in the
// background: the game goes on undrawn meanwhile, a move still counts, and
// once the context is back the page draws exactly what a freshly opened page
// draws of the same game (its scene made again from the save).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, dump, waitForState } from './browser.mjs';
import { frames } from './touch.mjs';
import { startEasyGame, atRest, centre, loosePiece, storageSettled, reloadGame, watchLoad, loadRecord } from './play.mjs';

const suite = phoneSuite();

// The page's own context, through the extension that lets a page lose it
// (taken while the context is there: a lost context offers no extension).
const glContext = (page, call) => page.evaluate((c) => {
  window.loseContext ??= document.getElementById('canvas').getContext('webgl')
    .getExtension('WEBGL_lose_context');
  window.loseContext[c]();
}, call);
const isLost = (page) => page.evaluate(() => document.getElementById('canvas').getContext('webgl').isContextLost());

test('a WebGL context lost and given back draws the game again as a fresh page does', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=6');
  assert.ok(d.render, 'the dump has the renderer\'s figures while drawing');

  await glContext(page, 'loseContext');
  await page.waitForFunction(() => document.getElementById('canvas').getContext('webgl').isContextLost());
  const lostAt = (await dump(page)).frame;
  await frames(page, 5);
  let lost = await dump(page);
  assert.ok(lost.frame >= lostAt + 5, 'frames go on while the context is gone');
  assert.equal(lost.render, null, 'nothing is drawn while the context is gone');

  // A move made while nothing is drawn counts like any other.
  const piece = loosePiece(lost);
  assert.ok(piece, 'a loose piece on the screen');
  const from = centre(piece.body_screen);
  await touch.drag(from, { x: from.x + 40, y: from.y + 50 });
  lost = await atRest(page);
  assert.equal(lost.board.moves, d.board.moves + 1);
  assert.notDeepEqual(lost.pieces.find((p) => p.name === piece.name).position, piece.position);

  // The pieces' pictures left the CPU once uploaded: the game's scene is
  // made again from its save, behind the loading indicator.
  await watchLoad(page);
  await glContext(page, 'restoreContext');
  await loadRecord(page);
  await waitForState(page, (s) => s.render && s.render.draw_calls > 0, 'drawing again');
  await atRest(page);
  assert.equal(await isLost(page), false);
  assert.ok(page.log.some((l) => /WebGL context came back/.test(l)), page.log.join('\n'));
  assert.ok(!page.log.some((l) => /pageerror|GL error/i.test(l)), page.log.join('\n'));
  await frames(page, 3);
  const restored = await page.screenshot();

  // The same game in a page that never lost its context.
  await storageSettled(page);
  await reloadGame(page, lost.pieces.length);
  await frames(page, 3);
  const fresh = await page.screenshot();
  if (!fresh.equals(restored) && process.env.SNAPFIT_TEST_VERBOSE) {
    const fs = await import('node:fs');
    fs.writeFileSync('/tmp/context-restored.png', restored);
    fs.writeFileSync('/tmp/context-fresh.png', fresh);
  }
  assert.ok(fresh.equals(restored), 'the page after the context came back looks as a fresh page of the same game');
});
