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

// A column-major 4x4 matrix of the engine -> the same transform in three.js:
// M' = S M S with S the Z mirror, i.e. every entry with exactly one index 2 (row or
// column Z) changes sign. `src` is read from `offset`; `out` gets the 16 values.
export function engineToThreeMatrix(src, offset, out) {
  for (let i = 0; i < 16; i++) out[i] = src[offset + i];
  out[2] = -out[2];
  out[6] = -out[6];
  out[14] = -out[14];
  out[8] = -out[8];
  out[9] = -out[9];
  out[11] = -out[11];
  return out;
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

// Size in UI units of the canvas the engine lays widgets out in, for a viewport of
// w x h CSS pixels: the reference 1920 x 1080 box grown in one direction so that it
// has the viewport's shape, and the scale from UI units to CSS pixels. Designs made
// for the reference box then fit whole in any shape, portrait included.
export function canvasLayout(w, h, refW = 1920, refH = 1080) {
  const width = Math.max(1, w);
  const height = Math.max(1, h);
  const scale = Math.min(width / refW, height / refH);
  return { width: width / scale, height: height / scale, scale };
}

// Vertical field of view (degrees) to draw a camera of vertical field `fov` with
// on a view of `aspect` (width over height). A landscape view draws it as it is;
// a portrait one keeps the horizontal field that `fov` gives a square view, so a
// phone held upright does not see the world through a slit; at most `maxFov`.
export function viewFieldOfView(fov, aspect, maxFov = 110) {
  if (!(aspect > 0) || aspect >= 1) return fov;
  const half = (Math.min(fov, 179) * Math.PI) / 360;
  const widened = (360 / Math.PI) * Math.atan(Math.tan(half) / aspect);
  return Math.max(fov, Math.min(maxFov, widened));
}

