// Playing a level in the phone page by touch, from what Snapfit.dump() shows:
// the steps the browser tests share (open the page, start the first level at
// Easy, wait for the board to rest, put the puzzle together; the level list
// scrolled by touch and the own pictures the page has stored).
import assert from 'node:assert/strict';
import { waitForState, dump, PHONE } from './browser.mjs';
import { Touchscreen, frames } from './touch.mjs';
import { planDrags, joinedPieces, view } from './solver.mjs';
import { decodePng } from './png.mjs';

export const centre = (rect) => ({ x: (rect[0] + rect[2]) / 2, y: (rect[1] + rect[3]) / 2 });
export const active = (d, tail) => (d.ui || []).find((e) => e.active && (e.path === tail || e.path.endsWith('/' + tail) || e.path.endsWith(tail)));
export const button = (d, label) => (d.ui || []).find((e) => e.active && e.kind === 'button' &&
  (e.text || '').toLowerCase() === label.toLowerCase());
export const pieceAt = (d, row, col) => d.pieces.find((p) => p.row === row && p.col === col);
// The level tiles of the menu, bundled pictures first, then the own ones.
export const levelTiles = (d) => (d.ui || []).filter((e) => e.active && e.path.endsWith('Level(Clone)'));

// The tones (5 bits a channel) of the screen at the dump's `rect`, on every
// other pixel: a level tile showing a picture's preview has hundreds or
// thousands, the plain tile that waits for its preview about a hundred.
export const PREVIEW_TONES = 200;
export async function tileTones(page, screen, rect) {
  const s = PHONE.deviceScaleFactor;
  const clip = { x: rect[0] / s, y: (screen.height - rect[3]) / s,
    width: (rect[2] - rect[0]) / s, height: (rect[3] - rect[1]) / s };
  const { width, height, data } = decodePng(await page.screenshot({ clip }));
  const tones = new Set();
  for (let y = 0; y < height; y += 2) {
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * 4;
      tones.add(((data[i] >> 3) << 10) | ((data[i + 1] >> 3) << 5) | (data[i + 2] >> 3));
    }
  }
  return tones.size;
}

// Replaces the page's navigator.vibrate (before the page loads) with one
// that records each request; vibrations(page) reads them back.
export async function recordVibrations(page) {
  await page.addInitScript(() => {
    window.snapfitVibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      writable: true,
      value: (pattern) => {
        window.snapfitVibrations.push(pattern);
        return true;
      },
    });
  });
}
export const vibrations = (page) => page.evaluate(() => window.snapfitVibrations.slice());

// Opens the page and waits for the game to run; returns the touchscreen.
export async function open(page, context, url) {
  await page.goto(url);
  const d = await waitForState(page, (s) => s.frame > 2, 'the first frames');
  return Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
}

// The topmost piece joined to none, well inside the screen (away from the
// bars at the top and the bottom), or undefined.
export const loosePiece = (d) => d.pieces.filter((p) => !p.joins.some(Boolean) &&
  p.body_screen[0] > 40 && p.body_screen[1] > 200 && p.body_screen[2] < d.screen.width - 40 &&
  p.body_screen[3] < d.screen.height - 200).sort((a, b) => b.order - a.order)[0];

// Waits until no piece moves between two dumps a few frames apart (the deal
// and every snap have ended) and the frames are drawn.
export async function atRest(page) {
  const where = (s) => JSON.stringify(s.pieces.map((p) => p.position));
  const drawn = () => page.evaluate(() => Snapfit.drawnFrames());
  let last = await dump(page);
  let lastDrawn = await drawn();
  for (;;) {
    await frames(page, 3);
    const now = await dump(page);
    const nowDrawn = await drawn();
    // Still, and drawn so: not held undrawn at the end of the scene's load.
    if (where(now) === where(last) && nowDrawn > lastDrawn) return now;
    last = now;
    lastDrawn = nowDrawn;
  }
}

// Waits until every file the game wrote has been copied to the browser's
// storage (a copy asked for while one runs is run after it): more than
// `since` copies made (by default: any) and none running or asked for.
export async function storageSettled(page, since = 0) {
  await frames(page, 2);
  await page.waitForFunction((after) => {
    const s = Snapfit.storage();
    return s && s.syncs > after && !s.busy && !s.again;
  }, since);
}

// Waits until the game has written `text` into `file` of its data folder,
// then asks for a copy to the browser's storage and waits for that copy to
// end: a reload then finds the file as it was. (A save made on a thread, and
// what the preferences keep of it a frame later, can come after any copy
// that was already under way.) The storage read at the end comes after the
// copy's writes, so it tells what a reload loads.
export async function storedWith(page, file, text) {
  await page.waitForFunction(([f, t]) => {
    try {
      return Module.FS.readFile('/snapfit/' + f, { encoding: 'utf8' }).includes(t);
    } catch {
      return false;
    }
  }, [file, text]);
  const before = await page.evaluate(() => {
    Module._snapfit_web_sync_again();
    return Snapfit.storage().syncs;
  });
  await storageSettled(page, before);
  const stored = await storedText(page, file);
  assert.ok(stored !== null && stored.includes(text),
    `the browser's storage holds ${file} with ${text} after a copy made since:\n${stored}\n` +
    page.log.slice(-20).join('\n'));
}

// The text of `file` of the data folder as the browser's storage holds it
// (what a reload would load), or null when it holds none.
export async function storedText(page, file) {
  return page.evaluate((path) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/snapfit');
    request.onerror = () => reject(new Error('cannot open the storage: ' + request.error));
    request.onsuccess = () => {
      const db = request.result;
      try {
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(path);
        get.onerror = () => reject(new Error('cannot read ' + path + ': ' + get.error));
        get.onsuccess = () => {
          db.close();
          resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
        };
      } catch (e) {
        db.close();
        reject(new Error('the storage has no files yet: ' + e));
      }
    };
  }), '/snapfit/' + file);
}

// Reloads the page and waits for the resumed board to stand still.
export async function reloadGame(page, count) {
  await page.reload();
  await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length === count,
    'the resumed board');
  return atRest(page);
}

// Waits until the board has stopped moving pieces in (the deal) and the
// help, when shown, is closed.
export async function readyBoard(page, touch) {
  const d = await waitForState(page, (s) => s.scene === 'GAME' && s.pieces && s.pieces.length > 0 &&
    (active(s, 'GameCanvas/PanelHelp/Card/CloseHelp') || !s.board.IsPause), 'the board');
  const close = active(d, 'GameCanvas/PanelHelp/Card/CloseHelp');
  if (close) await touch.tap(centre(close.rect));
  await waitForState(page, (s) => !active(s, 'GameCanvas/PanelHelp') && !s.board.IsPause,
    'the help closed');
  return atRest(page);
}

// Fresh page at `url`, the first level at Easy, straight into the game.
// With `turned`, the difficulty card's rotation switch is turned on first.
export async function startEasyGame(page, context, url, turned = false) {
  const touch = await open(page, context, url);
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'Level(Clone)'), 'the level menu');
  await touch.tap(centre(active(d, 'Level(Clone)').rect));
  d = await waitForState(page, (s) => button(s, 'Easy'), 'the difficulty card');
  if (turned) {
    const toggle = d.ui.find((e) => e.active && e.kind === 'toggle');
    assert.ok(toggle, 'the rotation switch on the difficulty card');
    await touch.tap(centre(toggle.rect));
    d = await waitForState(page, (s) => s.prefs.Povorot === 1, 'the rotation option stored');
  }
  await touch.tap(centre(button(d, 'Easy').rect));
  return { touch, d: await readyBoard(page, touch) };
}

// A touch lets the piece go a little above the finger (so the finger does
// not cover it), once the finger has moved a few millimetres: measures how
// far in screen pixels with one short drag (40 pixels down) of the topmost
// piece low on the screen. The drag is a move like any other.
export async function measureLift(page, touch) {
  const d = await dump(page);
  const probe = d.pieces.filter((p) => p.body_screen[1] > 300).sort((a, b) => b.order - a.order)[0];
  const start = centre(probe.body_screen);
  const end = { x: start.x, y: start.y - 40 };
  await touch.drag(start, end);
  const after = await atRest(page);
  const moved = after.pieces.find((p) => p.name === probe.name);
  return { lift: centre(moved.body_screen).y - end.y, d: after };
}

// Drags pieces together, round after round, until the board says the puzzle
// is done; `lift` is measureLift's. Returns the last dump.
export async function solve(page, touch, lift) {
  let d = await atRest(page);
  for (let round = 0; round < 12 && !d.board.IsEnd; ++round) {
    const drags = planDrags(d).map(({ from, to }) => ({ from, to: { x: to.x, y: to.y - lift } }));
    assert.ok(drags.length > 0, `round ${round}: no piece could be moved`);
    for (const { from, to } of drags) {
      await touch.drag(from, to);
      await atRest(page); // the snap has ended before the next drag
    }
    if (process.env.SNAPFIT_TEST_VERBOSE) console.log(`round ${round}: ${drags.length} drags, ${joinedPieces(await dump(page))} joined`);
    d = await atRest(page);
  }
  assert.ok(d.board.IsEnd, `${joinedPieces(d)} of ${d.pieces.length} pieces joined`);
  return d;
}

// Records, from now on, every browser frame (requestAnimationFrame) of the
// page: its time, how lit the progress indicator is (Snapfit.loading(), -1
// while none is shown), the game's frame count, its count of frames drawn
// and the game's work in its last frame (Snapfit.frameMs()), until the
// indicator has been shown and then gone for three drawn
// frames (the game scene's first, after those held undrawn while it
// finishes loading). loadRecord() waits for that and returns the samples.
export async function watchLoad(page) {
  await page.evaluate(() => {
    const rec = { samples: [], after: 0, done: false, drawn: -1 };
    window.snapfitLoad = rec;
    const tick = (t) => {
      const lit = Snapfit.loading();
      const drawn = Snapfit.drawnFrames();
      // -1 from a build older than Snapfit.frameMs (a benchmark's "before").
      const work = Snapfit.frameMs ? Snapfit.frameMs() : -1;
      rec.samples.push({ t, lit, frame: Snapfit.frame(), drawn, work });
      // Counted once the game's frames are drawn (not held undrawn, which
      // keeps the loading screen on the screen).
      if (lit < 0 && rec.samples.some((s) => s.lit >= 0) && drawn > rec.drawn) rec.after += 1;
      rec.drawn = drawn;
      if (rec.after >= 3) rec.done = true;
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}
export async function loadRecord(page, timeoutMs = 300000) {
  await page.waitForFunction(() => window.snapfitLoad && window.snapfitLoad.done, null,
    { timeout: timeoutMs, polling: 100 });
  return page.evaluate(() => window.snapfitLoad.samples);
}

// Scrolls the level list by touch until `find(dump)`'s rect is wholly on the
// screen (origin bottom left) and the list has stopped moving.
export async function scrollIntoView(page, touch, find, what) {
  for (let k = 0; k < 20; ++k) {
    let d = await dump(page);
    for (;;) {
      await frames(page, 3);
      const now = await dump(page);
      if (JSON.stringify(find(now)?.rect) === JSON.stringify(find(d)?.rect)) break;
      d = now;
    }
    const r = find(d)?.rect;
    assert.ok(r, `${what} in the dump`);
    const h = d.screen.height;
    if (r[1] >= 0 && r[3] <= h) return d;
    const x = d.screen.width / 2;
    // Below the screen: the finger pushes the list up; above: down.
    const dy = r[1] < 0 ? Math.min(h / 3, r[3] > 0 ? h / 3 : -r[1] + h / 4) : -h / 3;
    const from = { x, y: h / 2 - dy / 2 };
    await touch.drag(from, { x, y: from.y + dy }, 8);
  }
  throw new Error(`${what} never came onto the screen`);
}

// The names in the page's own-pictures folder (the stored copies and their list).
export const storedPictures = (page) => page.evaluate(() => {
  try {
    return window.Module.FS.readdir('/snapfit/pictures').filter((n) => n !== '.' && n !== '..');
  } catch {
    return [];
  }
});

const inside = (rect, p, margin = 0) => p.x >= rect[0] - margin && p.x <= rect[2] + margin &&
  p.y >= rect[1] - margin && p.y <= rect[3] + margin;

// A piece `a` and its neighbour `b` to the right (both `wanted`), with a's
// centre free to press (no piece drawn above reaches it) and the place left
// of b on the screen away from every button: `to` is where a's centre goes
// to join b.
export function joinablePair(d, wanted = () => true) {
  const v = view(d);
  const buttons = d.ui.filter((e) => e.active && e.kind === 'button').map((e) => e.rect);
  const free = (p) => p.x > 40 && p.x < d.screen.width - 40 && p.y > 40 && p.y < d.screen.height - 40 &&
    !buttons.some((r) => inside(r, p, 30));
  const cell = d.pieces[0].body_world[2] - d.pieces[0].body_world[0];
  for (const a of d.pieces) {
    if (!wanted(a)) continue;
    const b = d.pieces.find((q) => q.row === a.row && q.col === a.col + 1);
    if (!b || !wanted(b)) continue;
    const from = centre(a.body_screen);
    const pad = (a.body_screen[2] - a.body_screen[0]) * 0.4;
    const covered = d.pieces.some((q) => q !== a && q.order > a.order && inside(q.body_screen, from, pad));
    const to = v.toScreen({ x: b.position[0] - cell, y: b.position[1] });
    if (!covered && free(from) && free(to)) return { a, b, from, to };
  }
  return null;
}

// Opens the level menu at `url` and taps the "+" tile (scrolled into view);
// returns the touchscreen, the number of level tiles before and the
// browser's file chooser the tap opened.
export async function openPictureChooser(page, context, url) {
  await page.goto(url);
  let d = await waitForState(page, (s) => s.scene === 'Levels' && active(s, 'AddPicture(Clone)'), 'the level menu');
  const touch = await Touchscreen.open(page, context, d.screen, PHONE.deviceScaleFactor);
  const bundled = levelTiles(d).length;
  d = await scrollIntoView(page, touch, (s) => active(s, 'AddPicture(Clone)'), 'the + tile');
  const chooser = page.waitForEvent('filechooser');
  await touch.tap(centre(active(d, 'AddPicture(Clone)').rect));
  return { touch, bundled, chooser: await chooser };
}
