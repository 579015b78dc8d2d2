// The browser version starts on a phone: the page loads, the game runs its
// frames in the browser's loop at the device's pixels, the level menu draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { levelTiles, tileTones, PREVIEW_TONES } from './play.mjs';
import { decodePng, comparePictures } from './png.mjs';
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

// The page shows its picture of the start-up screen from its first paint,
// while the game's code is on its way. It looks as the game's own start-up
// screen does, which replaces it once drawn, and the game counts the time
// it stood as start-up screen time.
test('the page shows the start-up screen before the game runs and the game takes over', async (t) => {
  const { page } = await suite.phone(t);
  // The game's code is held back until the page's picture has been taken.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/snapfit.js', async (route) => { await held; await route.continue(); });
  await page.goto(suite.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => typeof Module.startupScreenShownAt === 'number');
  const { width, height } = PHONE.viewport;
  // The download's bar at the bottom is the page's own: the pictures are
  // compared above it.
  const clip = { x: 0, y: 0, width, height: Math.round(height * 0.8) };
  const early = decodePng(await page.screenshot({ clip }));
  assert.equal(await page.evaluate(() => Snapfit.frame()), -1, 'the game is not running yet');
  // The time held here would count as start-up screen time too; counted
  // from now, the game's own start-up screen keeps most of its two seconds
  // for the second picture.
  await page.evaluate(() => { Module.startupScreenShownAt = performance.now(); });
  release();
  await page.waitForFunction(() => Snapfit.drawnFrames() >= 2 && Snapfit.dump().scene === 'Logo');
  assert.equal(await page.locator('#splash').isHidden(), true, 'the page\'s picture goes');
  const game = decodePng(await page.screenshot({ clip }));
  const d = await waitForState(page, (s) => s.scene === 'Levels', 'the level menu');
  assert.ok(d.log.some((e) => /start-up screen was shown for \d+ ms while the game loaded/.test(e.text)),
    JSON.stringify(d.log));
  // Text edges are drawn by two rasterisers: a few pixels apart in shade.
  const { worst, bad, densest } = comparePictures(early, game, 24);
  const share = bad / (early.width * early.height);
  if (process.env.SNAPFIT_TEST_VERBOSE) {
    console.log(`page vs game start-up screen: ${bad} pixels beyond 24 (${(share * 100).toFixed(3)} %), ` +
      `worst ${worst}, at most ${densest} in an 8 x 8 block`);
  }
  assert.ok(share < 0.01 && densest < 40,
    `the page's start-up screen differs from the game's: ${bad} pixels (${(share * 100).toFixed(2)} %) ` +
    `beyond 24, worst ${worst}, ${densest} in one 8 x 8 block`);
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
  assert.equal(await page.locator('#splash').isHidden(), true, 'the message stands alone');
});
