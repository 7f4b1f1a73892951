// The game's page: loads the designer data (assets.json) and the wasm module
// (ktq.js/ktq.wasm), boots the game, then each animation frame hands the input to
// the module, steps it by the real frame time, reads the frame's snapshot and
// draws it: the world with three.js (render.js), the screens as HTML (ui.js),
// sounds with WebAudio (audio.js). Pauses while the tab is hidden; Esc, P, a lost
// pointer lock or a gamepad's Start open the game's own pause screen. What the
// game asks of the browser (links, quit, storage, one tab at a time, the offline
// copy) is platform.js's. A failed load says so on the page.
// Test hook: window.ktq (see the end of this file).
// Depends on three (bundled), frame.js, framelayout.js, render.js, ui.js, input.js, audio.js,
// platform.js, padfocus.js, replay.js.
import { canvasLayout } from './frame.js';
import { callWithStrings } from './heap.js';
import { PACKED_MESH_FLOATS, WorldView } from './render.js';
import { PlainWorldView } from './render-plain.js';
import { meshLayoutMismatch } from './meshlayout.js';
import { frameLayoutMismatch, readFrame } from './framelayout.js';
import { ScreenLayer } from './ui.js';
import { ArrangeBar, PageInput } from './input.js';
import { PageAudio } from './audio.js';
import {
  PagePlatform, claimProgress, installOffline, progressTakenElsewhere, storageWorks, vibrationFor,
} from './platform.js';
import { PadFocus } from './padfocus.js';
import { installReplay } from './replay.js';

// Longest step of one frame: a stalled tab must not jump the game ahead.
const MAX_FRAME_SECONDS = 0.1;
// Screens during which the player needs the cursor (no pointer lock).
const CURSOR_SCREENS = /briefing|cleared|failed|rate|pause|revive|loading|notification/i;
// The level's pause control and the pause screen's resume control (widget names).
const PAUSE_BUTTON = /\/PauseButton$/;
const RESUME_BUTTON = /\/ResumeButton$/;
// The phones that get the turn-your-phone screen (the same query as #rotate in index.html).
const UPRIGHT_PHONE = '(orientation: portrait) and (max-width: 700px)';
const KILLS = /^Enemy Killed (\d+)\/\d+$/;

window.ktqBooted = false;
window.ktqFrames = 0;
window.ktqFrame = null;
// Time spent per part of the page's frames (ms, summed since the last reset):
// input handed over, the engine's tick, the snapshot read (built in the module
// and decoded; snapshotWriteMs the module's building alone), the 3D view
// (updated and drawn), the HTML screens and sounds;
// frameMs is all of the page's script per frame, wallMs the time between frames;
// viewStartMs and engineStartMs the boot's two long steps (the WebGL context, the
// engine's own start, the sum of its steps).
window.ktqMetrics = {
  startedAt: performance.now(), bootMs: null, firstFrameMs: null, viewStartMs: null, engineStartMs: null, frames: 0,
  inputMs: 0, tickMs: 0, snapshotMs: 0, snapshotWriteMs: 0, viewMs: 0, screensMs: 0, frameMs: 0, wallMs: 0, lastAt: null,
};

// Lets the browser handle input and paint before the next long step of the boot.
function yieldToPage() {
  if (window.scheduler && typeof window.scheduler.yield === 'function') return window.scheduler.yield();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Longest stretch (ms) the data hand-over runs before it lets the page paint and
// take input; a slow phone runs several times longer than this.
const STEP_BUDGET_MS = 4;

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
    // Asked for by the page's loader (index.html) as soon as the first screen painted.
    res = await ((window.ktqEarly && window.ktqEarly.assets) || fetch('./assets.json'));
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

// The engine being downloaded and compiled: started by the page's loader
// (index.html), compiling while the bytes come in where the browser can (the
// server sends application/wasm); resolves to the compiled module.
function compileEngine() {
  if (window.ktqEarly && window.ktqEarly.engine) return window.ktqEarly.engine;
  return fetch('./ktq.wasm', { credentials: 'same-origin' }).then((res) => {
    if (!res.ok) throw new Error(`HTTP ${res.status} for ktq.wasm`);
    return res.arrayBuffer();
  }).then((b) => WebAssembly.compile(b));
}

// Loads and starts the module on the engine being compiled; rejects with a
// readable reason.
async function loadModule(compiled) {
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
        // The engine compiled in parallel with ktq.js and the data.
        instantiateWasm: (imports, done) => {
          compiled
            .then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
            .catch((e) => fail(e));
          return {};
        },
      }),
      aborted,
    ]);
  } catch (e) {
    throw new Error(`Could not start the game engine (ktq.wasm): ${e.message || e}`);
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
    this.canvas = view.canvas || view.renderer.domElement;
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
      reload: () => this.input.tapKey('R'),
      // The digit keys select by position ("0".."9").
      selectWeapon: (position) => { if (position >= 0 && position <= 9) this.input.tapKey(String(position)); },
    });
    this.platform = new PagePlatform({
      requests: () => readJson(mod, mod._ktq_platform_requests()),
      toast: (text, long) => this.screens.toast(text, long),
      pause: (why) => this.pause(why),
      resume: (why) => this.resume(why),
      quit: () => this.audio.stopAll(),
    });
    this.focus = new PadFocus();
    this.input = new PageInput(this.canvas, document.getElementById('ui-under'), {
      lockWanted: () => this.lockWanted(),
      playing: () => this.playing(),
      onLockLost: () => {
        if (this.playing()) this.openPause(true);
      },
      onLockDenied: () => this.screens.toast('The mouse cannot be captured here: drag with the mouse to look (right button: look without firing)', true),
      onFirstTouch: () => this.goFullScreen(),
      pad: {
        pause: () => this.togglePause(),
        move: (dx, dy) => this.focus.move(dx, dy),
        press: () => this.focus.press(),
        back: () => this.focus.back(),
      },
    });
    this.kills = null;
    this.relock = false; // take the mouse again when the game resumes
    this.hint = document.createElement('div');
    this.hint.id = 'lock-hint';
    this.hint.textContent = 'Click the view to take the mouse (Esc pauses)';
    this.hint.hidden = true;
    document.body.appendChild(this.hint);
    this.audio = new PageAudio();
    this.inputText = new HeapText(mod);
    this.input.settings = readJson(mod, mod._ktq_settings());
    this.setupSettings();
    const overlayPress = (e) => {
      e.stopPropagation();
      this.resume('lock');
      this.resume('tap');
      if (this.lockWanted()) this.input.requestLock();
    };
    this.overlay.addEventListener('click', overlayPress);
    this.overlay.addEventListener('pointerdown', (e) => e.stopPropagation());
    document.addEventListener('visibilitychange', () => {
      this.mod._ktq_set_background(document.hidden ? 1 : 0);
      if (document.hidden) {
        // On a touch screen the player comes back to a paused game and taps to go on.
        if (this.input.touchSeen && this.playing()) this.pause('tap');
        this.pause('hidden');
      } else {
        this.resume('hidden');
      }
    });
    window.addEventListener('keydown', (e) => {
      if (e.code === 'KeyG' && !e.repeat) {
        this.view.debugOn = !this.view.debugOn;
        if (!this.view.debugOn) this.view.setDebugShapes([]);
      }
      if ((e.code === 'Escape' || e.code === 'KeyP') && !e.repeat && !document.querySelector('.ktq-modal')) {
        if (e.target && e.target.tagName === 'INPUT') return;
        this.togglePause();
      }
    });
    window.addEventListener('resize', () => this.layout());
    this.layout();
  }

  layout() {
    const w = window.innerWidth || 1;
    const h = window.innerHeight || 1;
    this.view.resize(w, h);
    // The screens get the safe area of the window (less any banner strips); the 3D
    // view the whole window.
    const insets = this.screens.insets;
    const box = document.getElementById('ui');
    const l = canvasLayout((box && box.clientWidth) || w, Math.max(1, ((box && box.clientHeight) || h) - insets.top - insets.bottom));
    this.screens.setLayout(l);
    this.mod._ktq_set_canvas(l.width, l.height, w, h);
    document.body.classList.toggle('portrait', h > w);
    // Turned upright mid-fight, the player sees only the turn-your-phone screen:
    // the level's pause screen holds the game and waits when they turn back.
    const upright = Boolean(window.matchMedia && window.matchMedia(UPRIGHT_PHONE).matches);
    if (upright && !this.upright && this.playing()) this.openPause(false);
    this.upright = upright;
  }

  click(path) {
    const took = callWithStrings(this.mod, '_ktq_click', path) === 1;
    // Links open within the player's press (a new tab needs the gesture).
    this.platform.poll();
    // Resuming from the pause screen takes the mouse again, also within the press.
    if (took && RESUME_BUTTON.test(path) && this.relock) {
      this.relock = false;
      if (!this.input.touchSeen && !(this.frame && this.frame.bot && this.frame.bot.playing)) this.input.requestLock();
    }
    return took;
  }

  // A usable button of the current frame whose path matches `re`.
  button(re) {
    const f = this.frame;
    const widgets = (f && f.ui && f.ui.widgets) || [];
    const b = widgets.find((w) => w.kind === 'Button' && re.test(w.path) && w.interactable !== false && (w.alpha ?? 1) > 0.01);
    return b ? b.path : null;
  }

  // Opens the level's own pause screen (as its pause control does); without one,
  // the page's overlay holds the game.
  openPause(fromLock) {
    if (fromLock) this.relock = true;
    // Esc both lets go of a locked pointer and arrives as a key: one pause.
    const now = performance.now();
    if (now - (this.pausedAt || -Infinity) < 500) return;
    this.pausedAt = now;
    const path = this.button(PAUSE_BUTTON);
    if (path && this.click(path)) return;
    this.pause('lock');
  }

  // Esc, P and a gamepad's Start: pause while playing, resume from the pause screen.
  togglePause() {
    if (this.playing()) {
      this.relock = this.relock || document.pointerLockElement === this.canvas;
      this.openPause(false);
      return;
    }
    const visible = ((this.frame && this.frame.ui && this.frame.ui.screens) || []).filter((s) => s.visible).map((s) => s.element);
    if (visible.includes('Pause') && !this.screens.adCovering()) {
      const resume = this.button(RESUME_BUTTON);
      if (resume) {
        this.relock = this.relock || !this.input.touchSeen;
        this.click(resume);
      }
    }
  }

  // The first tap on a phone: the whole screen, held in landscape, where the
  // browser allows it (where it does not, the page asks to turn the phone).
  goFullScreen() {
    const el = document.documentElement;
    if (document.fullscreenElement || typeof el.requestFullscreen !== 'function') return;
    let asked;
    try {
      asked = el.requestFullscreen({ navigationUI: 'hide' });
    } catch {
      return;
    }
    Promise.resolve(asked).then(() => {
      const o = screen.orientation;
      if (o && typeof o.lock === 'function') return o.lock('landscape');
      return undefined;
    }).catch(() => { /* not allowed here */ });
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
    this.showOverlay();
  }

  resume(why) {
    this.pausedFor.delete(why);
    this.showOverlay();
    this.last = null;
  }

  showOverlay() {
    const tap = this.pausedFor.has('tap') && !this.pausedFor.has('hidden');
    this.overlay.hidden = !(tap || this.pausedFor.has('lock'));
    this.overlay.textContent = tap ? 'Tap to continue' : 'Paused: click to resume';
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
    const left = panel.querySelector('input[name=leftHanded]');
    const vibration = panel.querySelector('input[name=vibration]');
    const showMore = show;
    const showAll = () => {
      showMore();
      if (left) left.checked = Boolean(this.input.settings.leftHanded);
      if (vibration) vibration.checked = this.input.settings.vibration !== false;
    };
    const store = (s) => {
      callWithStrings(this.mod, '_ktq_set_settings', JSON.stringify(s));
      this.input.settings = readJson(this.mod, this.mod._ktq_settings());
      this.input.arrange();
    };
    const save = () => {
      const s = { sensitivity: Number(sens.value), invertY: invert.checked, aimAssist: assist.checked };
      if (left) s.leftHanded = left.checked;
      if (vibration) s.vibration = vibration.checked;
      store(s);
    };
    for (const el of [sens, invert, assist, left, vibration]) if (el) el.addEventListener('change', save);
    this.arranging = new ArrangeBar(this.input, (layout) => store({ touchLayout: layout }));
    panel.querySelector('button[name=arrange]')?.addEventListener('click', () => {
      panel.hidden = true;
      this.arranging.open();
    });
    document.getElementById('settings-button').addEventListener('click', (e) => {
      e.stopPropagation();
      showAll();
      panel.hidden = !panel.hidden;
    });
    panel.querySelector('.close').addEventListener('click', () => { panel.hidden = true; });
    for (const el of [panel, document.getElementById('settings-button')]) el.addEventListener('pointerdown', (e) => e.stopPropagation());
  }

  // A short buzz on a hit (longer on a kill), where the device has a vibrator and
  // the player did not turn it off.
  feedback(frame, fresh) {
    let kills = this.kills;
    if ('ui' in fresh) {
      const k = ((frame.ui && frame.ui.widgets) || []).find((w) => w.kind === 'Text' && KILLS.test(w.text || ''));
      kills = k ? Number(KILLS.exec(k.text)[1]) : null;
    }
    const ms = vibrationFor((frame.shooter && frame.shooter.shots) || [], this.kills, kills);
    this.kills = kills;
    if (ms && this.input.settings.vibration !== false && this.input.touchSeen && typeof navigator.vibrate === 'function') {
      try { navigator.vibrate(ms); } catch { /* not allowed now */ }
    }
  }

  step(now) {
    const m = window.ktqMetrics;
    const t0 = performance.now();
    this.focus.prune();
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
    // the last value of each is kept; the numbers of every frame come packed.
    const { fresh, frame, writeMs } = readFrame(mod, this.frame);
    m.snapshotWriteMs += writeMs;
    const count = mod._ktq_mesh_count();
    const at = mod._ktq_meshes() >> 2;
    const t3 = performance.now();
    if (this.frame && this.frame.scene.name !== frame.scene.name) this.audio.stopAll();
    this.frame = frame;
    window.ktqFrame = frame;
    if (this.view.updateFrame) this.view.updateFrame(frame, fresh, now / 1000);
    this.view.updateMeshes(mod.HEAPF32.subarray(at, at + count * PACKED_MESH_FLOATS), count);
    this.view.updateLights(frame.render.lights);
    this.view.updateSprites(frame.render.sprites);
    this.view.updateCamera(frame.render.camera);
    this.view.updateShooter(frame.shooter, now / 1000);
    if (this.view.debugOn && this.debugTick++ % 15 === 0) this.view.setDebugShapes(readJson(mod, mod._ktq_gizmos()));
    this.view.render(m.lastAt === null ? undefined : now - m.lastAt);
    const t4 = performance.now();
    this.screens.update(frame, fresh);
    this.audio.update(frame.listener, frame.sounds);
    if (this.audio.updateWorld) this.audio.updateWorld(frame, this.view.takeCues ? this.view.takeCues() : []);
    this.platform.poll();
    this.feedback(frame, fresh);
    const playing = this.playing();
    this.input.setTouchVisible(playing);
    document.body.classList.toggle('playing', playing);
    if (!playing && document.pointerLockElement === this.canvas) this.input.releaseLock();
    this.hint.hidden = !(this.lockWanted() && !this.input.dragLook && document.pointerLockElement !== this.canvas);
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
  // The data and the engine download and compile while the page sets up. The 3D
  // view makes its WebGL context (which can take a good part of a second) in a
  // step of its own when it first draws.
  const compiled = compileEngine();
  compiled.catch(() => {}); // reported through the module's start
  const loading = Promise.all([fetchAssets(), loadModule(compiled)]);
  loading.catch(() => {}); // reported below; moot when the view cannot start
  await yieldToPage();
  let view;
  try {
    // `?view=plain`: the first, plain drawing (the baseline of the page's figures).
    const plain = new URLSearchParams(window.location.search).get('view') === 'plain';
    const viewStart = performance.now();
    view = plain ? new PlainWorldView(canvas) : new WorldView(canvas);
    if (!view.startRenderer) window.ktqMetrics.viewStartMs = performance.now() - viewStart;
  } catch (e) {
    showError(`WebGL is not available in this browser: ${e.message || e}`);
    return;
  }
  await yieldToPage();
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // One tab at a time plays on this browser's progress: a second one asks first.
  let stopped = false;
  const ours = await claimProgress(() => {
    stopped = true;
    progressTakenElsewhere();
  });
  if (!ours) {
    document.getElementById('status').hidden = true;
    return;
  }
  const storageOk = storageWorks();

  let mod;
  try {
    const [files, loaded] = await loading;
    mod = loaded;
    // The page stays responsive while the data goes in: a pause every few
    // milliseconds, and one before the boot.
    await yieldToPage();
    let stepStart = performance.now();
    for (const [path, text] of Object.entries(files)) {
      if (callWithStrings(mod, '_ktq_asset_put', path, text) !== 1) throw new Error(`The game data file ${path} was refused`);
      if (performance.now() - stepStart > STEP_BUDGET_MS) {
        await yieldToPage();
        stepStart = performance.now();
      }
    }
    const layoutFault = meshLayoutMismatch(readJson(mod, mod._ktq_mesh_layout()))
      || frameLayoutMismatch(readJson(mod, mod._ktq_frame_layout()));
    if (layoutFault) throw new Error(`The game engine (ktq.wasm) does not match this page: ${layoutFault}`);
    // The engine boots in steps (the data's hash, the game's services, the build
    // list, the menu scene), with a pause before each; engineStartMs sums them.
    let step = 2;
    let engineMs = 0;
    while (step === 2) {
      await yieldToPage();
      const stepStart = performance.now();
      step = mod._ktq_boot_step();
      engineMs += performance.now() - stepStart;
    }
    const booted = step === 1;
    window.ktqMetrics.engineStartMs = engineMs;
    if (!booted) {
      throw new Error(`The game could not start: ${mod.UTF8ToString(mod._ktq_last_error()) || 'unknown reason'}`);
    }
  } catch (e) {
    showError(e.message || String(e));
    return;
  }
  document.getElementById('status').hidden = true;
  document.getElementById('splash')?.remove();
  window.ktqBooted = true;
  window.ktqMetrics.bootMs = performance.now() - window.ktqMetrics.startedAt;

  await yieldToPage();
  const game = new Game(mod, view);
  if (!storageOk) game.platform.storageFailed();
  installOffline((text) => game.screens.toast(text, true));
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
    // Addresses handed to the browser to open (after the store-page mapping).
    opened: () => [...game.platform.opened],
    // Test only: sets the player's hit points, then lands a hit of `damage`.
    // Test only: the enemies alive in the level ({name, position}), and how many.
    enemies: () => (has('_ktq_test_enemies') ? readJson(mod, mod._ktq_test_enemies()) : []),
    enemiesAlive: () => (has('_ktq_test_enemies') ? readJson(mod, mod._ktq_test_enemies()).length : 0),
    testHurtPlayer: (hitPoints, damage = 0) => has('_ktq_test_hurt_player') && mod._ktq_test_hurt_player(Number(hitPoints), Number(damage)) === 1,
    // Test only: the drawn characters' kind and a limb's rotation; draw calls.
    poses: () => (view.characters ? view.characters.poses() : []),
    drawFigures: () => (view.drawFigures ? view.drawFigures() : null),
    layers: (o) => view.setLayers && view.setLayers(o),
    characterRects: () => (view.characterScreenRects ? view.characterScreenRects() : []),
    // Test only: turns the view to the nearest enemy (the weapon's own aim fires with AUTO);
    // every live enemy falls as to the player's shots (answers how many).
    testAimAtEnemy: () => has('_ktq_test_aim_at_enemy') && mod._ktq_test_aim_at_enemy() === 1,
    testKillEnemies: () => (has('_ktq_test_kill_enemies') ? mod._ktq_test_kill_enemies() : 0),
    // Test only: the player holds the weapon at that position of the weapon set too.
    testGiveWeapon: (position) => has('_ktq_test_give_weapon') && mod._ktq_test_give_weapon(Number(position)) === 1,
    // Game frames per page frame, 1..16 (tests fast-forward the bot's play).
    speed: (n) => { game.speed = Math.max(1, Math.min(16, Math.round(Number(n) || 1))); },
  };
  installReplay(mod, window.ktq);

  function frame(now) {
    if (stopped) {
      game.pause('elsewhere');
      return;
    }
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
