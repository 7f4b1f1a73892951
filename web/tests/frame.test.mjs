// The engine-to-three.js frame conversion (public/frame.js): a turn done in the
// engine and then converted must equal the converted turn done in three.js; and the
// page's layout figures: the UI canvas box for a window, the capped render resolution,
// the field of view widened on a portrait view.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as THREE from 'three';
import { applyEngineTransform, canvasLayout, engineToThreePosition, engineToThreeQuaternion, viewFieldOfView } from '../public/frame.js';
import { renderPixelRatio } from '../public/render.js';

// Quaternion rotation of a vector; the formula is the same in either frame.
function rotate(q, v) {
  const [x, y, z, w] = q;
  const [vx, vy, vz] = v;
  const tx = 2 * (y * vz - z * vy);
  const ty = 2 * (z * vx - x * vz);
  const tz = 2 * (x * vy - y * vx);
  return [vx + w * tx + (y * tz - z * ty), vy + w * ty + (z * tx - x * tz), vz + w * tz + (x * ty - y * tx)];
}

function axisAngle(axis, degrees) {
  const len = Math.hypot(...axis);
  const s = Math.sin((degrees * Math.PI) / 360) / len;
  return [axis[0] * s, axis[1] * s, axis[2] * s, Math.cos((degrees * Math.PI) / 360)];
}

test('a left-handed turn of 90 degrees about Y takes forward (+Z) to right (+X)', () => {
  const q = engineToThreeQuaternion(axisAngle([0, 1, 0], 90));
  const forward = new THREE.Vector3(...engineToThreePosition([0, 0, 1]));
  forward.applyQuaternion(new THREE.Quaternion(...q));
  assert.deepEqual(forward.toArray().map((c) => Math.round(c * 1e6) / 1e6 + 0), [1, 0, 0]);
});

test('converted rotations agree with three.js for a table of turns and points', () => {
  const turns = [
    [[1, 0, 0], 90], [[0, 1, 0], -45], [[0, 0, 1], 30], [[0.35, 1, 0.2], 217], [[-2, 0.5, 3], 359],
  ];
  const points = [[1, 0, 0], [0, 1, 0], [0, 0, 1], [0.3, -2, 5]];
  for (const [axis, deg] of turns) {
    const q = axisAngle(axis, deg);
    const three = new THREE.Quaternion(...engineToThreeQuaternion(q));
    for (const p of points) {
      const expected = engineToThreePosition(rotate(q, p));
      const got = new THREE.Vector3(...engineToThreePosition(p)).applyQuaternion(three).toArray();
      got.forEach((c, i) => assert.ok(Math.abs(c - expected[i]) < 1e-9, `axis ${axis} ${deg}deg point ${p}`));
    }
  }
});

test('applyEngineTransform sets only the parts it is given', () => {
  const obj = new THREE.Object3D();
  applyEngineTransform(obj, [1, 2, 3], null);
  assert.deepEqual(obj.position.toArray(), [1, 2, -3]);
  assert.deepEqual(obj.quaternion.toArray(), [0, 0, 0, 1]);
  applyEngineTransform(obj, null, [0.1, 0.2, 0.3, 0.9]);
  assert.deepEqual(obj.position.toArray(), [1, 2, -3]);
  assert.deepEqual(obj.quaternion.toArray(), [-0.1, -0.2, 0.3, 0.9]);
});

test('the UI canvas keeps the reference box whole in any window shape', () => {
  const cases = [
    // window w, h -> canvas width, height (UI units), scale to CSS pixels
    [1920, 1080, 1920, 1080, 1],
    [1280, 720, 1920, 1080, 2 / 3],
    [390, 844, 1920, 844 * (1920 / 390), 390 / 1920], // portrait phone: taller box
    [2560, 1080, 2560, 1080, 1], // ultra-wide: wider box
  ];
  for (const [w, h, cw, ch, scale] of cases) {
    const l = canvasLayout(w, h);
    assert.ok(Math.abs(l.width - cw) < 1e-6 && Math.abs(l.height - ch) < 1e-6, `${w}x${h}: ${l.width}x${l.height}`);
    assert.ok(Math.abs(l.scale - scale) < 1e-9, `${w}x${h}: scale ${l.scale}`);
    assert.ok(l.width >= 1920 - 1e-6 && l.height >= 1080 - 1e-6, `${w}x${h} cuts the reference box`);
  }
});

test('the render resolution is the device\'s, at most 2x and about 1080p in pixels', () => {
  const cases = [
    [1280, 720, 1, 1],
    [390, 844, 3, 2],
    [1920, 1080, 2, 1],
    [3840, 2160, 1, 0.5],
    [800, 600, undefined, 1],
  ];
  for (const [w, h, dpr, want] of cases) {
    const got = renderPixelRatio(w, h, dpr);
    assert.ok(Math.abs(got - want) < 1e-9, `${w}x${h} at ${dpr}: ${got}`);
    assert.ok(w * h * got * got <= 1920 * 1080 + 1, `${w}x${h} renders ${w * h * got * got} pixels`);
  }
});

test('a portrait view keeps the horizontal field a square view would have, within a cap', () => {
  const horizontal = (vfov, aspect) => (360 / Math.PI) * Math.atan(Math.tan((vfov * Math.PI) / 360) * aspect);
  assert.equal(viewFieldOfView(60, 16 / 9), 60);
  assert.equal(viewFieldOfView(60, 1), 60);
  const upright = viewFieldOfView(60, 0.6);
  assert.ok(Math.abs(horizontal(upright, 0.6) - 60) < 1e-9, `horizontal field ${horizontal(upright, 0.6)}`);
  assert.equal(viewFieldOfView(60, 0.3), 110); // taller than any phone: capped
  assert.equal(viewFieldOfView(60, 0), 60);
  assert.equal(viewFieldOfView(60, NaN), 60);
});

