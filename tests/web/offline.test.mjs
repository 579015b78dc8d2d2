// The page as an installable app: the manifest the browser reads, the
// service worker that takes control, and a reload with the network gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { Touchscreen } from './touch.mjs';
import { active, button, centre, tileTones, PREVIEW_TONES } from './play.mjs';

// Each test has a server of its own, so that it can stop it (the network gone).
const suite = phoneSuite();

// Waits until the service worker controls the page and has stored its files.
async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
    navigator.serviceWorker.controller.state === 'activated', null, { timeout: 60000 });
  return page.evaluate(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith('snapfit-'));
    const cache = await caches.open(keys[0]);
    return { keys, stored: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
}

// From the level menu, the first picture at Easy, until the board is dealt.
async function playFirstPicture(page, context) {
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'),
    'the level menu');
  const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  await touch.tap(centre(button(d, 'Easy').rect));
  return waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
    'the board of 24 pieces');
}

test('the manifest makes the page installable and the service worker takes control', async (t) => {
  const { url } = await suite.serve(t);
  const { context, page } = await suite.phone(t);
  await page.goto(url);
  const cdp = await context.newCDPSession(page);
  const { url: manifestUrl, errors, data } = await cdp.send('Page.getAppManifest');
  assert.match(manifestUrl, /manifest\.webmanifest$/);
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Snapfit');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'any');
  assert.equal(manifest.theme_color, '#151b28');
  // Each icon is a PNG of the size it declares.
  for (const icon of manifest.icons) {
    const bytes = await page.evaluate(async (src) =>
      Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer()).slice(0, 24)), icon.src);
    const size = (at) => (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    assert.equal(`${size(16)}x${size(20)}`, icon.sizes, icon.src);
  }
  const { keys, stored } = await controlled(page);
  assert.equal(keys.length, 1, 'one cache: ' + keys.join(', '));
  for (const file of ['/', '/snapfit.js', '/snapfit.wasm', '/snapfit.data'])
    assert.ok(stored.includes(file), `${file} kept offline (kept: ${stored.join(', ')})`);
  // The browser would offer to install it (the tests' contexts are incognito,
  // where no browser installs anything).
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito'), []);
});

test('after a first visit a reload with the network gone plays a picture opened before and marks one never opened', async (t) => {
  const { server, url } = await suite.serve(t);
  const { context, page } = await suite.phone(t);
  await page.goto(url);
  await playFirstPicture(page, context);
  await controlled(page);
  // The network is gone: the browser is offline and the server has stopped.
  await context.setOffline(true);
  await server.stop();
  await page.reload();
  // The game comes back to the level menu, or straight to the board when the
  // game was saved before the reload; either way the picture plays.
  const d = await waitForState(page, (s) => s.scene === 'Levels' ||
    (s.scene === 'GAME' && s.pieces && s.pieces.length === 24), 'the game opened offline');
  if (d.scene === 'Levels') await playFirstPicture(page, context);

  // The level menu again, still offline: the picture played shows as
  // always, the one never opened says it is not on this device yet, and a
  // tap on it tells the player what to do instead of failing.
  await page.goto(url + '?scene=Levels');
  const inside = (r, q) => { const c = centre(q); return c.x > r[0] && c.x < r[2] && c.y > r[1] && c.y < r[3]; };
  const tiles = (s) => (s.ui || []).filter((e) => e.active && e.path.endsWith('Level(Clone)'));
  const offline = (s, tile) => (s.ui || []).some((e) => e.active && e.path.endsWith('Level(Clone)/Offline') &&
    inside(tile.rect, e.rect));
  const menu = await waitForState(page, (s) => s.scene === 'Levels' && tiles(s).length >= 2 &&
    offline(s, tiles(s)[1]), 'the menu with the second picture marked as not offline yet');
  assert.ok(!offline(menu, tiles(menu)[0]), 'the picture played before is there offline');
  // The previews came with the worker's install, not with the first load:
  // the picture never opened still shows its preview offline.
  const tones = await tileTones(page, menu.screen, tiles(menu)[1].rect);
  assert.ok(tones > PREVIEW_TONES, `the second tile shows its preview offline (${tones} tones)`);
  const touch = await Touchscreen.open(page, context, menu.screen, PHONE.deviceScaleFactor);
  await touch.tap(centre(tiles(menu)[1].rect));
  const told = await waitForState(page, (s) => active(s, 'PanelMessage/Card/Text'), 'the message');
  assert.match(active(told, 'PanelMessage/Card/Text').text, /not on this device yet/);
  assert.equal(told.scene, 'Levels');
  assert.ok(!button(told, 'Easy'), 'no difficulty card for a picture that is not here');
});

test('a picture played before the service worker took control is kept offline too', async (t) => {
  const { server, url } = await suite.serve(t);
  const { context, page } = await suite.phone(t);
  // The worker's script is held back until the picture has been fetched
  // past it, as on a first visit where the player is quicker than the worker.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route('**/sw.js', async (route) => { await held; await route.continue(); });
  await page.goto(url);
  await playFirstPicture(page, context);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null,
    'the picture came before the worker');
  release();
  await controlled(page);
  const pictureKept = () => page.evaluate(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith('snapfit-'));
    const cache = await caches.open(keys[0]);
    return (await cache.keys()).some((r) => /\/assets\/levels\//.test(new URL(r.url).pathname));
  });
  const deadline = Date.now() + 30000;
  while (!(await pictureKept())) {
    assert.ok(Date.now() < deadline, 'the picture played is kept by the worker that came after it');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }

  await context.setOffline(true);
  await server.stop();
  await page.goto(url + '?scene=Levels');
  await playFirstPicture(page, context);
});
