#!/usr/bin/env node
// The same bot play natively (build/native/ktq) and in the browser module under
// Node (web/tools/play.mjs on dist-test), in one run: the cost of a game frame in
// each, from wall time, with the boot taken out (a run of a one-frame script is
// timed too and subtracted), and the ratio wasm / native against its goal (at most
// 2x). The two traces must be the same byte for byte, or the figures compare
// different plays. Depends only on Node's standard library and the two builds.
//
//   node web/tools/wasm-vs-native.mjs [--native PATH] [--dist DIR] [--levels N] [--seeds 3,7]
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
const GOAL = 2;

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

// Wall seconds of one run (the median of three), failing loudly on a run that fails.
function timed(kind, extra) {
  const times = [];
  for (let i = 0; i < 3; i++) {
    const [cmd, argv] = commands[kind](extra);
    const t0 = process.hrtime.bigint();
    const r = spawnSync(cmd, argv, { encoding: 'utf8' });
    const t = Number(process.hrtime.bigint() - t0) / 1e9;
    if (r.status !== 0) {
      process.stderr.write(`wasm-vs-native: ${kind} run failed (exit ${r.status}): ${r.stderr}\n`);
      process.exit(1);
    }
    times.push(t);
  }
  times.sort((a, b) => a - b);
  return times[1];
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
  for (const kind of ['native', 'wasm']) {
    traces[kind] = path.join(tmp, `${kind}-${seed}.jsonl`);
    const full = timed(kind, ['--seed', seed, '--trace', traces[kind]]);
    const boot = timed(kind, null);
    const frames = lastFrame(traces[kind]);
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
