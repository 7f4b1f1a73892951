#!/usr/bin/env node
// Packs the designer data for the page: every .json below the assets folder goes
// into one JSON document {"files": {"scenes/menu.json": "<text>", ...}, "plain":
// ["sprites/ui/coin.png", ...]} that the page fetches and hands to the wasm module
// before it boots (one request instead of one per file, and a data change needs no
// relink). The plain files (sprites, sounds) are only listed there, so that the
// loader's checks that they exist hold; when PLAIN_DIR is given they are copied
// into it for the page to show and play. A document that parses goes in without
// the whitespace between its tokens (about half of the shipped text); one that does
// not goes in as it is, so the loader's message names the line and column of the
// file. Depends only on Node's standard library.
//
//   node web/tools/bundle-assets.mjs ASSETS_DIR OUT_FILE [PLAIN_DIR]
import fs from 'node:fs';
import path from 'node:path';

const [assetsDir, outFile, plainDir] = process.argv.slice(2);
if (!assetsDir || !outFile) {
  process.stderr.write('usage: bundle-assets.mjs ASSETS_DIR OUT_FILE [PLAIN_DIR]\n');
  process.exit(2);
}

// Names the loader would refuse are left out with a warning (it reports any use).
const SAFE = /^[A-Za-z0-9_.\- /]+$/;

// `text` without the whitespace outside its strings, when it is valid JSON;
// else `text` unchanged. Only whitespace goes: numbers, escapes, key order and
// repeated keys stay as written.
function compactJson(text) {
  try {
    JSON.parse(text);
  } catch {
    return text;
  }
  let out = '';
  let from = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === ' ' || c === '\n' || c === '\r' || c === '\t') {
      out += text.slice(from, i);
      from = i + 1;
    }
  }
  return out + text.slice(from);
}

function walk(dir, rel, files, plain) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    const r = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.name.startsWith('.')) continue;
    if (!SAFE.test(r)) {
      process.stderr.write(`bundle-assets: warning: skipped ${r} (unusual characters in the name)\n`);
      continue;
    }
    if (entry.isDirectory()) walk(full, r, files, plain);
    else if (!entry.isFile()) continue;
    else if (entry.name.endsWith('.json')) files[r] = compactJson(fs.readFileSync(full, 'utf8'));
    else if (!entry.name.endsWith('.md')) plain.push(r);
  }
}

const files = {};
const plain = [];
const root = path.resolve(assetsDir);
try {
  walk(root, '', files, plain);
} catch (e) {
  process.stderr.write(`bundle-assets: cannot read ${assetsDir}: ${e.message}\n`);
  process.exit(1);
}
try {
  fs.mkdirSync(path.dirname(path.resolve(outFile)), { recursive: true });
  if (plainDir) {
    for (const r of plain) {
      const to = path.join(plainDir, r);
      fs.mkdirSync(path.dirname(to), { recursive: true });
      fs.copyFileSync(path.join(root, r), to);
    }
  }
  const tmp = `${outFile}.tmp`;
  fs.writeFileSync(tmp, JSON.stringify({ files, plain }));
  fs.renameSync(tmp, outFile);
} catch (e) {
  process.stderr.write(`bundle-assets: cannot write ${e.path || outFile}: ${e.message}\n`);
  process.exit(1);
}
