// The browser version starts on a phone: the page loads, the game runs its
// frames in the browser's loop at the device's pixels, the level menu draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { levelTiles, tileTones, PREVIEW_TONES } from './play.mjs';
import { frames } from './touch.mjs';

const suite = phoneSuite();

test('a fresh page reaches the level menu at the device pixels', async (t) => {
  const { page } = await suite.phone(t);
  await page.goto(suite.url);
  const state = await waitForState(page, (d) => d.scene === 'Levels' && d.frame > 5, 'the menu');
  assert.deepEqual(state.screen, {
    width: PHONE.viewport.width * PHONE.deviceScaleFactor,
    height: PHONE.viewport.height * PHONE.deviceScaleFactor,
  });
  assert.ok(!state.log.some((e) => e.level === 'error'),
    'errors logged: ' + JSON.stringify(state.log.filter((e) => e.level === 'error')));
  // The canvas shows the menu: many colours, not one blank fill.
  const shot = await page.screenshot();
  assert.ok(shot.length > 50000, `the screenshot is nearly blank (${shot.length} bytes of PNG)`);
});

test('the previews come after the first load and show on their tiles when they arrive', async (t) => {
  const { page } = await suite.phone(t);
  // The previews are held back until the level menu shows.
  const held = [];
  const asked = [];
  await page.route('**/assets/web/thumbs/**', (route) => { asked.push(route.request().url()); held.push(route); });
  await page.goto(suite.url);
  let menu = await waitForState(page, (d) => d.scene === 'Levels' && levelTiles(d).length >= 2 && d.frame > 5,
    'the level menu');
  assert.ok(asked.some((u) => u.endsWith('/levels/citrus-fruits.jpg')), 'asked for as the game started: ' + asked.join(', '));
  const tile = levelTiles(menu)[0];
  const waiting = await tileTones(page, menu.screen, tile.rect);
  assert.ok(waiting < PREVIEW_TONES, `a plain tile while its preview is on its way (${waiting} tones)`);
  for (const route of held.splice(0)) await route.continue();
  await page.unroute('**/assets/web/thumbs/**');
  // Fetched, checked and decoded over the next frames.
  let shown = 0;
  for (let tries = 0; tries < 100 && shown <= PREVIEW_TONES; ++tries) {
    await frames(page, 3);
    shown = await tileTones(page, menu.screen, tile.rect);
  }
  assert.ok(shown > PREVIEW_TONES, `the tile shows its preview once in (${shown} tones)`);
  menu = await waitForState(page, (d) => d.scene === 'Levels', 'the level menu');
  assert.ok(!menu.log.some((e) => e.level === 'error'),
    'errors logged: ' + JSON.stringify(menu.log.filter((e) => e.level === 'error')));
});

test('without WebGL the page says so in plain words', async (t) => {
  const { page } = await suite.phone(t);
  await page.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(suite.url);
  const text = await page.locator('#message').innerText();
  assert.match(text, /needs WebGL/);
});
