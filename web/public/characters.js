// The enemies as animated characters: a jointed soldier (hips, spine, head, arms
// and legs in two parts, helmet, vest, rifle in hand), the bulkier armoured heavy
// soldier and the plant creature (stalk, jaws, pods), each one skinned mesh (one
// draw call) built from rounded boxes, spheres and cylinders on a skeleton, posed
// every frame from the game's state in the snapshot: speed (idle, walk, run), the
// agent's mode (aim while attacking), the time of its last attack (kick), hit
// points (flinch), the animator's "Attack" (the plant's jaws), death (limp fall,
// then the body sinks before the engine removes it). The drawn parts are placed on
// the body-part colliders the snapshot gives, so a head shot is where the head is
// drawn. Depends on three and BufferGeometryUtils (three's addons), frame.js.
import * as THREE from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { engineToThreePosition, engineToThreeQuaternion } from './frame.js';

const SKIN = [0.79, 0.6, 0.45];
const DARK = [0.09, 0.09, 0.1];
const GUNMETAL = [0.17, 0.18, 0.21];

// One material for every character: vertex colours, a glow attribute for visors
// and pods, and a thin rim light so enemies read against any background.
export function characterMaterial() {
  const m = new THREE.MeshStandardMaterial({ vertexColors: true, roughness: 0.72, metalness: 0.08 });
  m.onBeforeCompile = (shader) => {
    shader.vertexShader = shader.vertexShader
      .replace('#include <common>', '#include <common>\nattribute float glow;\nvarying float vGlow;')
      .replace('#include <begin_vertex>', '#include <begin_vertex>\nvGlow = glow;');
    shader.fragmentShader = shader.fragmentShader
      .replace('#include <common>', '#include <common>\nvarying float vGlow;')
      .replace('#include <emissivemap_fragment>', `#include <emissivemap_fragment>
        float rim = 1.0 - clamp(dot(normal, normalize(vViewPosition)), 0.0, 1.0);
        totalEmissiveRadiance += diffuseColor.rgb * vGlow + vec3(0.55, 0.6, 0.7) * pow(rim, 3.0) * 0.45;`);
  };
  m.customProgramCacheKey = () => 'ktq-character';
  return m;
}

// Builds the skinned geometry of one rig: parts are geometries placed in the rest
// pose (root space, three.js axes, facing -Z), each bound whole to one bone.
class RigBuilder {
  constructor() {
    this.bones = []; // { name, parent, at: Vector3 (rest, root space) }
    this.parts = [];
  }

  bone(name, parent, x, y, z) {
    this.bones.push({ name, parent, at: new THREE.Vector3(x, y, z) });
    return this.bones.length - 1;
  }

  add(bone, geometry, colour, { at = [0, 0, 0], rot = null, glow = 0 } = {}) {
    const g = geometry.index ? geometry.toNonIndexed() : geometry;
    if (rot) g.rotateX(rot[0]).rotateY(rot[1]).rotateZ(rot[2]);
    g.translate(at[0], at[1], at[2]);
    g.deleteAttribute('uv');
    const n = g.attributes.position.count;
    const c = new Float32Array(n * 3), gl = new Float32Array(n), si = new Uint16Array(n * 4), sw = new Float32Array(n * 4);
    for (let i = 0; i < n; i++) {
      c.set(colour, i * 3);
      gl[i] = glow;
      si[i * 4] = bone;
      sw[i * 4] = 1;
    }
    g.setAttribute('color', new THREE.BufferAttribute(c, 3));
    g.setAttribute('glow', new THREE.BufferAttribute(gl, 1));
    g.setAttribute('skinIndex', new THREE.BufferAttribute(si, 4));
    g.setAttribute('skinWeight', new THREE.BufferAttribute(sw, 4));
    this.parts.push(g);
  }

  box(bone, sx, sy, sz, colour, opts) { this.add(bone, new THREE.BoxGeometry(sx, sy, sz), colour, opts); }
  ball(bone, r, colour, opts, seg = 12) { this.add(bone, new THREE.SphereGeometry(r, seg, Math.max(6, seg * 0.66 | 0)), colour, opts); }
  rod(bone, r0, r1, h, colour, opts, seg = 8) { this.add(bone, new THREE.CylinderGeometry(r0, r1, h, seg), colour, opts); }

  // { geometry, rest: [{ name, parent, at }] }
  finish() {
    const geometry = mergeGeometries(this.parts);
    for (const p of this.parts) p.dispose();
    geometry.computeBoundingSphere();
    geometry.boundingSphere.radius += 0.6; // room for the limbs' swing
    return { geometry, rest: this.bones };
  }
}

function partOf(body, test) {
  return (body.parts || []).find(test);
}

function threeP(p) {
  return engineToThreePosition(p);
}

function rgb(c, fallback) {
  return Array.isArray(c) ? c.slice(0, 3) : fallback;
}

function shade(c, k) {
  return [c[0] * k, c[1] * k, c[2] * k];
}

// Soldier or heavy: proportions from the head and torso colliders.
function buildSoldier(body, heavy) {
  const col = body.colors || {};
  const uniform = rgb(col.primary, [0.29, 0.33, 0.13]);
  const vest = rgb(col.secondary, [0.63, 0.54, 0.35]);
  const helmet = rgb(col.tertiary, [0.18, 0.2, 0.14]);
  const accent = rgb(col.accent, [1, 0.29, 0.24]);
  const head = partOf(body, (p) => p.head) || { p: [0, 1.7, 0], size: [0.4, 0.4, 0.4] };
  const torso = partOf(body, (p) => !p.head && p.shape === 'box') || { p: [0, 1.15, 0], size: [0.6, 0.7, 0.4] };
  const hp = threeP(head.p), tp = threeP(torso.p);
  const k = hp[1] / 1.7; // overall scale
  const w = heavy ? 1.3 : 1; // width
  const hr = head.size[0] / 2; // head radius (the collider's)
  const ts = torso.size;
  const b = new RigBuilder();
  const root = b.bone('root', -1, 0, 0, 0);
  const hips = b.bone('hips', root, 0, 0.95 * k, 0);
  const spine = b.bone('spine', hips, 0, tp[1] - ts[1] * 0.35, tp[2]);
  const neck = b.bone('neck', spine, hp[0], hp[1] - hr * 0.9, hp[2]);
  const sy = tp[1] + ts[1] * 0.4, sx = ts[0] / 2 + 0.07 * k * w;
  const armL = b.bone('upperArmL', spine, -sx, sy, tp[2]);
  const armR = b.bone('upperArmR', spine, sx, sy, tp[2]);
  const upperArm = 0.3 * k, foreArm = 0.3 * k;
  const foreL = b.bone('foreArmL', armL, -sx, sy - upperArm, tp[2]);
  const foreR = b.bone('foreArmR', armR, sx, sy - upperArm, tp[2]);
  const lx = 0.12 * k * w, thigh = 0.45 * k, shin = 0.42 * k;
  const legL = b.bone('thighL', hips, -lx, 0.93 * k, 0);
  const legR = b.bone('thighR', hips, lx, 0.93 * k, 0);
  const shinL = b.bone('shinL', legL, -lx, 0.93 * k - thigh, 0);
  const shinR = b.bone('shinR', legR, lx, 0.93 * k - thigh, 0);

  const trousers = shade(uniform, 0.8);
  // Pelvis and torso (the torso fills its collider), vest over the chest.
  b.box(hips, 0.36 * k * w, 0.22 * k, 0.24 * k * w, trousers, { at: [0, 0.95 * k, 0] });
  b.box(spine, ts[0] * 0.86, ts[1] * 0.95, ts[2] * 0.7, uniform, { at: tp });
  b.box(spine, ts[0] * 0.92, ts[1] * 0.62, ts[2] * 0.86, vest, { at: [tp[0], tp[1] + ts[1] * 0.08, tp[2]] });
  b.box(spine, ts[0] * 0.6, ts[1] * 0.6, 0.14 * k, shade(helmet, 1.1), { at: [tp[0], tp[1] + 0.02, tp[2] + ts[2] * 0.45] }); // pack (behind: +Z)
  for (const side of [-1, 1]) b.box(spine, 0.1 * k, 0.12 * k, 0.05 * k, shade(vest, 0.75), { at: [side * ts[0] * 0.22, tp[1] - ts[1] * 0.05, tp[2] - ts[2] * 0.44] }); // pouches
  if (heavy) {
    // Armour: shoulder plates, a chest plate with hazard stripes, a collar.
    for (const side of [-1, 1]) {
      b.box(spine, 0.24 * k, 0.1 * k, 0.3 * k, vest, { at: [side * sx, sy + 0.04 * k, tp[2]], rot: [0, 0, side * -0.3] });
      b.box(spine, 0.2 * k, 0.03 * k, 0.31 * k, accent, { at: [side * sx, sy + 0.1 * k, tp[2]], rot: [0, 0, side * -0.3] });
    }
    b.box(spine, ts[0] * 0.7, ts[1] * 0.42, 0.06 * k, shade(vest, 1.25), { at: [0, tp[1] + 0.08 * k, tp[2] - ts[2] * 0.48] });
    for (let i = -1; i <= 1; i++) b.box(spine, 0.05 * k, ts[1] * 0.4, 0.02 * k, accent, { at: [i * 0.11 * k, tp[1] + 0.08 * k, tp[2] - ts[2] * 0.52], rot: [0, 0, 0.5] });
    b.rod(spine, 0.15 * k, 0.18 * k, 0.1 * k, vest, { at: [hp[0], hp[1] - hr - 0.04 * k, hp[2]] }, 10);
  }
  // Head on the head collider: face, helmet, visor glint.
  b.ball(neck, hr * 0.82, SKIN, { at: hp }, 14);
  b.add(neck, new THREE.SphereGeometry(hr * 1.02, 14, 8, 0, Math.PI * 2, 0, Math.PI * 0.55), helmet, { at: [hp[0], hp[1] + hr * 0.1, hp[2]] });
  b.box(neck, hr * 2.1, hr * 0.12, hr * 2.1, shade(helmet, 0.85), { at: [hp[0], hp[1] + hr * 0.1, hp[2]] }); // rim
  b.box(neck, hr * 1.35, hr * 0.32, hr * 0.25, accent, { at: [hp[0], hp[1] - hr * 0.05, hp[2] - hr * 0.75], glow: 1.4 });
  // Arms: sleeve, forearm, glove; legs: thigh, shin, boot.
  for (const [arm, fore, side] of [[armL, foreL, -1], [armR, foreR, 1]]) {
    const x = side * sx;
    b.box(arm, 0.14 * k * w, upperArm, 0.14 * k * w, uniform, { at: [x, sy - upperArm / 2, tp[2]] });
    b.box(fore, 0.12 * k * w, foreArm, 0.12 * k * w, heavy ? vest : uniform, { at: [x, sy - upperArm - foreArm / 2, tp[2]] });
    b.box(fore, 0.11 * k * w, 0.11 * k, 0.12 * k * w, DARK, { at: [x, sy - upperArm - foreArm - 0.04 * k, tp[2]] });
  }
  for (const [leg, low, side] of [[legL, shinL, -1], [legR, shinR, 1]]) {
    const x = side * lx;
    b.box(leg, 0.17 * k * w, thigh, 0.19 * k * w, trousers, { at: [x, 0.93 * k - thigh / 2, 0] });
    b.box(low, 0.15 * k * w, shin, 0.16 * k * w, trousers, { at: [x, 0.93 * k - thigh - shin / 2, 0] });
    b.box(low, 0.16 * k * w, 0.1 * k, 0.28 * k, DARK, { at: [x, 0.05 * k, -0.05 * k] });
    if (heavy) b.box(low, 0.17 * k * w, 0.16 * k, 0.05 * k, vest, { at: [x, 0.93 * k - thigh - 0.05 * k, -0.1 * k] }); // knee pads
  }
  // The gun in the right hand, pointing down the forearm in the rest pose.
  const hand = sy - upperArm - foreArm - 0.04 * k;
  const gunLength = (heavy ? 0.75 : 0.62) * k;
  const gx = sx, gz = tp[2];
  b.box(foreR, 0.07 * k * w, gunLength, 0.12 * k, GUNMETAL, { at: [gx, hand - gunLength * 0.3, gz - 0.04 * k] });
  b.rod(foreR, 0.02 * k, 0.02 * k, 0.25 * k, DARK, { at: [gx, hand - gunLength * 0.8 - 0.1 * k, gz - 0.06 * k] }, 6);
  b.box(foreR, 0.05 * k, 0.16 * k, 0.1 * k, DARK, { at: [gx, hand - gunLength * 0.05, gz + 0.06 * k] }); // magazine
  if (heavy) b.rod(foreR, 0.06 * k, 0.06 * k, 0.3 * k, shade(GUNMETAL, 1.3), { at: [gx, hand - gunLength * 0.45, gz - 0.04 * k] }, 8);
  const rig = b.finish();
  rig.kind = 'infantry';
  rig.muzzle = new THREE.Vector3(gx, hand - gunLength * 0.8 - 0.22 * k, gz - 0.06 * k);
  return rig;
}

// The plant: a rooted stalk with leaves, a head of jaws on the jaw collider, pods.
function buildPlant(body) {
  const col = body.colors || {};
  const green = rgb(col.primary, [0.48, 0.79, 0.26]);
  const jaws = rgb(col.secondary, [0.76, 0.09, 0.36]);
  const teeth = rgb(col.tertiary, [0.95, 0.92, 0.82]);
  const pods = rgb(col.accent, [0.78, 1, 0.29]);
  const head = partOf(body, (p) => p.head) || { p: [0, 1.45, 0], size: [0.84, 0.84, 0.84] };
  const hp = threeP(head.p);
  const hr = head.size[0] / 2;
  const b = new RigBuilder();
  const root = b.bone('root', -1, 0, 0, 0);
  const base = b.bone('stalkBase', root, 0, 0.15, 0);
  const mid = b.bone('stalkMid', base, 0, hp[1] * 0.5, 0);
  const top = b.bone('head', mid, hp[0], hp[1] - hr * 0.6, hp[2]);
  const jawLow = b.bone('jaw', top, hp[0], hp[1] - hr * 0.1, hp[2] + hr * 0.5);
  const dark = shade(green, 0.55);
  for (let i = 0; i < 6; i++) {
    const a = (i / 6) * Math.PI * 2;
    b.add(root, new THREE.ConeGeometry(0.22, 0.9, 4), shade(green, 0.7 + 0.06 * (i % 3)), {
      at: [Math.cos(a) * 0.42, 0.12, Math.sin(a) * 0.42], rot: [Math.PI / 2 - 0.25, -a - Math.PI / 2, 0] });
  }
  b.rod(base, 0.17, 0.2, hp[1] * 0.5, dark, { at: [0, 0.15 + hp[1] * 0.25, 0] }, 9);
  b.rod(mid, 0.12, 0.17, hp[1] * 0.5 - hr * 0.5, green, { at: [0, hp[1] * 0.75 - hr * 0.25 + 0.05, 0] }, 9);
  for (let i = 0; i < 4; i++) {
    const a = i * 1.7;
    b.ball(i < 2 ? base : mid, 0.07 + 0.015 * i, pods, { at: [Math.cos(a) * 0.18, 0.45 + i * 0.22, Math.sin(a) * 0.18], glow: 1.2 }, 8);
  }
  // Upper jaw: the back of the head; lower jaw hinged under it; teeth on both.
  b.add(top, new THREE.SphereGeometry(hr * 0.98, 14, 9, 0, Math.PI * 2, 0, Math.PI * 0.6), jaws, { at: hp });
  b.ball(top, hr * 0.55, shade(jaws, 0.35), { at: [hp[0], hp[1] - hr * 0.05, hp[2] - hr * 0.2] }, 10); // throat
  b.add(jawLow, new THREE.SphereGeometry(hr * 0.9, 14, 7, 0, Math.PI * 2, Math.PI * 0.55, Math.PI * 0.45), shade(jaws, 0.85), { at: [hp[0], hp[1], hp[2]] });
  for (let i = 0; i < 7; i++) {
    const a = Math.PI * (0.15 + 0.7 * (i / 6));
    const x = Math.cos(a) * hr * 0.78, z = -Math.sin(a) * hr * 0.78;
    b.add(top, new THREE.ConeGeometry(0.035, 0.12, 4).rotateX(Math.PI), teeth, { at: [hp[0] + x, hp[1] - hr * 0.12, hp[2] + z] });
    b.add(jawLow, new THREE.ConeGeometry(0.03, 0.1, 4), teeth, { at: [hp[0] + x * 0.9, hp[1] - hr * 0.18, hp[2] + z * 0.9] });
  }
  for (const side of [-1, 1]) b.ball(top, hr * 0.14, pods, { at: [hp[0] + side * hr * 0.45, hp[1] + hr * 0.55, hp[2] - hr * 0.35], glow: 1.6 }, 8); // eyes
  const rig = b.finish();
  rig.kind = 'plant';
  rig.muzzle = new THREE.Vector3(hp[0], hp[1], hp[2] - hr);
  return rig;
}

function buildRig(body) {
  if (body.rig === 'plant') return buildPlant(body);
  return buildSoldier(body, body.rig === 'heavy');
}

function bodyKey(body) {
  return JSON.stringify([body.rig, body.colors, body.parts.map((p) => [p.head, p.shape, p.p, p.size])]);
}

const damp = (from, to, rate, dt) => from + (to - from) * (1 - Math.exp(-rate * dt));

// One drawn character: its skinned mesh, bones by name and the animation state.
class Character {
  constructor(rig, material, body) {
    this.body = body;
    this.kind = rig.kind;
    this.mesh = new THREE.SkinnedMesh(rig.geometry, material);
    this.mesh.castShadow = true;
    this.mesh.frustumCulled = true;
    this.bones = {};
    const list = [];
    for (const r of rig.rest) {
      const bone = new THREE.Bone();
      bone.name = r.name;
      const parent = r.parent >= 0 ? list[r.parent] : null;
      bone.position.copy(r.at);
      if (parent) {
        bone.position.sub(rig.rest[r.parent].at);
        parent.add(bone);
      }
      list.push(bone);
      this.bones[r.name] = bone;
    }
    this.mesh.add(list[0]);
    this.mesh.updateMatrixWorld(true);
    this.mesh.bind(new THREE.Skeleton(list));
    this.rest = {};
    for (const [name, bone] of Object.entries(this.bones)) this.rest[name] = bone.position.clone();
    this.phase = Math.random() * Math.PI * 2;
    this.speed = 0;
    this.aim = 0;
    this.kick = 0;
    this.flinch = 0;
    this.flinchSide = 1;
    this.snap = 0;
    this.hp = null;
    this.fired = -1;
    this.deadAt = null;
    this.limp = 0;
    this.attackWas = false;
    this.seed = Math.random() * 10;
  }

  // Poses the character for this frame; `state` is its entry of the snapshot.
  update(state, now, dt) {
    const m = this.mesh;
    const p = engineToThreePosition(state.p);
    const q = engineToThreeQuaternion(state.q);
    m.position.set(p[0], p[1], p[2]);
    m.quaternion.set(q[0], q[1], q[2], q[3]);
    if (this.hp !== null && state.hp < this.hp) {
      this.flinch = 1;
      this.flinchSide = Math.random() < 0.5 ? -1 : 1;
    }
    this.hp = state.hp;
    if (state.fired > this.fired + 1e-6) {
      if (this.fired >= 0 || state.fired > 0) this.kick = 1;
      this.fired = state.fired;
    }
    if (state.dead && this.deadAt === null) this.deadAt = now;
    this.speed = damp(this.speed, state.speed || 0, 10, dt);
    this.flinch = Math.max(0, this.flinch - dt / 0.15);
    this.kick = Math.max(0, this.kick - dt / 0.14);
    const aiming = !state.dead && (state.mode === 'attack' || (state.sees && state.mode !== 'patrol'));
    this.aim = damp(this.aim, aiming ? 1 : 0, 8, dt);
    if (this.deadAt !== null) {
      const since = now - this.deadAt;
      this.limp = Math.min(1, since / Math.max(0.2, this.body.fallTime || 0.5));
      // Stays a few seconds, then sinks into the ground before the engine removes it.
      const sinkFrom = Math.max(0.5, (this.body.removeBodyAfter || 4) - 1.2);
      if (since > sinkFrom) m.position.y -= Math.min(1.2, (since - sinkFrom) * 1.1);
    }
    if (this.kind === 'plant') this.posePlant(state, now, dt);
    else this.poseSoldier(state, now, dt);
  }

  poseSoldier(state, now, dt) {
    const b = this.bones;
    const walk = this.body.walkSpeed || 2, run = this.body.runSpeed || 4;
    const stride = this.body.stride || 0.7;
    const s = this.speed;
    const moving = Math.min(1, s / Math.max(0.1, walk * 0.5));
    const running = Math.min(1, Math.max(0, (s - walk) / Math.max(0.1, run - walk)));
    // One stride per half cycle.
    this.phase += (s / stride) * Math.PI * dt;
    const ph = this.phase;
    const swing = (0.45 + 0.25 * running) * moving;
    const legL = Math.sin(ph) * swing, legR = -legL;
    const breathe = Math.sin(now * 1.7 + this.seed) * 0.02;
    const limp = this.limp;
    b.thighL.rotation.set(legL * (1 - limp) + limp * 0.15, 0, limp * 0.12);
    b.thighR.rotation.set(legR * (1 - limp) + limp * 0.5, 0, -limp * 0.12);
    b.shinL.rotation.set(-Math.max(0, -Math.cos(ph)) * 0.8 * moving * (1 - limp) - limp * 0.2, 0, 0);
    b.shinR.rotation.set(-Math.max(0, Math.cos(ph)) * 0.8 * moving * (1 - limp) - limp * 0.6, 0, 0);
    const bob = Math.abs(Math.cos(ph)) * 0.035 * moving;
    b.hips.position.y = this.rest.hips.y + bob - 0.02 * moving;
    b.hips.rotation.set(0, Math.sin(ph) * 0.08 * moving, 0);
    // Lean into a run; flinch back from a hit; kick on each shot.
    const lean = 0.18 * running + 0.05 * moving;
    b.spine.rotation.set(lean * (1 - this.aim * 0.6) + breathe - this.flinch * 0.3 - this.kick * 0.08 + limp * -0.3,
      -Math.sin(ph) * 0.12 * moving * (1 - this.aim), this.flinch * 0.15 * this.flinchSide);
    b.neck.rotation.set(-lean * 0.5 + this.flinch * 0.2, 0, -this.flinch * 0.2 * this.flinchSide + limp * 0.4);
    // Arms: the gun held at the ready, raised to the shoulder when aiming.
    const armSwing = Math.sin(ph) * 0.35 * moving * (1 - this.aim);
    const ready = 0.55, aimUp = 1.42;
    const up = ready + (aimUp - ready) * this.aim + this.kick * 0.18;
    b.upperArmR.rotation.set(up * (1 - limp) + armSwing * 0.3 - limp * 0.3, 0, -0.1 * (1 - limp) + limp * 0.9);
    b.foreArmR.rotation.set((0.75 - 0.65 * this.aim) * (1 - limp) + this.kick * 0.1, 0, 0);
    b.upperArmL.rotation.set((0.7 + 0.55 * this.aim) * (1 - limp) - armSwing * 0.3 - limp * 0.2, 0, (0.45 - 0.1 * this.aim) * (1 - limp) - limp * 0.9);
    b.foreArmL.rotation.set((0.9 - 0.3 * this.aim) * (1 - limp), 0, 0);
  }

  posePlant(state, now, dt) {
    const b = this.bones;
    if (state.attack && !this.attackWas) this.snap = 1;
    this.attackWas = Boolean(state.attack);
    // While attacking the jaws snap over and over; the game's "Attack" drives it.
    if (state.attack && this.snap <= 0) this.snap = 1;
    this.snap = Math.max(0, this.snap - dt / 0.55);
    const lunge = Math.sin((1 - this.snap) * Math.PI) * (this.snap > 0 ? 1 : 0);
    const open = this.snap > 0.45 ? (1 - this.snap) / 0.55 : this.snap / 0.45;
    const sway = Math.sin(now * 1.3 + this.seed) * 0.07, sway2 = Math.cos(now * 0.9 + this.seed) * 0.05;
    const limp = this.limp;
    b.stalkBase.rotation.set(sway2 * 0.5 - this.flinch * 0.2, 0, sway * 0.6 + limp * 0.5);
    b.stalkMid.rotation.set(sway2 + lunge * 0.35 - this.flinch * 0.25, 0, sway + limp * 0.6);
    b.head.rotation.set(-lunge * 0.2 + this.flinch * 0.3, sway * 0.5, limp * 0.3);
    b.jaw.rotation.set(Math.max(0, open) * 0.7 + (state.attack ? 0.12 : 0.05) + Math.sin(now * 3 + this.seed) * 0.03 + limp * 0.5, 0, 0);
    b.stalkBase.scale.setScalar(1 - limp * 0.15);
  }
}

// Keeps the drawn characters in step with the snapshot's `characters` and
// `characterBodies` sections.
export class CharacterLayer {
  constructor(scene) {
    this.scene = scene;
    this.material = characterMaterial();
    this.rigs = new Map(); // body key -> rig (shared geometry)
    this.bodies = new Map(); // id -> body
    this.drawn = new Map(); // id -> Character
    this.hidden = new Set(); // render ids of plain meshes the rigs replace
    this.headIds = new Map(); // id -> head part name
    this.seen = new Set();
  }

  setBodies(list) {
    this.bodies.clear();
    this.hidden.clear();
    for (const b of list || []) {
      this.bodies.set(b.id, b);
      for (const h of b.hide || []) this.hidden.add(h);
    }
  }

  update(frame, now, dt) {
    const seen = this.seen;
    seen.clear();
    for (const c of (frame && frame.list) || []) {
      const body = this.bodies.get(c.id);
      if (!body) continue;
      seen.add(c.id);
      let ch = this.drawn.get(c.id);
      if (!ch) {
        const key = bodyKey(body);
        let rig = this.rigs.get(key);
        if (!rig) {
          rig = buildRig(body);
          this.rigs.set(key, rig);
        }
        ch = new Character(rig, this.material, body);
        ch.mesh.visible = this.visible !== false;
        this.drawn.set(c.id, ch);
        this.scene.add(ch.mesh);
      }
      ch.update(c, now, dt);
    }
    for (const [id, ch] of this.drawn) {
      if (seen.has(id)) continue;
      this.scene.remove(ch.mesh);
      ch.mesh.skeleton.dispose();
      this.drawn.delete(id);
    }
  }

  // The drawn head nearest to `point` (three.js coordinates) within `radius`, for
  // the head-shot effect; null when none is.
  headNear(point, radius = 0.45) {
    for (const ch of this.drawn.values()) {
      const head = partOf(ch.body, (p) => p.head);
      if (!head) continue;
      const v = new THREE.Vector3(...threeP(head.p)).applyMatrix4(ch.mesh.matrixWorld);
      if (v.distanceTo(point) < radius + head.size[0] / 2) return v;
    }
    return null;
  }

  // Test hook: each character's kind and the rotations of a few bones.
  poses() {
    const out = [];
    for (const [id, ch] of this.drawn) {
      const b = ch.bones;
      const limb = b.thighL || b.stalkMid;
      out.push({ id, kind: ch.kind, limb: [limb.rotation.x, limb.rotation.y, limb.rotation.z], jaw: b.jaw ? b.jaw.rotation.x : null,
        position: ch.mesh.position.toArray() });
    }
    return out;
  }
}
