// Two versions of the page for the update tests: the build's page folder
// copied as it is (version A), and a version B in which one level picture
// has other bytes, as a new build with a changed picture would have (the
// build's hashes of it in the asset package and in the service worker
// changed to match, and so the version's stamp). A server of a folder that
// is switched from A to B plays a server the new version was put on.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { FILE_LIST, readPageFiles } from '../../tools/web/page-files.mjs';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Copies the page's files (and its file list) from `from` to `to`.
export function copyPage(from, to) {
  for (const name of [...readPageFiles(from), FILE_LIST]) {
    const source = path.join(from, name);
    if (!fs.existsSync(source)) continue;
    fs.mkdirSync(path.dirname(path.join(to, name)), { recursive: true });
    fs.copyFileSync(source, path.join(to, name));
  }
}

// Replaces each `from` text of `file` (found exactly once) by its `to`, of the same length.
function replaceOnce(file, pairs) {
  let bytes = fs.readFileSync(file);
  for (const [from, to] of pairs) {
    const at = bytes.indexOf(from);
    if (at < 0 || bytes.indexOf(from, at + 1) >= 0 || from.length !== to.length)
      throw new Error(`${file}: ${from} is not there exactly once`);
    bytes = Buffer.concat([bytes.subarray(0, at), Buffer.from(to), bytes.subarray(at + from.length)]);
  }
  fs.writeFileSync(file, bytes);
}

// Version B in `dir` from version A in `a`: `changed` (a level picture,
// relative to the page) gets the bytes of `donor` (a smaller picture), padded
// to the same size with bytes after the picture's end, which decoders skip.
export function changedVersion(a, dir, changed, donor) {
  copyPage(a, dir);
  const old = fs.readFileSync(path.join(a, changed));
  const picture = fs.readFileSync(path.join(a, donor));
  if (picture.length > old.length) throw new Error(`${donor} is larger than ${changed}`);
  const bytes = Buffer.concat([picture, Buffer.alloc(old.length - picture.length)]);
  fs.writeFileSync(path.join(dir, changed), bytes);
  const data = path.join(dir, 'snapfit.data');
  const oldData = sha256(fs.readFileSync(data));
  replaceOnce(data, [[sha256(old), sha256(bytes)]]);
  const sw = path.join(dir, 'sw.js');
  const version = /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(sw, 'utf8'))[1];
  const newVersion = sha256(version + changed).slice(0, version.length);
  replaceOnce(sw, [[sha256(old), sha256(bytes)], [oldData, sha256(fs.readFileSync(data))],
    [`'${version}'`, `'${newVersion}'`]]);
  // The compressed copies are of version A's files: gone, so the plain files go out.
  for (const name of ['snapfit.data', 'sw.js'])
    for (const ext of ['.br', '.gz']) fs.rmSync(path.join(dir, name + ext), { force: true });
  return { from: version, to: newVersion };
}

// A temporary folder with A, B and the served folder `live` (holding A),
// removed by cleanup(); switchTo(dir) puts another version's files in `live`.
export function twoVersions(build, changed, donor) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-versions-'));
  const a = path.join(root, 'a'), b = path.join(root, 'b'), live = path.join(root, 'live');
  copyPage(build, a);
  const versions = changedVersion(a, b, changed, donor);
  copyPage(a, live);
  return {
    a, b, live, versions,
    switchTo(dir) {
      for (const name of fs.readdirSync(live)) fs.rmSync(path.join(live, name), { recursive: true });
      copyPage(dir, live);
    },
    cleanup() { fs.rmSync(root, { recursive: true, force: true }); },
  };
}
