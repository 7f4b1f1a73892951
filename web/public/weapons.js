// The weapons as models: one silhouette per shop weapon (pistol short, SMG with a
// stubby magazine, rifle long with a stock, shotgun with a pump, sniper with a
// scope), each one merged mesh of rounded boxes and cylinders in gun metal with
// one accent colour, used in hand (its own scene and narrower lens, bottom right
// of the view) and on the shop's showcase. The hand view sways, bobs with the
// player's steps, kicks on each shot, and plays reload and switch animations as
// long as the game's reload and switch times. Depends on three and
// BufferGeometryUtils (three's addons).
import * as THREE from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { viewFieldOfView } from './frame.js';
import { radialTexture } from './materials.js';

// Colours are given as sRGB hex (as in the art direction) and kept as linear
// values, which is what vertex colours are lit in.
const lin = (hex) => {
  const c = new THREE.Color(hex);
  return [c.r, c.g, c.b];
};
const METAL = lin(0x2b2f36); // gun metal
const DARK = lin(0x1a1c21); // grips, barrels, polymer
const EDGE = lin(0x454b55); // a lighter metal for slides and rails
// Which model a weapon name shows.
export function weaponKind(name) {
  const n = String(name || '').toLowerCase();
  if (n.includes('sniper') || n.includes('longshot')) return 'sniper';
  if (n.includes('shotgun') || n.includes('breacher')) return 'shotgun';
  if (n.includes('smg') || n.includes('scorpion')) return 'smg';
  if (n.includes('rifle') || n.includes('falcon')) return 'rifle';
  if (n.includes('pistol')) return 'pistol';
  return n.includes('hand') ? null : 'rifle';
}

// One accent colour per weapon, so each reads as its own at a glance.
const ACCENTS = {
  pistol: lin(0xe0b020), // hazard yellow
  smg: lin(0x2e9e4f), // green
  rifle: lin(0xc2562b), // rust orange
  shotgun: lin(0xb5562f), // terracotta pump
  sniper: lin(0x3d7fc4), // steel blue
};

function part(list, geometry, colour, at, rot) {
  const g = geometry.index ? geometry.toNonIndexed() : geometry;
  if (g !== geometry) geometry.dispose();
  if (rot) g.rotateX(rot[0]).rotateY(rot[1]).rotateZ(rot[2]);
  g.translate(at[0], at[1], at[2]);
  g.deleteAttribute('uv');
  const c = new Float32Array(g.attributes.position.count * 3);
  for (let i = 0; i < c.length; i += 3) c.set(colour, i);
  g.setAttribute('color', new THREE.BufferAttribute(c, 3));
  list.push(g);
}

// A box with rounded edges (radius a quarter of its thinnest side), so the light
// rolls over the edges instead of cutting them hard.
const box = (l, sx, sy, sz, c, at, rot) =>
  part(l, new RoundedBoxGeometry(sx, sy, sz, 2, Math.min(sx, sy, sz) * 0.25), c, at, rot);
// A cylinder along -Z (the barrel direction).
const tube = (l, r, len, c, at, seg = 16) => part(l, new THREE.CylinderGeometry(r, r, len, seg), c, at, [Math.PI / 2, 0, 0]);
// A tapering cylinder along -Z (scope bells, muzzle brakes), r0 at the back.
const cone = (l, r0, r1, len, c, at, seg = 16) => part(l, new THREE.CylinderGeometry(r1, r0, len, seg), c, at, [-Math.PI / 2, 0, 0]);

// Parts of each model, in metres, barrel along -Z, grip at the origin.
const BUILDERS = {
  // Short: a slide over a frame, a raked grip, an accent band on the slide.
  pistol(l, a) {
    box(l, 0.034, 0.036, 0.18, METAL, [0, 0.048, -0.055]); // frame
    box(l, 0.036, 0.03, 0.19, EDGE, [0, 0.08, -0.06]); // slide
    box(l, 0.037, 0.012, 0.045, a, [0, 0.08, 0.0]); // accent band on the slide
    box(l, 0.032, 0.115, 0.048, DARK, [0, -0.015, 0.012], [0.28, 0, 0]); // grip
    box(l, 0.012, 0.025, 0.04, METAL, [0, 0.02, -0.03]); // trigger guard
    tube(l, 0.008, 0.025, DARK, [0, 0.078, -0.165]);
    box(l, 0.008, 0.012, 0.008, a, [0, 0.1, -0.14]); // front sight
  },
  // Compact: a deep receiver, a stubby straight magazine, a short barrel shroud, a folded stock.
  smg(l, a) {
    box(l, 0.052, 0.075, 0.28, METAL, [0, 0.05, -0.1]);
    box(l, 0.034, 0.1, 0.05, a, [0, -0.03, -0.12]); // stubby magazine
    box(l, 0.036, 0.1, 0.046, DARK, [0, -0.01, 0.025], [0.3, 0, 0]); // grip
    tube(l, 0.022, 0.09, DARK, [0, 0.055, -0.28]); // shroud
    tube(l, 0.011, 0.08, DARK, [0, 0.055, -0.33]);
    box(l, 0.03, 0.02, 0.16, EDGE, [0, 0.095, -0.09]); // top rail
    box(l, 0.016, 0.05, 0.14, DARK, [0, 0.035, 0.1]); // folded stock
  },
  // Long: receiver, accent handguard, long barrel with a brake, a curved magazine, a full stock.
  rifle(l, a) {
    box(l, 0.05, 0.075, 0.36, METAL, [0, 0.05, -0.14]);
    box(l, 0.054, 0.062, 0.24, a, [0, 0.048, -0.43]); // handguard
    tube(l, 0.011, 0.2, DARK, [0, 0.052, -0.62]);
    tube(l, 0.017, 0.05, METAL, [0, 0.052, -0.7]); // muzzle brake
    box(l, 0.03, 0.13, 0.06, DARK, [0, -0.04, -0.17], [-0.3, 0, 0]); // magazine
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]); // grip
    box(l, 0.044, 0.075, 0.22, METAL, [0, 0.035, 0.15]); // stock
    box(l, 0.046, 0.095, 0.03, DARK, [0, 0.025, 0.26]); // butt pad
    box(l, 0.024, 0.03, 0.2, EDGE, [0, 0.1, -0.15]); // rail
    box(l, 0.016, 0.04, 0.016, DARK, [0, 0.1, -0.5]); // front sight
  },
  // Heavy and long: a wide barrel over a tube magazine, a ribbed accent pump, a thick stock.
  shotgun(l, a) {
    box(l, 0.056, 0.075, 0.28, METAL, [0, 0.05, -0.09]);
    tube(l, 0.02, 0.55, METAL, [0, 0.072, -0.48]);
    tube(l, 0.016, 0.46, DARK, [0, 0.032, -0.45]); // tube magazine
    tube(l, 0.03, 0.16, a, [0, 0.032, -0.42]); // the pump
    for (const z of [-0.37, -0.41, -0.45]) tube(l, 0.032, 0.012, DARK, [0, 0.032, z]); // its grip ribs
    box(l, 0.048, 0.095, 0.26, DARK, [0, 0.02, 0.16], [0.12, 0, 0]); // stock
    box(l, 0.036, 0.1, 0.046, DARK, [0, -0.01, 0.02], [0.3, 0, 0]); // grip
    box(l, 0.014, 0.012, 0.5, EDGE, [0, 0.097, -0.45]); // rib along the barrel
  },
  // Longest: a long heavy barrel, a big scope with bells, a bipod, a skeleton stock.
  sniper(l, a) {
    box(l, 0.05, 0.07, 0.46, METAL, [0, 0.05, -0.18]);
    tube(l, 0.014, 0.52, DARK, [0, 0.055, -0.66]);
    tube(l, 0.02, 0.06, METAL, [0, 0.055, -0.92]); // muzzle brake
    tube(l, 0.022, 0.24, DARK, [0, 0.14, -0.16]); // scope
    cone(l, 0.022, 0.034, 0.06, a, [0, 0.14, -0.31]); // objective bell
    cone(l, 0.026, 0.022, 0.05, a, [0, 0.14, -0.02]); // eyepiece
    tube(l, 0.026, 0.03, DARK, [0, 0.14, -0.16]); // turret ring
    box(l, 0.014, 0.035, 0.024, DARK, [0, 0.105, -0.24]); // mounts
    box(l, 0.014, 0.035, 0.024, DARK, [0, 0.105, -0.08]);
    box(l, 0.03, 0.1, 0.05, DARK, [0, -0.03, -0.14]); // magazine
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]); // grip
    box(l, 0.05, 0.05, 0.24, METAL, [0, 0.055, 0.17]); // stock comb
    box(l, 0.05, 0.12, 0.04, METAL, [0, 0.02, 0.28]); // butt
    box(l, 0.014, 0.014, 0.14, a, [0, 0.01, 0.2]); // accent under the stock
    tube(l, 0.005, 0.09, DARK, [0.02, 0.005, -0.5]); // bipod legs, folded along the barrel
    tube(l, 0.005, 0.09, DARK, [-0.02, 0.005, -0.5]);
  },
};

// Where the muzzle of each model is (for the flash and the tracer's start).
export const MUZZLES = { pistol: [0, 0.078, -0.18], smg: [0, 0.055, -0.37], rifle: [0, 0.052, -0.725], shotgun: [0, 0.072, -0.755], sniper: [0, 0.055, -0.95] };

const geometries = new Map();

export function weaponGeometry(kind) {
  let g = geometries.get(kind);
  if (!g) {
    const list = [];
    BUILDERS[kind](list, ACCENTS[kind]);
    g = mergeGeometries(list);
    for (const p of list) p.dispose();
    // Each part keeps its own normals: rounded edges and round barrels shade softly.
    geometries.set(kind, g);
  }
  return g;
}

export function weaponMaterial() {
  // Little metalness: there is no environment map for metal to mirror, and a
  // dark gun metal would show black; a satin finish keeps its shape readable.
  return new THREE.MeshStandardMaterial({ vertexColors: true, roughness: 0.5, metalness: 0.1 });
}

// A four-pointed star for muzzle flashes, made once from its own pixels (no 2D
// canvas): a radial glow from white-hot to orange, inside a star of four long and
// four short points.
function flashTexture() {
  const c = 32;
  const stops = [[0, [255, 255, 230, 1]], [0.25, [255, 210, 110, 0.9]], [1, [255, 120, 30, 0]]];
  const corners = [];
  for (let i = 0; i < 8; i++) {
    const a = (i / 8) * Math.PI * 2, r = i % 2 ? 9 : 32;
    corners.push([c + Math.cos(a) * r, c + Math.sin(a) * r]);
  }
  const inside = (x, y) => {
    let odd = false;
    for (let i = 0, j = corners.length - 1; i < corners.length; j = i++) {
      const [xi, yi] = corners[i], [xj, yj] = corners[j];
      if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) odd = !odd;
    }
    return odd;
  };
  return radialTexture(stops, (d) => Math.min(1, d / 32), { inside, srgb: true });
}

const damp = (from, to, rate, dt) => from + (to - from) * (1 - Math.exp(-rate * dt));

// The weapon in hand: its own scene and camera, drawn over the world.
export class HandWeapon {
  constructor() {
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(50, 1, 0.01, 10);
    this.scene.add(this.camera);
    // A bright soft fill and a key from above right, so the dark metal shows its form.
    this.scene.add(new THREE.HemisphereLight(0xdfe8ff, 0x5a4a38, 3.2));
    const key = new THREE.DirectionalLight(0xffffff, 3.2);
    key.position.set(0.5, 1, 0.6);
    this.scene.add(key);
    this.fill = key;
    this.material = weaponMaterial();
    this.holder = new THREE.Group(); // sway, bob, reload and switch moves
    this.camera.add(this.holder);
    // One mesh per model, built the first time that weapon is in hand (the menu
    // needs none of them, and most plays see only a few).
    this.meshes = {};
    const flash = new THREE.Mesh(new THREE.PlaneGeometry(0.13, 0.13), new THREE.MeshBasicMaterial({
      map: flashTexture(), transparent: true, blending: THREE.AdditiveBlending, depthWrite: false, toneMapped: false }));
    flash.visible = false;
    this.holder.add(flash);
    this.flash = flash;
    // Casings ejected to the right, in the hand view.
    this.casingGeometry = new THREE.CylinderGeometry(0.004, 0.004, 0.016, 6).rotateZ(Math.PI / 2);
    this.casingMaterial = new THREE.MeshStandardMaterial({ color: 0xc9a040, metalness: 0.8, roughness: 0.3 });
    this.casings = new THREE.InstancedMesh(this.casingGeometry, this.casingMaterial, 16);
    this.casings.count = 0;
    this.casings.frustumCulled = false;
    this.camera.add(this.casings);
    this.casingList = [];
    this.kind = null;
    this.kick = 0;
    this.kickTurn = 0;
    this.flashUntil = 0;
    this.sway = new THREE.Vector2();
    this.bobPhase = 0;
    this.move = 0;
    this.lastYaw = null;
    this.lastPitch = null;
    this.reloadFrom = null;
    this.switchFrom = null;
    this.visible = false;
    this.tmp = new THREE.Matrix4();
  }

  resize(aspect) {
    this.camera.aspect = aspect;
    // Narrower lens than the world's; on a portrait phone widened like the world's
    // (the same horizontal field), so the gun keeps its size against the view.
    this.camera.fov = viewFieldOfView(50, aspect, 100);
    this.camera.updateProjectionMatrix();
    // Bottom right, a little nearer the middle on a narrow view.
    this.base = aspect < 1 ? new THREE.Vector3(0.08, -0.16, -0.55) : new THREE.Vector3(0.19, -0.17, -0.58);
  }

  // The weapon of the frame (shooter.weapon), the player's speed, the view's turn
  // (camera quaternion) and the player's shots of this frame.
  update(weapon, armed, speed, viewQuaternion, shots, now, dt) {
    const kind = armed ? weaponKind(weapon.name) : null;
    this.visible = Boolean(kind);
    if (kind !== this.kind) {
      if (kind && !this.meshes[kind]) {
        const m = new THREE.Mesh(weaponGeometry(kind), this.material);
        this.holder.add(m);
        this.meshes[kind] = m;
      }
      for (const [k, m] of Object.entries(this.meshes)) m.visible = k === kind;
      this.kind = kind;
    }
    if (!kind) {
      this.flash.visible = false;
      return;
    }
    const base = this.base || new THREE.Vector3(0.19, -0.17, -0.58);
    // Sway against the turn of the view, a slow idle drift, a bob from the steps.
    const e = new THREE.Euler().setFromQuaternion(viewQuaternion, 'YXZ');
    if (this.lastYaw !== null) {
      let dy = e.y - this.lastYaw;
      if (dy > Math.PI) dy -= 2 * Math.PI;
      if (dy < -Math.PI) dy += 2 * Math.PI;
      const dp = e.x - this.lastPitch;
      this.sway.x = damp(this.sway.x, Math.max(-0.05, Math.min(0.05, dy * 0.6)), 10, dt);
      this.sway.y = damp(this.sway.y, Math.max(-0.04, Math.min(0.04, -dp * 0.6)), 10, dt);
    }
    this.lastYaw = e.y;
    this.lastPitch = e.x;
    this.move = damp(this.move, Math.min(1, speed / 4.5), 8, dt);
    this.bobPhase += dt * (6 + 4 * this.move) * (this.move > 0.05 ? 1 : 0.2);
    const idle = Math.sin(now * 1.3) * 0.003;
    const bobX = Math.sin(this.bobPhase) * 0.012 * this.move, bobY = -Math.abs(Math.cos(this.bobPhase)) * 0.014 * this.move;
    // Recoil per shot: back and up, more for the heavier guns.
    const kickOf = { pistol: 0.5, smg: 0.35, rifle: 0.55, shotgun: 1.2, sniper: 1.4 }[kind];
    for (const s of shots) {
      this.kick = Math.min(1.6, this.kick + kickOf);
      this.flashUntil = now + 0.05;
      this.ejectCasing(kind, now);
    }
    this.kick = damp(this.kick, 0, 14, dt);
    // Reload and switch run as long as the game's times.
    if (weapon.reloading && this.reloadFrom === null) this.reloadFrom = now;
    if (!weapon.reloading) this.reloadFrom = null;
    if (weapon.switching && this.switchFrom === null) this.switchFrom = now;
    if (!weapon.switching) this.switchFrom = null;
    let lower = 0, tilt = 0, roll = 0;
    if (this.reloadFrom !== null) {
      const k = Math.min(1, (now - this.reloadFrom) / Math.max(0.1, weapon.reloadTime || 1.5));
      const env = Math.sin(k * Math.PI); // down, work the magazine, back up
      lower = 0.07 * env;
      tilt = 0.5 * env;
      roll = 0.6 * env + Math.sin(k * Math.PI * 6) * 0.04 * env;
    }
    if (this.switchFrom !== null) {
      const k = Math.min(1, (now - this.switchFrom) / Math.max(0.05, weapon.switchTime || 0.35));
      lower = Math.max(lower, 0.25 * Math.sin(k * Math.PI));
    }
    const h = this.holder;
    h.position.set(base.x + this.sway.x + bobX, base.y + this.sway.y + bobY + idle - lower, base.z + this.kick * 0.045);
    h.rotation.set(this.kick * 0.09 - tilt * 0.4, 0.06 + this.sway.x * 2, roll + bobX * 1.5);
    const muzzle = MUZZLES[kind];
    const flashing = now < this.flashUntil;
    this.flash.visible = flashing;
    if (flashing) {
      this.flash.position.set(muzzle[0], muzzle[1], muzzle[2] - 0.05);
      this.flash.rotation.z = Math.random() * Math.PI;
      this.flash.scale.setScalar(kind === 'shotgun' || kind === 'sniper' ? 1.5 : 1);
    }
    this.updateCasings(now, dt);
  }

  // The muzzle in the world's eye frame (relative to the main camera), for tracers.
  muzzleInView(out) {
    const m = MUZZLES[this.kind] || [0, 0, -0.5];
    out.set(m[0], m[1], m[2]);
    this.holder.updateMatrix();
    return out.applyMatrix4(this.holder.matrix);
  }

  ejectCasing(kind, now) {
    if (kind === 'shotgun' && this.casingList.length > 3) return;
    const at = new THREE.Vector3(0.02, 0.07, -0.12);
    this.holder.updateMatrix();
    at.applyMatrix4(this.holder.matrix);
    const v = new THREE.Vector3(0.5 + Math.random() * 0.3, 0.7 + Math.random() * 0.3, 0.1);
    if (this.casingList.length >= 16) this.casingList.shift();
    this.casingList.push({ p: at, v, born: now, spin: Math.random() * 6 });
  }

  updateCasings(now, dt) {
    const list = this.casingList;
    for (let i = list.length - 1; i >= 0; i--) if (now - list[i].born > 0.6) list.splice(i, 1);
    const q = new THREE.Quaternion(), s = new THREE.Vector3(1, 1, 1);
    for (let i = 0; i < list.length; i++) {
      const c = list[i];
      c.v.y -= 4 * dt;
      c.p.addScaledVector(c.v, dt);
      q.setFromEuler(new THREE.Euler(c.spin * (now - c.born) * 3, 0, c.spin));
      this.tmp.compose(c.p, q, s);
      this.casings.setMatrixAt(i, this.tmp);
    }
    this.casings.count = list.length;
    this.casings.instanceMatrix.needsUpdate = true;
  }
}
