// The browser version starts on a phone: the page loads, the game runs its
// frames in the browser's loop at the device's pixels, the level menu draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';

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
