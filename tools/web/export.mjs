// Writes the browser build's page as a folder any static HTTPS host serves
// as it is (Netlify, Cloudflare Pages, GitHub Pages, an nginx or Apache
// server):
//   node tools/web/export.mjs PAGE DIR [--threads]
// PAGE is the build's page folder (build-web/src); DIR receives the page's
// own files (those PAGE's page-files.txt lists, and the list itself) and
// three example configurations for the host: _headers (Netlify and
// Cloudflare Pages read it), nginx.conf (a server block's part) and
// .htaccess (Apache). They give each file its MIME type (a .wasm must be
// application/wasm, the manifest application/manifest+json) and, with
// --threads (the threaded build), the headers that make the page
// cross-origin isolated, without which it cannot start. DIR must be empty,
// missing, or an earlier export (it is then replaced).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { FILE_LIST, ISOLATION_HEADERS, TYPES, readPageFiles } from './page-files.mjs';

// An earlier export holds this file (with the configurations): DIR may be replaced.
const MARK = '_headers';
const CONFIGS = [MARK, 'nginx.conf', '.htaccess'];

function headersFile(threads) {
  const lines = ['# Netlify and Cloudflare Pages: the headers of the Snapfit page.', '/*',
    '  Cache-Control: no-cache'];
  if (threads) for (const [name, value] of Object.entries(ISOLATION_HEADERS)) lines.push(`  ${name}: ${value}`);
  for (const [ext, type] of Object.entries(TYPES)) lines.push(`/*${ext}`, `  Content-Type: ${type}`);
  return lines.join('\n') + '\n';
}

function nginxFile(threads) {
  const types = Object.entries(TYPES).map(([ext, type]) => `    ${type.split(';')[0]} ${ext.slice(1)};`);
  return [
    '# nginx: inside the server block (listen 443 ssl ...) that serves this folder as its root.',
    '# The precompressed copies (FILE.gz, FILE.br) go out with gzip_static (and brotli_static,',
    '# where the brotli module is installed).',
    'location / {',
    '  types {',
    ...types,
    '  }',
    '  default_type application/octet-stream;',
    '  gzip_static on;',
    '  # brotli_static on;',
    '  add_header Cache-Control "no-cache" always;',
    ...(threads ? Object.entries(ISOLATION_HEADERS).map(([name, value]) => `  add_header ${name} "${value}" always;`) : []),
    '}',
    '',
  ].join('\n');
}

function apacheFile(threads) {
  const types = Object.entries(TYPES).map(([ext, type]) => `AddType "${type}" ${ext}`);
  return [
    '# Apache (AllowOverride FileInfo): the MIME types and headers of the Snapfit page.',
    ...types,
    '# The precompressed copies (FILE.br, FILE.gz) go out in place of FILE to a browser that',
    '# takes them, with their Content-Encoding and FILE\'s type (mod_rewrite, mod_mime).',
    'RemoveType .br .gz',
    'AddEncoding br .br',
    'AddEncoding gzip .gz',
    '<IfModule mod_rewrite.c>',
    '  RewriteEngine On',
    '  RewriteCond %{HTTP:Accept-Encoding} \\bbr\\b',
    '  RewriteCond %{REQUEST_FILENAME}.br -f',
    '  RewriteRule ^(.+)$ $1.br [L]',
    '  RewriteCond %{HTTP:Accept-Encoding} \\bgzip\\b',
    '  RewriteCond %{REQUEST_FILENAME}.gz -f',
    '  RewriteRule ^(.+)$ $1.gz [L]',
    '</IfModule>',
    '<IfModule mod_headers.c>',
    '  Header set Cache-Control "no-cache"',
    '  Header append Vary Accept-Encoding',
    ...(threads ? Object.entries(ISOLATION_HEADERS).map(([name, value]) => `  Header set ${name} "${value}"`) : []),
    '</IfModule>',
    '',
  ].join('\n');
}

// Exports `page` to `dir`; returns the number of files copied. Throws with a
// reason when `page` is no page folder or `dir` holds something else.
export function exportPage(page, dir, { threads = false } = {}) {
  const names = readPageFiles(page);
  if (fs.existsSync(dir)) {
    const there = fs.readdirSync(dir);
    if (there.length > 0 && !there.includes(MARK))
      throw new Error(`${dir} holds files of its own (not an earlier export): choose an empty folder`);
    fs.rmSync(dir, { recursive: true, force: true });
  }
  let copied = 0;
  for (const name of [...names, FILE_LIST]) {
    const from = path.join(page, name);
    if (!fs.existsSync(from)) {
      if (name.endsWith('.br') || name.endsWith('.gz')) continue;  // an optional copy
      throw new Error(`${from} is missing: build the page again`);
    }
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.copyFileSync(from, path.join(dir, name));
    ++copied;
  }
  fs.writeFileSync(path.join(dir, MARK), headersFile(threads));
  fs.writeFileSync(path.join(dir, 'nginx.conf'), nginxFile(threads));
  fs.writeFileSync(path.join(dir, '.htaccess'), apacheFile(threads));
  return copied;
}

export { CONFIGS };

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const threads = args.includes('--threads');
  const [page, dir] = args.filter((a) => a !== '--threads');
  if (!page || !dir) {
    console.error('usage: node tools/web/export.mjs PAGE DIR [--threads]');
    process.exit(2);
  }
  try {
    const copied = exportPage(page, dir, { threads });
    console.log(`web-export: ${copied} files of the page and the hosts' configurations ` +
      `(${CONFIGS.join(', ')}) written to ${path.resolve(dir)}`);
  } catch (e) {
    console.error('web-export: ' + e.message);
    process.exit(1);
  }
}
