// A picture of the player's own, added in a phone's browser: the "+" tile
// opens the page's file input, the chosen file becomes a new level tile (its
// stored copy named by its content's hash) and is played to the end by touch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { joinedPieces } from './solver.mjs';
import { active, button, centre, measureLift, solve, levelTiles, scrollIntoView,
  storedPictures, readyBoard, openPictureChooser } from './play.mjs';

const PICTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../assets/test/test-picture-300.png');

const suite = phoneSuite();

const tiles = levelTiles;

test('the + tile opens the file input; the chosen picture gets a tile and is played to the end', async (t) => {
  const { context, page } = await suite.phone(t);
  // The tap on "+" opens the browser's chooser (not the desktop's panel).
  const { touch, bundled, chooser: fileChooser } = await openPictureChooser(page, context,
    suite.url + '?seed=' + (process.env.SNAPFIT_TEST_SEED || 5));
  assert.deepEqual(await storedPictures(page), []);
  assert.equal(await fileChooser.element().getAttribute('accept'), 'image/*');
  assert.ok(!active(await dump(page), 'PanelAdd'), 'the desktop add panel stays closed');
  await fileChooser.setFiles(PICTURE);

  let d = await waitForState(page, (s) => s.scene === 'Levels' && tiles(s).length === bundled + 1,
    'the new picture\'s tile');
  const stored = await storedPictures(page);
  const copies = stored.filter((n) => n !== 'pictures.txt');
  assert.equal(copies.length, 1, `stored: ${stored}`);
  assert.match(copies[0], /^[0-9a-f]{16}\.(png|jpg)$/, 'the copy is named by its hash');

  // Own pictures follow the bundled ones: the last tile.
  d = await scrollIntoView(page, touch, (s) => tiles(s)[bundled], 'the new tile');
  await touch.tap(centre(tiles(d)[bundled].rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  await touch.tap(centre(button(d, 'Easy').rect));
  d = await readyBoard(page, touch);
  assert.equal(d.pieces.length, 24);
  assert.equal(joinedPieces(d), 0);

  const { lift } = await measureLift(page, touch);
  d = await solve(page, touch, lift);
  d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Next'), 'the end menu');
  const id = copies[0].replace(/\.(png|jpg)$/, '');
  assert.equal(d.prefs['set_0_p' + id], 1, `the star of the own picture; prefs ${Object.keys(d.prefs)}`);
});

test('a chosen file over the size limit is refused unread and adds nothing', async (t) => {
  // 65 MiB, sparse: the page must turn it down from its size alone.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-web-'));
  const big = path.join(dir, 'huge photo.jpg');
  fs.writeFileSync(big, '');
  fs.truncateSync(big, 65 * 1024 * 1024);
  const { context, page } = await suite.phone(t);
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const { bundled, chooser } = await openPictureChooser(page, context, suite.url);
  await chooser.setFiles(big);
  let d = await waitForState(page, (s) => (s.ui || []).some((e) => e.active && /too large/.test(e.text || '')),
    'the refusal message');
  const message = d.ui.find((e) => e.active && /too large/.test(e.text || '')).text;
  assert.match(message, /huge photo\.jpg is too large: 65 MB \(up to 64 MB\)/);
  // Only the page's refusal comes this way (a file read and then found too
  // large is turned down by the import, with no such line).
  assert.ok(d.log.some((l) => l.level === 'error' &&
    /^AddPicture: huge photo\.jpg is too large: 65 MB \(up to 64 MB\) Nothing was changed/.test(l.text)));
  assert.equal(tiles(d).length, bundled);
  assert.deepEqual(await storedPictures(page), []);
});
