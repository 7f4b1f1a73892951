// The look of each place (by scene name): sky gradient, fog, the hemisphere fill
// and key light, and which surface each of the scene's meshes is drawn with
// (chosen from its shape, its size in the world and its colour, so the designer
// data keeps saying where things are and what colour they are). Depends on three.
import * as THREE from 'three';

const PLACES = {
  warehouse: {
    skyTop: 0x2a3140, skyBottom: 0x6b7078, fog: 0x4a5058, fogNear: 14, fogFar: 70,
    hemiSky: 0x9fb0cc, hemiGround: 0x5d5448, hemi: 1.25, key: 0xffd9a8, keyBoost: 1.8, exposure: 1.3,
    floor: 'concrete', wall: 'corrugated', roof: 'corrugated', block: 'metal', crate: 'planks', round: 'metal',
    ball: 'plain', ambientSound: 'warehouse',
  },
  courtyard: {
    skyTop: 0x4f86c6, skyBottom: 0xcfe3f2, fog: 0xc8d8e6, fogNear: 30, fogFar: 140,
    hemiSky: 0x8fb8de, hemiGround: 0x8a7452, hemi: 0.85, key: 0xfff0d8, keyBoost: 1.7, exposure: 1.0,
    floor: 'sand', wall: 'brick', roof: 'plain', block: 'planks', crate: 'planks', round: 'concrete',
    ball: 'foliage', ambientSound: 'courtyard',
  },
  canyonoutpost: {
    skyTop: 0x2a3d66, skyBottom: 0xf4a261, fog: 0xd08a5a, fogNear: 25, fogFar: 120,
    hemiSky: 0xc9b8b0, hemiGround: 0x4a3a30, hemi: 0.8, key: 0xfff0e0, keyBoost: 1.3, exposure: 0.95,
    floor: 'sand', wall: 'rock', roof: 'planks', block: 'planks', crate: 'planks', round: 'canvas',
    ball: 'rock', ambientSound: 'canyon',
  },
  menu: {
    skyTop: 0x0d1420, skyBottom: 0x34404f, fog: 0x1a222d, fogNear: 8, fogFar: 40,
    hemiSky: 0x9fb4d8, hemiGround: 0x302820, hemi: 0.7, key: 0xffe2b8, keyBoost: 1.8, exposure: 1.1,
    floor: 'concrete', wall: 'concrete', roof: 'plain', block: 'planks', crate: 'planks', round: 'metal',
    ball: 'plain', ambientSound: 'menu', plinth: 'plinth',
  },
};

export function placeOf(sceneName) {
  const key = String(sceneName || '').toLowerCase().replace(/[^a-z]/g, '');
  return PLACES[key] || (key.includes('canyon') ? PLACES.canyonoutpost : PLACES.menu);
}

export function placeKey(sceneName) {
  const key = String(sceneName || '').toLowerCase().replace(/[^a-z]/g, '');
  return PLACES[key] ? key : key.includes('canyon') ? 'canyonoutpost' : 'menu';
}

// Surface of a mesh: shape code (0 box, 1 sphere, 2 capsule, 3 cylinder, 4 plane),
// its world size (the matrix's column lengths), its height and colour.
export function surfaceFor(place, shape, sx, sy, sz, y, r, g, b, emission) {
  if (emission > 0.05) return 'glow';
  const flat = Math.max(sx, sz);
  if ((shape === 0 || shape === 4) && flat > 14 && sy < 1.5) return y > 2.5 ? place.roof : place.floor;
  if (shape === 0 && flat > 10 && sy >= 2.5) return place.wall;
  // Large brown spheres of a rocky place are boulders (drawn as low-poly rocks);
  // a grey dome (a silo's roof) stays round.
  const rocky = r > b + 0.1 && r >= g;
  if (shape === 1) return place.ball === 'rock' && rocky && Math.max(sx, sy, sz) > 1.5 ? 'boulder' : place.ball;
  // A wide, low drum in a place with a showcase is its pedestal (a dressed plinth).
  if (shape === 3 && place.plinth && flat > 1.8 && sy < 1.5 && sy < flat) return place.plinth;
  if (shape === 3) return place.round;
  if (shape === 0) {
    // Brown boxes are wooden crates and carts; other boxes blocks of the place.
    const brown = r > g && g > b && r - b > 0.12;
    const small = Math.max(sx, sy, sz) < 3.5;
    if (brown && small) return place.crate;
    return sx * sy * sz < 0.05 ? 'plain' : place.block;
  }
  return 'plain';
}

// A sky dome: a big sphere with a vertical gradient, drawn behind everything.
export function makeSky() {
  const material = new THREE.ShaderMaterial({
    uniforms: { top: { value: new THREE.Color() }, bottom: { value: new THREE.Color() } },
    vertexShader: 'varying vec3 vDir; void main() { vDir = normalize(position); vec4 p = projectionMatrix * modelViewMatrix * vec4(position, 1.0); gl_Position = p.xyww; }',
    fragmentShader: 'uniform vec3 top; uniform vec3 bottom; varying vec3 vDir; void main() { float k = smoothstep(-0.05, 0.6, vDir.y); gl_FragColor = vec4(mix(bottom, top, k), 1.0);\n#include <colorspace_fragment>\n}',
    side: THREE.BackSide, depthWrite: false, fog: false,
  });
  const sky = new THREE.Mesh(new THREE.SphereGeometry(400, 24, 12), material);
  sky.frustumCulled = false;
  sky.renderOrder = -1;
  return sky;
}
