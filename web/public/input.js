// Player input of the page, turned into the engine's named input for each frame:
// keyboard and mouse (pointer lock for looking), and touch (a virtual joystick on
// the left half, drag-to-look on the right half that fires while dragging, a
// fire button and a jump button). Presses shorter than a frame still reach the game: a button
// pressed and let go between two frames is held for one frame. Depends on the DOM.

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
const JOYSTICK_RADIUS = 60; // CSS pixels

export class PageInput {
  // canvas: the 3D view; touchRoot: where the touch controls go; hooks: {
  // lockWanted(): pointer lock makes sense now (in a level, playing), onLockLost() }.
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
    this.touchSeen = false;
    this.lockedByUs = false;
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
      if (e.button !== 0) return;
      if (this.hooks.lockWanted() && document.pointerLockElement !== this.canvas) {
        this.requestLock();
        return; // the click that takes the lock does not fire
      }
      this.press('Fire1');
    };
    this.canvas.addEventListener('mousedown', mouseDown);
    this.touchLayer.addEventListener('mousedown', mouseDown);
    window.addEventListener('mouseup', (e) => {
      if (e.button === 0) this.release('Fire1');
    });
    window.addEventListener('mousemove', (e) => {
      if (document.pointerLockElement === this.canvas) {
        this.look[0] += e.movementX * MOUSE_UNITS;
        this.look[1] -= e.movementY * MOUSE_UNITS;
      }
    });
    document.addEventListener('pointerlockchange', () => {
      if (document.pointerLockElement === this.canvas) return;
      this.releaseAll();
      const ours = this.lockedByUs;
      this.lockedByUs = false;
      if (!ours) this.hooks.onLockLost();
    });
  }

  requestLock() {
    try {
      const p = this.canvas.requestPointerLock();
      if (p && p.catch) p.catch(() => {});
    } catch { /* not offered here */ }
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
      if (e.pointerType !== 'touch') return;
      this.touchSeen = true;
      e.preventDefault();
      if (e.target === this.fireButton) {
        this.fireTouch = e.pointerId;
        this.press('Fire1');
      } else if (e.target === this.jumpButton) {
        this.jumpTouch = e.pointerId;
        this.press('Jump');
      } else if (e.clientX < window.innerWidth / 2 && !this.stick) {
        this.stick = { id: e.pointerId, x0: e.clientX, y0: e.clientY, x: e.clientX, y: e.clientY };
        this.stickBase.style.left = `${e.clientX}px`;
        this.stickBase.style.top = `${e.clientY}px`;
        this.stickBase.classList.add('active');
      } else if (!this.lookTouch) {
        this.lookTouch = { id: e.pointerId, x: e.clientX, y: e.clientY, moved: 0 };
      }
      try { layer.setPointerCapture(e.pointerId); } catch { /* already gone */ }
    });
    layer.addEventListener('pointermove', (e) => {
      if (this.stick && e.pointerId === this.stick.id) {
        this.stick.x = e.clientX;
        this.stick.y = e.clientY;
        const [dx, dy] = this.stickVector();
        this.knob.style.transform = `translate(${dx * JOYSTICK_RADIUS}px, ${-dy * JOYSTICK_RADIUS}px)`;
      } else if (this.lookTouch && e.pointerId === this.lookTouch.id) {
        const dx = e.clientX - this.lookTouch.x;
        const dy = e.clientY - this.lookTouch.y;
        this.lookTouch.x = e.clientX;
        this.lookTouch.y = e.clientY;
        this.lookTouch.moved += Math.abs(dx) + Math.abs(dy);
        this.look[0] += dx * TOUCH_UNITS;
        this.look[1] -= dy * TOUCH_UNITS;
        // Dragging to look fires, as on the phone.
        if (this.lookTouch.moved > 6) this.press('Fire1');
      }
    });
    const end = (e) => {
      if (this.stick && e.pointerId === this.stick.id) {
        this.stick = null;
        this.knob.style.transform = '';
        this.stickBase.classList.remove('active');
      } else if (this.lookTouch && e.pointerId === this.lookTouch.id) {
        this.lookTouch = null;
        if (this.fireTouch === null) this.release('Fire1');
      } else if (e.pointerId === this.fireTouch) {
        this.fireTouch = null;
        if (!this.lookTouch) this.release('Fire1');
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
    let dx = (this.stick.x - this.stick.x0) / JOYSTICK_RADIUS;
    let dy = -(this.stick.y - this.stick.y0) / JOYSTICK_RADIUS;
    const len = Math.hypot(dx, dy);
    if (len > 1) {
      dx /= len;
      dy /= len;
    }
    return [dx, dy];
  }

  // Shows the touch controls while a level is played on a touch screen.
  setTouchVisible(playing) {
    this.touchLayer.classList.toggle('shown', playing && this.touchSeen);
    this.touchLayer.classList.toggle('armed', playing);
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
    this.pressed.clear();
    this.taps = [];
    this.look = [0, 0];
    return out;
  }
}
