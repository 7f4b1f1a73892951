#!/usr/bin/env node
// Bundles the page's scripts (public/app.js and what it imports, three.js among
// them) into one minified ES module with a source map beside it. Only the parts
// of three.js the view uses go out; the icons (.svg) go in as text. The page's
// fonts (@fontsource woff2 files) are copied beside it into fonts/, so the page
// never asks another server for them. Depends on esbuild (web/node_modules).
//
//   node web/tools/bundle-page.mjs ENTRY OUT_FILE
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const MODULES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'node_modules');
// The display face (titles, numbers, buttons) and the body face, Latin subsets only.
export const FONT_FILES = [
  '@fontsource/russo-one/files/russo-one-latin-400-normal.woff2',
  '@fontsource/inter/files/inter-latin-400-normal.woff2',
  '@fontsource/inter/files/inter-latin-600-normal.woff2',
];

const [entry, outfile] = process.argv.slice(2);
if (!entry || !outfile) {
  process.stderr.write('usage: bundle-page.mjs ENTRY OUT_FILE\n');
  process.exit(2);
}
try {
  await build({
    entryPoints: [entry],
    outfile,
    bundle: true,
    format: 'esm',
    minify: true,
    sourcemap: true,
    // Browsers the page needs anyway (the module uses wasm tail calls).
    target: ['chrome112', 'firefox121', 'safari18'],
    logLevel: 'warning',
    loader: { '.svg': 'text' },
  });
  const fonts = path.join(path.dirname(outfile), 'fonts');
  fs.mkdirSync(fonts, { recursive: true });
  for (const f of FONT_FILES) fs.copyFileSync(path.join(MODULES, f), path.join(fonts, path.basename(f)));
} catch (e) {
  // esbuild has printed what went wrong and where.
  process.stderr.write(`bundle-page: ${entry} could not be bundled\n`);
  process.exit(1);
}
