#!/usr/bin/env node
// Bundles the page's scripts (public/app.js and what it imports, three.js among
// them) into one minified ES module with a source map beside it. Only the parts
// of three.js the view uses go out. Depends on esbuild (web/node_modules).
//
//   node web/tools/bundle-page.mjs ENTRY OUT_FILE
import { build } from 'esbuild';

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
  });
} catch (e) {
  // esbuild has printed what went wrong and where.
  process.stderr.write(`bundle-page: ${entry} could not be bundled\n`);
  process.exit(1);
}
