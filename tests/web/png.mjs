// Reads a PNG into RGBA pixels, for comparing pictures in the tests: 8-bit
// greyscale, grey + alpha, RGB or RGBA, not interlaced (what Chromium's
// screenshots and the game's own PNG writer produce).
import zlib from 'node:zlib';

// {width, height, data}: data has 4 bytes a pixel, rows from the top.
export function decodePng(bytes) {
  const buf = Buffer.from(bytes);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const length = buf.readUInt32BE(at);
    const kind = buf.toString('latin1', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || body[12] !== 0 || ![0, 2, 4, 6].includes(type))
        throw new Error(`PNG form not read here: depth ${body[8]}, colour type ${type}, interlace ${body[12]}`);
    } else if (kind === 'IDAT') {
      idat.push(body);
    } else if (kind === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row filter ${filter}`);
      out[i] = v & 255;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = rows.subarray(p * channels, p * channels + channels);
    const rgba = channels === 1 ? [s[0], s[0], s[0], 255] : channels === 2 ? [s[0], s[0], s[0], s[1]]
      : channels === 3 ? [s[0], s[1], s[2], 255] : [s[0], s[1], s[2], s[3]];
    data.set(rgba, p * 4);
  }
  return { width, height, data };
}

// How two pictures of one size differ: the largest difference of any
// channel, how many pixels differ by more than `tolerance`, the first of
// them, and the most of them in any 8 x 8 block (scattered pixels at edges,
// or a patch where something is drawn differently).
export function comparePictures(a, b, tolerance) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let worst = 0, bad = 0, first = null;
  const blocks = new Map();
  for (let p = 0; p < a.width * a.height; ++p) {
    let diff = 0;
    for (let c = 0; c < 4; ++c) diff = Math.max(diff, Math.abs(a.data[p * 4 + c] - b.data[p * 4 + c]));
    worst = Math.max(worst, diff);
    if (diff > tolerance) {
      const x = p % a.width, y = Math.floor(p / a.width);
      if (!first) first = { x, y, a: [...a.data.subarray(p * 4, p * 4 + 4)], b: [...b.data.subarray(p * 4, p * 4 + 4)] };
      const block = (y >> 3) * 65536 + (x >> 3);
      blocks.set(block, (blocks.get(block) || 0) + 1);
      ++bad;
    }
  }
  return { worst, bad, first, densest: Math.max(0, ...blocks.values()) };
}
