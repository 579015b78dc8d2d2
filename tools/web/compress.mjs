// Writes FILE.br and FILE.gz beside each FILE given (the browser build's
// page, code and asset package), so a server can send them compressed
// (tests/web/serve.mjs does, with Content-Encoding):
//   node tools/web/compress.mjs FILE...
// Brotli at its best quality, gzip at 9; the output depends only on the bytes.
import fs from 'node:fs';
import zlib from 'node:zlib';

for (const file of process.argv.slice(2)) {
  const bytes = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  fs.writeFileSync(file + '.br', br);
  fs.writeFileSync(file + '.gz', gz);
}
