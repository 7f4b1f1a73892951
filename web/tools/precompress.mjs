#!/usr/bin/env node
// Brotli copies (FILE.br, at the highest quality) of the built page's text and
// wasm files, made once per build so that the page server (serve.mjs) sends the
// smaller encoding without compressing on the request: a third less than gzip for
// the engine. A copy is remade only when its file is newer. Node stdlib only.
//
//   node web/tools/precompress.mjs DIST
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const KINDS = new Set(['.html', '.js', '.json', '.wasm', '.webmanifest', '.svg', '.css']);
const dist = process.argv[2];
if (!dist || !fs.statSync(dist, { throwIfNoEntry: false })?.isDirectory()) {
  process.stderr.write('usage: precompress.mjs DIST (the built page folder)\n');
  process.exit(2);
}

function walk(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, e.name);
    if (e.isDirectory()) walk(file);
    else if (e.isFile() && KINDS.has(path.extname(e.name).toLowerCase())) compress(file);
  }
}

function compress(file) {
  const out = `${file}.br`;
  const src = fs.statSync(file);
  const have = fs.statSync(out, { throwIfNoEntry: false });
  if (have && have.mtimeMs >= src.mtimeMs) return;
  const raw = fs.readFileSync(file);
  const data = zlib.brotliCompressSync(raw, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    },
  });
  const tmp = `${out}.tmp`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, out);
}

walk(dist);
