// Front end of the smoke page: loads the wasm module (ktq.js/ktq.wasm), then
// each frame advances it with the real frame time and draws its cube with
// three.js. Depends on three (import map), frame.js and the module's exports.
import * as THREE from 'three';
import { applyEngineTransform } from './frame.js';

const BACKGROUND = 0x101826;
const CUBE_COLOR = 0xff7a1a;

window.ktqBooted = false;
window.ktqFrames = 0;

function showError(text) {
  console.error(text);
  window.ktqShowError(text);
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const el = document.createElement('script');
    el.src = src;
    el.onload = () => resolve();
    el.onerror = () => reject(new Error(`could not load ${src}`));
    document.head.appendChild(el);
  });
}

// Loads and starts the module; rejects with a readable reason.
async function bootModule() {
  await loadScript('./ktq.js');
  if (typeof window.createKtq !== 'function') {
    throw new Error('ktq.js did not define createKtq');
  }
  // A failed download or compile aborts the module; turn that into a rejection
  // even where the module's own promise would never settle.
  let fail;
  const aborted = new Promise((_, reject) => { fail = reject; });
  const mod = await Promise.race([
    window.createKtq({
      print: (line) => console.log(line),
      printErr: (line) => console.log(line),
      onAbort: (what) => fail(new Error(String(what))),
    }),
    aborted,
  ]);
  if (mod._ktq_boot() !== 1) throw new Error('ktq_boot() did not report success');
  return mod;
}

function createView(canvas) {
  const renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(BACKGROUND);
  const camera = new THREE.PerspectiveCamera(50, 1, 0.1, 100);
  camera.position.set(0, 0, 4);
  camera.lookAt(0, 0, 0);
  scene.add(new THREE.AmbientLight(0xffffff, 0.7));
  const sun = new THREE.DirectionalLight(0xffffff, 2.6);
  sun.position.set(3, 4, 5);
  scene.add(sun);
  const cube = new THREE.Mesh(
    new THREE.BoxGeometry(1.4, 1.4, 1.4),
    new THREE.MeshLambertMaterial({ color: CUBE_COLOR }),
  );
  scene.add(cube);

  function resize() {
    const w = canvas.clientWidth || window.innerWidth;
    const h = canvas.clientHeight || window.innerHeight;
    renderer.setSize(w, h, false);
    camera.aspect = w / Math.max(h, 1);
    camera.updateProjectionMatrix();
  }
  window.addEventListener('resize', resize);
  resize();
  return { renderer, scene, camera, cube };
}

async function main() {
  const canvas = document.getElementById('view');
  let view;
  try {
    view = createView(canvas);
  } catch (e) {
    showError(`WebGL is not available in this browser: ${e.message || e}`);
    return;
  }

  let mod;
  try {
    mod = await bootModule();
  } catch (e) {
    showError(`Could not start the game engine (ktq.wasm): ${e.message || e}`);
    return;
  }
  document.getElementById('status').hidden = true;
  window.ktqBooted = true;

  let last = null;
  function frame(now) {
    const dt = last === null ? 0 : (now - last) / 1000;
    last = now;
    try {
      mod._ktq_tick(dt);
      const at = mod._ktq_cube_rotation() >> 2;
      applyEngineTransform(view.cube, null, mod.HEAPF32.subarray(at, at + 4));
      view.renderer.render(view.scene, view.camera);
    } catch (e) {
      showError(`The game stopped: ${e.message || e}`);
      return;
    }
    window.ktqFrames += 1;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}

main();
