// The page's parameters are the game's options, checked as the desktop
// checks them: a bad one is ignored with a notice on the screen and a log
// line, and the game starts with the defaults; one that would end the game
// is not taken from a link. The README's example works as written.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneSuite, waitForState } from './browser.mjs';

const suite = phoneSuite();

// Opens the page with `query`, waits for the notice starting with `notice`
// (when given; it shows for a while from the game's start), then for the
// level menu and 60 frames more (a game that a parameter stopped would not
// get there).
async function openWith(t, query, notice) {
  const { page } = await suite.phone(t);
  page.on('dialog', (dialog) => {
    page.log.push('dialog: ' + dialog.message());
    dialog.dismiss();
  });
  await page.goto(suite.url + query);
  if (notice) {
    await page.waitForFunction((text) => Snapfit.notices().some((n) => n.startsWith(text)), notice,
      { timeout: 60000, polling: 100 }).catch(async () => {
      throw new Error(`no notice "${notice}"; shown: ${JSON.stringify(await page.evaluate(() => Snapfit.notices()))}`);
    });
  }
  const menu = await waitForState(page, (s) => s.scene === 'Levels', 'the level menu');
  const d = await waitForState(page, (s) => s.frame > menu.frame + 60, 'frames after the menu');
  return { page, d };
}

const BAD = [
  { query: 'seed=-1', why: 'needs a whole number from 0' },
  { query: 'seed=NaN', why: 'needs a whole number from 0' },
  { query: 'level=2147483648', why: 'needs a level number from 0' },
  { query: 'pieces=-5', why: 'needs a count of pieces from 1' },
  { query: 'dpi=0', why: 'needs pixels per inch' },
  { query: 'difficulty=<script>alert(1)</script>', shown: 'difficulty=<script>alert(1)</script>',
    why: 'needs easy, normal or heavy' },
  { query: 'frames=1', why: 'it would end the game' },
  { query: 'seconds=2', why: 'it would end the game' },
  { query: 'script=-', why: 'it would end the game' },
  { query: 'help', shown: 'help=', why: 'it would end the game' },
  { query: 'data-dir=/tmp', why: 'the page keeps its games in the browser\'s storage' },
  { query: 'colour=red', why: 'no such option' },
];

for (const c of BAD) {
  test(`page parameter ?${c.query}: a notice, a log line, and the game starts with the defaults`, async (t) => {
    const notice = `Link parameter ${c.shown || c.query} ignored: ${c.why}`;
    const { page, d } = await openWith(t, '?' + encodeURI(c.query).replace(/\?/g, '%3F'), notice);
    assert.ok(page.log.some((l) => l.includes(notice) && l.includes("the game starts with that option's default")),
      'the log says so:\n' + page.log.slice(-15).join('\n'));
    assert.ok(!page.log.some((l) => l.startsWith('dialog:')), 'no script ran from the link');
    assert.equal(d.prefs.Level, undefined, 'no level stored from the link');
    assert.equal(d.prefs.Complexity, undefined, 'no difficulty stored from the link');
    assert.equal(await page.evaluate(() => Snapfit.card()), null);
  });
}

test('the README\'s example link ?seed=5&level=2&difficulty=0 works as written', async (t) => {
  const { page, d } = await openWith(t, '?seed=5&level=2&difficulty=0');
  assert.deepEqual(await page.evaluate(() => Snapfit.notices()), [], 'no notice');
  assert.equal(d.prefs.Level, 2);
  assert.equal(d.prefs.Complexity, 0);
});

test('a bad parameter beside good ones: the good ones are taken, and the notice goes after a while', async (t) => {
  const { page, d } = await openWith(t, '?level=1&frames=1&difficulty=heavy',
    'Link parameter frames=1 ignored: it would end the game');
  assert.equal(d.prefs.Level, 1);
  assert.equal(d.prefs.Complexity, 2);
  await page.waitForFunction(() => Snapfit.notices().length === 0, null, { timeout: 15000 });
});
