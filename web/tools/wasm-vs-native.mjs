#!/usr/bin/env node
// The same bot play natively (build/native/ktq) and in the browser module under
// Node (web/tools/play.mjs on dist-test), in one run: the cost of a game frame in
// each, from wall time, with the boot taken out (a run of a one-frame script is
// timed too and subtracted), and the ratio wasm / native against its goal (at most
// 2x). The two traces must be the same byte for byte, or the figures compare
// different plays. Each run is repeated (--runs, default 5), the native and wasm
// runs taking turns so that a change in the machine's load meets both sides alike,
// and the fastest of each is kept: on a shared machine the least disturbed run is
// the closest to the code's own cost. The flags each side was compiled and linked
// with are printed first (read from the build folders' compile_commands.json and
// build.ninja), so a figure says what it compares. Depends only on Node's
// standard library and the two builds.
//
//   node web/tools/wasm-vs-native.mjs [--native PATH] [--dist DIR] [--levels N] [--seeds 3,7] [--runs N]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const native = path.resolve(opt('--native', path.join(REPO, 'build', 'native', 'ktq')));
const dist = path.resolve(opt('--dist', process.env.KTQ_DIST || path.join(REPO, 'build', 'web', 'dist-test')));
const levels = opt('--levels', '6');
const seeds = opt('--seeds', '3,7').split(',');
const runs = Math.max(1, Number(opt('--runs', '5')) || 5);
const GOAL = 2;

// The code-generation flags of a build folder: those of the compile of one engine
// source (compile_commands.json) and, for the module, of the link of `linked`
// (its LINK_FLAGS in build.ninja). Only the flags that change the code are kept.
const codeFlag = (f) => /^-(O[0-9sz]|f(?!diagnostics)|m|DNDEBUG$|sMALLOC|sASSERTIONS|sDISABLE_EXCEPTION)/.test(f);
function builtWith(dir, linked) {
  let compile = 'unknown (no compile_commands.json in ' + dir + ')';
  try {
    const cmds = JSON.parse(fs.readFileSync(path.join(dir, 'compile_commands.json'), 'utf8'));
    const one = cmds.find((c) => c.file.endsWith(path.join('engine', 'World.cpp')));
    if (one) {
      const words = one.command.split(/\s+/);
      compile = `${path.basename(words[0])} ${words.slice(1).filter(codeFlag).join(' ')}`;
    }
  } catch {
    // left as unknown
  }
  if (!linked) return compile;
  let link = 'unknown';
  try {
    const ninja = fs.readFileSync(path.join(dir, 'build.ninja'), 'utf8').split('\n');
    const at = ninja.findIndex((l) => l.startsWith(`build ${linked}:`));
    const flags = (name) => {
      for (let i = at + 1; at >= 0 && i < ninja.length && ninja[i].startsWith(' '); i++) {
        const m = ninja[i].match(new RegExp(`^\\s+${name} = (.*)$`));
        if (m) return m[1].split(/\s+/);
      }
      return [];
    };
    if (at >= 0) link = [...flags('FLAGS'), ...flags('LINK_FLAGS')].filter((f) => codeFlag(f) && !f.startsWith('-D')).join(' ');
  } catch {
    // left as unknown
  }
  return `${compile}; linked with ${link}`;
}
console.log(`native: ${native}, compiled with ${builtWith(path.dirname(native))}`);
console.log(`wasm: ${dist}, compiled with ${builtWith(path.dirname(dist), `${path.basename(dist)}/ktq.js`)}`);

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'ktq-wasm-native-'));
const oneFrame = path.join(tmp, 'one-frame.json');
fs.writeFileSync(oneFrame, '[{"frames": 1}]\n');
// `extra` null: the boot alone (a one-frame script); else the bot play with `extra`.
const playArgs = (extra) => (extra ? ['--bot', '--quiet', '--levels', levels, ...extra] : ['--script', oneFrame, '--quiet']);
const commands = {
  native: (extra) => [native, ['play', ...playArgs(extra)]],
  wasm: (extra) => [process.execPath,
    ['--no-experimental-fetch', path.join(REPO, 'web', 'tools', 'play.mjs'), '--dist', dist, ...playArgs(extra)]],
};

// Wall seconds of one run, failing loudly on a run that fails.
function timedOnce(kind, extra) {
  const [cmd, argv] = commands[kind](extra);
  const t0 = process.hrtime.bigint();
  const r = spawnSync(cmd, argv, { encoding: 'utf8' });
  const t = Number(process.hrtime.bigint() - t0) / 1e9;
  if (r.status !== 0) {
    process.stderr.write(`wasm-vs-native: ${kind} run failed (exit ${r.status}): ${r.stderr}\n`);
    process.exit(1);
  }
  return t;
}

// The fastest of `runs` runs of each kind's play (`extra(kind)` its arguments) and
// boot, the kinds taking turns.
function timedPair(extra) {
  const best = { native: { full: Infinity, boot: Infinity }, wasm: { full: Infinity, boot: Infinity } };
  for (let i = 0; i < runs; i++) {
    for (const kind of ['native', 'wasm']) {
      best[kind].full = Math.min(best[kind].full, timedOnce(kind, extra(kind)));
      best[kind].boot = Math.min(best[kind].boot, timedOnce(kind, null));
    }
  }
  return best;
}

function lastFrame(file) {
  const lines = fs.readFileSync(file, 'utf8').trim().split('\n');
  return JSON.parse(lines[lines.length - 1]).frame;
}

let allSame = true;
const ratios = [];
for (const seed of seeds) {
  const perFrame = {};
  const traces = {};
  for (const kind of ['native', 'wasm']) traces[kind] = path.join(tmp, `${kind}-${seed}.jsonl`);
  const best = timedPair((kind) => ['--seed', seed, '--trace', traces[kind]]);
  for (const kind of ['native', 'wasm']) {
    const frames = lastFrame(traces[kind]);
    const { full, boot } = best[kind];
    perFrame[kind] = { us: ((full - boot) / Math.max(1, frames)) * 1e6, frames, boot };
  }
  const same = fs.readFileSync(traces.native, 'utf8') === fs.readFileSync(traces.wasm, 'utf8');
  allSame = allSame && same;
  const ratio = perFrame.wasm.us / perFrame.native.us;
  ratios.push(ratio);
  console.log(`seed ${seed}, ${levels} levels, ${perFrame.native.frames} frames: native ${perFrame.native.us.toFixed(2)} us ` +
    `a frame, wasm ${perFrame.wasm.us.toFixed(2)} us a frame (boot ${perFrame.native.boot.toFixed(2)} s / ` +
    `${perFrame.wasm.boot.toFixed(2)} s taken out); traces ${same ? 'the same' : 'DIFFER'}`);
}
fs.rmSync(tmp, { recursive: true, force: true });
ratios.sort((a, b) => a - b);
const median = ratios[Math.floor(ratios.length / 2)];
console.log(`wasm / native per game frame of the same bot play: ${median.toFixed(2)}x (goal: at most ${GOAL}x) ` +
  `${median <= GOAL ? 'ok' : 'MISSED'}${allSame ? '' : ' (the plays differ: not comparable)'}`);
