// The two builds of the module, loaded in Node: the product module (dist/) has none
// of the test exports the test build (dist-test/) adds; both tell the page the packed
// mesh layout the page reads (web/public/meshlayout.js) and the frame numbers'
// layout (web/public/framelayout.js), and what is read through them is what a mesh
// and a frame are; the exports answering text each keep their own buffer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { distDir, productDistDir } from './helpers.mjs';
import { MESH_LAYOUT, meshLayoutMismatch } from '../public/meshlayout.js';
import { FRAME_LAYOUT, frameLayoutMismatch, readFrame } from '../public/framelayout.js';
import { callWithStrings } from '../public/heap.js';

const TEST_ONLY = ['_ktq_bot', '_ktq_bot_notes', '_ktq_test_hurt_player', '_ktq_test_enemies', '_ktq_test_aim_at_enemy', '_ktq_test_kill_enemies', '_ktq_test_give_weapon'];

async function load(dir) {
  const createKtq = createRequire(import.meta.url)(path.join(dir, 'ktq.js'));
  return createKtq({ wasmBinary: fs.readFileSync(path.join(dir, 'ktq.wasm')), print: () => {}, printErr: () => {} });
}

function put(mod, p, text) {
  return callWithStrings(mod, '_ktq_asset_put', p, text);
}

async function booted(dir) {
  const mod = await load(dir);
  const bundle = JSON.parse(fs.readFileSync(path.join(dir, 'assets.json'), 'utf8'));
  for (const [p, text] of Object.entries(bundle.files)) assert.equal(put(mod, p, text), 1, p);
  for (const p of bundle.plain || []) put(mod, p, '');
  assert.equal(mod._ktq_boot(), 1, mod.UTF8ToString(mod._ktq_last_error()));
  return mod;
}

test('the product module has no test exports; the test build has them all', async () => {
  const product = await load(productDistDir());
  const testBuild = await load(distDir());
  for (const fn of TEST_ONLY) {
    assert.equal(typeof product[fn], 'undefined', `${fn} ships in the product module`);
    assert.equal(typeof testBuild[fn], 'function', `${fn} missing from the test build`);
  }
  for (const fn of ['_ktq_boot', '_ktq_boot_step', '_ktq_frame', '_ktq_meshes', '_ktq_mesh_layout', '_ktq_frame_numbers', '_ktq_frame_layout', '_ktq_click']) {
    assert.equal(typeof product[fn], 'function', fn);
  }
});

test('both builds tell the page the mesh layout it reads, and the floats read through it are meshes', async () => {
  for (const dir of [productDistDir(), distDir()]) {
    const mod = await booted(dir);
    const layout = JSON.parse(mod.UTF8ToString(mod._ktq_mesh_layout()));
    assert.equal(meshLayoutMismatch(layout), null, dir);
    for (let i = 0; i < 30; i++) mod._ktq_tick(1 / 60);
    const { frame } = readFrame(mod);
    const count = mod._ktq_mesh_count();
    assert.equal(count, frame.render.meshCount);
    assert.ok(count > 0, 'the menu scene draws meshes');
    const floats = mod.HEAPF32.subarray(mod._ktq_meshes() >> 2, (mod._ktq_meshes() >> 2) + count * MESH_LAYOUT.floats);
    const ids = new Set();
    for (let m = 0; m < count; m++) {
      const at = m * MESH_LAYOUT.floats;
      const id = floats[at + MESH_LAYOUT.id];
      assert.ok(Number.isInteger(id) && id > 0 && !ids.has(id), `mesh ${m}: id ${id}`);
      ids.add(id);
      assert.ok([0, 1, 2, 3, 4].includes(floats[at + MESH_LAYOUT.shape]), `mesh ${m}: shape`);
      assert.equal(floats[at + MESH_LAYOUT.matrix + 15], 1, `mesh ${m}: the matrix's last value`);
      for (let c = 0; c < 4; c++) {
        const v = floats[at + MESH_LAYOUT.color + c];
        assert.ok(v >= 0 && v <= 1, `mesh ${m}: colour ${v}`);
      }
      assert.ok([0, 1].includes(floats[at + MESH_LAYOUT.castShadows]), `mesh ${m}: castShadows`);
    }
  }
  assert.match(meshLayoutMismatch({ ...MESH_LAYOUT, emission: 21 }), /emission: module 21, page 22/);
  assert.match(meshLayoutMismatch({ ...MESH_LAYOUT, normal: 24 }), /normal/);
});

test('both builds tell the page the frame numbers\' layout it reads, and the numbers read through it are a frame', async () => {
  for (const dir of [productDistDir(), distDir()]) {
    const mod = await booted(dir);
    assert.equal(frameLayoutMismatch(JSON.parse(mod.UTF8ToString(mod._ktq_frame_layout()))), null, dir);
    for (let i = 0; i < 30; i++) mod._ktq_tick(1 / 60);
    const { frame } = readFrame(mod);
    assert.ok(Math.abs(frame.time - 0.5) < 1e-4, `time ${frame.time}`); // steps of whole microseconds
    assert.equal(frame.timeScale, 1);
    assert.equal(frame.render.meshCount, mod._ktq_mesh_count());
    assert.ok(frame.render.lights.length > 0, 'the menu is lit');
    for (const l of frame.render.lights) {
      assert.ok(FRAME_LAYOUT.lightKinds.includes(l.kind) && l.intensity >= 0 && l.color.length === 4, JSON.stringify(l));
    }
    const cam = frame.render.camera;
    assert.ok(cam.found && cam.fov > 0 && cam.far > cam.near, JSON.stringify(cam));
    assert.ok(Math.abs(Math.hypot(...cam.rotation) - 1) < 1e-5, `rotation ${cam.rotation}`);
    assert.equal(typeof frame.listener.volume, 'number');
    assert.deepEqual(frame.shooter.shots, [], 'no shots in the menu');
    for (const c of frame.characters.list) {
      assert.ok(Number.isInteger(c.id) && c.id > 0 && FRAME_LAYOUT.modes.includes(c.mode), JSON.stringify(c));
      assert.ok(Math.abs(Math.hypot(...c.q) - 1) < 1e-5, `character ${c.id}: rotation ${c.q}`);
    }
    const { character, model, light } = FRAME_LAYOUT;
    assert.equal(mod._ktq_frame_number_count(), FRAME_LAYOUT.header + frame.characters.list.length * character.stride
      + frame.models.length * model.stride + frame.render.lights.length * light.stride);
  }
  const character = { ...FRAME_LAYOUT.character, hp: 12 };
  assert.match(frameLayoutMismatch({ ...FRAME_LAYOUT, character }), /character\.hp: module 12, page 13/);
  assert.match(frameLayoutMismatch({ ...FRAME_LAYOUT, modes: ['idle'] }), /modes\.0: module "idle", page "patrol"/);
  assert.match(frameLayoutMismatch({ ...FRAME_LAYOUT, ammo: 40 }), /ammo: module 40/);
  assert.match(frameLayoutMismatch(null), /no frame layout/);
});

test('the exports answering text keep their own buffers', async () => {
  const mod = await booted(distDir());
  mod._ktq_tick(1 / 60);
  const calls = ['_ktq_frame', '_ktq_gizmos', '_ktq_settings', '_ktq_test_enemies', '_ktq_bot_notes', '_ktq_mesh_layout', '_ktq_frame_layout'];
  const at = calls.map((fn) => mod[fn]());
  assert.equal(new Set(at).size, calls.length, 'two exports answer the same buffer');
  const settings = mod.UTF8ToString(at[2]);
  for (const fn of calls) if (fn !== '_ktq_settings') mod[fn]();
  assert.equal(mod.UTF8ToString(at[2]), settings, 'a later call of another export overwrote the settings');
});
