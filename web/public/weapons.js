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
import { viewFieldOfView } from './frame.js';

const METAL = [0.17, 0.18, 0.21];
const DARK = [0.08, 0.085, 0.1];
const WOOD = [0.42, 0.27, 0.15];
const shade = (c, k) => [c[0] * k, c[1] * k, c[2] * k];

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

const ACCENTS = { pistol: [0.88, 0.69, 0.13], smg: [0.36, 0.55, 0.3], rifle: [0.76, 0.34, 0.17], shotgun: [0.55, 0.33, 0.16], sniper: [0.3, 0.45, 0.65] };

function part(list, geometry, colour, at, rot) {
  const g = geometry.index ? geometry.toNonIndexed() : geometry;
  if (rot) g.rotateX(rot[0]).rotateY(rot[1]).rotateZ(rot[2]);
  g.translate(at[0], at[1], at[2]);
  g.deleteAttribute('uv');
  const c = new Float32Array(g.attributes.position.count * 3);
  for (let i = 0; i < c.length; i += 3) c.set(colour, i);
  g.setAttribute('color', new THREE.BufferAttribute(c, 3));
  list.push(g);
}

const box = (l, sx, sy, sz, c, at, rot) => part(l, new THREE.BoxGeometry(sx, sy, sz), c, at, rot);
// A cylinder along -Z (the barrel direction).
const tube = (l, r, len, c, at, seg = 10) => part(l, new THREE.CylinderGeometry(r, r, len, seg), c, at, [Math.PI / 2, 0, 0]);

// Parts of each model, in metres, barrel along -Z, grip at the origin.
const BUILDERS = {
  pistol(l, a) {
    box(l, 0.035, 0.04, 0.2, METAL, [0, 0.05, -0.06]);
    box(l, 0.036, 0.025, 0.19, shade(METAL, 1.5), [0, 0.082, -0.055]);
    box(l, 0.037, 0.008, 0.05, a, [0, 0.07, 0.01]);
    box(l, 0.03, 0.11, 0.045, DARK, [0, -0.01, 0.01], [0.25, 0, 0]);
    tube(l, 0.009, 0.03, DARK, [0, 0.055, -0.175]);
    box(l, 0.006, 0.012, 0.006, a, [0, 0.1, -0.14]);
  },
  smg(l, a) {
    box(l, 0.05, 0.07, 0.3, METAL, [0, 0.05, -0.1]);
    box(l, 0.03, 0.14, 0.045, DARK, [0, -0.05, -0.12], [-0.15, 0, 0]); // stubby magazine
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]);
    tube(l, 0.014, 0.12, DARK, [0, 0.06, -0.3]);
    box(l, 0.052, 0.02, 0.2, a, [0, 0.093, -0.1]);
    box(l, 0.03, 0.04, 0.12, METAL, [0, 0.05, 0.1]);
  },
  rifle(l, a) {
    box(l, 0.05, 0.075, 0.42, METAL, [0, 0.05, -0.16]);
    box(l, 0.045, 0.06, 0.2, a, [0, 0.045, -0.42]); // handguard
    tube(l, 0.012, 0.22, DARK, [0, 0.055, -0.6]);
    box(l, 0.03, 0.15, 0.06, DARK, [0, -0.05, -0.16], [-0.25, 0, 0]);
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]);
    box(l, 0.045, 0.08, 0.2, a, [0, 0.03, 0.15]); // stock
    box(l, 0.02, 0.04, 0.12, DARK, [0, 0.105, -0.12]); // carry rail
  },
  shotgun(l, a) {
    box(l, 0.055, 0.07, 0.3, METAL, [0, 0.05, -0.1]);
    tube(l, 0.02, 0.55, METAL, [0, 0.075, -0.48]);
    tube(l, 0.016, 0.48, DARK, [0, 0.035, -0.44]); // tube magazine
    box(l, 0.06, 0.06, 0.16, WOOD, [0, 0.035, -0.42]); // the pump
    box(l, 0.045, 0.09, 0.26, WOOD, [0, 0.02, 0.17], [0.12, 0, 0]);
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]);
    box(l, 0.058, 0.012, 0.1, a, [0, 0.09, -0.1]);
  },
  sniper(l, a) {
    box(l, 0.05, 0.07, 0.5, METAL, [0, 0.05, -0.2]);
    tube(l, 0.013, 0.5, DARK, [0, 0.055, -0.68]);
    tube(l, 0.024, 0.26, DARK, [0, 0.135, -0.16], 12); // scope
    tube(l, 0.03, 0.04, a, [0, 0.135, -0.3], 12);
    tube(l, 0.028, 0.04, a, [0, 0.135, -0.03], 12);
    box(l, 0.012, 0.04, 0.02, DARK, [0, 0.1, -0.2]);
    box(l, 0.03, 0.1, 0.05, DARK, [0, -0.04, -0.16]);
    box(l, 0.035, 0.1, 0.045, DARK, [0, -0.01, 0.02], [0.3, 0, 0]);
    box(l, 0.05, 0.1, 0.26, a, [0, 0.02, 0.18]);
    box(l, 0.008, 0.08, 0.008, DARK, [0.02, -0.01, -0.5], [0.4, 0, 0.3]); // bipod legs
    box(l, 0.008, 0.08, 0.008, DARK, [-0.02, -0.01, -0.5], [0.4, 0, -0.3]);
  },
};

// Where the muzzle of each model is (for the flash and the tracer's start).
export const MUZZLES = { pistol: [0, 0.055, -0.2], smg: [0, 0.06, -0.37], rifle: [0, 0.055, -0.72], shotgun: [0, 0.075, -0.76], sniper: [0, 0.055, -0.94] };

const geometries = new Map();

export function weaponGeometry(kind) {
  let g = geometries.get(kind);
  if (!g) {
    const list = [];
    BUILDERS[kind](list, ACCENTS[kind]);
    g = mergeGeometries(list);
    for (const p of list) p.dispose();
    g.computeVertexNormals();
    geometries.set(kind, g);
  }
  return g;
}

export function weaponMaterial() {
  // Little metalness: there is no environment map for metal to mirror.
  return new THREE.MeshStandardMaterial({ vertexColors: true, roughness: 0.5, metalness: 0.25 });
}

// A four-pointed star for muzzle flashes, drawn once on a canvas.
function flashTexture() {
  const c = document.createElement('canvas');
  c.width = c.height = 64;
  const g = c.getContext('2d');
  const grad = g.createRadialGradient(32, 32, 0, 32, 32, 32);
  grad.addColorStop(0, 'rgba(255,255,230,1)');
  grad.addColorStop(0.25, 'rgba(255,210,110,0.9)');
  grad.addColorStop(1, 'rgba(255,120,30,0)');
  g.fillStyle = grad;
  g.beginPath();
  for (let i = 0; i < 8; i++) {
    const a = (i / 8) * Math.PI * 2, r = i % 2 ? 9 : 32;
    g.lineTo(32 + Math.cos(a) * r, 32 + Math.sin(a) * r);
  }
  g.fill();
  const t = new THREE.CanvasTexture(c);
  t.colorSpace = THREE.SRGBColorSpace;
  return t;
}

const damp = (from, to, rate, dt) => from + (to - from) * (1 - Math.exp(-rate * dt));

// The weapon in hand: its own scene and camera, drawn over the world.
export class HandWeapon {
  constructor() {
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(50, 1, 0.01, 10);
    this.scene.add(this.camera);
    this.scene.add(new THREE.HemisphereLight(0xdfe8ff, 0x3a3020, 1.4));
    const key = new THREE.DirectionalLight(0xffffff, 2.2);
    key.position.set(0.5, 1, 0.6);
    this.scene.add(key);
    this.fill = key;
    this.material = weaponMaterial();
    this.holder = new THREE.Group(); // sway, bob, reload and switch moves
    this.camera.add(this.holder);
    this.meshes = {};
    for (const kind of Object.keys(BUILDERS)) {
      const m = new THREE.Mesh(weaponGeometry(kind), this.material);
      m.visible = false;
      this.holder.add(m);
      this.meshes[kind] = m;
    }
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
