// A photo of the player's own as a big puzzle in a phone's browser: added
// through the file input, played at 500 pieces chosen on the count card by
// touch, a few joins made by touch, resumed after a reload with every piece;
// and a picture dropped on the page, which takes the same import as a
// chosen one (the same stored name, the same size limit). A count gives the
// grid of near-square cells nearest to it for the picture's shape, so 500
// pieces of a 4:3 photo are 26 × 19 = 494.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import { phoneSuite, waitForState } from './browser.mjs';
import { frames } from './touch.mjs';
import { joinedPieces } from './solver.mjs';
import { active, button, centre, atRest, measureLift, readyBoard, scrollIntoView, storedPictures,
  levelTiles, joinablePair, openPictureChooser } from './play.mjs';

// A phone photo: a 2048 x 1536 JPEG (one of the bundled pictures' files).
const PHOTO = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../assets/levels/paint-brushes.jpg');

const suite = phoneSuite();

// Opens the level menu, adds `file` through the "+" tile's chooser and
// waits for its tile; returns the touchscreen, the bundled count and the id.
async function addPicture(page, context, url, file) {
  const { touch, bundled, chooser } = await openPictureChooser(page, context, url);
  await chooser.setFiles(file);
  await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length === bundled + 1, 'the new tile');
  const copies = (await storedPictures(page)).filter((n) => n !== 'pictures.txt');
  assert.equal(copies.length, 1, `stored: ${copies}`);
  return { touch, bundled, stored: copies[0] };
}

const countText = (d) => (d.ui.find((e) => e.path.endsWith('Count(Clone)/Number')) || {}).text;
const gridText = (d) => (d.ui.find((e) => e.path.endsWith('Count(Clone)/Grid')) || {}).text || '';

test('an added photo plays as a 500-piece puzzle chosen by touch and resumes after a reload', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, bundled } = await addPicture(page, context, suite.url + '?seed=5', PHOTO);
  let d = await scrollIntoView(page, touch, (s) => levelTiles(s)[bundled], 'the new tile');
  await touch.tap(centre(levelTiles(d)[bundled].rect));
  d = await waitForState(page, (s) => button(s, 'Easy') && countText(s), 'the difficulty card with the count card');

  // The count card's minus and plus step through the offered counts.
  const chosen = (s) => s.prefs.Pieces ?? 100;
  for (let k = 0; k < 12 && chosen(d) !== 500; ++k) {
    const want = chosen(d) < 500 ? 'Plus' : 'Minus';
    const was = chosen(d);
    await touch.tap(centre(active(d, 'Count(Clone)/' + want).rect));
    d = await waitForState(page, (s) => chosen(s) !== was && countText(s), `the count after ${want}`);
  }
  assert.equal(chosen(d), 500);
  // The card shows the grid the count gives this picture (near-square cells)
  // and the pieces the board will have.
  const grid = /(\d+) × (\d+)/.exec(gridText(d));
  assert.ok(grid, `the grid on the card: ${gridText(d)}`);
  const [columns, rows] = [Number(grid[1]), Number(grid[2])];
  assert.ok(Math.abs(columns * rows - 500) <= 25, `${columns} × ${rows} for 500 pieces`);
  assert.equal(countText(d), String(columns * rows));
  if (process.env.SNAPFIT_SHOTS) await page.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS, 'web-count-card.png'), scale: 'css' });
  await touch.tap(centre(active(d, 'Count(Clone)').rect));
  d = await readyBoard(page, touch);
  assert.equal(d.pieces.length, columns * rows);
  assert.equal(d.prefs.Pieces, 500);

  // A few joins by touch: a loose piece dropped by its right-hand neighbour.
  const { lift } = await measureLift(page, touch);
  d = await atRest(page);
  for (let k = 0; k < 8 && joinedPieces(d) < 6; ++k) {
    const pair = joinablePair(d, (p) => !p.joins.some(Boolean));
    assert.ok(pair, 'a loose piece and its neighbour free to reach');
    await touch.drag(pair.from, { x: pair.to.x, y: pair.to.y - lift });
    d = await atRest(page);
  }
  assert.ok(joinedPieces(d) >= 4, `${joinedPieces(d)} pieces joined by touch`);
  await frames(page, 2);
  await page.waitForFunction(() => {
    const s = Snapfit.storage();
    return s && s.syncs > 0 && !s.busy && !s.again;
  });

  await page.reload();
  const resumed = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length > 0,
    'the resumed board');
  assert.equal(resumed.pieces.length, columns * rows);
  assert.equal(joinedPieces(resumed), joinedPieces(d));
  assert.equal(resumed.board.moves, d.board.moves);
});

test('a picture dropped on the page takes the chooser\'s import: its stored name, its size limit', async (t) => {
  const { context, page } = await suite.phone(t);
  const picture = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../assets/test/test-picture-300.png');
  const { stored, bundled } = await addPicture(page, context, suite.url, picture);

  // Drops a file of `bytes` named `name` on the canvas, as a file manager
  // would; `size` pretends a larger file (the page must refuse it unread).
  const drop = (name, bytes, size) => page.evaluate(({ name, bytes, size }) => {
    const file = new File([new Uint8Array(bytes)], name, { type: 'image/png' });
    if (size) Object.defineProperty(file, 'size', { value: size });
    const data = new DataTransfer();
    data.items.add(file);
    const canvas = document.getElementById('canvas');
    const over = new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true });
    canvas.dispatchEvent(over);
    const dropped = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
    canvas.dispatchEvent(dropped);
    return { over: over.defaultPrevented, dropped: dropped.defaultPrevented };
  }, { name, bytes, size });

  // The same picture again, dropped: the import knows it by its hash.
  const bytes = [...fs.readFileSync(picture)];
  const handled = await drop('the same picture.png', bytes);
  assert.deepEqual(handled, { over: true, dropped: true }, 'the page takes the drop (the browser does not open the file)');
  let d = await waitForState(page, (s) => (s.ui || []).some((e) => e.active && /already/i.test(e.text || '')),
    'the already-added message');
  assert.equal(levelTiles(d).length, bundled + 1);
  assert.deepEqual((await storedPictures(page)).filter((n) => n !== 'pictures.txt'), [stored]);

  // A file over the limit is refused from its size, with the chooser's words.
  await drop('huge photo.png', bytes, 65 * 1024 * 1024);
  d = await waitForState(page, (s) => (s.ui || []).some((e) => e.active && /too large/.test(e.text || '')),
    'the refusal message');
  assert.ok(d.log.some((l) => l.level === 'error' &&
    /^AddPicture: huge photo\.png is too large: 65 MB \(up to 64 MB\) Nothing was changed/.test(l.text)));
  assert.equal(levelTiles(d).length, bundled + 1);
});
