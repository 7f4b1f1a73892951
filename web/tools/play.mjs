#!/usr/bin/env node
// Runs a headless play in the test build of the browser module (dist-test:
// ktq.js + ktq.wasm) under Node, as
// `ktq play` runs it natively: the same play code (tools/PlayRun.cpp) compiled
// to wasm, on the designer files of an assets folder, so that the two traces can
// be compared byte for byte. Node 20 needs --no-experimental-fetch for the
// module. Depends only on Node's standard library and the built module.
//
//   node --no-experimental-fetch web/tools/play.mjs (--bot | --script FILE | --replay FILE)
//        [--seed S] [--levels N] [--skill X] [--until FRAME] [--trace FILE|-]
//        [--quiet] [--assets DIR] [--dist DIR]
//
// Exit codes and output as `ktq play`'s (0 done, 1 the run failed, 2 a usage error).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { callWithStrings, withHeapStrings } from '../public/heap.js';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

function usage(message) {
  process.stderr.write(`play.mjs: ${message}\nusage: play.mjs (--bot | --script FILE | --replay FILE) [--seed S] ` +
    '[--levels N] [--skill X] [--until FRAME] [--trace FILE|-] [--quiet] [--assets DIR] [--dist DIR]\n');
  process.exit(2);
}

const opts = { driver: '', seed: 1, quiet: false, trace: '' };
let scriptFile = '';
let replayFile = '';
let traceFile = '';
let assetsDir = process.env.KTQ_ASSETS || path.join(REPO, 'assets');
let distDir = process.env.KTQ_DIST || path.join(REPO, 'build', 'web', 'dist-test');
const argv = process.argv.slice(2);
const whole = (v, name) => {
  if (!/^\d+$/.test(v || '')) usage(`${name} expects a whole number >= 0, got '${v ?? ''}'`);
  return Number(v);
};
for (let i = 0; i < argv.length; i++) {
  const a = argv[i];
  const value = () => {
    if (i + 1 >= argv.length || argv[i + 1] === '') usage(`${a} needs a value`);
    return argv[++i];
  };
  const driver = (d) => {
    if (opts.driver) usage('--bot, --script and --replay exclude each other');
    opts.driver = d;
  };
  if (a === '--bot') driver('bot');
  else if (a === '--script') { driver('script'); scriptFile = value(); }
  else if (a === '--replay') { driver('replay'); replayFile = value(); }
  else if (a === '--seed') opts.seed = whole(value(), '--seed');
  else if (a === '--levels') opts.levels = whole(value(), '--levels');
  else if (a === '--skill') opts.skill = Number(value());
  else if (a === '--until') opts.until = whole(value(), '--until');
  else if (a === '--trace') traceFile = value();
  else if (a === '--quiet') opts.quiet = true;
  else if (a === '--assets') assetsDir = value();
  else if (a === '--dist') distDir = value();
  else usage(`unknown argument '${a}'`);
}
if (!opts.driver) usage('give --bot, --script FILE or --replay FILE');
opts.trace = traceFile === '-' ? '-' : traceFile ? 'file' : '';

// The assets folder as the page's bundle has it (web/tools/bundle-assets.mjs):
// data texts, and the other files as names that exist.
function readAssets(dir) {
  const files = {};
  const walk = (full, rel) => {
    for (const e of fs.readdirSync(full, { withFileTypes: true }).sort((x, y) => (x.name < y.name ? -1 : 1))) {
      if (e.name.startsWith('.')) continue;
      const r = rel ? `${rel}/${e.name}` : e.name;
      const f = path.join(full, e.name);
      if (e.isDirectory()) walk(f, r);
      else if (!e.isFile()) continue;
      else if (e.name.endsWith('.json')) files[r] = fs.readFileSync(f, 'utf8');
      else if (!e.name.endsWith('.md')) files[r] = '';
    }
  };
  walk(dir, '');
  return files;
}

let assets;
try {
  assets = readAssets(assetsDir);
} catch (e) {
  process.stderr.write(`play.mjs: no assets folder at '${assetsDir}': ${e.message}\n`);
  process.exit(2);
}
let replayBytes = null;
try {
  if (scriptFile) {
    opts.script = fs.readFileSync(scriptFile, 'utf8');
    opts.scriptName = scriptFile;
  }
  if (replayFile) {
    replayBytes = fs.readFileSync(replayFile);
    opts.replayName = replayFile;
  }
} catch (e) {
  process.stderr.write(`ktq play: cannot read the ${scriptFile ? 'script' : 'replay'} '${scriptFile || replayFile}'\n`);
  process.exit(2);
}

const createKtq = createRequire(import.meta.url)(path.join(distDir, 'ktq.js'));
const mod = await createKtq({
  wasmBinary: fs.readFileSync(path.join(distDir, 'ktq.wasm')),
  print: () => {},
  printErr: () => {},
});
for (const [p, text] of Object.entries(assets)) {
  if (callWithStrings(mod, '_ktq_asset_put', p, text) !== 1) {
    process.stderr.write(`play.mjs: the module refused the data file ${p}\n`);
    process.exit(1);
  }
}
let bytesPtr = 0;
if (replayBytes) {
  bytesPtr = mod._malloc(Math.max(1, replayBytes.length));
  mod.HEAPU8.set(replayBytes, bytesPtr);
}
const answer = withHeapStrings(mod, [JSON.stringify(opts)], (o) => mod._ktq_play(o, bytesPtr, replayBytes ? replayBytes.length : 0));
const result = JSON.parse(mod.UTF8ToString(answer));
process.stdout.write(result.stdout);
process.stderr.write(result.stderr);
if (traceFile && traceFile !== '-') {
  try {
    fs.writeFileSync(traceFile, result.trace);
  } catch {
    process.stderr.write(`ktq play: cannot write the trace '${traceFile}'\n`);
    process.exit(result.code || 2);
  }
}
process.exitCode = result.code;
