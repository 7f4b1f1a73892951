// Surfaces of the world: procedural detail textures made at load time
// (concrete, brick, corrugated metal, planks, sand, rock, foliage, canvas), grey so
// that the snapshot's colour of each mesh stays its colour, and one lit material
// per surface that maps its texture by world position (so a long wall and a small
// crate show the same grain size) and darkens towards the floor (grime). Every
// instanced batch of a surface shares that material. Depends on three.
import * as THREE from 'three';

const SIZE = 256;

// Small deterministic value noise (no dependency): tileable over `period` cells.
function hash(x, y, seed) {
  let h = (x * 374761393 + y * 668265263 + seed * 2246822519) | 0;
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967295;
}

function valueNoise(x, y, period, seed) {
  const xi = Math.floor(x), yi = Math.floor(y);
  const xf = x - xi, yf = y - yi;
  const u = xf * xf * (3 - 2 * xf), v = yf * yf * (3 - 2 * yf);
  const p = (i) => ((i % period) + period) % period;
  const a = hash(p(xi), p(yi), seed), b = hash(p(xi + 1), p(yi), seed);
  const c = hash(p(xi), p(yi + 1), seed), d = hash(p(xi + 1), p(yi + 1), seed);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

// Fractal noise in 0..1 at texel (x, y) of a SIZE texture, tileable.
function fbm(x, y, cells, octaves, seed) {
  let sum = 0, amp = 0.5, norm = 0, f = cells;
  for (let o = 0; o < octaves; o++) {
    sum += amp * valueNoise((x / SIZE) * f, (y / SIZE) * f, f, seed + o * 17);
    norm += amp;
    amp *= 0.5;
    f *= 2;
  }
  return sum / norm;
}

const PATTERNS = {
  concrete: (x, y) => 0.78 + 0.22 * fbm(x, y, 8, 5, 1) - (fbm(x, y, 3, 3, 9) > 0.62 ? 0.08 : 0),
  brick: (x, y) => {
    const rows = 8, bh = SIZE / rows, row = Math.floor(y / bh);
    const off = (row % 2) * 0.5, bw = SIZE / 4;
    const bx = (x / bw + off) % 1, by = (y % bh) / bh;
    const mortar = bx < 0.04 || by < 0.08;
    const tone = 0.75 + 0.2 * hash(Math.floor(x / bw + off), row, 3);
    return mortar ? 0.55 : tone * (0.88 + 0.12 * fbm(x, y, 16, 3, 4));
  },
  corrugated: (x, y) => 0.72 + 0.2 * Math.sin((x / SIZE) * Math.PI * 2 * 12) + 0.1 * fbm(x, y, 6, 4, 5) - (fbm(x, y, 4, 3, 11) > 0.66 ? 0.1 : 0),
  planks: (x, y) => {
    const boards = 5, bh = SIZE / boards, b = Math.floor(y / bh);
    const seam = (y % bh) < 3;
    const grain = 0.5 + 0.5 * Math.sin((x / SIZE) * 40 + fbm(x, y, 4, 3, 6 + b) * 12);
    return seam ? 0.45 : 0.72 + 0.08 * hash(b, 0, 7) + 0.14 * grain;
  },
  sand: (x, y) => 0.82 + 0.1 * fbm(x, y, 32, 3, 8) + 0.06 * Math.sin((y / SIZE) * Math.PI * 2 * 6 + fbm(x, y, 4, 2, 2) * 6),
  rock: (x, y) => {
    const layers = Math.sin((y / SIZE) * Math.PI * 2 * 5 + fbm(x, y, 4, 3, 12) * 5);
    return 0.7 + 0.12 * layers + 0.18 * fbm(x, y, 8, 5, 13);
  },
  foliage: (x, y) => 0.55 + 0.45 * (fbm(x, y, 16, 4, 14) > 0.5 ? fbm(x, y, 32, 2, 15) : 0.4),
  canvas: (x, y) => 0.8 + 0.06 * Math.sin(x * 0.9) * Math.sin(y * 0.9) + 0.12 * fbm(x, y, 6, 3, 16),
  plain: (x, y) => 0.9 + 0.1 * fbm(x, y, 6, 3, 17),
};

const textures = new Map();
// Patterns still to be drawn: { kind, texture, data, row } (data made on the first rows).
const pending = [];

// Draws rows of the first waiting pattern until `deadline` (performance.now());
// a finished pattern goes to its texture. Answers whether one finished. Rows are
// stored bottom up (a texture's first row is its bottom).
function drawRows(job, deadline) {
  const f = PATTERNS[job.kind] || PATTERNS.plain;
  if (!job.data) job.data = new Uint8Array(SIZE * SIZE * 4);
  const data = job.data;
  while (job.row < SIZE) {
    const y = job.row++;
    for (let x = 0; x < SIZE; x++) {
      const v = Math.max(0, Math.min(1, f(x, y))) * 255;
      const i = ((SIZE - 1 - y) * SIZE + x) * 4;
      data[i] = data[i + 1] = data[i + 2] = v;
      data[i + 3] = 255;
    }
    if ((y & 7) === 7 && performance.now() >= deadline) break;
  }
  if (job.row < SIZE) return false;
  job.texture.image.data = data;
  job.texture.needsUpdate = true;
  return true;
}

// The detail texture of a surface. It starts an even grey and gets its pattern
// from pumpTextures, a few rows a frame after the first frames are drawn, so the
// page shows its first frame without waiting for the patterns. The pixels are
// the page's own (no 2D canvas, whose first context costs a long stall on some
// devices).
export function surfaceTexture(kind) {
  let t = textures.get(kind);
  if (t) return t;
  const grey = new Uint8Array(SIZE * SIZE * 4).fill(222);
  for (let i = 3; i < grey.length; i += 4) grey[i] = 255;
  t = new THREE.DataTexture(grey, SIZE, SIZE, THREE.RGBAFormat);
  t.wrapS = t.wrapT = THREE.RepeatWrapping;
  t.colorSpace = THREE.NoColorSpace;
  t.generateMipmaps = true;
  t.magFilter = THREE.LinearFilter;
  t.minFilter = THREE.LinearMipmapLinearFilter;
  t.anisotropy = 4;
  t.needsUpdate = true;
  textures.set(kind, t);
  pending.push({ kind, texture: t, data: null, row: 0 });
  return t;
}

// Draws waiting patterns, a few rows at a time, for about `budgetMs` (a frame
// never stalls on a whole pattern); answers how many wait.
export function pumpTextures(budgetMs = 3) {
  const deadline = performance.now() + budgetMs;
  while (pending.length && performance.now() < deadline) if (drawRows(pending[0], deadline)) pending.shift();
  return pending.length;
}

// Metres per texture repeat, roughness and metalness of each surface.
const LOOK = {
  concrete: [3, 0.92, 0.02], brick: [2.4, 0.9, 0], corrugated: [2, 0.55, 0.55], planks: [1.2, 0.8, 0],
  sand: [4, 0.98, 0], rock: [5, 0.95, 0], foliage: [2, 0.85, 0], canvas: [1.5, 0.95, 0], plain: [3, 0.75, 0.05],
  metal: [2, 0.45, 0.6],
  // A boulder: the rock's grain, a little rougher for its flat faces.
  boulder: [3, 0.97, 0],
  // The showcase's pedestal: a satin painted metal over a concrete-like grain,
  // lifted in colour so it reads in the dim menu light.
  plinth: [1.2, 0.6, 0.1],
  // Brass trim on the pedestal.
  trim: [1, 0.35, 0.75],
};

// Which detail texture a surface shows when it has none of its own.
const TEXTURE_OF = { metal: 'plain', trim: 'plain', boulder: 'rock', plinth: 'concrete' };
// Colour lift of a surface (its mesh colour times this), for dark data colours.
const LIFT = { plinth: 2.6, trim: 1.3 };

// A lit surface material of `kind`, textured by world position; `transparent`
// copies are separate materials (blending differs).
export function surfaceMaterial(kind, { transparent = false, opacity = 1 } = {}) {
  const [metres, roughness, metalness] = LOOK[kind] || LOOK.plain;
  const m = new THREE.MeshStandardMaterial({ roughness, metalness, transparent, opacity, depthWrite: !transparent });
  if (LIFT[kind]) m.color.setScalar(LIFT[kind]);
  const detail = surfaceTexture(TEXTURE_OF[kind] || kind);
  m.userData.surface = kind;
  m.onBeforeCompile = (shader) => {
    shader.uniforms.ktqDetail = { value: detail };
    shader.uniforms.ktqScale = { value: 1 / metres };
    shader.vertexShader = shader.vertexShader
      .replace('#include <common>', '#include <common>\nvarying vec3 vKtqWorld;\nvarying vec3 vKtqNormal;')
      .replace('#include <project_vertex>', `#include <project_vertex>
        vec4 ktqW = vec4(transformed, 1.0);
        vec3 ktqN = objectNormal;
        #ifdef USE_INSTANCING
          ktqW = instanceMatrix * ktqW;
          ktqN = mat3(instanceMatrix) * ktqN;
        #endif
        ktqW = modelMatrix * ktqW;
        vKtqWorld = ktqW.xyz;
        vKtqNormal = normalize(mat3(modelMatrix) * ktqN);`);
    shader.fragmentShader = shader.fragmentShader
      .replace('#include <common>', '#include <common>\nuniform sampler2D ktqDetail;\nuniform float ktqScale;\nvarying vec3 vKtqWorld;\nvarying vec3 vKtqNormal;')
      .replace('#include <map_fragment>', `#include <map_fragment>
        vec3 ktqA = abs(vKtqNormal);
        vec2 ktqUv = ktqA.y > max(ktqA.x, ktqA.z) ? vKtqWorld.xz : (ktqA.x > ktqA.z ? vKtqWorld.zy : vKtqWorld.xy);
        float ktqD = texture2D(ktqDetail, ktqUv * ktqScale).r;
        diffuseColor.rgb *= ktqD * 1.15;
        diffuseColor.rgb *= mix(mix(0.7, 1.0, smoothstep(0.0, 1.2, vKtqWorld.y)), 1.0, ktqA.y);`);
  };
  m.customProgramCacheKey = () => 'ktq-surface';
  return m;
}

// A 64 x 64 round texture made from its own pixels (no 2D canvas): three colour
// stops [k, [r, g, b, a]] (a 0..1) over k = along(d), d the distance in pixels of a
// pixel's middle from the centre; pixels where inside(x, y) is false stay clear.
export function radialTexture(stops, along, { inside = () => true, srgb = false } = {}) {
  const size = 64, c = 32;
  const data = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      if (!inside(x + 0.5, y + 0.5)) continue;
      const k = along(Math.hypot(x + 0.5 - c, y + 0.5 - c));
      const b = k <= stops[1][0] ? 1 : 2;
      const [k0, c0] = stops[b - 1], [k1, c1] = stops[b];
      const f = (k - k0) / (k1 - k0);
      const i = (y * size + x) * 4;
      for (let ch = 0; ch < 3; ch++) data[i + ch] = Math.round(c0[ch] + (c1[ch] - c0[ch]) * f);
      data[i + 3] = Math.round((c0[3] + (c1[3] - c0[3]) * f) * 255);
    }
  }
  const t = new THREE.DataTexture(data, size, size, THREE.RGBAFormat);
  t.magFilter = THREE.LinearFilter;
  t.minFilter = THREE.LinearFilter;
  if (srgb) t.colorSpace = THREE.SRGBColorSpace;
  t.needsUpdate = true;
  return t;
}
