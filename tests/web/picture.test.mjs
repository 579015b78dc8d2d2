// The same pixels in the browser as on the desktop: a seeded frame of the
// game in the phone's page (WebGL, SwiftShader) against the desktop
// program's CPU renderer drawing the same seeded frame at the same size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { phoneSuite, waitForState, PHONE } from './browser.mjs';
import { atRest } from './play.mjs';
import { decodePng, comparePictures } from './png.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
// The desktop program (./run test builds it before the browser version).
const PROGRAM = process.env.SNAPFIT_BIN || path.join(HERE, '../../build/src/snapfit');

const suite = phoneSuite();

// The renderers agree within 2 per channel. SwiftShader (the tests' WebGL)
// snaps positions and texture coordinates to its fixed-point grid, so where
// a quad's edge or, on a minified piece, a texel's edge falls within that
// grid of a pixel centre, it can take the other side: a few pixels in a
// thousand, scattered along those edges. The desktop GL renderer on Mesa
// matches the CPU renderer within 2 on every pixel of the same frame.
const TOLERANCE = 2;
const MAX_SHARE_BEYOND = 0.002;
// A piece or a button drawn wrongly fills 8 x 8 blocks; edge pixels do not.
const MAX_IN_A_BLOCK = 16;

test('a seeded game frame in the page matches the desktop CPU renderer\'s picture', async (t) => {
  if (!fs.existsSync(PROGRAM)) {
    t.skip(`the desktop program is not built (${PROGRAM})`);
    return;
  }
  const width = PHONE.viewport.width * PHONE.deviceScaleFactor;
  const height = PHONE.viewport.height * PHONE.deviceScaleFactor;
  // 8 s of game time on a fixed clock of 1/20 s frames: the deal has ended.
  const frameTime = 0.05;
  const frames = 160;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-picture-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // The same options on both: seed, scene, level, difficulty, the fixed
  // clock, and the page's density (96 CSS pixels an inch times the device
  // scale).
  const game = { seed: 7, scene: 'GAME', level: 0, difficulty: 'easy' };
  execFileSync(PROGRAM, [
    '--headless', '--data-dir', path.join(dir, 'data'), '--window', `${width}x${height}`,
    '--dpi', String(96 * PHONE.deviceScaleFactor), '--frames', String(frames),
    '--frame-time', String(frameTime),
    ...Object.entries(game).flatMap(([k, v]) => [`--${k}`, String(v)]),
    '--screenshot', path.join(dir, 'cpu.png'), '--dump', path.join(dir, 'cpu.json'),
  ], { stdio: 'pipe' });
  const desktop = JSON.parse(fs.readFileSync(path.join(dir, 'cpu.json'), 'utf8'));

  const { page } = await suite.phone(t);
  const query = new URLSearchParams({ ...game, 'frame-time': String(frameTime) });
  await page.goto(`${suite.url}?${query}`);
  await waitForState(page, (s) => s.scene === 'GAME' && s.frame >= frames, `frame ${frames}`, 180000);
  const d = await atRest(page);
  // The same game: every piece where the desktop has it.
  const pieces = (s) => s.pieces.map((p) => [p.name, p.position, p.rotation_z, p.order]);
  assert.deepEqual(pieces(d), pieces(desktop));
  assert.deepEqual(d.camera, desktop.camera);

  const shot = await page.screenshot();
  const web = decodePng(shot), cpu = decodePng(fs.readFileSync(path.join(dir, 'cpu.png')));
  assert.deepEqual([web.width, web.height], [width, height]);
  const { worst, bad, first, densest } = comparePictures(web, cpu, TOLERANCE);
  const share = bad / (width * height);
  if (process.env.SNAPFIT_TEST_VERBOSE) {
    console.log(`page vs CPU: ${bad} pixels beyond ${TOLERANCE} (${(share * 100).toFixed(3)} %), ` +
      `worst ${worst}, at most ${densest} in an 8 x 8 block`);
    fs.writeFileSync('/tmp/snapfit-picture-web.png', shot);
    fs.copyFileSync(path.join(dir, 'cpu.png'), '/tmp/snapfit-picture-cpu.png');
  }
  assert.ok(share <= MAX_SHARE_BEYOND, `${bad} pixels (${(share * 100).toFixed(3)} %) differ by more ` +
    `than ${TOLERANCE}, worst ${worst}; first at ${JSON.stringify(first)}`);
  assert.ok(densest <= MAX_IN_A_BLOCK, `${densest} of the pixels beyond ${TOLERANCE} in one 8 x 8 block`);
});
