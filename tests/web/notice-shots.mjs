// Screenshots of the page's cards and notices on a 360 x 640 phone, for the
// README (docs/screenshots/web-*.png):
//   node tests/web/notice-shots.mjs BUILD_DIR OUT_DIR
// A second tab's card, the card of the tab that handed over, a bad link's
// notice, "A new version is ready", and a picture the server lacks.
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from './serve.mjs';
import { launch, phonePage, waitForState } from './browser.mjs';
import { Touchscreen, frames } from './touch.mjs';
import { button, centre, levelTiles } from './play.mjs';
import { twoVersions } from './versions.mjs';

const [build, out] = process.argv.slice(2);
const SMALL = { viewport: { width: 360, height: 640 } };
const shot = (page, name) => page.screenshot({ path: path.join(out, name), scale: 'css' });
const browser = await launch();
const versions = twoVersions(build, 'assets/levels/european-honey-bee.jpg', 'assets/levels/dandelion-seeds.jpg');
const { server, url } = await startServer(versions.live);
try {
  // Two tabs.
  const { context, page: first } = await phonePage(browser, SMALL);
  await first.goto(url + '?seed=7');
  await waitForState(first, (s) => s.scene === 'Levels', 'the menu');
  const second = await context.newPage();
  await second.goto(url);
  await second.waitForFunction(() => Snapfit.card() !== null);
  await second.waitForTimeout(300);
  await shot(second, 'web-other-tab.png');
  await second.tap('#card button');
  await first.waitForFunction(() => Snapfit.writer().state === 'stopped');
  await first.waitForTimeout(300);
  await shot(first, 'web-handed-over.png');
  await context.close();

  // A bad link.
  const { context: linkContext, page: link } = await phonePage(browser, SMALL);
  await link.goto(url + '?seed=-1&frames=1');
  await waitForState(link, (s) => s.scene === 'Levels', 'the menu');
  await link.waitForFunction(() => Snapfit.notices().length === 2);
  await frames(link, 20);
  await shot(link, 'web-bad-link.png');
  await linkContext.close();

  // A new version, then a picture the server lacks.
  const { context: updateContext, page } = await phonePage(browser, SMALL);
  await page.goto(url + '?seed=7');
  const d = await waitForState(page, (s) => s.scene === 'Levels', 'the menu');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  versions.switchTo(versions.b);
  await page.evaluate(() => Snapfit.checkForUpdate());
  await page.waitForFunction(() => Snapfit.notices().includes('A new version is ready'), null, { timeout: 60000 });
  await frames(page, 20);
  await shot(page, 'web-update-ready.png');
  await updateContext.close();

  versions.switchTo(versions.a);
  fs.rmSync(path.join(versions.live, 'assets/levels/european-honey-bee.jpg'));
  const { context: goneContext, page: gone } = await phonePage(browser, { ...SMALL, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  await gone.goto(url + '?seed=7');
  let g = await waitForState(gone, (s) => s.scene === 'Levels' && levelTiles(s).length > 1, 'the menu');
  const touch = await Touchscreen.open(gone, goneContext, g.screen, 2);
  await gone.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  await touch.tap(centre(levelTiles(g)[1].rect));
  g = await waitForState(gone, (s) => button(s, 'Easy'), 'the difficulty card');
  await touch.tap(centre(button(g, 'Easy').rect));
  await waitForState(gone, (s) => s.scene === 'Levels' && (s.ui || []).some((e) => e.active && e.text === 'Not available'),
    'the tile marked', 120000);
  await gone.waitForFunction(() => Snapfit.loading() < 0);  // the loading screen has gone
  await frames(gone, 20);
  await shot(gone, 'web-not-available.png');
  await goneContext.close();
} finally {
  await browser.close();
  server.close();
  versions.cleanup();
}
