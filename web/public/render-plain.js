// The plain 3D view, the page's first one, kept as the baseline that `make
// webfigures` measures the dressed view (render.js) against; the page draws it
// with `?view=plain`. three.js draws the world snapshot of each frame (the packed
// meshes, the sprites, the lights and the main camera, perspective or
// orthographic), a stand-in weapon at the camera, shot tracers, muzzle flash and
// hit sparks, and the debug markers; one mesh and one material per engine mesh.
// Depends on three and frame.js.
import * as THREE from 'three';
import { engineToThreeMatrix, engineToThreePosition, engineToThreeQuaternion, viewFieldOfView } from './frame.js';

import { PACKED_MESH_FLOATS } from './meshlayout.js';
// Most pixels the 3D view renders (a 4K screen draws at about 1080p).
const MAX_RENDER_PIXELS = 1920 * 1080;
const SHAPES = ['Box', 'Sphere', 'Capsule', 'Cylinder', 'Plane'];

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
  ];
}

// Pixel ratio for a w x h CSS-pixel view: the device's, at most 2 and at most
// MAX_RENDER_PIXELS in total.
function renderPixelRatio(w, h, devicePixelRatio) {
  const dpr = Math.min(devicePixelRatio || 1, 2);
  const cap = Math.sqrt(MAX_RENDER_PIXELS / Math.max(1, w * h));
  return Math.max(0.25, Math.min(dpr, cap));
}

function colour(c) {
  return new THREE.Color(c[0], c[1], c[2]);
}

export class PlainWorldView {
  constructor(canvas) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: false });
    this.renderer.outputColorSpace = THREE.SRGBColorSpace;
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0x101826);
    this.camera = new THREE.PerspectiveCamera(60, 1, 0.1, 500);
    this.scene.add(this.camera);
    // Drawn through instead of the perspective camera while the engine's main
    // camera is orthographic (2D backgrounds).
    this.orthoCamera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.1, 500);
    this.scene.add(this.orthoCamera);
    this.viewCamera = this.camera;
    this.sprites = new Map(); // snapshot id -> THREE.Mesh
    this.textures = new Map(); // asset path -> THREE.Texture
    this.spriteGeometry = new THREE.PlaneGeometry(1, 1);
    this.geometries = unitGeometries();
    this.meshes = new Map(); // snapshot id -> THREE.Mesh
    this.seenMeshes = new Set();
    this.lights = new Map(); // snapshot id -> THREE.Light
    this.fallbackLights = [new THREE.HemisphereLight(0xdde8ff, 0x40382c, 1.6), new THREE.DirectionalLight(0xffffff, 1.4)];
    this.fallbackLights[1].position.set(0.4, 1, 0.3);
    for (const l of this.fallbackLights) this.scene.add(l);
    this.matrix = new Array(16);
    this.effects = []; // tracers and sparks shown: { kind, object, until, fade, opacity }
    this.spareEffects = { tracer: [], spark: [] };
    this.sparkGeometry = new THREE.SphereGeometry(1, 8, 6);
    this.weapon = this.makeWeapon();
    this.camera.add(this.weapon.group);
    this.debug = new THREE.Group();
    this.scene.add(this.debug);
    this.debugOn = false;
    this.size = { w: 0, h: 0, ratio: 0 };
  }

  // A simple gun in the lower right of the view, with a muzzle flash at its end.
  makeWeapon() {
    const group = new THREE.Group();
    group.position.set(0.28, -0.26, -0.55);
    const metal = new THREE.MeshStandardMaterial({ color: 0x2b2f36, metalness: 0.6, roughness: 0.45 });
    const grip = new THREE.MeshStandardMaterial({ color: 0x4a3526, roughness: 0.8 });
    const body = new THREE.Mesh(new THREE.BoxGeometry(0.09, 0.11, 0.42), metal);
    const barrel = new THREE.Mesh(new THREE.CylinderGeometry(0.018, 0.018, 0.3, 10).rotateX(Math.PI / 2), metal);
    barrel.position.set(0, 0.025, -0.34);
    const handle = new THREE.Mesh(new THREE.BoxGeometry(0.07, 0.16, 0.08), grip);
    handle.position.set(0, -0.11, 0.1);
    handle.rotation.x = 0.3;
    const flashMaterial = new THREE.MeshBasicMaterial({ color: 0xffd27a, transparent: true, opacity: 0.95 });
    const flash = new THREE.Mesh(new THREE.SphereGeometry(0.06, 10, 8).scale(1, 1, 2), flashMaterial);
    flash.position.set(0, 0.025, -0.53);
    flash.visible = false;
    const flashLight = new THREE.PointLight(0xffc060, 0, 6, 2);
    flashLight.position.copy(flash.position);
    group.add(body, barrel, handle, flash);
    // The flash's light hangs on the camera, not on the gun: three.js rebuilds
    // every lit material when the number of lights in view changes, so it stays
    // in the scene (dark) while the gun is put away.
    this.camera.add(flashLight);
    return { group, body, extra: [barrel, handle], flash, flashLight, kick: 0, flashUntil: 0, tint: metal };
  }

  resize(w, h) {
    const ratio = renderPixelRatio(w, h, window.devicePixelRatio);
    if (w === this.size.w && h === this.size.h && ratio === this.size.ratio) return;
    this.size = { w, h, ratio };
    this.renderer.setPixelRatio(ratio);
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / Math.max(1, h);
    this.camera.updateProjectionMatrix();
  }

  // Meshes from the packed floats (PACKED_MESH_FLOATS each, see the module's
  // ktq_meshes): id, shape, 16 matrix values, r, g, b, a, emission, castShadows.
  updateMeshes(floats, count) {
    const seen = this.seenMeshes;
    seen.clear();
    // Does the scene carry a weapon model of its own (a mesh right at the eye)?
    const eye = this.camera.position;
    this.sceneWeapon = false;
    for (let i = 0; i < count; i++) {
      const at = i * PACKED_MESH_FLOATS;
      const dx = floats[at + 14] - eye.x, dy = floats[at + 15] - eye.y, dz = -floats[at + 16] - eye.z;
      if (dx * dx + dy * dy + dz * dz < 1.2 * 1.2) this.sceneWeapon = true;
      const id = floats[at];
      const shape = Math.min(SHAPES.length - 1, Math.max(0, floats[at + 1] | 0));
      seen.add(id);
      let mesh = this.meshes.get(id);
      if (!mesh || mesh.userData.shape !== shape) {
        if (mesh) this.dropObject(this.meshes, id, mesh);
        mesh = new THREE.Mesh(this.geometries[shape], new THREE.MeshStandardMaterial({ roughness: 0.75, metalness: 0.05 }));
        mesh.matrixAutoUpdate = false;
        mesh.userData.shape = shape;
        this.meshes.set(id, mesh);
        this.scene.add(mesh);
      }
      engineToThreeMatrix(floats, at + 2, this.matrix);
      const e = mesh.matrix.elements;
      let moved = false;
      for (let k = 0; k < 16; k++) if (e[k] !== this.matrix[k]) { moved = true; break; }
      if (moved) {
        mesh.matrix.fromArray(this.matrix);
        mesh.matrixWorldNeedsUpdate = true;
      }
      const r = floats[at + 18], g = floats[at + 19], b = floats[at + 20], a = floats[at + 21];
      const emission = floats[at + 22];
      const u = mesh.userData;
      if (u.r !== r || u.g !== g || u.b !== b || u.a !== a || u.emission !== emission) {
        u.r = r; u.g = g; u.b = b; u.a = a; u.emission = emission;
        const m = mesh.material;
        m.color.setRGB(r, g, b, THREE.SRGBColorSpace);
        m.emissive.setRGB(r * emission, g * emission, b * emission, THREE.SRGBColorSpace);
        m.opacity = a;
        const transparent = a < 0.999;
        // Only a change of blending needs the material rebuilt; colours are uniforms.
        if (m.transparent !== transparent) {
          m.transparent = transparent;
          m.depthWrite = !transparent;
          m.needsUpdate = true;
        }
      }
      mesh.visible = a > 0.001;
    }
    for (const [id, mesh] of this.meshes) if (!seen.has(id)) this.dropObject(this.meshes, id, mesh);
  }

  // Takes a mesh or sprite out of the scene and out of `kept` (its id map); the
  // shared geometry stays, its own material goes.
  dropObject(kept, id, mesh) {
    this.scene.remove(mesh);
    mesh.material.dispose();
    kept.delete(id);
  }

  updateLights(lights) {
    const seen = new Set();
    for (const l of lights || []) {
      seen.add(l.id);
      let light = this.lights.get(l.id);
      if (!light || light.userData.kind !== l.kind) {
        if (light) this.dropLight(l.id, light);
        if (l.kind === 'Directional') light = new THREE.DirectionalLight();
        else if (l.kind === 'Spot') light = new THREE.SpotLight();
        else if (l.kind === 'Ambient') light = new THREE.AmbientLight();
        else light = new THREE.PointLight();
        light.userData.kind = l.kind;
        if (light.target) this.scene.add(light.target);
        this.scene.add(light);
        this.lights.set(l.id, light);
      }
      light.color.copy(colour(l.color));
      const p = engineToThreePosition(l.position);
      const d = engineToThreePosition(l.direction);
      if (l.kind === 'Directional') {
        light.intensity = l.intensity * 2.2;
        light.position.set(p[0] - d[0] * 50, p[1] - d[1] * 50, p[2] - d[2] * 50);
        light.target.position.set(p[0], p[1], p[2]);
      } else if (l.kind === 'Ambient') {
        light.intensity = l.intensity;
      } else {
        light.position.set(p[0], p[1], p[2]);
        light.distance = l.range;
        light.decay = 1;
        light.intensity = l.intensity * 3;
        if (l.kind === 'Spot') {
          light.angle = Math.min(Math.PI / 2, (l.spotAngle * Math.PI) / 360);
          light.target.position.set(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
        }
      }
    }
    for (const [id, light] of this.lights) if (!seen.has(id)) this.dropLight(id, light);
    // A scene without lights of its own still shows its shapes.
    const own = this.lights.size > 0;
    this.fallbackLights[0].intensity = own ? 0.5 : 1.6;
    this.fallbackLights[1].visible = !own;
  }

  dropLight(id, light) {
    this.scene.remove(light);
    if (light.target) this.scene.remove(light.target);
    light.dispose?.();
    this.lights.delete(id);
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
    const bg = cam.background;
    if (bg) this.scene.background.setRGB(bg[0], bg[1], bg[2], THREE.SRGBColorSpace);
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
        if (mesh) this.dropObject(this.sprites, s.id, mesh);
        const material = new THREE.MeshBasicMaterial({ transparent: true, side: THREE.DoubleSide, map: this.texture(s.sprite) });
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
    for (const [id, mesh] of this.sprites) if (!seen.has(id)) this.dropObject(this.sprites, id, mesh);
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
    const w = this.weapon;
    const armed = shooter && shooter.weapon && shooter.weapon.name !== undefined && !shooter.weapon.unarmed &&
      shooter.player && !shooter.player.dead;
    w.group.visible = Boolean(armed);
    // The stand-in gun only when the scene has no weapon model; the flash always.
    for (const part of [w.body, ...w.extra]) part.visible = !this.sceneWeapon;
    if (armed) {
      const hue = ((shooter.weapon.position || 0) * 0.17) % 1;
      w.tint.color.setHSL(hue, 0.18, 0.2);
      const down = shooter.weapon.switching || shooter.weapon.reloading ? 0.12 : 0;
      w.group.position.y += (-0.26 - down - w.group.position.y) * 0.3;
    }
    for (const s of (shooter && shooter.shots) || []) {
      if (s.byPlayer) {
        w.flashUntil = now + 0.05;
        w.kick = 0.04;
      }
      this.addTracer(s, now);
    }
    const flashing = now < w.flashUntil;
    w.flash.visible = flashing && w.group.visible;
    w.flash.rotation.z = Math.random() * Math.PI;
    w.flashLight.intensity = w.flash.visible ? 4 : 0;
    w.flashLight.position.copy(w.group.position).add(w.flash.position);
    w.kick *= 0.75;
    w.group.position.z = -0.55 + w.kick;
    for (let i = this.effects.length - 1; i >= 0; i--) {
      const e = this.effects[i];
      if (now >= e.until) {
        e.object.visible = false;
        this.spareEffects[e.kind].push(e.object);
        this.effects.splice(i, 1);
      } else {
        e.object.material.opacity = e.opacity * Math.max(0, (e.until - now) / e.fade);
      }
    }
  }

  // Tracers and sparks are pooled: a spent one is hidden and used again, so
  // firing neither allocates GPU buffers nor lets three.js drop and rebuild the
  // shader program when the last effect of a kind goes away.
  effectObject(kind) {
    const spare = this.spareEffects[kind].pop();
    if (spare) {
      spare.visible = true;
      return spare;
    }
    let object;
    if (kind === 'tracer') {
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(6), 3));
      object = new THREE.Line(geometry, new THREE.LineBasicMaterial({ transparent: true }));
      object.frustumCulled = false;
    } else {
      object = new THREE.Mesh(this.sparkGeometry, new THREE.MeshBasicMaterial({ transparent: true }));
    }
    this.scene.add(object);
    return object;
  }

  addTracer(shot, now) {
    const a = engineToThreePosition(shot.origin);
    const b = engineToThreePosition(shot.end);
    const line = this.effectObject('tracer');
    const pos = line.geometry.attributes.position;
    pos.setXYZ(0, a[0], a[1], a[2]);
    pos.setXYZ(1, b[0], b[1], b[2]);
    pos.needsUpdate = true;
    line.material.color.setHex(shot.byPlayer ? 0xffe7a0 : 0xff6040);
    this.effects.push({ kind: 'tracer', object: line, until: now + 0.08, fade: 0.08, opacity: 0.8 });
    if (shot.hit) {
      const spark = this.effectObject('spark');
      spark.material.color.setHex(shot.hitCharacter ? 0xff2a2a : 0xffe0a0);
      spark.scale.setScalar(shot.hitCharacter ? 0.09 : 0.05);
      spark.position.set(...b);
      this.effects.push({ kind: 'spark', object: spark, until: now + 0.15, fade: 0.15, opacity: 1 });
    }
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

  render() {
    this.renderer.render(this.scene, this.viewCamera);
  }
}
