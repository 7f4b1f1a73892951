// Conversion from the engine's frame to three.js's. The engine is left-handed,
// Y up, +Z forward (like Unity); three.js is right-handed, Y up, -Z forward.
// The two differ by a mirror on Z. Depends on nothing (plain arrays in and out).

// Position (x, y, z) in the engine -> the same point in three.js.
export function engineToThreePosition(p) {
  return [p[0], p[1], -p[2]];
}

// Rotation quaternion (x, y, z, w) in the engine -> the same turn in three.js.
// Mirroring Z flips the sense of rotation about X and Y, not about Z.
export function engineToThreeQuaternion(q) {
  return [-q[0], -q[1], q[2], q[3]];
}

// Puts an engine transform on a three.js object; either part may be null.
export function applyEngineTransform(object3d, position, quaternion) {
  if (position) {
    const p = engineToThreePosition(position);
    object3d.position.set(p[0], p[1], p[2]);
  }
  if (quaternion) {
    const q = engineToThreeQuaternion(quaternion);
    object3d.quaternion.set(q[0], q[1], q[2], q[3]);
  }
}
