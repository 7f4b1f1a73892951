// The engine-to-three.js frame conversion (public/frame.js): a turn done in the
// engine and then converted must equal the converted turn done in three.js.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as THREE from 'three';
import { applyEngineTransform, engineToThreePosition, engineToThreeQuaternion } from '../public/frame.js';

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
