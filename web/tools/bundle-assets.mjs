#!/usr/bin/env node
// Packs the designer files (every .json below the assets folder) into one JSON
// document {"files": {"scenes/menu.json": "<text>", ...}} that the page fetches and
// hands to the wasm module before it boots. One request instead of one per file,
// and the module stays free of the data (a data change needs no relink).
// Depends only on Node's standard library.
//
//   node web/tools/bundle-assets.mjs ASSETS_DIR OUT_FILE
import fs from 'node:fs';
import path from 'node:path';

const [assetsDir, outFile] = process.argv.slice(2);
if (!assetsDir || !outFile) {
  process.stderr.write('usage: bundle-assets.mjs ASSETS_DIR OUT_FILE\n');
  process.exit(2);
}

function walk(dir, rel, out) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    const r = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.isDirectory()) walk(full, r, out);
    else if (entry.isFile() && entry.name.endsWith('.json')) out[r] = fs.readFileSync(full, 'utf8');
  }
}

const files = {};
try {
  walk(path.resolve(assetsDir), '', files);
} catch (e) {
  process.stderr.write(`bundle-assets: cannot read ${assetsDir}: ${e.message}\n`);
  process.exit(1);
}
fs.mkdirSync(path.dirname(path.resolve(outFile)), { recursive: true });
const tmp = `${outFile}.tmp`;
fs.writeFileSync(tmp, JSON.stringify({ files }));
fs.renameSync(tmp, outFile);
