// The phone's screen in the browser: kept on (Screen Wake Lock) while a game
// is played and let go in the menus and while the page is hidden; a target
// frame rate below the display's kept by skipping some of the browser's
// frame callbacks; the layouts on small and large screens, with every touch
// target a fingertip wide.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { frames } from './touch.mjs';
import { active, button, centre, open, readyBoard, startEasyGame } from './play.mjs';

const suite = phoneSuite();

const wakeLock = (page) => page.evaluate(() => {
  const w = Snapfit.wakeLock();
  return w && { wanted: w.wanted, held: w.held, requests: w.requests, releases: w.releases, refused: w.refused };
});
const lockIs = (page, held, what) => page.waitForFunction((h) => {
  const w = Snapfit.wakeLock();
  return (w ? w.held : false) === h;
}, held, { timeout: 30000 }).catch(async () => {
  throw new Error(`${what}: the wake lock is ${JSON.stringify(await wakeLock(page))}`);
});

// The page hidden and shown again as the browser tells it (another tab, the
// phone's home screen); a headless browser never hides its only page.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('the screen stays on while a game is played, not in the menus or while the page is hidden', async (t) => {
  const { context, page } = await suite.phone(t);
  const { touch, d } = await startEasyGame(page, context, suite.url + '?seed=3');
  await lockIs(page, true, 'in the game');
  const first = await wakeLock(page);
  assert.equal(first.refused, '');

  await setHidden(page, true);
  await lockIs(page, false, 'with the page hidden');
  await setHidden(page, false);
  await lockIs(page, true, 'with the page shown again');
  const again = await wakeLock(page);
  assert.ok(again.requests > first.requests, 'asked for again once shown');

  // Back to the menu through the pause card: the lock goes.
  await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
  const paused = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Back'), 'the pause card');
  await touch.tap(centre(active(paused, 'UI_PAUSE/Card/Back').rect));
  await waitForState(page, (s) => s.scene === 'Levels', 'the level menu again');
  await lockIs(page, false, 'back in the menu');
});

// Game frames and browser frame callbacks over `ms` of the page's time.
const countFrames = (page, ms) => page.evaluate((span) => new Promise((resolve) => {
  let callbacks = 0;
  const f0 = Snapfit.frame(), t0 = performance.now();
  const tick = () => {
    ++callbacks;
    if (performance.now() - t0 < span) requestAnimationFrame(tick);
    else resolve({ callbacks, frames: Snapfit.frame() - f0, seconds: (performance.now() - t0) / 1000 });
  };
  requestAnimationFrame(tick);
}), ms);

test('a target frame rate below the display\'s skips browser frames', async (t) => {
  const { page } = await suite.phone(t);
  await page.goto(suite.url);
  await waitForState(page, (s) => s.scene === 'Levels' && s.frame > 5, 'the level menu');
  const rate = 10;
  await page.evaluate((r) => Snapfit.setTargetFrameRate(r), rate);
  await frames(page, 2);
  const slow = await countFrames(page, 2000);
  const most = rate * slow.seconds + 2;
  assert.ok(slow.frames <= most, `${slow.frames} game frames in ${slow.seconds} s at ${rate} a second`);
  // At least most of what the target asks for, or of what the browser called.
  assert.ok(slow.frames >= 0.6 * Math.min(slow.callbacks, rate * slow.seconds),
    `${slow.frames} game frames of ${slow.callbacks} callbacks in ${slow.seconds} s`);

  // The display's own rate again: every callback runs a frame.
  await page.evaluate(() => Snapfit.setTargetFrameRate(-1));
  await frames(page, 2);
  const full = await countFrames(page, 1000);
  assert.ok(full.frames >= full.callbacks - 2, `${full.frames} game frames of ${full.callbacks} callbacks`);
});

// The smallest phone screen held either way: the menu and the difficulty
// card fit, and touches on them start a game.
for (const viewport of [{ width: 320, height: 480 }, { width: 480, height: 320 }]) {
  test(`a ${viewport.width} x ${viewport.height} page lays out and plays`, async (t) => {
    const { context, page } = await suite.phone(t, { viewport });
    const onScreen = (d, e) => e.rect[0] >= -0.5 && e.rect[1] >= -0.5 &&
      e.rect[2] <= d.screen.width + 0.5 && e.rect[3] <= d.screen.height + 0.5;
    const controls = (d, under) => d.ui.filter((e) => e.active && (e.kind === 'button' || e.kind === 'toggle') &&
      e.path.includes(under));
    const { d } = await startEasyGame(page, context, suite.url + '?seed=3');
    assert.deepEqual(d.screen, { width: viewport.width * 2, height: viewport.height * 2 });
    assert.equal(d.pieces.length, 24);
    const bars = controls(d, 'GameCanvas/');
    assert.ok(bars.length >= 7, `the game screen's controls: ${bars.map((e) => e.path)}`);
    for (const e of bars) assert.ok(onScreen(d, e), `${e.path} at ${e.rect} on ${JSON.stringify(d.screen)}`);
  });
}

// Every touch target is at least a fingertip, 48 CSS pixels (9 mm), each way
// on a 360 x 640 phone, a 412 x 915 one and a 1280 x 720 screen held
// sideways: the menu with its difficulty card and settings, the game's help,
// its top bar and play aids, and the pause card, all pressed by touch.
for (const viewport of [{ width: 360, height: 640 }, { width: 412, height: 915 }, { width: 1280, height: 720 }]) {
  test(`every touch target is a fingertip wide on a ${viewport.width} x ${viewport.height} page`, async (t) => {
    const { context, page } = await suite.phone(t, { viewport });
    const touch = await open(page, context, suite.url + '?seed=3');
    const scale = PHONE.deviceScaleFactor;
    const smallest = {};
    const small = [];
    // The controls shown, each at least 48 CSS pixels each way (the smallest
    // side per screen and every one too small are listed at the end).
    const expectFingertips = (d, screen, under) => {
      const shown = d.ui.filter((e) => e.active && (e.kind === 'button' || e.kind === 'toggle') &&
        e.path.startsWith(under));
      assert.ok(shown.length > 0, `${screen}: no control under ${under}`);
      for (const e of shown) {
        const side = Math.min(e.rect[2] - e.rect[0], e.rect[3] - e.rect[1]) / scale;
        smallest[screen] = Math.min(smallest[screen] ?? Infinity, side);
        if (side < 47.5) small.push(`${screen}: ${e.path} is ${side.toFixed(1)} CSS px`);
      }
    };
    let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu');
    expectFingertips(d, 'levels', 'Canvas/TopBar');
    expectFingertips(d, 'levels', 'Canvas/Scroll');
    await touch.tap(centre(active(d, 'Level(Clone)').rect));
    d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
    expectFingertips(d, 'difficulty', 'Canvas/Complexity');
    await touch.tap(centre(active(d, 'Canvas/Complexity/Back').rect));
    d = await waitForState(page, (s) => !active(s, 'Canvas/Complexity'), 'the difficulty card closed');
    await touch.tap(centre(active(d, 'Canvas/TopBar/OpenSetting').rect));
    d = await waitForState(page, (s) => active(s, 'Canvas/PanelSetting/Card/CloseSetting'), 'the settings');
    expectFingertips(d, 'settings', 'Canvas/PanelSetting');
    await touch.tap(centre(active(d, 'Canvas/PanelSetting/Card/CloseSetting').rect));
    d = await waitForState(page, (s) => !active(s, 'Canvas/PanelSetting'), 'the settings closed');

    await touch.tap(centre(active(d, 'Level(Clone)').rect));
    d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
    await touch.tap(centre(button(d, 'Easy').rect));
    d = await waitForState(page, (s) => s.scene === 'GAME' && active(s, 'GameCanvas/PanelHelp/Card/CloseHelp'), 'the help');
    expectFingertips(d, 'help', 'GameCanvas/PanelHelp');
    d = await readyBoard(page, touch);
    expectFingertips(d, 'game', 'GameCanvas/');
    await touch.tap(centre(active(d, 'GameCanvas/TopBar/Pause').rect));
    d = await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Resume'), 'the pause card');
    expectFingertips(d, 'pause', 'UI_PAUSE');
    t.diagnostic(`smallest target (CSS px): ${JSON.stringify(Object.fromEntries(
      Object.entries(smallest).map(([k, v]) => [k, Number(v.toFixed(1))])))}`);
    assert.deepEqual(small, [], 'every target at least 48 CSS px');
  });
}
