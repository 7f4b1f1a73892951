// Shot effects in the world: tracers (30 ms streaks), impact sparks and dust,
// a fading bullet mark where a shot met a wall (at most 64, the oldest reused),
// a dark-red puff on an enemy hit and a bigger burst for a head shot. Particles
// live in two pooled point clouds (added light and plain smoke), marks in one
// instanced mesh, tracers in one line set: four draw calls whatever is flying.
// Depends on three.
import * as THREE from 'three';
import { radialTexture } from './materials.js';

const MAX_PARTICLES = 384;
const MAX_MARKS = 64;
const MAX_TRACERS = 24;

function particleMaterial(additive) {
  return new THREE.ShaderMaterial({
    uniforms: { scale: { value: 400 } },
    vertexShader: `attribute float size; attribute vec4 tint; varying vec4 vTint; uniform float scale;
      void main() { vTint = tint; vec4 mv = modelViewMatrix * vec4(position, 1.0);
        gl_PointSize = size * scale / max(0.1, -mv.z); gl_Position = projectionMatrix * mv; }`,
    fragmentShader: `varying vec4 vTint; void main() { vec2 d = gl_PointCoord - 0.5; float r = dot(d, d) * 4.0;
      if (r > 1.0) discard; gl_FragColor = vec4(vTint.rgb, vTint.a * (1.0 - r)); }`,
    transparent: true, depthWrite: false, blending: additive ? THREE.AdditiveBlending : THREE.NormalBlending,
  });
}

class ParticleCloud {
  constructor(scene, additive) {
    const g = new THREE.BufferGeometry();
    this.pos = new Float32Array(MAX_PARTICLES * 3);
    this.tint = new Float32Array(MAX_PARTICLES * 4);
    this.size = new Float32Array(MAX_PARTICLES);
    g.setAttribute('position', new THREE.BufferAttribute(this.pos, 3).setUsage(THREE.DynamicDrawUsage));
    g.setAttribute('tint', new THREE.BufferAttribute(this.tint, 4).setUsage(THREE.DynamicDrawUsage));
    g.setAttribute('size', new THREE.BufferAttribute(this.size, 1).setUsage(THREE.DynamicDrawUsage));
    this.points = new THREE.Points(g, particleMaterial(additive));
    this.points.frustumCulled = false;
    this.points.renderOrder = 5;
    scene.add(this.points);
    this.list = [];
  }

  emit(p) {
    if (this.list.length >= MAX_PARTICLES) this.list.shift();
    this.list.push(p);
  }

  update(now, dt, budget) {
    const l = this.list;
    for (let i = l.length - 1; i >= 0; i--) if (now - l[i].born >= l[i].life) l.splice(i, 1);
    while (l.length > budget) l.shift();
    for (let i = 0; i < l.length; i++) {
      const p = l[i];
      const k = (now - p.born) / p.life;
      p.v.y -= p.gravity * dt;
      p.v.multiplyScalar(Math.max(0, 1 - p.drag * dt));
      p.p.addScaledVector(p.v, dt);
      this.pos.set([p.p.x, p.p.y, p.p.z], i * 3);
      this.tint.set([p.c[0], p.c[1], p.c[2], p.a * (1 - k)], i * 4);
      this.size[i] = p.s0 + (p.s1 - p.s0) * k;
    }
    const g = this.points.geometry;
    g.setDrawRange(0, l.length);
    g.attributes.position.needsUpdate = g.attributes.tint.needsUpdate = g.attributes.size.needsUpdate = true;
    this.points.visible = l.length > 0;
  }
}

// A bullet mark: a dark, soft-edged round spot, made once from its own pixels
// (no 2D canvas).
function markTexture() {
  const stops = [[0, [0, 0, 0, 0.95]], [0.35, [20, 16, 12, 0.7]], [1, [30, 25, 20, 0]]];
  return radialTexture(stops, (d) => Math.max(0, Math.min(1, (d - 2) / 28)));
}

export class ShotEffects {
  constructor(scene) {
    this.scene = scene;
    this.glow = new ParticleCloud(scene, true);
    this.smoke = new ParticleCloud(scene, false);
    // Marks: one instanced quad, the newest MAX_MARKS kept, fading over their life.
    this.markMaterial = new THREE.MeshBasicMaterial({ map: markTexture(), transparent: true, depthWrite: false,
      polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2 });
    this.marks = new THREE.InstancedMesh(new THREE.PlaneGeometry(0.16, 0.16), this.markMaterial, MAX_MARKS);
    this.marks.count = 0;
    this.marks.frustumCulled = false;
    this.markList = [];
    this.nextMark = 0;
    scene.add(this.marks);
    // Tracers: line segments with per-vertex colour, faded by their age.
    const tg = new THREE.BufferGeometry();
    this.tracerPos = new Float32Array(MAX_TRACERS * 6);
    this.tracerCol = new Float32Array(MAX_TRACERS * 8);
    tg.setAttribute('position', new THREE.BufferAttribute(this.tracerPos, 3).setUsage(THREE.DynamicDrawUsage));
    tg.setAttribute('color', new THREE.BufferAttribute(this.tracerCol, 4).setUsage(THREE.DynamicDrawUsage));
    this.tracers = new THREE.LineSegments(tg, new THREE.LineBasicMaterial({ vertexColors: true, transparent: true,
      blending: THREE.AdditiveBlending, depthWrite: false, toneMapped: false }));
    this.tracers.frustumCulled = false;
    scene.add(this.tracers);
    this.tracerList = [];
    this.particleBudget = MAX_PARTICLES;
    this.tmp = new THREE.Matrix4();
    this.q = new THREE.Quaternion();
    this.counts = { headShots: 0, enemyHits: 0, wallHits: 0 };
  }

  // A shot from `from` to `to` (three.js points); `kind`: 'wall', 'enemy', 'head' or
  // 'miss'; `dir` the shot's direction.
  shot(from, to, dir, kind, byPlayer, now) {
    if (this.tracerList.length >= MAX_TRACERS) this.tracerList.shift();
    const tint = byPlayer ? [1, 0.85, 0.45] : [1, 0.35, 0.2];
    // The streak starts a little ahead of the muzzle and covers part of the way.
    this.tracerList.push({ a: from.clone(), b: to.clone(), born: now, life: byPlayer ? 0.03 : 0.06, tint });
    if (kind === 'miss') return;
    const back = dir.clone().multiplyScalar(-1);
    const rnd = () => new THREE.Vector3(Math.random() - 0.5, Math.random() - 0.5, Math.random() - 0.5);
    if (kind === 'wall') {
      this.counts.wallHits++;
      for (let i = 0; i < 8; i++) {
        this.glow.emit({ p: to.clone(), v: back.clone().multiplyScalar(2 + Math.random() * 3).add(rnd().multiplyScalar(4)),
          born: now, life: 0.18 + Math.random() * 0.15, gravity: 9, drag: 2, c: [1, 0.75, 0.35], a: 1, s0: 0.05, s1: 0.01 });
      }
      for (let i = 0; i < 3; i++) {
        this.smoke.emit({ p: to.clone(), v: back.clone().multiplyScalar(0.6).add(rnd().multiplyScalar(0.5)),
          born: now, life: 0.6, gravity: -0.3, drag: 3, c: [0.55, 0.52, 0.48], a: 0.45, s0: 0.08, s1: 0.35 });
      }
      this.addMark(to, dir, now);
    } else {
      const head = kind === 'head';
      if (head) this.counts.headShots++;
      else this.counts.enemyHits++;
      const n = head ? 14 : 6;
      for (let i = 0; i < n; i++) {
        this.smoke.emit({ p: to.clone(), v: back.clone().multiplyScalar(0.8).add(rnd().multiplyScalar(head ? 3 : 1.4)),
          born: now, life: head ? 0.5 : 0.3, gravity: 3, drag: 4, c: [0.45, 0.03, 0.05], a: 0.9, s0: head ? 0.14 : 0.1, s1: head ? 0.4 : 0.26 });
      }
      if (head) {
        // A bright burst and a ring of gold sparks: the head shot reads at once.
        for (let i = 0; i < 16; i++) {
          const a = (i / 16) * Math.PI * 2;
          this.glow.emit({ p: to.clone(), v: new THREE.Vector3(Math.cos(a) * 4, Math.sin(a) * 4, 0).add(rnd()), born: now,
            life: 0.3, gravity: 0, drag: 6, c: [1, 0.82, 0.3], a: 1, s0: 0.06, s1: 0.02 });
        }
        this.glow.emit({ p: to.clone(), v: new THREE.Vector3(), born: now, life: 0.15, gravity: 0, drag: 0, c: [1, 0.6, 0.4], a: 1, s0: 0.5, s1: 0.9 });
      }
    }
  }

  addMark(at, dir, now) {
    const i = this.nextMark;
    this.nextMark = (i + 1) % MAX_MARKS;
    const normal = dir.clone().multiplyScalar(-1).normalize();
    const p = at.clone().addScaledVector(normal, 0.01);
    this.q.setFromUnitVectors(new THREE.Vector3(0, 0, 1), normal);
    const spin = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 0, 1), Math.random() * Math.PI);
    this.q.multiply(spin);
    const s = 0.7 + Math.random() * 0.6;
    const scale = new THREE.Vector3(s, s, s);
    this.tmp.compose(p, this.q, scale);
    this.marks.setMatrixAt(i, this.tmp);
    this.markList[i] = { born: now, p, q: this.q.clone(), s: scale };
    this.marks.count = Math.max(this.marks.count, i + 1);
    this.marks.instanceMatrix.needsUpdate = true;
  }

  update(now, dt) {
    this.glow.update(now, dt, this.particleBudget);
    this.smoke.update(now, dt, this.particleBudget);
    // Marks shrink away over their last seconds.
    for (let i = 0; i < this.marks.count; i++) {
      const m = this.markList[i];
      if (!m || m.gone) continue;
      const k = Math.max(0, Math.min(1, (now - m.born - 8) / 4));
      if (k <= 0) continue;
      this.tmp.compose(m.p, m.q, m.s.clone().multiplyScalar(1 - k));
      this.marks.setMatrixAt(i, this.tmp);
      this.marks.instanceMatrix.needsUpdate = true;
      if (k >= 1) m.gone = true;
    }
    // Tracers.
    const l = this.tracerList;
    for (let i = l.length - 1; i >= 0; i--) if (now - l[i].born > l[i].life) l.splice(i, 1);
    for (let i = 0; i < l.length; i++) {
      const t = l[i];
      const k = 1 - (now - t.born) / t.life;
      this.tracerPos.set([t.a.x, t.a.y, t.a.z, t.b.x, t.b.y, t.b.z], i * 6);
      this.tracerCol.set([...t.tint, 0.3 * k, ...t.tint, 0.95 * k], i * 8);
    }
    const g = this.tracers.geometry;
    g.setDrawRange(0, l.length * 2);
    g.attributes.position.needsUpdate = g.attributes.color.needsUpdate = true;
    this.tracers.visible = l.length > 0;
  }
}
