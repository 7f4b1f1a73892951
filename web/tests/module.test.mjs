// The wasm module (ktq.js + ktq.wasm) loaded in Node: boot, frame steps and the
// cube rotation read from its memory, without a browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, test } from 'node:test';
import { distDir } from './helpers.mjs';

let mod;
const logged = [];

before(async () => {
  const dist = distDir();
  const createKtq = createRequire(import.meta.url)(path.join(dist, 'ktq.js'));
  // Handing over the bytes keeps the module from trying fetch() on a file path.
  mod = await createKtq({
    wasmBinary: fs.readFileSync(path.join(dist, 'ktq.wasm')),
    print: (line) => logged.push(line),
    printErr: (line) => logged.push(line),
  });
});

function rotation() {
  const at = mod._ktq_cube_rotation() >> 2;
  return Array.from(mod.HEAPF32.subarray(at, at + 4));
}

test('boot returns 1 and logs once, also when called again', () => {
  assert.equal(mod._ktq_boot(), 1);
  assert.equal(mod._ktq_boot(), 1);
  assert.equal(logged.filter((l) => l === 'engine booted').length, 1);
});

test('the cube turns with game time and stays a unit quaternion', () => {
  const start = rotation();
  mod._ktq_tick(0.1);
  const later = rotation();
  assert.notDeepEqual(later, start);
  for (const q of [start, later]) {
    assert.ok(Math.abs(Math.hypot(...q) - 1) < 1e-5, `|q| = ${Math.hypot(...q)}`);
  }
});

test('bad frame times do not move the cube; long ones are cut', () => {
  const before = rotation();
  for (const dt of [NaN, -1, 0, -Infinity]) mod._ktq_tick(dt);
  assert.deepEqual(rotation(), before);

  // One huge step advances exactly as far as the longest allowed step.
  mod._ktq_tick(1000);
  const afterHuge = rotation();
  mod._ktq_tick(0.25);
  const afterMax = rotation();
  // Turning by equal steps: the angle between successive rotations is equal.
  const angle = (a, b) => Math.acos(Math.min(1, Math.abs(a.reduce((s, v, i) => s + v * b[i], 0))));
  assert.ok(Math.abs(angle(before, afterHuge) - angle(afterHuge, afterMax)) < 1e-4);
});
