// Screenshots of the browser build for the README (docs/screenshots/web-*.png):
//   node tests/web/shots.mjs BUILD_DIR OUT_DIR
// A phone's page: the level menu, a game half played, the end menu.
import path from 'node:path';
import { startServer } from './serve.mjs';
import { launch, phonePage, waitForState, PHONE } from './browser.mjs';
import { Touchscreen, frames } from './touch.mjs';
import { planDrags } from './solver.mjs';
import { atRest, measureLift } from './play.mjs';

const [build, out] = process.argv.slice(2);
const centre = (r) => ({ x: (r[0] + r[2]) / 2, y: (r[1] + r[3]) / 2 });
const active = (d, tail) => (d.ui || []).find((e) => e.active && e.path.endsWith(tail));
const { server, url } = await startServer(build);
const browser = await launch();
const { context, page } = await phonePage(browser);
await page.goto(url + '?seed=7');
let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the menu');
await frames(page, 20);
await page.screenshot({ path: path.join(out, 'web-menu.png'), scale: 'css' });
const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
await touch.tap(centre(active(d, 'Level(Clone)').rect));
d = await waitForState(page, (s) => (s.ui || []).some((e) => e.active && e.kind === 'button' && e.text === 'Easy'), 'the card');
await touch.tap(centre(d.ui.find((e) => e.active && e.kind === 'button' && e.text === 'Easy').rect));
d = await waitForState(page, (s) => s.scene === 'GAME' && active(s, 'PanelHelp/Card/CloseHelp'), 'the help');
await touch.tap(centre(active(d, 'PanelHelp/Card/CloseHelp').rect));
await atRest(page);
const measured = await measureLift(page, touch);
const lift = measured.lift;
d = measured.d;
let shotGame = false;
for (let round = 0; round < 12 && !d.board.IsEnd; ++round) {
  for (const { from, to } of planDrags(d)) {
    await touch.drag(from, { x: to.x, y: to.y - lift });
    d = await atRest(page);
    const joined = d.pieces.filter((p) => p.joins.some(Boolean)).length;
    if (!shotGame && joined >= 10) {
      await page.screenshot({ path: path.join(out, 'web-game.png'), scale: 'css' });
      shotGame = true;
    }
  }
  d = await atRest(page);
}
await waitForState(page, (s) => active(s, 'UI_PAUSE/Card/Next'), 'the end menu');
await frames(page, 20);
await page.screenshot({ path: path.join(out, 'web-end.png'), scale: 'css' });
await browser.close();
server.close();
