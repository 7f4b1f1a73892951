// The wasm module (ktq.js + ktq.wasm) loaded in Node, without a browser: boot on
// the shipped data bundle, frame snapshots (unchanged sections left out), clamped
// frame times, refused input, and a clear reason when the data cannot start the game.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, test } from 'node:test';
import { distDir } from './helpers.mjs';
import { readFrame } from '../public/framelayout.js';
import { callWithStrings as call } from '../public/heap.js';

let dist;
let createKtq;

before(() => {
  dist = distDir();
  createKtq = createRequire(import.meta.url)(path.join(dist, 'ktq.js'));
});

// A fresh module instance (each has its own game) with its log lines.
async function load() {
  const logged = [];
  // Handing over the bytes keeps the module from trying fetch() on a file path.
  const mod = await createKtq({
    wasmBinary: fs.readFileSync(path.join(dist, 'ktq.wasm')),
    print: (line) => logged.push(line),
    printErr: (line) => logged.push(line),
  });
  return { mod, logged };
}

function putBundle(mod, files) {
  for (const [p, text] of Object.entries(files)) assert.equal(call(mod, '_ktq_asset_put', p, text), 1, p);
}

// The whole frame as the page reads it, and the JSON sections sent in it alone.
const frameOf = (mod) => readFrame(mod).frame;
const sentOf = (mod) => readFrame(mod).fresh;
// The bundle as the page hands it over: data texts, and the plain files (sprites,
// sounds) as names that exist.
function shipped() {
  const bundle = JSON.parse(fs.readFileSync(path.join(dist, 'assets.json'), 'utf8'));
  const files = { ...bundle.files };
  for (const p of bundle.plain || []) files[p] = '';
  return files;
}

test('boots the shipped data into the menu scene, once, and reports frames', async () => {
  const { mod, logged } = await load();
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1, mod.UTF8ToString(mod._ktq_last_error()));
  assert.equal(mod._ktq_boot(), 1);
  assert.equal(logged.filter((l) => l === 'engine booted').length, 1);
  for (let i = 0; i < 30; i++) mod._ktq_tick(1 / 60);
  const f = frameOf(mod);
  assert.equal(f.scene.buildIndex, 0);
  for (const key of ['render', 'ui', 'gui', 'ads', 'toasts', 'sounds', 'listener', 'shooter']) assert.ok(key in f, key);
  assert.equal(mod._ktq_mesh_count(), f.render.meshCount);
});

test('a frame leaves out the sections that did not change since the last one', async () => {
  const { mod } = await load();
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  mod._ktq_tick(1 / 60);
  const sticky = ['scene', 'render', 'ui', 'gui', 'ads', 'shooter'];
  const { fresh: first, frame: firstFrame } = readFrame(mod);
  for (const key of sticky) assert.ok(key in first, key);
  const { fresh: again, frame: kept } = readFrame(mod, firstFrame);
  for (const key of sticky) assert.ok(!(key in again), `${key} sent again unchanged`);
  assert.deepEqual(kept.ui, firstFrame.ui);
  for (const key of ['sounds', 'toasts']) assert.deepEqual(kept[key], [], `${key} read as none`);
  // Another window shape moves the widgets: the widgets come again (as changes
  // the page merges into the list it kept), and only they.
  mod._ktq_set_canvas(1080, 1920, 1080, 1920);
  const { fresh: resized, frame: resizedFrame } = readFrame(mod, kept);
  assert.ok('ui' in resized && !('scene' in resized));
  assert.equal(resizedFrame.ui.widgets.length, firstFrame.ui.widgets.length);
  assert.notDeepEqual(resizedFrame.ui.widgets.map((w) => w.rect), firstFrame.ui.widgets.map((w) => w.rect));
  mod._ktq_frame_full();
  const full = sentOf(mod);
  for (const key of sticky) assert.ok(key in full, `${key} missing after a full frame was asked for`);
});

test('the widgets merged from the changes of each frame are the whole list the module sends when asked', async () => {
  const { mod } = await load();
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  let frame = null;
  let clicks = 0;
  for (let i = 0; i < 240; i++) {
    mod._ktq_tick(1 / 30);
    frame = readFrame(mod, frame).frame;
    // Now and then a control is used, so screens come and go as the frames run.
    if (i % 60 === 30) {
      const b = frame.ui.widgets.find((w) => w.kind === 'Button' && w.interactable !== false && w.alpha > 0.5);
      if (b && call(mod, '_ktq_click', b.path) === 1) clicks += 1;
    }
  }
  assert.ok(clicks > 0, 'no control was used');
  mod._ktq_frame_full();
  const { fresh } = readFrame(mod);
  assert.ok(fresh.ui.widgets.full);
  assert.deepEqual(frame.ui.widgets, fresh.ui.widgets.widgets);
  assert.deepEqual(frame.ui.screens, fresh.ui.screens);
});

test('bad frame times do not advance the game; long ones are cut to 0.1 s', async () => {
  const { mod } = await load();
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  mod._ktq_tick(1 / 60);
  const t0 = frameOf(mod).time;
  for (const dt of [NaN, -1, 0, -Infinity]) mod._ktq_tick(dt);
  assert.equal(frameOf(mod).time, t0);
  mod._ktq_tick(1000);
  assert.ok(Math.abs(frameOf(mod).time - t0 - 0.1) < 1e-6, `advanced ${frameOf(mod).time - t0}`);
});

test('refuses asset paths outside the data folder and malformed input', async () => {
  const { mod, logged } = await load();
  for (const bad of ['../secret.json', '/etc/passwd', 'scenes/../../x.json', '']) {
    assert.equal(call(mod, '_ktq_asset_put', bad, '{}'), 0, bad);
  }
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  for (const text of ['not json', '[1,2]', '{"axes": {"Horizontal": "fast"}}']) call(mod, '_ktq_input', text);
  mod._ktq_tick(1 / 60);
  assert.ok(logged.some((l) => /input: not a JSON object/.test(l)), logged.join('\n'));
  assert.equal(call(mod, '_ktq_click', 'No/Such/Widget'), 0);
});

test('data without a build list does not start, and says what is missing', async () => {
  const { mod } = await load();
  const files = shipped();
  delete files['build.json'];
  putBundle(mod, files);
  assert.equal(mod._ktq_boot(), 0);
  assert.match(mod.UTF8ToString(mod._ktq_last_error()), /build\.json/);
});

test('settings are kept in range', async () => {
  const { mod } = await load();
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  const cases = [
    [{ sensitivity: 9, invertY: true }, { sensitivity: 5, invertY: true }],
    [{ sensitivity: 0 }, { sensitivity: 0.1, invertY: true }],
    [{ sensitivity: 'x', invertY: false }, { sensitivity: 0.1, invertY: false }],
  ];
  for (const [given, want] of cases) {
    call(mod, '_ktq_set_settings', JSON.stringify(given));
    const got = JSON.parse(mod.UTF8ToString(mod._ktq_settings()));
    assert.ok(Math.abs(got.sensitivity - want.sensitivity) < 1e-6, JSON.stringify(given));
    assert.equal(got.invertY, want.invertY, JSON.stringify(given));
  }
});

// The menu's store link and quit travel to what the page reads: the module's platform
// requests (addresses to open, oldest first, and a quit), each handed over once.
test('the menu\'s rate link and quit reach the page once each', async (t) => {
  const { mod } = await load();
  if (typeof mod._ktq_platform_requests !== 'function') {
    t.skip('this module has no _ktq_platform_requests export yet');
    return;
  }
  putBundle(mod, shipped());
  assert.equal(mod._ktq_boot(), 1);
  for (let i = 0; i < 30; i++) mod._ktq_tick(1 / 60);  // the start screen comes in at 0.2 s
  const requests = () => JSON.parse(mod.UTF8ToString(mod._ktq_platform_requests()));
  requests();  // whatever the boot asked
  assert.equal(call(mod, '_ktq_click', 'Canvas/StartScreen/RateButton'), 1);
  mod._ktq_tick(1 / 60);
  let r = requests();
  assert.equal(r.urls.length, 1, JSON.stringify(r));
  assert.match(r.urls[0], /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.ktq\.game$/);
  assert.equal(r.quit, false);
  assert.equal(call(mod, '_ktq_click', 'Canvas/StartScreen/ExitButton'), 1);
  mod._ktq_tick(1 / 60);
  r = requests();
  assert.deepEqual(r.urls, []);
  assert.equal(r.quit, true);
  r = requests();
  assert.deepEqual(r.urls, [], 'handed over once');
  assert.equal(r.quit, false, 'handed over once');
});
