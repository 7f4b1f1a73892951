// The game's page: loads the designer data (assets.json) and the wasm module
// (ktq.js/ktq.wasm), boots the game, then each animation frame hands the input to
// the module, steps it by the real frame time, reads the frame's snapshot and
// draws it: the world with three.js (render.js), the screens as HTML (ui.js),
// sounds with WebAudio (audio.js). Pauses while the tab is hidden and when the
// pointer lock is lost during play. A failed load says so on the page.
// Test hook: window.ktq (see the end of this file).
// Depends on three (import map), frame.js, render.js, ui.js, input.js, audio.js, replay.js.
import { canvasLayout } from './frame.js';
import { PACKED_MESH_FLOATS, WorldView } from './render.js';
import { meshLayoutMismatch } from './meshlayout.js';
import { ScreenLayer } from './ui.js';
import { PageInput } from './input.js';
import { PageAudio } from './audio.js';
import { installReplay } from './replay.js';

// Longest step of one frame: a stalled tab must not jump the game ahead.
const MAX_FRAME_SECONDS = 0.1;
// Screens during which the player needs the cursor (no pointer lock).
const CURSOR_SCREENS = /briefing|cleared|failed|rate|pause|revive|loading|notification/i;

window.ktqBooted = false;
window.ktqFrames = 0;
window.ktqFrame = null;
// Time spent per part of the page's frames (ms, summed since the last reset):
// input handed over, the engine's tick, the snapshot read (built in the module
// and decoded), the 3D view (updated and drawn), the HTML screens and sounds;
// frameMs is all of the page's script per frame, wallMs the time between frames.
window.ktqMetrics = {
  startedAt: performance.now(), bootMs: null, firstFrameMs: null, frames: 0,
  inputMs: 0, tickMs: 0, snapshotMs: 0, viewMs: 0, screensMs: 0, frameMs: 0, wallMs: 0, lastAt: null,
};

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

async function fetchAssets() {
  let res;
  try {
    res = await fetch('./assets.json');
  } catch (e) {
    throw new Error(`Could not load the game data (assets.json): ${e.message || e}`);
  }
  if (!res.ok) throw new Error(`Could not load the game data (assets.json): HTTP ${res.status}`);
  let bundle;
  try {
    bundle = await res.json();
  } catch (e) {
    throw new Error(`The game data (assets.json) is damaged: ${e.message || e}`);
  }
  if (!bundle || typeof bundle.files !== 'object' || bundle.files === null) {
    throw new Error('The game data (assets.json) has no "files" object');
  }
  // Sprites and sounds are served beside the bundle; the engine only needs to know they exist.
  const files = { ...bundle.files };
  for (const p of Array.isArray(bundle.plain) ? bundle.plain : []) if (typeof p === 'string') files[p] = '';
  return files;
}

// Loads and starts the module; rejects with a readable reason.
async function loadModule() {
  try {
    await loadScript('./ktq.js');
  } catch (e) {
    throw new Error(`Could not start the game engine (ktq.wasm): ${e.message}`);
  }
  if (typeof window.createKtq !== 'function') throw new Error('Could not start the game engine (ktq.wasm): ktq.js did not define createKtq');
  // A failed download or compile aborts the module; turn that into a rejection
  // even where the module's own promise would never settle.
  let fail;
  const aborted = new Promise((_, reject) => { fail = reject; });
  try {
    return await Promise.race([
      window.createKtq({
        print: (line) => console.log(line),
        printErr: (line) => console.log(line),
        onAbort: (what) => fail(new Error(String(what))),
      }),
      aborted,
    ]);
  } catch (e) {
    throw new Error(`Could not start the game engine (ktq.wasm): ${e.message || e}`);
  }
}

// Calls export `fn` with string arguments copied to the module's heap (the data
// files are too big for the stack that ccall would use).
function callWithStrings(mod, fn, ...strings) {
  const ptrs = strings.map((s) => {
    const n = mod.lengthBytesUTF8(s) + 1;
    const p = mod._malloc(n);
    mod.stringToUTF8(s, p, n);
    return p;
  });
  try {
    return mod[fn](...ptrs);
  } finally {
    for (const p of ptrs) mod._free(p);
  }
}

// A string argument written to one heap buffer kept across calls (grown when a
// text does not fit), for the calls of every frame.
class HeapText {
  constructor(mod) {
    this.mod = mod;
    this.size = 0;
    this.ptr = 0;
  }

  call(fn, text) {
    const mod = this.mod;
    const n = mod.lengthBytesUTF8(text) + 1;
    if (n > this.size) {
      if (this.ptr) mod._free(this.ptr);
      this.size = Math.max(n, 2 * this.size, 1024);
      this.ptr = mod._malloc(this.size);
    }
    mod.stringToUTF8(text, this.ptr, this.size);
    return mod[fn](this.ptr);
  }
}

function readJson(mod, ptr) {
  return JSON.parse(mod.UTF8ToString(ptr));
}

class Game {
  constructor(mod, view) {
    this.mod = mod;
    this.view = view;
    this.canvas = view.renderer.domElement;
    this.pausedFor = new Set();
    this.frame = null;
    this.last = null;
    this.debugTick = 0;
    this.speed = 1;
    this.overlay = document.getElementById('pause');
    this.screens = new ScreenLayer(document.getElementById('ui'), {
      click: (path) => this.click(path),
      closeAd: (id, watched) => this.mod._ktq_ad_close(id, watched ? 1 : 0),
      insetsChanged: () => this.layout(),
    });
    this.input = new PageInput(this.canvas, document.getElementById('ui-under'), {
      lockWanted: () => this.lockWanted(),
      onLockLost: () => {
        if (this.playing()) this.pause('lock');
      },
    });
    this.audio = new PageAudio();
    this.inputText = new HeapText(mod);
    this.input.settings = readJson(mod, mod._ktq_settings());
    this.setupSettings();
    this.overlay.addEventListener('click', () => {
      this.resume('lock');
      if (this.lockWanted()) this.input.requestLock();
    });
    document.addEventListener('visibilitychange', () => {
      this.mod._ktq_set_background(document.hidden ? 1 : 0);
      if (document.hidden) this.pause('hidden');
      else this.resume('hidden');
    });
    window.addEventListener('keydown', (e) => {
      if (e.code === 'KeyG' && !e.repeat) {
        this.view.debugOn = !this.view.debugOn;
        if (!this.view.debugOn) this.view.setDebugShapes([]);
      }
    });
    window.addEventListener('resize', () => this.layout());
    this.layout();
  }

  layout() {
    const w = window.innerWidth || 1;
    const h = window.innerHeight || 1;
    this.view.resize(w, h);
    // The screens get the window less the banner strips; the 3D view the whole window.
    const insets = this.screens.insets;
    const l = canvasLayout(w, Math.max(1, h - insets.top - insets.bottom));
    this.screens.setLayout(l);
    this.mod._ktq_set_canvas(l.width, l.height, w, h);
    document.body.classList.toggle('portrait', h > w);
  }

  click(path) {
    return callWithStrings(this.mod, '_ktq_click', path) === 1;
  }

  // A level is being played: a level scene, time running, the player alive, no
  // end-of-level or pause screen, no full-screen ad.
  playing() {
    const f = this.frame;
    if (!f || !f.scene || f.scene.buildIndex <= 0 || f.timeScale <= 0) return false;
    if (f.shooter && f.shooter.player && f.shooter.player.dead) return false;
    if (this.screens.adCovering()) return false;
    for (const s of (f.ui && f.ui.screens) || []) if (s.visible && CURSOR_SCREENS.test(s.element)) return false;
    return true;
  }

  lockWanted() {
    return this.playing() && !this.input.touchSeen && !(this.frame.bot && this.frame.bot.playing);
  }

  pause(why) {
    this.pausedFor.add(why);
    this.mod._ktq_release_input();
    this.input.releaseAll();
    this.overlay.hidden = !this.pausedFor.has('lock');
  }

  resume(why) {
    this.pausedFor.delete(why);
    this.overlay.hidden = !this.pausedFor.has('lock');
    this.last = null;
  }

  setupSettings() {
    const panel = document.getElementById('settings');
    const sens = panel.querySelector('input[name=sensitivity]');
    const invert = panel.querySelector('input[name=invertY]');
    const assist = panel.querySelector('input[name=aimAssist]');
    const show = () => {
      sens.value = this.input.settings.sensitivity;
      invert.checked = this.input.settings.invertY;
      assist.checked = this.input.settings.aimAssist;
    };
    show();
    const save = () => {
      const s = { sensitivity: Number(sens.value), invertY: invert.checked, aimAssist: assist.checked };
      callWithStrings(this.mod, '_ktq_set_settings', JSON.stringify(s));
      this.input.settings = readJson(this.mod, this.mod._ktq_settings());
    };
    for (const el of [sens, invert, assist]) el.addEventListener('change', save);
    document.getElementById('settings-button').addEventListener('click', (e) => {
      e.stopPropagation();
      show();
      panel.hidden = !panel.hidden;
    });
    panel.querySelector('.close').addEventListener('click', () => { panel.hidden = true; });
    for (const el of [panel, document.getElementById('settings-button')]) el.addEventListener('pointerdown', (e) => e.stopPropagation());
  }

  step(now) {
    const m = window.ktqMetrics;
    const t0 = performance.now();
    const dt = this.last === null ? 0 : Math.min(MAX_FRAME_SECONDS, Math.max(0, (now - this.last) / 1000));
    this.last = now;
    const mod = this.mod;
    let t1 = t0;
    if (this.pausedFor.size === 0) {
      if (!this.screens.adCovering()) this.inputText.call('_ktq_input', JSON.stringify(this.input.take()));
      else this.input.take();
      t1 = performance.now();
      // Tests may run several game frames per page frame (window.ktq.speed).
      if (dt > 0) for (let i = 0; i < this.speed; i++) mod._ktq_tick(dt);
    }
    const t2 = performance.now();
    // The module leaves out sections that did not change since the last frame:
    // the last value of each is kept.
    const fresh = readJson(mod, mod._ktq_frame());
    const frame = this.frame ? Object.assign({}, this.frame, fresh) : fresh;
    const count = mod._ktq_mesh_count();
    const at = mod._ktq_meshes() >> 2;
    const t3 = performance.now();
    if (this.frame && this.frame.scene.name !== frame.scene.name) this.audio.stopAll();
    this.frame = frame;
    window.ktqFrame = frame;
    this.view.updateMeshes(mod.HEAPF32.subarray(at, at + count * PACKED_MESH_FLOATS), count);
    this.view.updateLights(frame.render.lights);
    this.view.updateSprites(frame.render.sprites);
    this.view.updateCamera(frame.render.camera);
    this.view.updateShooter(frame.shooter, now / 1000);
    if (this.view.debugOn && this.debugTick++ % 15 === 0) this.view.setDebugShapes(readJson(mod, mod._ktq_gizmos()));
    this.view.render();
    const t4 = performance.now();
    this.screens.update(frame, fresh);
    this.audio.update(frame.listener, frame.sounds);
    const playing = this.playing();
    this.input.setTouchVisible(playing);
    document.body.classList.toggle('playing', playing);
    if (!playing && document.pointerLockElement === this.canvas) this.input.releaseLock();
    const t5 = performance.now();
    m.inputMs += t1 - t0;
    m.tickMs += t2 - t1;
    m.snapshotMs += t3 - t2;
    m.viewMs += t4 - t3;
    m.screensMs += t5 - t4;
    m.frameMs += t5 - t0;
    if (m.lastAt !== null) m.wallMs += now - m.lastAt;
    m.lastAt = now;
    m.frames += 1;
    if (m.firstFrameMs === null) m.firstFrameMs = t5 - m.startedAt;
    window.ktqFrames += 1;
  }
}

async function main() {
  const canvas = document.getElementById('view');
  // The data and the engine download and compile while the 3D view starts up
  // (making a WebGL context can take a good part of a second).
  const loading = Promise.all([fetchAssets(), loadModule()]);
  loading.catch(() => {}); // reported below; moot when the view cannot start
  let view;
  try {
    view = new WorldView(canvas);
  } catch (e) {
    showError(`WebGL is not available in this browser: ${e.message || e}`);
    return;
  }
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  let mod;
  try {
    const [files, loaded] = await loading;
    mod = loaded;
    for (const [path, text] of Object.entries(files)) {
      if (callWithStrings(mod, '_ktq_asset_put', path, text) !== 1) throw new Error(`The game data file ${path} was refused`);
    }
    const layoutFault = meshLayoutMismatch(readJson(mod, mod._ktq_mesh_layout()));
    if (layoutFault) throw new Error(`The game engine (ktq.wasm) does not match this page: ${layoutFault}`);
    if (mod._ktq_boot() !== 1) {
      throw new Error(`The game could not start: ${mod.UTF8ToString(mod._ktq_last_error()) || 'unknown reason'}`);
    }
  } catch (e) {
    showError(e.message || String(e));
    return;
  }
  document.getElementById('status').hidden = true;
  window.ktqBooted = true;
  window.ktqMetrics.bootMs = performance.now() - window.ktqMetrics.startedAt;

  const game = new Game(mod, view);
  // Test and tooling hook: read the last frame, click widgets by path, let the
  // built-in player bot play. The bot and the test-only calls exist in the test
  // build of the module (dist-test/) only; in the product they answer false / [].
  const has = (fn) => typeof mod[fn] === 'function';
  window.ktq = {
    frame: () => game.frame,
    click: (path) => game.click(path),
    bot: (on, levels = 1) => has('_ktq_bot') && mod._ktq_bot(on ? 1 : 0, levels) === 1,
    botNotes: () => (has('_ktq_bot_notes') ? mod.UTF8ToString(mod._ktq_bot_notes()) : ''),
    texts: () => ((game.frame && game.frame.ui.widgets) || []).filter((w) => w.kind === 'Text').map((w) => w.text),
    visibleScreens: () => ((game.frame && game.frame.ui.screens) || []).filter((s) => s.visible).map((s) => s.element),
    paused: () => [...game.pausedFor],
    // Test only: sets the player's hit points, then lands a hit of `damage`.
    // Test only: the enemies alive in the level ({name, position}), and how many.
    enemies: () => (has('_ktq_test_enemies') ? readJson(mod, mod._ktq_test_enemies()) : []),
    enemiesAlive: () => (has('_ktq_test_enemies') ? readJson(mod, mod._ktq_test_enemies()).length : 0),
    testHurtPlayer: (hitPoints, damage = 0) => has('_ktq_test_hurt_player') && mod._ktq_test_hurt_player(Number(hitPoints), Number(damage)) === 1,
    // Game frames per page frame, 1..16 (tests fast-forward the bot's play).
    speed: (n) => { game.speed = Math.max(1, Math.min(16, Math.round(Number(n) || 1))); },
  };
  installReplay(mod, window.ktq);

  function frame(now) {
    try {
      game.step(now);
    } catch (e) {
      showError(`The game stopped: ${e.message || e}`);
      return;
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}

main();
