// A direct game link (?scene=GAME&level=N) on a first visit: the page
// fetches the board's picture and background and starts the picture's
// decoder beside the game's code, the game takes those over instead of
// starting them again, the menu's previews wait for the pictures, and the
// service worker registers only once they have come.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState } from './browser.mjs';
import { frames } from './touch.mjs';

const suite = phoneSuite();
const LINK = '?scene=GAME&level=0&difficulty=easy&seed=1';
const PICTURE = '/assets/levels/citrus-fruits.jpg';
const BACKGROUND = '/assets/backgrounds/silk.jpg';

// Records the page's requests: {url, at, done} (`done`: when it finished).
function recordRequests(page) {
  const list = [];
  page.on('request', (r) => list.push({ url: new URL(r.url()).pathname, request: r, at: Date.now(), done: null }));
  page.on('requestfinished', (r) => {
    const entry = list.find((e) => e.request === r);
    if (entry) entry.done = Date.now();
  });
  return list;
}

const board = (page) => waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === 24,
  'the board', 120000);

test('the link\'s picture, background and decoder are fetched beside the code, once, before the previews', async (t) => {
  const { page } = await suite.phone(t);
  const requests = recordRequests(page);
  // The game's code is held back: what is asked for meanwhile, the page asked for.
  const held = [];
  await page.route('**/snapfit.wasm', (route) => held.push(route));
  await page.goto(suite.url + LINK);
  for (let tries = 0; tries < 200 && !(held.length && requests.some((r) => r.url === BACKGROUND)); ++tries) {
    await page.waitForTimeout(25);
  }
  assert.equal(held.length, 1, 'the code was asked for');
  for (const file of [PICTURE, BACKGROUND, '/decode-worker.js']) {
    assert.ok(requests.some((r) => r.url === file), `${file} asked for while the code is held: ` +
      requests.map((r) => r.url).join(', '));
  }
  await held[0].continue();
  const d = await board(page);
  for (const file of [PICTURE, BACKGROUND, '/decode-worker.js']) {
    assert.equal(requests.filter((r) => r.url === file).length, 1, `${file} fetched once: the game took the page's`);
  }
  assert.equal(await page.evaluate(() => Snapfit.decoder().decoded >= 1), true, 'the page\'s decoder decoded the picture');
  const picture = requests.find((r) => r.url === PICTURE);
  const previews = requests.filter((r) => r.url.includes('/assets/web/thumbs/'));
  assert.ok(previews.length > 0, 'the previews are asked for too');
  assert.ok(picture.done !== null && previews.every((r) => r.at >= picture.done),
    'the previews are asked for once the picture has come');
  assert.ok(!d.log.some((e) => e.level === 'error'),
    'errors logged: ' + JSON.stringify(d.log.filter((e) => e.level === 'error')));
});

test('the service worker registers once the link\'s picture has come', async (t) => {
  const { page } = await suite.phone(t);
  const held = [];
  await page.route('**' + PICTURE, (route) => held.push(route));
  await page.goto(suite.url + LINK);
  await page.waitForFunction(() => window.Snapfit && Snapfit.frame() > 5);
  // Longer than the page waits after the game's first frame (2.5 s).
  await page.waitForTimeout(3500);
  assert.equal(held.length, 1, 'the picture is asked for once');
  const registered = () => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r));
  assert.equal(await registered(), false, 'no worker while the picture is on its way');
  await held[0].continue();
  await board(page);
  let tries = 0;
  while (!(await registered()) && tries++ < 100) await frames(page, 10);
  assert.equal(await registered(), true, 'the worker registers once the picture is in');
});

test('a link\'s picture the server does not have fails as the game\'s own fetch would', async (t) => {
  const { page } = await suite.phone(t);
  await page.route('**' + PICTURE, (route) => route.fulfill({ status: 404, body: 'not found' }));
  await page.goto(suite.url + LINK);
  const d = await waitForState(page, (s) => s.scene === 'Levels' &&
    s.log.some((e) => e.level === 'error' && e.text.includes('citrus-fruits.jpg could not be fetched')),
  'the menu after the failed fetch', 120000);
  const failed = d.log.find((e) => e.text.includes('citrus-fruits.jpg could not be fetched'));
  assert.match(failed.text, /the server answered 404/);
});

test('the start-up screen\'s bar counts the link\'s picture with the asset package', async (t) => {
  const { page } = await suite.phone(t);
  const requests = recordRequests(page);
  const held = [];
  await page.route('**/snapfit.wasm', (route) => held.push(route));
  await page.route('**' + PICTURE, (route) => held.push(route));
  await page.goto(suite.url + LINK);
  const dataIn = () => requests.some((r) => r.url === '/snapfit.data' && r.done !== null);
  for (let tries = 0; tries < 400 && !(dataIn() && held.length === 2); ++tries) await page.waitForTimeout(25);
  assert.ok(dataIn(), 'the asset package has come');
  await page.waitForTimeout(200);
  const width = await page.evaluate(() => parseFloat(document.querySelector('#bar > div').style.width));
  assert.ok(width > 0 && width < 50, `the bar stands at ${width}%: the package has come, the picture not`);
  for (const route of held) await route.continue();
  await board(page);
});
