// Renaming an own picture in a phone's browser, by touch: the pencil on its
// tile opens the rename panel with the page's own text field over the game's
// (so a phone's keyboard opens), the keyboard types the new title, Enter or
// Save keeps it, and a reload shows it on the tile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { phoneSuite, waitForState, dump } from './browser.mjs';
import { frames } from './touch.mjs';
import { active, centre, levelTiles, scrollIntoView, storedWith, openPictureChooser } from './play.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const suite = phoneSuite();

// A copy of a test picture named as a phone's camera names its photos.
function cameraPhoto() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-rename-'));
  const file = path.join(dir, 'IMG_2041.png');
  fs.copyFileSync(path.join(HERE, '../../assets/test/test-picture-300.png'), file);
  return file;
}

const captionOf = (d, bundled) => (d.ui.filter((e) => e.path.endsWith('Level(Clone)/Caption'))[bundled] || {}).text;
const pencil = (d) => active(d, 'Level(Clone)/Rename');
const shots = process.env.SNAPFIT_SHOTS;

// Adds the camera photo and brings its tile into view; returns the touchscreen and the tile's index.
async function withOwnPicture(page, context) {
  const { touch, bundled, chooser } = await openPictureChooser(page, context, suite.url + '?seed=5');
  await chooser.setFiles(cameraPhoto());
  await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length === bundled + 1, 'the new tile');
  const d = await scrollIntoView(page, touch, (s) => pencil(s), 'the pencil');
  assert.equal(captionOf(d, bundled), 'IMG_2041', 'named after its file at first');
  return { touch, bundled, d };
}

// The page's text field: shown, focused, and where the game's field is.
async function pageField(page) {
  return page.evaluate(() => {
    const input = document.getElementById('snapfit-text-input');
    if (!input) return null;
    const r = input.getBoundingClientRect();
    return { shown: input.style.display !== 'none', focused: document.activeElement === input,
      value: input.value, rect: [r.left, r.top, r.right, r.bottom] };
  });
}

test('at 360 x 640 a tap on the pencil, the keyboard and Enter rename the picture for good', async (t) => {
  const { context, page } = await suite.phone(t, { viewport: { width: 360, height: 640 } });
  const { touch, bundled, d: menu } = await withOwnPicture(page, context);
  const scale = 2;  // device pixels per CSS pixel
  const at = pencil(menu).rect;
  assert.ok((at[2] - at[0]) / scale >= 48 && (at[3] - at[1]) / scale >= 48,
    `the pencil is a fingertip wide: ${at.map((v) => v / scale)}`);
  const bin = active(menu, 'Level(Clone)/Remove').rect;
  assert.ok(at[3] <= bin[1] || bin[3] <= at[1] || at[2] <= bin[0] || bin[2] <= at[0], 'the pencil is clear of the bin');

  await touch.tap(centre(at));
  let d = await waitForState(page, (s) => active(s, 'PanelRename/Card/SaveRename'), 'the rename panel');
  await frames(page, 2);
  const field = await pageField(page);
  assert.ok(field && field.shown && field.focused, `the page's field is shown and focused: ${JSON.stringify(field)}`);
  assert.equal(field.value, 'IMG_2041');
  // The page's field lies over the game's.
  const box = active(d, 'PanelRename/Card/Field').rect;
  const css = [box[0] / scale, (d.screen.height - box[3]) / scale, box[2] / scale, (d.screen.height - box[1]) / scale];
  for (let k = 0; k < 4; ++k) assert.ok(Math.abs(field.rect[k] - css[k]) <= 1, `the field at ${field.rect}, the game's at ${css}`);

  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('Sommer in Åre');
  await frames(page, 3);
  if (shots) await page.screenshot({ path: path.join(shots, 'rename-360.png'), scale: 'css' });
  await page.keyboard.press('Enter');
  d = await waitForState(page, (s) => !active(s, 'PanelRename') && captionOf(s, bundled) === 'Sommer in Åre',
    'the tile with its new title');
  assert.equal((await pageField(page)).shown, false, 'the page\'s field is gone');
  await storedWith(page, 'pictures/pictures.txt', 'IMG_2041\tSommer in Åre');

  await page.reload();
  d = await waitForState(page, (s) => s.scene === 'Levels' && levelTiles(s).length === bundled + 1, 'the menu again');
  assert.equal(captionOf(d, bundled), 'Sommer in Åre', 'the title is kept across a reload');
  if (shots) {
    d = await scrollIntoView(page, touch, (s) => pencil(s), 'the renamed tile');
    await page.screenshot({ path: path.join(shots, 'renamed-360.png'), scale: 'css' });
  }
});

test('at 412 x 915 Save keeps what was typed, Cancel keeps the old title', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, bundled, d: menu } = await withOwnPicture(page, context);
  await touch.tap(centre(pencil(menu).rect));
  let d = await waitForState(page, (s) => active(s, 'PanelRename/Card/CancelRename'), 'the rename panel');
  await frames(page, 2);
  await page.keyboard.type(' beach');
  await frames(page, 2);
  await touch.tap(centre(active(d, 'PanelRename/Card/CancelRename').rect));
  d = await waitForState(page, (s) => !active(s, 'PanelRename'), 'the panel closed');
  assert.equal(captionOf(d, bundled), 'IMG_2041');

  await touch.tap(centre(pencil(d).rect));
  d = await waitForState(page, (s) => active(s, 'PanelRename/Card/SaveRename'), 'the rename panel again');
  await frames(page, 2);
  assert.equal((await pageField(page)).value, 'IMG_2041', 'the cancelled text is gone');
  await page.keyboard.type(' beach');
  await frames(page, 3);
  if (shots) await page.screenshot({ path: path.join(shots, 'rename-412.png'), scale: 'css' });
  await touch.tap(centre(active(d, 'PanelRename/Card/SaveRename').rect));
  d = await waitForState(page, (s) => captionOf(s, bundled) === 'IMG_2041 beach', 'the new title');
  assert.ok(!active(d, 'PanelRename'));
  assert.ok(!(await dump(page)).log.some((e) => e.level === 'error'), 'nothing went wrong');
});
