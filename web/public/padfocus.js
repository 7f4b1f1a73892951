// A gamepad on the game's screens: one control at a time has the focus (a ring
// around it), the d-pad or the stick moves it to the nearest control in that
// direction, A presses it, B presses the screen's back or close control. Only
// what is in front takes the focus: a dialog of the page, else a full-screen ad,
// else the game's screens. Depends on the DOM only.

const STYLE = '.pad-focus { outline: 4px solid #ffd34d !important; outline-offset: 3px; }';
const BACK = /close|back|resume|no\b|skip|cancel|keep playing/i;

function usable(el) {
  if (el.classList.contains('disabled') || el.disabled || el.closest('[hidden]')) return false;
  const r = el.getBoundingClientRect();
  if (r.width < 1 || r.height < 1) return false;
  const style = getComputedStyle(el);
  return style.visibility !== 'hidden' && Number(style.opacity) > 0.01;
}

// The controls a gamepad may reach now, those in front only.
export function reachable() {
  for (const sel of ['.ktq-modal button', '.ad.fullscreen button', '#arrange-bar button', '#settings:not([hidden]) input, #settings:not([hidden]) button', '.w.button, .w.toggle']) {
    const found = [...document.querySelectorAll(sel)].filter(usable);
    if (found.length) return found;
  }
  return [];
}

function centre(el) {
  const r = el.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}

// The control to go to from `from` in direction (dx, dy): ahead of it, nearest,
// with sideways distance counting double.
export function nextInDirection(from, candidates, dx, dy) {
  const a = centre(from);
  let best = null;
  let bestScore = Infinity;
  for (const el of candidates) {
    if (el === from) continue;
    const b = centre(el);
    const along = (b.x - a.x) * dx + (b.y - a.y) * dy;
    if (along <= 1) continue;
    const across = Math.abs((b.x - a.x) * dy - (b.y - a.y) * dx);
    const score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = el;
    }
  }
  return best;
}

export class PadFocus {
  constructor() {
    this.el = null;
    // The controls in front when the focus was last looked at: one that comes
    // later (a screen arrived or finished fading in) is told apart by it.
    this.known = new Set();
    const style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);
  }

  set(el) {
    if (this.el) this.el.classList.remove('pad-focus');
    this.el = el;
    this.known = new Set(el ? reachable() : []);
    if (el) {
      el.classList.add('pad-focus');
      if (typeof el.focus === 'function') el.focus({ preventScroll: true });
    }
  }

  // Drops the focus from a control that went away or is no longer in front. When
  // a screen's main action comes in front after the focus was placed (a press
  // while the screen still faded in found only the top bar's controls), the
  // focus goes to it, as it would on a screen that was already there.
  prune() {
    if (!this.el) return;
    const list = this.el.isConnected ? reachable() : [];
    if (!list.includes(this.el)) {
      this.set(null);
      return;
    }
    if (list.some((el) => !this.known.has(el))) {
      const main = this.first(list);
      if (main !== this.el && !this.known.has(main)) this.set(main);
      this.known = new Set(list);
    }
  }

  // The first control to focus: the biggest in front (the screen's main action).
  first(list) {
    let best = null;
    let area = -1;
    for (const el of list) {
      const r = el.getBoundingClientRect();
      if (r.width * r.height > area) {
        area = r.width * r.height;
        best = el;
      }
    }
    return best;
  }

  move(dx, dy) {
    const list = reachable();
    if (!list.length) return;
    if (!this.el || !list.includes(this.el)) {
      this.set(this.first(list));
      return;
    }
    const next = nextInDirection(this.el, list, dx, dy);
    if (next) this.set(next);
  }

  press() {
    const list = reachable();
    if (!this.el || !list.includes(this.el)) {
      this.set(this.first(list));
      if (!this.el) return;
    }
    this.el.click();
  }

  back() {
    const list = reachable();
    const el = list.find((b) => BACK.test(b.dataset.path ? b.dataset.path.split('/').pop() : b.textContent))
      || list.find((b) => BACK.test(b.textContent || ''));
    if (el) el.click();
  }
}
