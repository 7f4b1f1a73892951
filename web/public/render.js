// The 3D view of the page, drawn from each frame's snapshot of the engine: the
// scene's meshes as instanced batches (one draw per shape and surface, the
// surfaces textured by places.js and materials.js), the place's sky, fog and
// light (one shadow-casting key light, a hemisphere fill, the scene's lamps),
// the enemies as animated characters (characters.js), the weapon models of the
// shop and the pickups, the weapon in hand in its own pass (weapons.js), the shot
// effects (effects.js), sprites and the debug markers; ACES tone mapping, and
// bloom on the highest quality tier (quality.js). The engine stays the one source
// of what is where: nothing here moves anything the game knows of.
// Depends on three and its addons (post-processing), frame.js and the modules above.
import * as THREE from 'three';
import { EffectComposer } from 'three/addons/postprocessing/EffectComposer.js';
import { RenderPass } from 'three/addons/postprocessing/RenderPass.js';
import { UnrealBloomPass } from 'three/addons/postprocessing/UnrealBloomPass.js';
import { OutputPass } from 'three/addons/postprocessing/OutputPass.js';
import { engineToThreeMatrix, engineToThreePosition, engineToThreeQuaternion, viewFieldOfView } from './frame.js';
import { CharacterLayer } from './characters.js';
import { HandWeapon, weaponGeometry, weaponMaterial } from './weapons.js';
import { ShotEffects } from './effects.js';
import { pumpTextures, surfaceMaterial } from './materials.js';
import { makeSky, placeKey, placeOf, surfaceFor } from './places.js';
import { QUALITY_SETTINGS, QualityChooser } from './quality.js';

import { MESH_LAYOUT as L, PACKED_MESH_FLOATS } from './meshlayout.js';

export { PACKED_MESH_FLOATS };
// Most pixels the 3D view renders (a 4K screen draws at about 1080p).
const MAX_RENDER_PIXELS = 1920 * 1080;
// An upright phone, where the turn-your-phone screen (index.html, the same media
// query) covers the whole view: nothing of the world would show, so none of it is
// drawn (nor its programs compiled) until the phone is turned.
let uprightPhone;
function covered() {
  if (uprightPhone === undefined) {
    uprightPhone = typeof window !== 'undefined' && typeof window.matchMedia === 'function'
      ? window.matchMedia('(orientation: portrait) and (max-width: 700px)') : null;
  }
  return Boolean(uprightPhone && uprightPhone.matches);
}

// Unit shapes in the box of the renderer's size (the world matrix carries the size).
function unitGeometries() {
  const plane = new THREE.PlaneGeometry(1, 1);
  plane.rotateX(-Math.PI / 2); // XZ face, facing +Y
  return [
    new THREE.BoxGeometry(1, 1, 1),
    new THREE.SphereGeometry(0.5, 20, 14),
    new THREE.CapsuleGeometry(0.25, 0.5, 6, 14).scale(2, 1, 2),
    new THREE.CylinderGeometry(0.5, 0.5, 1, 18),
    plane,
    // 5: the rock the large spheres of rocky places are drawn as.
    rockGeometry(29),
  ];
}

// Shape index of the rock. One rock for all (one draw call); each rock's own
// turn and size in the data make them differ.
const ROCK_SHAPE = 5;

// A low-poly rock in the unit sphere's box: an icosahedron whose corners are
// pulled inwards by a seeded noise of their direction, drawn with flat faces.
// Every corner stays within radius 0.5, so a rock never covers more than the
// sphere the physics tests shots against.
function rockGeometry(seed) {
  const g = new THREE.IcosahedronGeometry(0.5, 1); // not indexed: faces keep their own corners
  let h = seed * 2654435761;
  const rand = () => {
    h = Math.imul(h ^ (h >>> 15), 2246822519) + 0x9e3779b9 | 0;
    return ((h >>> 0) % 100000) / 100000;
  };
  // A few random directions; a corner near one of them is pushed in (a facet or a dent).
  const dirs = [];
  for (let k = 0; k < 7; k++) {
    const v = new THREE.Vector3(rand() * 2 - 1, rand() * 2 - 1, rand() * 2 - 1).normalize();
    dirs.push([v, 0.06 + rand() * 0.1, 2 + rand() * 4]);
  }
  const p = g.attributes.position, v = new THREE.Vector3();
  for (let i = 0; i < p.count; i++) {
    v.fromBufferAttribute(p, i).normalize();
    let r = 0.5;
    for (const [d, depth, sharp] of dirs) r -= depth * Math.pow(Math.max(0, v.dot(d)), sharp);
    // A flatter underside, as a rock settled on the ground.
    if (v.y < -0.4) r *= 0.9 + 0.1 * (1 + v.y) / 0.6;
    v.multiplyScalar(Math.max(0.3, Math.min(0.5, r)));
    p.setXYZ(i, v.x, v.y, v.z);
  }
  g.deleteAttribute('uv');
  g.computeVertexNormals(); // per face, as the corners are not shared
  return g;
}

// Pixel ratio for a w x h CSS-pixel view: the device's, at most `maxRatio` and at
// most MAX_RENDER_PIXELS in total.
export function renderPixelRatio(w, h, devicePixelRatio, maxRatio = 2) {
  const dpr = Math.min(devicePixelRatio || 1, maxRatio);
  const cap = Math.sqrt(MAX_RENDER_PIXELS / Math.max(1, w * h));
  return Math.max(0.25, Math.min(dpr, cap));
}

function colour(c) {
  return new THREE.Color(c[0], c[1], c[2]);
}

// The scene's meshes drawn as instanced batches, one per (shape, surface,
// blending, shadow): every frame the meshes are written in snapshot order, and a
// batch's buffers are sent again only when a value in them changed.
class MeshBatches {
  constructor(scene, geometries) {
    this.scene = scene;
    this.geometries = geometries;
    this.batches = new Map();
    this.materials = new Map();
  }

  material(surface, alpha) {
    const key = `${surface}|${alpha}`;
    let m = this.materials.get(key);
    if (!m) {
      const transparent = alpha < 1;
      if (surface === 'glow') {
        m = new THREE.MeshBasicMaterial({ transparent, opacity: alpha, depthWrite: !transparent });
      } else {
        m = surfaceMaterial(surface, { transparent, opacity: alpha });
      }
      this.materials.set(key, m);
    }
    return m;
  }

  begin() {
    for (const b of this.batches.values()) b.n = 0;
  }

  batch(shape, surface, alpha, shadows) {
    const key = `${shape}|${surface}|${alpha}|${shadows}`;
    let b = this.batches.get(key);
    if (!b) {
      b = { key, shape, surface, alpha, shadows, n: 0, mesh: null, capacity: 0, matrixDirty: false, colourDirty: false };
      this.batches.set(key, b);
    }
    return b;
  }

  grow(b, need) {
    const capacity = Math.max(8, need * 2);
    const mesh = new THREE.InstancedMesh(this.geometries[b.shape], this.material(b.surface, b.alpha), capacity);
    mesh.instanceColor = new THREE.InstancedBufferAttribute(new Float32Array(capacity * 3), 3);
    if (b.mesh) {
      mesh.instanceMatrix.array.set(b.mesh.instanceMatrix.array);
      mesh.instanceColor.array.set(b.mesh.instanceColor.array);
      this.scene.remove(b.mesh);
      b.mesh.dispose();
    }
    mesh.castShadow = b.shadows && b.surface !== 'glow';
    mesh.receiveShadow = b.surface !== 'glow';
    // Batches span the whole place: culling per batch would only cost the bounds.
    mesh.frustumCulled = false;
    b.mesh = mesh;
    b.capacity = capacity;
    this.scene.add(mesh);
  }

  add(b, matrix, r, g, bl) {
    if (b.n >= b.capacity) this.grow(b, b.n + 1);
    const i = b.n++;
    const m = b.mesh.instanceMatrix.array;
    const at = i * 16;
    for (let k = 0; k < 16; k++) {
      if (m[at + k] !== matrix[k]) {
        m.set(matrix, at);
        b.matrixDirty = true;
        break;
      }
    }
    const c = b.mesh.instanceColor.array;
    if (c[i * 3] !== r || c[i * 3 + 1] !== g || c[i * 3 + 2] !== bl) {
      c[i * 3] = r;
      c[i * 3 + 1] = g;
      c[i * 3 + 2] = bl;
      b.colourDirty = true;
    }
  }

  end() {
    for (const b of this.batches.values()) {
      if (!b.mesh) continue;
      if (b.mesh.count !== b.n) b.mesh.count = b.n;
      b.mesh.visible = b.n > 0;
      if (b.matrixDirty) b.mesh.instanceMatrix.needsUpdate = true;
      if (b.colourDirty) b.mesh.instanceColor.needsUpdate = true;
      b.matrixDirty = b.colourDirty = false;
    }
  }

  clear() {
    for (const b of this.batches.values()) {
      if (b.mesh) {
        this.scene.remove(b.mesh);
        b.mesh.dispose();
      }
    }
    this.batches.clear();
  }
}

export class WorldView {
  // The WebGL renderer is made when the world is first drawn (startRenderer):
  // making a context holds the page for a good part of a frame or more, and a view
  // the turn-your-phone screen covers needs none.
  constructor(canvas) {
    this.canvas = canvas;
    this.renderer = null;
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0x101826);
    this.scene.fog = new THREE.Fog(0x101826, 30, 200);
    this.sky = makeSky();
    this.scene.add(this.sky);
    this.camera = new THREE.PerspectiveCamera(60, 1, 0.1, 500);
    this.scene.add(this.camera);
    // Drawn through instead of the perspective camera while the engine's main
    // camera is orthographic (2D backgrounds).
    this.orthoCamera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.1, 500);
    this.scene.add(this.orthoCamera);
    this.viewCamera = this.camera;
    // Light: a hemisphere fill and one shadow-casting key light, set from the
    // scene's own ambient and directional lights and the place's look.
    this.hemi = new THREE.HemisphereLight(0xdde8ff, 0x40382c, 1.2);
    this.scene.add(this.hemi);
    this.key = new THREE.DirectionalLight(0xffffff, 2.5);
    this.key.castShadow = true;
    this.key.shadow.bias = -0.0006;
    this.key.shadow.normalBias = 0.03;
    const sc = this.key.shadow.camera;
    Object.assign(sc, { left: -28, right: 28, top: 28, bottom: -28, near: 1, far: 140 });
    this.scene.add(this.key, this.key.target);
    this.keyDirection = new THREE.Vector3(-0.4, -1, -0.3).normalize();
    this.lamps = new Map(); // snapshot id -> THREE.PointLight / SpotLight
    this.sprites = new Map();
    this.textures = new Map();
    this.spriteGeometry = new THREE.PlaneGeometry(1, 1);
    this.geometries = unitGeometries();
    this.batches = new MeshBatches(this.scene, this.geometries);
    this.surfaces = new Map(); // mesh id -> surface name (kept: a mesh's look does not change)
    this.matrix = new Array(16);
    this.characters = new CharacterLayer(this.scene);
    this.hand = new HandWeapon();
    this.effects = new ShotEffects(this.scene);
    this.models = new Map(); // model id -> THREE.Mesh
    this.modelMaterial = weaponMaterial();
    this.hiddenModels = new Set();
    // The muzzle flash's short light, near the eye.
    this.flashLight = new THREE.PointLight(0xffb050, 0, 9, 2);
    this.scene.add(this.flashLight);
    this.flashUntil = 0;
    this.debug = new THREE.Group();
    this.scene.add(this.debug);
    this.debugOn = false;
    this.size = { w: 0, h: 0, ratio: 0 };
    this.placeName = null;
    this.place = placeOf('menu');
    this.lastNow = null;
    this.lastPlayer = null;
    this.playerSpeed = 0;
    this.characterFrame = null;
    this.cues = []; // this frame's hit confirms for the sounds
    this.framesDrawn = 0;
    this.tmpV = new THREE.Vector3();
    this.tmpW = new THREE.Vector3();
    this.quality = new QualityChooser((tier) => this.applyTier(tier));
    this.composer = null;
    this.applyTier(this.quality.current());
    // For the settings panel: pick a tier ('auto', 'low', 'medium', 'high').
    window.ktqQuality = {
      settings: QUALITY_SETTINGS,
      get: () => ({ setting: this.quality.setting, tier: this.quality.tier }),
      set: (s) => this.quality.set(s),
    };
  }

  // Makes the WebGL renderer and sets it up for the tier, the size and the place
  // chosen so far; answers it.
  startRenderer() {
    if (this.renderer) return this.renderer;
    const started = performance.now();
    const r = new THREE.WebGLRenderer({ canvas: this.canvas, antialias: true, preserveDrawingBuffer: false, powerPreference: 'high-performance' });
    r.outputColorSpace = THREE.SRGBColorSpace;
    r.toneMapping = THREE.ACESFilmicToneMapping;
    r.toneMappingExposure = this.place.exposure;
    r.autoClear = false;
    // Reading back each program's compile status would wait for the GPU at every
    // new material; the programs are ours and fixed (a broken one still logs).
    r.debug.checkShaderErrors = false;
    this.renderer = r;
    this.applyTier(this.tier);
    if (window.ktqMetrics) window.ktqMetrics.viewStartMs = performance.now() - started;
    return r;
  }

  applyTier(tier) {
    this.tier = tier;
    const r = this.renderer;
    this.key.castShadow = tier.shadowMap > 0;
    if (tier.shadowMap > 0 && this.key.shadow.mapSize.x !== tier.shadowMap) {
      this.key.shadow.mapSize.set(tier.shadowMap, tier.shadowMap);
      if (this.key.shadow.map) {
        this.key.shadow.map.dispose();
        this.key.shadow.map = null;
      }
    }
    this.effects.particleBudget = tier.particles;
    // Materials compile again for the new shadow set-up.
    this.scene.traverse((o) => {
      if (o.material) o.material.needsUpdate = true;
    });
    this.size.ratio = 0; // resize again with the tier's pixel ratio
    if (!r) return;
    r.shadowMap.enabled = tier.shadowMap > 0;
    r.shadowMap.type = tier.softShadows ? THREE.PCFSoftShadowMap : THREE.PCFShadowMap;
    if (tier.bloom && !this.composer) {
      const c = new EffectComposer(r);
      c.addPass(new RenderPass(this.scene, this.camera));
      const hand = new RenderPass(this.hand.scene, this.hand.camera);
      hand.clear = false;
      hand.clearDepth = true;
      c.addPass(hand);
      this.handPass = hand;
      this.bloom = new UnrealBloomPass(new THREE.Vector2(256, 256), 0.35, 0.4, 0.9);
      c.addPass(this.bloom);
      c.addPass(new OutputPass());
      this.composer = c;
      this.worldPass = c.passes[0];
    } else if (!tier.bloom && this.composer) {
      this.composer.dispose();
      this.composer = null;
    }
    if (this.size.w) this.resize(this.size.w, this.size.h);
  }

  resize(w, h) {
    const ratio = renderPixelRatio(w, h, window.devicePixelRatio, this.tier.pixelRatio);
    if (w === this.size.w && h === this.size.h && ratio === this.size.ratio) return;
    this.size = { w, h, ratio };
    if (this.renderer) {
      this.renderer.setPixelRatio(ratio);
      this.renderer.setSize(w, h, false);
    }
    this.camera.aspect = w / Math.max(1, h);
    this.camera.updateProjectionMatrix();
    this.hand.resize(this.camera.aspect);
    if (this.composer) {
      this.composer.setPixelRatio(ratio);
      this.composer.setSize(w, h);
    }
  }

  // The frame's sections besides meshes, lights and sprites: the place (scene
  // name), the characters and their bodies, the weapon models.
  updateFrame(frame, fresh, now) {
    const name = frame.scene && frame.scene.name;
    if (name !== this.placeName) this.enterPlace(name);
    if (fresh.characterBodies) this.characters.setBodies(fresh.characterBodies);
    this.characterFrame = frame.characters || null;
    this.updateModels(frame.models || []);
  }

  enterPlace(name) {
    this.placeName = name;
    this.place = placeOf(name);
    this.placeId = placeKey(name);
    const p = this.place;
    this.scene.fog.color.setHex(p.fog);
    this.scene.fog.near = p.fogNear;
    this.scene.fog.far = p.fogFar;
    this.sky.material.uniforms.top.value.setHex(p.skyTop);
    this.sky.material.uniforms.bottom.value.setHex(p.skyBottom);
    this.hemi.color.setHex(p.hemiSky);
    this.hemi.groundColor.setHex(p.hemiGround);
    if (this.renderer) this.renderer.toneMappingExposure = p.exposure;
    this.surfaces.clear();
    // The place's materials compile in the background before it is drawn.
    this.warm = 'wanted';
  }

  // Compiles the programs of what the scene holds now without stalling the page,
  // where the browser compiles in parallel (elsewhere they compile as they are
  // first drawn); answers true while that runs, when the frame is not drawn (the
  // screens above it still are).
  warming() {
    if (this.warm === 'wanted' && !this.renderer.extensions.has('KHR_parallel_shader_compile')) this.warm = null;
    if (this.warm === 'wanted') {
      this.warm = 'running';
      const done = () => { this.warm = null; };
      try {
        this.renderer.compileAsync(this.scene, this.viewCamera).then(done, done);
      } catch {
        done();
      }
    }
    return this.warm === 'running';
  }

  updateModels(list) {
    const seen = new Set();
    this.hiddenModels.clear();
    const eye = this.camera.position;
    for (const m of list) {
      for (const h of m.hide || []) this.hiddenModels.add(h);
      const p = engineToThreePosition(m.p);
      // The gun in hand is drawn by its own pass.
      const dx = p[0] - eye.x, dy = p[1] - eye.y, dz = p[2] - eye.z;
      if (dx * dx + dy * dy + dz * dz < 1.0) continue;
      seen.add(m.id);
      let mesh = this.models.get(m.id);
      if (!mesh || mesh.userData.model !== m.model) {
        if (mesh) this.scene.remove(mesh);
        mesh = new THREE.Mesh(weaponGeometry(m.model), this.modelMaterial);
        mesh.castShadow = true;
        mesh.userData.model = m.model;
        this.models.set(m.id, mesh);
        this.scene.add(mesh);
      }
      const q = engineToThreeQuaternion(m.q);
      mesh.position.set(p[0], p[1], p[2]);
      mesh.quaternion.set(q[0], q[1], q[2], q[3]);
      mesh.scale.setScalar(m.scale || 1);
    }
    for (const [id, mesh] of this.models) {
      if (seen.has(id)) continue;
      this.scene.remove(mesh);
      this.models.delete(id);
    }
  }

  // Meshes from the packed floats (PACKED_MESH_FLOATS each, see the module's
  // ktq_meshes): id, shape, 16 matrix values, r, g, b, a, emission, castShadows.
  updateMeshes(floats, count) {
    const hidden = this.characters.hidden, models = this.hiddenModels;
    const batches = this.batches;
    const colour = new THREE.Color();
    batches.begin();
    for (let i = 0; i < count; i++) {
      const at = i * PACKED_MESH_FLOATS;
      const id = floats[at + L.id];
      if (hidden.has(id) || models.has(id)) continue;
      const a = floats[at + L.color + 3];
      if (a <= 0.001) continue;
      const shape = Math.min(4, Math.max(0, floats[at + L.shape] | 0));
      const emission = floats[at + L.emission];
      let surface = this.surfaces.get(id);
      if (surface === undefined) {
        const sx = Math.hypot(floats[at + L.matrix], floats[at + L.matrix + 1], floats[at + L.matrix + 2]);
        const sy = Math.hypot(floats[at + L.matrix + 4], floats[at + L.matrix + 5], floats[at + L.matrix + 6]);
        const sz = Math.hypot(floats[at + L.matrix + 8], floats[at + L.matrix + 9], floats[at + L.matrix + 10]);
        surface = surfaceFor(this.place, shape, sx, sy, sz, floats[at + L.matrix + 13], floats[at + L.color], floats[at + L.color + 1], floats[at + L.color + 2], emission);
        this.surfaces.set(id, surface);
      }
      const alpha = a >= 0.999 ? 1 : Math.round(a * 20) / 20;
      const shadows = floats[at + L.castShadows] > 0.5;
      // Large spheres of a rocky place are drawn as rocks.
      const drawn = surface === 'boulder' ? ROCK_SHAPE : shape;
      const b = batches.batch(drawn, surface, alpha, shadows);
      engineToThreeMatrix(floats, at + L.matrix, this.matrix);
      colour.setRGB(floats[at + L.color], floats[at + L.color + 1], floats[at + L.color + 2], THREE.SRGBColorSpace);
      if (surface === 'glow') colour.multiplyScalar(1 + emission * 0.8);
      batches.add(b, this.matrix, colour.r, colour.g, colour.b);
      if (surface === 'plinth') this.addPlinthTrim(batches, shadows);
    }
    batches.end();
  }

  // The trim of a plinth (the showcase's pedestal), from the plinth's matrix in
  // this.matrix: a thin brass band proud of its top edge and a wider dark foot,
  // so the pedestal reads as a dressed stand and not as a plain dark drum.
  addPlinthTrim(batches, shadows) {
    const m = this.plinthMatrix || (this.plinthMatrix = new THREE.Matrix4());
    const local = this.plinthLocal || (this.plinthLocal = new THREE.Matrix4());
    const out = this.plinthOut || (this.plinthOut = new Array(16));
    m.fromArray(this.matrix);
    const height = Math.max(0.1, Math.hypot(this.matrix[4], this.matrix[5], this.matrix[6]));
    const rings = [
      ['trim', 1.05, 0.07, 0.5 - 0.04 / height, 0xc9a040], // band at the top edge, under the top face
      ['trim', 1.03, 0.04, 0.5 - 0.16 / height, 0xc9a040], // a second, finer band below it
      ['plinth', 1.1, 0.14, -0.5 + 0.07 / height, 0x4d5560], // foot
    ];
    const c = new THREE.Color();
    for (const [surface, widen, h, y, hex] of rings) {
      local.makeScale(widen, h / height, widen).setPosition(0, y, 0);
      local.premultiply(m).toArray(out);
      c.setHex(hex);
      batches.add(batches.batch(3, surface, 1, shadows), out, c.r, c.g, c.b);
    }
  }

  updateLights(lights) {
    const seen = new Set();
    let ambient = null, directional = null;
    for (const l of lights || []) {
      if (l.kind === 'Ambient') {
        ambient = l;
        continue;
      }
      if (l.kind === 'Directional') {
        if (!directional) directional = l;
        continue;
      }
      seen.add(l.id);
      let light = this.lamps.get(l.id);
      if (!light || light.userData.kind !== l.kind) {
        if (light) this.dropLamp(l.id, light);
        light = l.kind === 'Spot' ? new THREE.SpotLight() : new THREE.PointLight();
        light.userData.kind = l.kind;
        if (light.target) this.scene.add(light.target);
        this.scene.add(light);
        this.lamps.set(l.id, light);
      }
      light.color.setRGB(l.color[0], l.color[1], l.color[2], THREE.SRGBColorSpace);
      const p = engineToThreePosition(l.position);
      light.position.set(p[0], p[1], p[2]);
      light.distance = l.range * 1.2;
      light.decay = 1.2;
      light.intensity = l.intensity * 4;
      if (l.kind === 'Spot') {
        const d = engineToThreePosition(l.direction);
        light.angle = Math.min(Math.PI / 2, (l.spotAngle * Math.PI) / 360);
        light.target.position.set(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
      }
    }
    for (const [id, light] of this.lamps) if (!seen.has(id)) this.dropLamp(id, light);
    const place = this.place;
    if (directional) {
      const d = engineToThreePosition(directional.direction);
      this.keyDirection.set(d[0], d[1], d[2]).normalize();
      this.key.color.setRGB(directional.color[0], directional.color[1], directional.color[2], THREE.SRGBColorSpace)
        .multiply(new THREE.Color(place.key));
      this.key.intensity = directional.intensity * place.keyBoost * 1.6;
    } else {
      this.key.color.setHex(place.key);
      this.key.intensity = lights && lights.length ? 0.6 : 2.2;
    }
    this.hemi.intensity = (ambient ? 0.6 + ambient.intensity * 1.2 : 1.2) * place.hemi * 1.4;
  }

  dropLamp(id, light) {
    this.scene.remove(light);
    if (light.target) this.scene.remove(light.target);
    light.dispose?.();
    this.lamps.delete(id);
  }

  updateCamera(cam) {
    if (!cam || !cam.found) return;
    const p = engineToThreePosition(cam.position);
    const q = engineToThreeQuaternion(cam.rotation);
    const near = Math.max(0.01, cam.near);
    const far = Math.max(near + 1, cam.far);
    if (cam.orthographic) {
      // orthographicSize: world units from the centre of the view to its top.
      const o = this.orthoCamera;
      const h = Math.max(1e-3, cam.orthographicSize);
      const w = h * this.camera.aspect;
      o.position.set(p[0], p[1], p[2]);
      o.quaternion.set(q[0], q[1], q[2], q[3]);
      if (o.top !== h || o.right !== w || o.near !== near || o.far !== far) {
        Object.assign(o, { left: -w, right: w, top: h, bottom: -h, near, far });
        o.updateProjectionMatrix();
      }
      this.viewCamera = o;
    } else {
      this.camera.position.set(p[0], p[1], p[2]);
      this.camera.quaternion.set(q[0], q[1], q[2], q[3]);
      // Widened on a portrait view (see viewFieldOfView).
      const fov = viewFieldOfView(cam.fov, this.camera.aspect);
      if (this.camera.fov !== fov || this.camera.near !== near || this.camera.far !== far) {
        this.camera.fov = fov;
        this.camera.near = near;
        this.camera.far = far;
        this.camera.updateProjectionMatrix();
      }
      this.viewCamera = this.camera;
    }
    this.sky.visible = !cam.orthographic;
    const bg = cam.background;
    if (bg) this.scene.background.setRGB(bg[0], bg[1], bg[2], THREE.SRGBColorSpace);
    // The shadow box follows the eye, on a grid so the shadows do not crawl.
    const eye = this.viewCamera.position;
    const gx = Math.round(eye.x / 4) * 4, gz = Math.round(eye.z / 4) * 4;
    this.key.target.position.set(gx, 0, gz);
    this.key.position.set(gx - this.keyDirection.x * 60, -this.keyDirection.y * 60, gz - this.keyDirection.z * 60);
    this.sky.position.copy(eye);
  }

  // Sprites of the snapshot: a textured rectangle each (the unit square the
  // snapshot's matrix maps), kept by id, dropped when their id is gone. Pictures
  // load once per path, from the assets folder beside the page.
  updateSprites(sprites) {
    const seen = new Set();
    for (const s of sprites || []) {
      seen.add(s.id);
      let mesh = this.sprites.get(s.id);
      if (!mesh || mesh.userData.sprite !== s.sprite) {
        if (mesh) this.dropSprite(s.id, mesh);
        const material = new THREE.MeshBasicMaterial({ transparent: true, side: THREE.DoubleSide, map: this.texture(s.sprite), fog: false, toneMapped: false });
        mesh = new THREE.Mesh(this.spriteGeometry, material);
        mesh.matrixAutoUpdate = false;
        mesh.userData.sprite = s.sprite;
        this.sprites.set(s.id, mesh);
        this.scene.add(mesh);
      }
      engineToThreeMatrix(s.matrix, 0, this.matrix);
      mesh.matrix.fromArray(this.matrix);
      mesh.matrixWorldNeedsUpdate = true;
      const c = s.color;
      mesh.material.color.setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);
      mesh.material.opacity = c[3];
      mesh.visible = c[3] > 0.001;
    }
    for (const [id, mesh] of this.sprites) if (!seen.has(id)) this.dropSprite(id, mesh);
  }

  dropSprite(id, mesh) {
    this.scene.remove(mesh);
    mesh.material.dispose();
    this.sprites.delete(id);
  }

  texture(path) {
    if (!path) return null;
    let t = this.textures.get(path);
    if (!t) {
      t = new THREE.TextureLoader().load(`assets/${path.split('/').map(encodeURIComponent).join('/')}`);
      t.colorSpace = THREE.SRGBColorSpace;
      this.textures.set(path, t);
    }
    return t;
  }

  // The weapon in hand (shooter state) and this frame's new shots.
  updateShooter(shooter, now) {
    const dt = this.lastNow === null ? 1 / 60 : Math.min(0.1, Math.max(0, now - this.lastNow));
    this.lastNow = now;
    this.dt = dt;
    const player = shooter && shooter.player;
    if (player && player.position) {
      const p = player.position;
      if (this.lastPlayer && dt > 0) {
        const d = Math.hypot(p[0] - this.lastPlayer[0], p[2] - this.lastPlayer[2]) / dt;
        this.playerSpeed += (Math.min(12, d) - this.playerSpeed) * Math.min(1, dt * 10);
      }
      this.lastPlayer = p.slice();
    }
    const weapon = (shooter && shooter.weapon) || {};
    const armed = Boolean(shooter && weapon.name !== undefined && !weapon.unarmed && player && !player.dead);
    const mine = [];
    for (const s of (shooter && shooter.shots) || []) {
      if (s.byPlayer) mine.push(s);
      this.addShot(s, now, armed);
    }
    this.hand.update(weapon, armed, this.playerSpeed, this.camera.quaternion, mine, now, dt);
    if (mine.length) this.flashUntil = now + 0.05;
    const flashing = now < this.flashUntil && armed;
    this.flashLight.intensity = flashing ? 6 : 0;
    if (flashing) this.flashLight.position.copy(this.camera.position).add(this.tmpV.set(0.2, -0.1, -0.8).applyQuaternion(this.camera.quaternion));
  }

  addShot(s, now, armed) {
    const to = this.tmpW.set(...engineToThreePosition(s.end)).clone();
    let from;
    if (s.byPlayer && armed) {
      // From the muzzle of the gun in hand, as the eye sees it.
      from = this.hand.muzzleInView(new THREE.Vector3());
      from.z *= 0.6;
      from.applyMatrix4(this.camera.matrixWorld);
    } else {
      from = new THREE.Vector3(...engineToThreePosition(s.origin));
    }
    const dir = to.clone().sub(from).normalize();
    let kind = 'miss';
    if (s.hit && s.hitCharacter) {
      if (!s.byPlayer) kind = 'miss'; // the player was hit: the HUD shows it
      else kind = this.characters.headNear(to, 0.08) ? 'head' : 'enemy';
    } else if (s.hit) kind = 'wall';
    this.effects.shot(from, to, dir, kind, s.byPlayer, now);
    if (kind === 'enemy') this.cues.push('hit');
    if (kind === 'head') this.cues.push('head');
    if (!s.byPlayer) this.effects.glow.emit({ p: from.clone().addScaledVector(dir, 0.6), v: new THREE.Vector3(), born: now, life: 0.06,
      gravity: 0, drag: 0, c: [1, 0.7, 0.3], a: 1, s0: 0.35, s1: 0.5 });
  }

  // The hit confirms since the last call ('hit', 'head').
  takeCues() {
    const c = this.cues;
    this.cues = [];
    return c;
  }

  // Editor markers (spawn points, routes) for the debug view: [{kind, a, b, color}].
  setDebugShapes(shapes) {
    for (const c of [...this.debug.children]) {
      this.debug.remove(c);
      c.geometry.dispose();
      c.material.dispose();
    }
    for (const s of shapes || []) {
      const material = new THREE.MeshBasicMaterial({ color: colour(s.color), wireframe: s.kind.startsWith('Wire'), transparent: true, opacity: Math.max(0.3, s.color[3]) });
      const a = new THREE.Vector3(...engineToThreePosition(s.a));
      let object;
      if (s.kind === 'Line') {
        const b = new THREE.Vector3(...engineToThreePosition(s.b));
        object = new THREE.Line(new THREE.BufferGeometry().setFromPoints([a, b]), new THREE.LineBasicMaterial({ color: colour(s.color) }));
        material.dispose();
      } else if (s.kind.endsWith('Sphere')) {
        object = new THREE.Mesh(new THREE.SphereGeometry(Math.max(0.05, s.b[0]), 12, 8), material);
        object.position.copy(a);
      } else {
        object = new THREE.Mesh(new THREE.BoxGeometry(Math.max(0.05, s.b[0]), Math.max(0.05, s.b[1]), Math.max(0.05, s.b[2])), material);
        object.position.copy(a);
      }
      object.renderOrder = 10;
      object.material.depthTest = false;
      this.debug.add(object);
    }
  }

  // Test hook: shows or hides the characters and the weapon in hand.
  setLayers({ characters = true, hand = true } = {}) {
    for (const ch of this.characters.drawn.values()) ch.mesh.visible = characters;
    this.characters.visible = characters;
    this.hand.hidden = !hand;
  }

  // Test hook: the screen rectangles (CSS pixels) of the standing characters in
  // front of the camera, nearest first: {id, kind, x0, y0, x1, y1, distance}.
  characterScreenRects() {
    const out = [];
    const w = this.size.w, h = this.size.h;
    const v = new THREE.Vector3();
    for (const [id, ch] of this.characters.drawn) {
      if (ch.deadAt !== null) continue;
      const base = ch.mesh.position;
      const d = base.distanceTo(this.camera.position);
      const xs = [], ys = [];
      for (const [dx, dy] of [[-0.3, 0.1], [0.3, 0.1], [-0.3, 1.7], [0.3, 1.7]]) {
        v.set(base.x, base.y + dy, base.z);
        v.x += dx * Math.cos(this.camera.rotation.y);
        v.z -= dx * Math.sin(this.camera.rotation.y);
        v.project(this.camera);
        if (v.z > 1 || v.z < -1) return out;
        xs.push((v.x * 0.5 + 0.5) * w);
        ys.push((-v.y * 0.5 + 0.5) * h);
      }
      out.push({ id, kind: ch.kind, x0: Math.min(...xs), x1: Math.max(...xs), y0: Math.min(...ys), y1: Math.max(...ys), distance: d });
    }
    return out.sort((a, b) => a.distance - b.distance);
  }

  // Draw calls, distinct materials and animated characters of the last frame
  // (the figures the page reports).
  drawFigures() {
    const materials = new Set();
    let characters = 0;
    for (const scene of [this.scene, this.hand.scene]) {
      scene.traverseVisible((o) => {
        if (!o.material) return;
        if (o.isInstancedMesh && o.count === 0) return;
        materials.add(o.material);
        if (o.isSkinnedMesh) characters++;
      });
    }
    return { calls: this.lastCalls || 0, materials: materials.size, characters };
  }

  render(wallMs) {
    const now = this.lastNow ?? 0;
    this.characters.update(this.characterFrame, now, this.dt || 1 / 60);
    this.effects.update(now, this.dt || 1 / 60);
    if (covered()) return;
    if (!this.renderer) {
      // The context in a step of its own; the world is drawn from the next frames.
      if (this.failed) throw new Error(`WebGL is not available in this browser: ${this.failed}`);
      if (!this.starting) {
        this.starting = setTimeout(() => {
          try {
            this.startRenderer();
          } catch (e) {
            this.failed = e.message || String(e);
          }
        }, 0);
      }
      return;
    }
    if (this.warming()) return;
    if (wallMs !== undefined && this.placeId !== 'menu') this.quality.sample(wallMs);
    const r = this.renderer;
    const info = r.info;
    info.autoReset = false;
    info.reset();
    if (this.composer && this.viewCamera === this.camera) {
      this.worldPass.camera = this.viewCamera;
      this.handPass.enabled = this.hand.visible && !this.hand.hidden;
      this.composer.render();
    } else {
      r.clear();
      r.render(this.scene, this.viewCamera);
      if (this.hand.visible && !this.hand.hidden && this.viewCamera === this.camera) {
        r.clearDepth();
        r.render(this.hand.scene, this.hand.camera);
      }
    }
    this.lastCalls = info.render.calls;
    // The surfaces' patterns are drawn after the first frames, a little at a time.
    if (++this.framesDrawn > 2) pumpTextures(3);
  }
}
