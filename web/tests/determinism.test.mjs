// The browser module and the native tool step the game the same way: the same
// script or bot play, run by `ktq play` and by the module under Node
// (web/tools/play.mjs), prints the same output and trace byte for byte. Needs
// the native tool (KTQ_TOOL, else build/native/ktq of this clone: `make test`
// builds it first).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { distDir, REPO_DIR, WEB_DIR } from './helpers.mjs';

const tool = path.resolve(process.env.KTQ_TOOL || path.join(REPO_DIR, 'build', 'native', 'ktq'));
const scripts = path.join(REPO_DIR, 'tests', 'fixtures', 'tools', 'scripts');
const haveTool = fs.existsSync(tool);

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, KTQ_ASSETS: '' } });
  return { code: r.status, out: r.stdout, err: r.stderr };
}
const native = (args) => run(tool, ['play', ...args]);
const wasm = (args) => run(process.execPath, ['--no-experimental-fetch', path.join(WEB_DIR, 'tools', 'play.mjs'),
  '--dist', distDir(), ...args]);

// Short plays: shipped scripts and bot plays with other seeds and skills.
const cases = [
  ['script: menu, shop, aim and fire', ['--script', path.join(scripts, 'shipped-level1-aim.json'), '--seed', '3']],
  ['script: walking, jumping, looking round', ['--script', path.join(scripts, 'shipped-level1-walk.json'), '--seed', '8']],
  ['bot: level 1', ['--bot', '--seed', '5']],
  ['bot: a weaker bot', ['--bot', '--seed', '11', '--skill', '0.3']],
  ['bot: two levels', ['--bot', '--seed', '2', '--levels', '2']],
];

for (const [name, args] of cases) {
  test(`native and wasm agree byte for byte: ${name}`, { skip: !haveTool && `no native tool at ${tool}` }, () => {
    const n = native([...args, '--trace', '-']);
    const w = wasm([...args, '--trace', '-']);
    assert.equal(n.code, 0, n.err);
    assert.ok(n.out.split('\n').filter((l) => l.startsWith('{"frame"')).length > 20, 'a trace of some length');
    assert.equal(w.err, n.err);
    assert.equal(w.code, n.code);
    if (w.out !== n.out) {
      const a = n.out.split('\n');
      const b = w.out.split('\n');
      const i = a.findIndex((l, k) => l !== b[k]);
      assert.fail(`first difference at line ${i + 1}:\nnative: ${a[i]}\nwasm:   ${b[i]}`);
    }
  });
}
