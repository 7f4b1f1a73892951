// Player input of the page, turned into the engine's named input for each frame:
// keyboard and mouse (pointer lock for looking; where the browser denies it, drag
// to look), a gamepad (Gamepad API), and touch (a virtual joystick on one half,
// drag-to-look on the other, which only looks; a fire button and a jump button).
// The touch controls show as soon as the page knows it is on a touch screen; the
// player may move and resize them and swap the sides for left-handed play.
// Presses shorter than a frame still reach the game: a button pressed and let go
// between two frames is held for one frame. Depends on the DOM.

// Keys that are buttons of the engine's input (held while down).
const KEY_BUTTONS = {
  Space: 'Jump',
  ShiftLeft: ['Fire3', 'Fire2'],
  ShiftRight: ['Fire3', 'Fire2'],
  KeyC: 'Crouch',
  ControlLeft: 'Crouch',
};
// Keys the game reads as key presses (engine key names).
const KEY_TAPS = {
  KeyR: 'R', KeyL: 'L', Digit1: '1', Digit2: '2', Digit3: '3', Digit4: '4', Digit5: '5',
  Digit6: '6', Digit7: '7', Digit8: '8', Digit9: '9',
};
const MOVE_KEYS = {
  KeyW: [0, 1], ArrowUp: [0, 1], KeyS: [0, -1], ArrowDown: [0, -1],
  KeyA: [-1, 0], ArrowLeft: [-1, 0], KeyD: [1, 0], ArrowRight: [1, 0],
};
// Mouse pixels to the engine's "Mouse X/Y" units, and touch pixels likewise.
const MOUSE_UNITS = 0.1;
const TOUCH_UNITS = 0.22;
const JOYSTICK_RADIUS = 60; // CSS pixels, at the stick's default size
// Gamepad: dead zone of the sticks, look units per frame at full deflection.
const PAD_DEAD_ZONE = 0.18;
const PAD_LOOK_UNITS = 2.4;
// Buttons of the standard gamepad mapping.
const PAD = { A: 0, B: 1, X: 2, Y: 3, LB: 4, RB: 5, LT: 6, RT: 7, BACK: 8, START: 9, LS: 10, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15 };
// Size limits of an arranged touch control (CSS pixels): never under a fingertip.
const MIN_CONTROL = 44;
const MAX_CONTROL = 220;
// Where the stick rests when the player has not moved it (centre, window fractions).
const STICK_HOME = { x: 0.16, y: 0.68, size: 120 };

// Is this a touch screen (no mouse as the main pointer)?
export function touchScreen() {
  const mq = (q) => (typeof matchMedia === 'function' ? matchMedia(q).matches : false);
  return mq('(pointer: coarse)') || ((navigator.maxTouchPoints || 0) > 0 && !mq('(any-pointer: fine)'));
}

// A number in [lo, hi], or null when `v` is not a finite number.
function bounded(v, lo, hi) {
  return typeof v === 'number' && Number.isFinite(v) ? Math.max(lo, Math.min(hi, v)) : null;
}

// The player's arrangement checked entry by entry: {stick|fire|jump: {x, y, size}}
// with x, y the centre in window fractions (for right-handed play) and size in
// CSS pixels; entries that do not hold up are dropped (defaults then apply).
export function cleanTouchLayout(layout) {
  const out = {};
  if (!layout || typeof layout !== 'object') return out;
  for (const name of ['stick', 'fire', 'jump']) {
    const e = layout[name];
    if (!e || typeof e !== 'object') continue;
    const x = bounded(e.x, 0, 1);
    const y = bounded(e.y, 0, 1);
    const size = bounded(e.size, MIN_CONTROL, MAX_CONTROL);
    if (x !== null && y !== null && size !== null) out[name] = { x, y, size };
  }
  return out;
}

// Stick axes with a dead zone, rescaled so that just past it is near 0.
function deadZone(v) {
  const a = Math.abs(v);
  return a < PAD_DEAD_ZONE ? 0 : Math.sign(v) * ((a - PAD_DEAD_ZONE) / (1 - PAD_DEAD_ZONE));
}

export class PageInput {
  // canvas: the 3D view; touchRoot: where the touch controls go; hooks: {
  // lockWanted(): pointer lock makes sense now (in a level, playing), onLockLost(),
  // onLockDenied() (once: the browser will not lock the pointer), onFirstTouch(),
  // playing(), pad: {pause(), move(dx, dy), press(), back()} (gamepad on the screens),
  // layoutChanged(layout) (the player arranged the touch controls) }.
  constructor(canvas, touchRoot, hooks) {
    this.canvas = canvas;
    this.hooks = hooks;
    this.settings = { sensitivity: 1, invertY: false, aimAssist: true };
    this.held = new Set(); // engine buttons held now
    this.pressed = new Set(); // engine buttons pressed since the last frame
    this.keysDown = new Set(); // DOM codes held
    this.taps = [];
    this.look = [0, 0];
    this.stick = null; // { id, x0, y0, x, y }
    this.lookTouch = null; // { id, x, y }
    this.fireTouch = null;
    this.jumpTouch = null;
    this.touchSeen = touchScreen(); // touch controls wanted (a touch screen, or a touch seen)
    this.firstTouchDone = false;
    this.lockedByUs = false;
    this.dragLook = false; // pointer lock denied: the mouse looks while a button is held
    this.padButtons = []; // gamepad buttons held at the last poll
    this.padNavAt = 0; // when the stick last moved the screens' focus
    this.editing = null; // arranging the touch controls: { selected, drag }
    this.buildTouchControls(touchRoot);
    this.listen();
  }

  listen() {
    window.addEventListener('keydown', (e) => {
      if (e.target && (e.target.tagName === 'INPUT' || e.target.tagName === 'TEXTAREA')) return;
      this.keysDown.add(e.code);
      const b = KEY_BUTTONS[e.code];
      if (b) for (const name of [].concat(b)) this.press(name);
      if (KEY_TAPS[e.code] && !e.repeat) this.taps.push(KEY_TAPS[e.code]);
      if (MOVE_KEYS[e.code] || e.code === 'Space') e.preventDefault();
    });
    window.addEventListener('keyup', (e) => {
      this.keysDown.delete(e.code);
      const b = KEY_BUTTONS[e.code];
      if (b) for (const name of [].concat(b)) this.release(name);
    });
    window.addEventListener('blur', () => this.releaseAll());
    const mouseDown = (e) => {
      if (this.editing) return;
      if (e.button === 0 && !this.dragLook && this.hooks.lockWanted() && document.pointerLockElement !== this.canvas) {
        this.requestLock();
        return; // the click that takes the lock does not fire
      }
      if (e.button === 0) this.press('Fire1');
    };
    this.canvas.addEventListener('mousedown', mouseDown);
    this.touchLayer.addEventListener('mousedown', mouseDown);
    // The right button drags the view without firing when the mouse cannot be locked.
    for (const el of [this.canvas, this.touchLayer]) el.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('mouseup', (e) => {
      if (e.button === 0) this.release('Fire1');
    });
    window.addEventListener('mousemove', (e) => {
      const dragging = this.dragLook && (e.buttons & 3) && this.hooks.lockWanted();
      if (document.pointerLockElement === this.canvas || dragging) {
        this.look[0] += e.movementX * MOUSE_UNITS;
        this.look[1] -= e.movementY * MOUSE_UNITS;
      }
    });
    document.addEventListener('pointerlockerror', () => this.lockFailed());
    // Which kind of pointer the player uses now decides on the touch controls.
    window.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse') {
        this.touchSeen = false;
      } else if (e.pointerType === 'touch') {
        this.touchSeen = true;
        if (!this.firstTouchDone) {
          this.firstTouchDone = true;
          this.hooks.onFirstTouch?.();
        }
      }
    }, true);
    document.addEventListener('pointerlockchange', () => {
      if (document.pointerLockElement === this.canvas) return;
      this.releaseAll();
      const ours = this.lockedByUs;
      this.lockedByUs = false;
      if (!ours) this.hooks.onLockLost();
    });
  }

  requestLock() {
    if (this.dragLook) return;
    // A request without the player's gesture may fail for that alone: only a
    // refusal of a request made on a click or key press counts as a denial.
    this.lockGesture = !navigator.userActivation || navigator.userActivation.isActive;
    try {
      const p = this.canvas.requestPointerLock();
      if (p && p.catch) p.catch(() => this.lockFailed());
    } catch {
      this.lockFailed();
    }
  }

  lockFailed() {
    if (this.dragLook) return;
    if (typeof this.canvas.requestPointerLock === 'function' && !this.lockGesture) return;
    this.dragLook = true;
    this.hooks.onLockDenied?.();
  }

  // Lets go of the pointer lock because the game wants the cursor (a screen came up).
  releaseLock() {
    if (document.pointerLockElement === this.canvas) {
      this.lockedByUs = true;
      document.exitPointerLock();
    }
  }

  press(name) {
    this.held.add(name);
    this.pressed.add(name);
  }

  release(name) {
    this.held.delete(name);
  }

  // A key press the game reads this frame (engine key name), from a page control.
  tapKey(name) {
    this.taps.push(name);
  }

  releaseAll() {
    this.held.clear();
    this.pressed.clear();
    this.keysDown.clear();
    this.taps = [];
    this.look = [0, 0];
    this.stick = null;
    this.lookTouch = null;
    this.fireTouch = null;
    this.jumpTouch = null;
    this.knob.style.transform = '';
    this.stickBase.classList.remove('active');
    this.placeStick();
  }

  buildTouchControls(root) {
    this.touchLayer = document.createElement('div');
    this.touchLayer.id = 'touch';
    this.stickBase = document.createElement('div');
    this.stickBase.className = 'stick';
    this.knob = document.createElement('div');
    this.knob.className = 'knob';
    this.stickBase.appendChild(this.knob);
    this.fireButton = document.createElement('div');
    this.fireButton.className = 'fire';
    this.fireButton.textContent = 'FIRE';
    // Held like Space: a short tap jumps, holding it is the long jump.
    this.jumpButton = document.createElement('div');
    this.jumpButton.className = 'jump';
    this.jumpButton.textContent = 'JUMP';
    this.touchLayer.append(this.stickBase, this.fireButton, this.jumpButton);
    root.appendChild(this.touchLayer);

    const layer = this.touchLayer;
    layer.addEventListener('pointerdown', (e) => {
      if (this.editing) {
        this.editPress(e);
        return;
      }
      if (e.pointerType !== 'touch') return;
      this.touchSeen = true;
      e.preventDefault();
      const stickSide = this.leftHanded() ? e.clientX >= window.innerWidth / 2 : e.clientX < window.innerWidth / 2;
      if (e.target === this.fireButton) {
        this.fireTouch = e.pointerId;
        this.press('Fire1');
      } else if (e.target === this.jumpButton) {
        this.jumpTouch = e.pointerId;
        this.press('Jump');
      } else if (stickSide && !this.stick) {
        // A touch near the stick's resting place works the stick there; one
        // elsewhere on its half brings the stick under the finger.
        const home = this.stickHome();
        const near = Math.hypot(e.clientX - home.cx, e.clientY - home.cy) < home.size * 0.75;
        const x0 = near ? home.cx : e.clientX;
        const y0 = near ? home.cy : e.clientY;
        this.stick = { id: e.pointerId, x0, y0, x: e.clientX, y: e.clientY, radius: home.size / 2 };
        this.stickBase.style.left = `${x0}px`;
        this.stickBase.style.top = `${y0}px`;
        this.stickBase.classList.add('active');
      } else if (!this.lookTouch) {
        this.lookTouch = { id: e.pointerId, x: e.clientX, y: e.clientY, moved: 0 };
      }
      try { layer.setPointerCapture(e.pointerId); } catch { /* already gone */ }
    });
    layer.addEventListener('pointermove', (e) => {
      if (this.editing) {
        this.editMove(e);
        return;
      }
      if (this.stick && e.pointerId === this.stick.id) {
        this.stick.x = e.clientX;
        this.stick.y = e.clientY;
        const [dx, dy] = this.stickVector();
        const r = this.stick.radius || JOYSTICK_RADIUS;
        this.knob.style.transform = `translate(${dx * r}px, ${-dy * r}px)`;
      } else if (this.lookTouch && e.pointerId === this.lookTouch.id) {
        const dx = e.clientX - this.lookTouch.x;
        const dy = e.clientY - this.lookTouch.y;
        this.lookTouch.x = e.clientX;
        this.lookTouch.y = e.clientY;
        this.lookTouch.moved += Math.abs(dx) + Math.abs(dy);
        this.look[0] += dx * TOUCH_UNITS;
        this.look[1] -= dy * TOUCH_UNITS;
        // Looking never fires: firing is the fire button (or the game's AUTO).
      }
    });
    const end = (e) => {
      if (this.editing) {
        this.editing.drag = null;
        return;
      }
      if (this.stick && e.pointerId === this.stick.id) {
        this.stick = null;
        this.knob.style.transform = '';
        this.stickBase.classList.remove('active');
        this.placeStick();
      } else if (this.lookTouch && e.pointerId === this.lookTouch.id) {
        this.lookTouch = null;
      } else if (e.pointerId === this.fireTouch) {
        this.fireTouch = null;
        this.release('Fire1');
      } else if (e.pointerId === this.jumpTouch) {
        this.jumpTouch = null;
        this.release('Jump');
      }
    };
    layer.addEventListener('pointerup', end);
    layer.addEventListener('pointercancel', end);
  }

  // The joystick's deflection, each axis -1..1 (y up).
  stickVector() {
    if (!this.stick) return [0, 0];
    const r = this.stick.radius || JOYSTICK_RADIUS;
    let dx = (this.stick.x - this.stick.x0) / r;
    let dy = -(this.stick.y - this.stick.y0) / r;
    const len = Math.hypot(dx, dy);
    if (len > 1) {
      dx /= len;
      dy /= len;
    }
    return [dx, dy];
  }

  // Shows the touch controls while a level is played on a touch screen.
  setTouchVisible(playing) {
    const shown = (playing && this.touchSeen) || Boolean(this.editing);
    const was = this.touchLayer.classList.contains('shown');
    this.touchLayer.classList.toggle('shown', shown);
    this.touchLayer.classList.toggle('armed', playing || Boolean(this.editing));
    if (shown && !was) this.arrange();
  }

  leftHanded() {
    return Boolean(this.settings.leftHanded);
  }

  layout() {
    return cleanTouchLayout(this.settings.touchLayout);
  }

  // Where the stick rests, in CSS pixels (its centre) and its size.
  stickHome() {
    const e = this.layout().stick || STICK_HOME;
    const x = this.leftHanded() ? 1 - e.x : e.x;
    return { cx: x * window.innerWidth, cy: e.y * window.innerHeight, size: e.size };
  }

  placeStick() {
    if (!this.stickBase) return;
    const home = this.stickHome();
    const knob = Math.round(home.size * 0.42);
    Object.assign(this.stickBase.style, {
      left: `${home.cx}px`, top: `${home.cy}px`, width: `${home.size}px`, height: `${home.size}px`,
      margin: `${-home.size / 2}px 0 0 ${-home.size / 2}px`,
    });
    Object.assign(this.knob.style, {
      width: `${knob}px`, height: `${knob}px`, left: `${(home.size - knob) / 2}px`, top: `${(home.size - knob) / 2}px`,
    });
  }

  // Puts the touch controls where the player arranged them, mirrored for
  // left-handed play; controls never arranged keep the page's own place (the
  // style sheet's), mirrored when needed.
  arrange() {
    if (!this.touchLayer.classList.contains('shown')) return;
    const layout = this.layout();
    const left = this.leftHanded();
    const w = window.innerWidth;
    const h = window.innerHeight;
    for (const [name, el] of [['fire', this.fireButton], ['jump', this.jumpButton]]) {
      for (const k of ['left', 'top', 'right', 'bottom', 'width', 'height', 'transform', 'fontSize']) el.style[k] = '';
      let e = layout[name];
      if (!e && !left) continue;
      if (!e) {
        const r = el.getBoundingClientRect();
        if (!r.width) continue;
        e = { x: (r.left + r.width / 2) / w, y: (r.top + r.height / 2) / h, size: r.width };
      }
      const x = left ? 1 - e.x : e.x;
      Object.assign(el.style, {
        left: `${x * w}px`, top: `${e.y * h}px`, right: 'auto', bottom: 'auto',
        width: `${e.size}px`, height: `${e.size}px`, transform: 'translate(-50%, -50%)',
      });
    }
    if (!this.stick) this.placeStick();
  }

  // Arranging the touch controls: every control shows; dragging one moves it,
  // `resize(factor)` scales the one last touched; finish() hands the layout back.
  startArranging() {
    this.releaseAll();
    this.editing = { selected: 'fire', drag: null };
    this.touchLayer.classList.add('editing');
    this.setTouchVisible(false);
    this.arrange();
    this.markSelected();
  }

  markSelected() {
    for (const [name, el] of this.controlElements()) el.classList.toggle('selected', Boolean(this.editing) && this.editing.selected === name);
  }

  controlElements() {
    return [['stick', this.stickBase], ['fire', this.fireButton], ['jump', this.jumpButton]];
  }

  // The layout as the player sees it now (right-handed coordinates).
  currentLayout() {
    const out = {};
    const w = window.innerWidth;
    const h = window.innerHeight;
    for (const [name, el] of this.controlElements()) {
      const r = el.getBoundingClientRect();
      if (!r.width) continue;
      const cx = (r.left + r.width / 2) / w;
      out[name] = { x: this.leftHanded() ? 1 - cx : cx, y: (r.top + r.height / 2) / h, size: r.width };
    }
    return cleanTouchLayout(out);
  }

  editPress(e) {
    e.preventDefault();
    const hit = this.controlElements().find(([, el]) => el === e.target || el.contains(e.target));
    if (!hit) return;
    const r = hit[1].getBoundingClientRect();
    this.editing.selected = hit[0];
    this.editing.drag = { id: e.pointerId, name: hit[0], dx: e.clientX - (r.left + r.width / 2), dy: e.clientY - (r.top + r.height / 2) };
    this.markSelected();
    try { this.touchLayer.setPointerCapture(e.pointerId); } catch { /* already gone */ }
  }

  editMove(e) {
    const d = this.editing.drag;
    if (!d || d.id !== e.pointerId) return;
    const layout = { ...this.currentLayout(), ...this.layout() };
    const cx = Math.max(0, Math.min(1, (e.clientX - d.dx) / window.innerWidth));
    const entry = layout[d.name] || { size: 84 };
    layout[d.name] = { x: this.leftHanded() ? 1 - cx : cx, y: Math.max(0, Math.min(1, (e.clientY - d.dy) / window.innerHeight)), size: entry.size };
    this.settings = { ...this.settings, touchLayout: cleanTouchLayout(layout) };
    this.arrange();
  }

  resize(factor) {
    if (!this.editing) return;
    const layout = { ...this.currentLayout(), ...this.layout() };
    const e = layout[this.editing.selected];
    if (!e) return;
    layout[this.editing.selected] = { ...e, size: Math.max(MIN_CONTROL, Math.min(MAX_CONTROL, e.size * factor)) };
    this.settings = { ...this.settings, touchLayout: cleanTouchLayout(layout) };
    this.arrange();
  }

  // Ends arranging; answers the layout to keep (only what the player moved or sized).
  finishArranging() {
    this.editing = null;
    this.markSelected();
    this.touchLayer.classList.remove('editing');
    this.setTouchVisible(false);
    return this.layout();
  }

  // The gamepad's part of the coming frame: while playing, its sticks move and
  // look and its buttons are the game's; on the screens, the d-pad or the left
  // stick moves the focus, A presses, B goes back; Start pauses either way.
  pollGamepad(out) {
    const pads = typeof navigator.getGamepads === 'function' ? navigator.getGamepads() : [];
    const pad = [...(pads || [])].find((p) => p && p.connected !== false && p.buttons && p.axes);
    if (!pad) {
      this.padButtons = [];
      return;
    }
    const held = (i) => {
      const b = pad.buttons[i];
      return Boolean(b && (b.pressed || b.value > 0.5));
    };
    const now = pad.buttons.map((_, i) => held(i));
    const before = this.padButtons;
    const went = (i) => now[i] && !before[i];
    this.padButtons = now;
    const axis = (i) => deadZone(Number(pad.axes[i]) || 0);
    if (went(PAD.START)) this.hooks.pad?.pause();
    if (!this.hooks.playing?.()) {
      const nav = this.hooks.pad;
      if (!nav) return;
      let dx = (now[PAD.RIGHT] ? 1 : 0) - (now[PAD.LEFT] ? 1 : 0);
      let dy = (now[PAD.DOWN] ? 1 : 0) - (now[PAD.UP] ? 1 : 0);
      if (!dx && !dy && Math.hypot(axis(0), axis(1)) > 0.5) {
        if (Math.abs(axis(0)) > Math.abs(axis(1))) dx = Math.sign(axis(0));
        else dy = Math.sign(axis(1));
      }
      const t = performance.now();
      if ((dx || dy) && t - this.padNavAt > 250) {
        this.padNavAt = t;
        nav.move(dx, dy);
      } else if (!dx && !dy) {
        this.padNavAt = 0;
      }
      if (went(PAD.A)) nav.press();
      if (went(PAD.B)) nav.back();
      return;
    }
    out.axes.Horizontal = Math.max(-1, Math.min(1, out.axes.Horizontal + axis(0)));
    out.axes.Vertical = Math.max(-1, Math.min(1, out.axes.Vertical - axis(1)));
    const s = this.settings.sensitivity || 1;
    const lx = axis(2);
    const ly = axis(3);
    out.axes['Mouse X'] += lx * Math.abs(lx) * PAD_LOOK_UNITS * s;
    out.axes['Mouse Y'] -= ly * Math.abs(ly) * PAD_LOOK_UNITS * s * (this.settings.invertY ? -1 : 1);
    const b = out.buttons;
    b.Fire1 = b.Fire1 || now[PAD.RT] || now[PAD.RB];
    b.Jump = b.Jump || now[PAD.A];
    b.Crouch = b.Crouch || now[PAD.B];
    if (now[PAD.LS] || now[PAD.LB] || now[PAD.LT]) b.Fire3 = b.Fire2 = true;
    if (went(PAD.X)) out.taps.push('R');
    if (this.settings.aimAssist && (lx || ly)) out.assist = 0.25;
  }

  // The engine input of the coming frame (see the module's ktq_input), then the
  // one-frame parts are cleared.
  take() {
    let h = 0;
    let v = 0;
    for (const code of this.keysDown) {
      const m = MOVE_KEYS[code];
      if (m) {
        h += m[0];
        v += m[1];
      }
    }
    const [sx, sy] = this.stickVector();
    h = Math.max(-1, Math.min(1, h + sx));
    v = Math.max(-1, Math.min(1, v + sy));
    const s = this.settings.sensitivity || 1;
    const buttons = {};
    for (const name of ['Fire1', 'Fire2', 'Fire3', 'Jump', 'Crouch']) {
      buttons[name] = this.held.has(name) || this.pressed.has(name);
    }
    const out = {
      axes: {
        Horizontal: h,
        Vertical: v,
        'Mouse X': this.look[0] * s,
        'Mouse Y': this.look[1] * s * (this.settings.invertY ? -1 : 1),
      },
      buttons,
      taps: this.taps,
    };
    if (this.lookTouch && this.settings.aimAssist) out.assist = 0.25;
    this.pollGamepad(out);
    if (this.editing) {
      out.axes = { Horizontal: 0, Vertical: 0, 'Mouse X': 0, 'Mouse Y': 0 };
      for (const k of Object.keys(buttons)) buttons[k] = false;
      out.taps = [];
    }
    this.pressed.clear();
    this.taps = [];
    this.look = [0, 0];
    return out;
  }
}

// The bar shown while the player arranges the touch controls: bigger, smaller,
// back to the page's own arrangement, done. `save(layout)` keeps the result.
export class ArrangeBar {
  constructor(input, save) {
    this.input = input;
    this.save = save;
    this.el = null;
  }

  open() {
    if (this.el) return;
    const bar = document.createElement('div');
    bar.id = 'arrange-bar';
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', 'Arrange the touch controls');
    const note = document.createElement('span');
    note.textContent = 'Drag a control to move it';
    bar.appendChild(note);
    const add = (name, label, onClick) => {
      const b = document.createElement('button');
      b.name = name;
      b.textContent = label;
      b.addEventListener('click', (e) => {
        e.stopPropagation();
        onClick();
      });
      bar.appendChild(b);
    };
    add('smaller', 'Smaller', () => this.input.resize(1 / 1.15));
    add('bigger', 'Bigger', () => this.input.resize(1.15));
    add('reset', 'Reset', () => {
      this.input.settings = { ...this.input.settings, touchLayout: {} };
      this.input.arrange();
      this.save({});
    });
    add('done', 'Done', () => this.close());
    for (const type of ['pointerdown', 'mousedown']) bar.addEventListener(type, (e) => e.stopPropagation());
    document.body.appendChild(bar);
    this.el = bar;
    this.input.startArranging();
  }

  close() {
    if (!this.el) return;
    this.el.remove();
    this.el = null;
    this.save(this.input.finishArranging());
  }
}
