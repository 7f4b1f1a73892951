#!/usr/bin/env node
// Makes what installing the page and playing it offline need, in the built page's
// folder: the app icons (icons/*.png, drawn here with pngjs) and the service
// worker (sw.js from web/offline/sw.js) with the list of the build's files and a
// version that is a hash of their contents, so a new build is a new version.
// Files are rewritten only when they change. Depends on pngjs (web/node_modules).
//
//   node web/tools/make-offline.mjs DIST
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';

const dist = process.argv[2];
if (!dist || !fs.existsSync(path.join(dist, 'index.html'))) {
  process.stderr.write(`usage: make-offline.mjs DIST (a built page folder with index.html)${dist ? `; ${dist} has none` : ''}\n`);
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));

function writeIfChanged(file, data) {
  try {
    if (fs.readFileSync(file).equals(Buffer.from(data))) return;
  } catch { /* not there yet */ }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, data);
}

// The icon: a cross-hair ring on the page's dark blue, a red dot in the middle.
// `inset` shrinks the drawing into the safe circle of a maskable icon.
function icon(size, inset) {
  const png = new PNG({ width: size, height: size });
  const c = size / 2;
  const scale = (size / 2) * (1 - inset);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const dx = (x + 0.5 - c) / scale;
      const dy = (y + 0.5 - c) / scale;
      const r = Math.hypot(dx, dy);
      let col = [16, 24, 38];
      const ring = Math.abs(r - 0.62) < 0.07;
      const cross = (Math.abs(dx) < 0.045 || Math.abs(dy) < 0.045) && r > 0.28 && r < 0.92;
      if (ring || cross) col = [235, 240, 245];
      if (r < 0.12) col = [221, 58, 58];
      const i = (y * size + x) * 4;
      png.data[i] = col[0];
      png.data[i + 1] = col[1];
      png.data[i + 2] = col[2];
      png.data[i + 3] = 255;
    }
  }
  return PNG.sync.write(png);
}

writeIfChanged(path.join(dist, 'icons', 'icon-192.png'), icon(192, 0.05));
writeIfChanged(path.join(dist, 'icons', 'icon-512.png'), icon(512, 0.05));
writeIfChanged(path.join(dist, 'icons', 'icon-maskable-512.png'), icon(512, 0.25));

// Every file of the build but source maps, the server's compressed copies and
// the worker itself, in a fixed order.
function listFiles(dir, prefix = '') {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    const rel = prefix ? `${prefix}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...listFiles(path.join(dir, e.name), rel));
    else if (e.isFile() && !/\.(map|br|tmp)$/.test(rel) && rel !== 'sw.js') out.push(rel);
  }
  return out;
}
const files = listFiles(dist);
const hash = crypto.createHash('sha256');
for (const f of files) {
  hash.update(f);
  hash.update('\0');
  hash.update(fs.readFileSync(path.join(dist, f)));
}
const version = hash.digest('hex').slice(0, 16);
const template = fs.readFileSync(path.join(here, '..', 'offline', 'sw.js'), 'utf8');
const urls = [...files.map((f) => `./${f.split('/').map(encodeURIComponent).join('/')}`)];
const sw = template.replace('__KTQ_VERSION__', version).replace('__KTQ_FILES__', JSON.stringify(urls));
writeIfChanged(path.join(dist, 'sw.js'), sw);
