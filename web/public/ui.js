// The game's screens as HTML over the 3D view: every visible widget of the frame
// snapshot (labels, images with colour and fill, buttons and toggles with their
// interactable state, alphas of the canvas groups above them), the immediate-mode
// draws (camera fades), the house-ad placeholders (banners, interstitial,
// rewarded), toasts and the HUD's own feedback (hud.js). Clicks on buttons and
// toggles go back to the engine by widget path. The layer is laid out in UI units
// (canvasLayout of frame.js) and scaled to the safe area with one CSS transform.
//
// What the page adds to the widgets: the game's sprites drawn as icons, buttons
// styled from the colour of their image, a screen with a backdrop taking every tap
// over its area (nothing behind it can be pressed, or reached with Tab), names and
// roles for every control, the keyboard (Tab/arrows move, Enter/Space press), and
// text never smaller than MIN_TEXT_PX. Ads keep to their own space and never move
// the screens. Depends on the DOM, icons.js and hud.js.
import { ICONS, SPRITE_ICONS, TEXT_ICONS } from './icons.js';
import { HudFeedback } from './hud.js';

// Smallest text on screen, in CSS pixels (a label's font grows to it on a small screen).
const MIN_TEXT_PX = 12;
// A label at least this big (UI units), a number, or a button's label uses the display face.
const DISPLAY_FONT_UNITS = 44;
const PANEL_SPRITE = 'sprites/ui/panel.png';
// A banner taller than this (CSS px) is a large unit: it floats over the screen at the
// right instead of taking the strip at the bottom.
const LARGE_AD_PX = 100;

const css = (c, alpha = 1) =>
  `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${(c[3] ?? 1) * alpha})`;

// Sets style properties that changed since the last frame (the DOM is the slow part).
function setStyle(el, props) {
  const last = el._ktqStyle || (el._ktqStyle = {});
  for (const k in props) {
    if (last[k] !== props[k]) {
      el.style[k] = props[k];
      last[k] = props[k];
    }
  }
}

function setText(el, text) {
  if (el._ktqText !== text) {
    el.textContent = text;
    el._ktqText = text;
  }
}

function setAttr(el, name, value) {
  if (value === null) {
    if (el.hasAttribute(name)) el.removeAttribute(name);
  } else if (el.getAttribute(name) !== value) {
    el.setAttribute(name, value);
  }
}

// Words of a widget's name for a control without a label: "PrevPage" -> "Prev page".
const NAME_WORDS = { Prev: 'Previous', Exit: 'Quit', Pannel: 'Panel' };
function spokenName(path) {
  const last = path.split('/').pop();
  const words = last.replace(/Button$|Toggle$/, '').replace(/([a-z])([A-Z0-9])/g, '$1 $2').split(' ')
    .map((w) => NAME_WORDS[w] || w);
  const text = words.join(' ').trim();
  return text.charAt(0).toUpperCase() + text.slice(1).toLowerCase();
}

// Accessible name of a control from the texts below it on screen.
function controlName(path, texts, images) {
  const own = texts.filter((t) => t.startsWith(`${path}/`) || t === path).map((t) => texts.byPath.get(t)).filter(Boolean);
  const last = path.split('/').pop();
  let name = own.join(' ').trim();
  if (TEXT_ICONS[name] || name === '<' || name === '>') name = '';
  if (/^\d+$/.test(name) && /level/i.test(last)) name = `Level ${name}`;
  if (!name) {
    if (/^Star(\d)$/.test(last)) name = `Rate ${last.slice(4)} star${last.slice(4) === '1' ? '' : 's'}`;
    else if (/Sound/i.test(last)) name = images.has(`${path}/Off`) ? 'Sound: off' : 'Sound: on';
    else if (/Pause/.test(last)) name = 'Pause';
    else if (/Close/.test(last)) name = 'Close';
    else if (/Prev/.test(last)) name = /Weapon/.test(last) ? 'Previous weapon' : 'Previous page';
    else if (/Next/.test(last)) name = /Weapon/.test(last) ? 'Next weapon' : 'Next page';
    else name = spokenName(path);
  }
  if (images.has(`${path}/Lock`)) name += ' (locked)';
  return name;
}

// Adds an entry to the settings dialog (index.html #settings), before its key list:
//   addSetting({ name, label, type: 'toggle' | 'range' | 'choice', value,
//                min, max, step, unit,            (range)
//                options: [[value, text], ...],   (choice)
//                onChange(value) })
// A range shows its value beside it (with `unit`); every entry is a full-width row
// that a thumb can hit. Answers the input (or select) element.
export function addSetting(entry) {
  const panel = document.querySelector('#settings .panel');
  if (!panel) return null;
  const row = document.createElement('label');
  row.className = 'row';
  const caption = document.createElement('span');
  caption.textContent = entry.label;
  row.appendChild(caption);
  let input;
  if (entry.type === 'choice') {
    input = document.createElement('select');
    for (const [value, text] of entry.options || []) {
      const o = document.createElement('option');
      o.value = String(value);
      o.textContent = text;
      input.appendChild(o);
    }
    if (entry.value !== undefined) input.value = String(entry.value);
  } else {
    input = document.createElement('input');
    input.type = entry.type === 'range' ? 'range' : 'checkbox';
    if (entry.type === 'range') {
      for (const k of ['min', 'max', 'step']) if (entry[k] !== undefined) input[k] = String(entry[k]);
      if (entry.value !== undefined) input.value = String(entry.value);
    } else {
      input.checked = Boolean(entry.value);
    }
  }
  input.name = entry.name;
  row.appendChild(input);
  if (entry.type === 'range') {
    const out = document.createElement('output');
    out.dataset.for = entry.name;
    if (entry.unit) out.dataset.unit = entry.unit;
    out.textContent = `${input.value}${entry.unit || ''}`;
    row.appendChild(out);
  }
  input.addEventListener('change', () => {
    const v = input.type === 'checkbox' ? input.checked : input.type === 'range' ? Number(input.value) : input.value;
    if (entry.onChange) entry.onChange(v);
  });
  const keys = panel.querySelector('.keys');
  (keys ? keys.parentNode : panel).insertBefore(row, keys);
  return input;
}

// The first level's prompts (widgets under a "Tutorial" object, each prompt with a
// "Keys" and a "Touch" wording): the page shows the wording for the input in use and
// puts a prompt away once the player has done what it says.
class TutorialProgress {
  constructor() {
    this.reset(null);
    window.addEventListener('keydown', (e) => {
      if (['KeyS', 'KeyA', 'KeyD', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].includes(e.code)) this.done.add('Backward');
    });
  }

  reset(scene) {
    this.scene = scene;
    this.done = new Set();
    this.start = null;
    this.floor = null;
    this.yaw = null;
  }

  // Reads what the player did from the frame: walked, turned, fired, jumped.
  update(frame) {
    const scene = frame.scene ? `${frame.scene.name}#${frame.scene.buildIndex}` : null;
    if (scene !== this.scene) this.reset(scene);
    const p = frame.shooter && frame.shooter.player;
    if (!p || !p.position || !frame.timeScale) return;
    const [x, y, z] = p.position;
    if (!this.start) this.start = [x, z];
    if (Math.hypot(x - this.start[0], z - this.start[1]) > 1.5) this.done.add('Forward');
    this.floor = this.floor === null ? y : Math.min(this.floor, y);
    if (y > this.floor + 0.3) this.done.add('Jump');
    if ((frame.shooter.shots || []).some((s) => s.byPlayer)) this.done.add('Shoot');
    const q = frame.render && frame.render.camera && frame.render.camera.rotation;
    if (q) {
      const yaw = Math.atan2(2 * (q[3] * q[1] + q[0] * q[2]), 1 - 2 * (q[1] * q[1] + q[2] * q[2]));
      if (this.yaw === null) this.yaw = yaw;
      const turned = Math.abs(Math.atan2(Math.sin(yaw - this.yaw), Math.cos(yaw - this.yaw)));
      if (turned > 0.5 && document.body.classList.contains('touch')) this.done.add('Backward');
    }
  }

  // Is the widget at `path` part of a prompt already done (or of a panel all done)?
  hides(path) {
    const at = path.indexOf('/Tutorial/');
    if (at < 0) return false;
    const part = path.slice(at + 10).split('/')[0];
    if (part === 'Back') return ['Forward', 'Backward', 'Shoot', 'Jump'].every((k) => this.done.has(k));
    return this.done.has(part);
  }
}

export class ScreenLayer {
  // root: the element holding the scaled widget layer; hooks: { click(path),
  // closeAd(id, watched), insetsChanged(), reload(), selectWeapon(position) } back
  // into the engine.
  constructor(root, hooks) {
    this.root = root;
    this.hooks = hooks;
    this.layer = document.createElement('div');
    this.layer.id = 'widgets';
    this.root.appendChild(this.layer);
    this.gui = document.createElement('div');
    this.gui.id = 'gui';
    document.body.appendChild(this.gui);
    this.ads = document.createElement('aside');
    this.ads.id = 'ads';
    this.ads.setAttribute('aria-label', 'Advertisements');
    document.body.appendChild(this.ads);
    this.toasts = document.createElement('div');
    this.toasts.id = 'toasts';
    this.toasts.setAttribute('role', 'status');
    this.toasts.setAttribute('aria-live', 'polite');
    document.body.appendChild(this.toasts);
    this.hud = new HudFeedback(this.root, { reload: () => hooks.reload(), selectWeapon: (i) => hooks.selectWeapon(i) });
    this.widgets = new Map(); // key -> element
    this.adViews = new Map(); // ad id -> element
    this.layout = { width: 1920, height: 1080, scale: 1 };
    // The screens are never laid out around the ads (they keep to their own space).
    this.insets = { top: 0, bottom: 0 };
    this.hudAlpha = 0;
    this.blocked = false;
    this.tutorial = new TutorialProgress();
    this.setupChrome();
    this.setupInputKind();
    this.setupKeyboard();
  }

  setLayout(layout) {
    this.layout = layout;
    setStyle(this.layer, {
      width: `${layout.width}px`,
      height: `${layout.height}px`,
      transform: `scale(${layout.scale})`,
    });
    document.documentElement.style.setProperty('--ui-scale', String(layout.scale));
  }

  // Icons of the page's own controls, the value read-outs of the settings dialog, and
  // the dialog's backdrop (a tap on it closes the dialog, nothing behind it is pressed).
  setupChrome() {
    const gear = document.getElementById('settings-button');
    if (gear) gear.innerHTML = ICONS.settings;
    const rotate = document.querySelector('#rotate .icon');
    if (rotate) rotate.innerHTML = ICONS.rotate;
    const panel = document.getElementById('settings');
    if (!panel) return;
    this.settingsPanel = panel;
    panel.addEventListener('input', () => this.showSettingValues());
    panel.addEventListener('change', () => this.showSettingValues());
    panel.addEventListener('click', (e) => {
      if (e.target === panel) panel.hidden = true;
    });
    panel.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') {
        panel.hidden = true;
        gear?.focus();
      }
    });
    // The dialog's values are set by its owner when it opens: show them once it has.
    gear?.addEventListener('click', () => setTimeout(() => {
      this.showSettingValues();
      if (!panel.hidden) panel.querySelector('input, select, button')?.focus({ preventScroll: true });
    }, 0));
  }

  // Shows each range's value beside it (an <output data-for=name>).
  showSettingValues() {
    for (const out of this.settingsPanel?.querySelectorAll('output[data-for]') || []) {
      const input = this.settingsPanel.querySelector(`[name="${out.dataset.for}"]`);
      if (input) out.textContent = out.dataset.unit ? `${input.value}${out.dataset.unit}` : String(input.value);
    }
  }

  // Enter/Space press the focused control; the arrows move the focus to the nearest
  // control in their direction (and, with nothing focused on a screen, to the first).
  setupKeyboard() {
    const dirs = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    document.addEventListener('keydown', (e) => {
      const active = document.activeElement;
      const onControl = active && active.classList && active.classList.contains('w') && this.layer.contains(active);
      if (onControl && (e.key === 'Enter' || e.key === ' ')) {
        e.preventDefault();
        e.stopPropagation();
        active.click();
        return;
      }
      const d = dirs[e.key];
      if (!d || document.body.classList.contains('playing')) return;
      if (active && active !== document.body && !onControl) return;
      const controls = this.focusable();
      if (!controls.length) return;
      e.preventDefault();
      if (!onControl) {
        controls[0].focus();
        return;
      }
      const a = active.getBoundingClientRect();
      const ax = a.x + a.width / 2;
      const ay = a.y + a.height / 2;
      let best = null;
      let bestScore = Infinity;
      for (const el of controls) {
        if (el === active) continue;
        const b = el.getBoundingClientRect();
        const dx = b.x + b.width / 2 - ax;
        const dy = b.y + b.height / 2 - ay;
        const along = dx * d[0] + dy * d[1];
        if (along <= 1) continue;
        const across = Math.abs(dx * d[1]) + Math.abs(dy * d[0]);
        const score = along + 2 * across;
        if (score < bestScore) {
          bestScore = score;
          best = el;
        }
      }
      best?.focus();
    }, true);
  }

  // body.touch while the last input was a touch (a phone's first state too): texts
  // worded for the input in use follow it.
  setupInputKind() {
    const body = document.body;
    body.classList.toggle('touch', matchMedia('(pointer: coarse)').matches);
    window.addEventListener('pointerdown', (e) => body.classList.toggle('touch', e.pointerType === 'touch'), true);
    window.addEventListener('keydown', () => body.classList.remove('touch'), true);
  }

  focusable() {
    return [...this.layer.querySelectorAll('.w.button[tabindex="0"], .w.toggle[tabindex="0"]')];
  }

  // frame: the whole snapshot; changed: the sections the module sent this frame
  // (the others are as they were, so their elements are left alone).
  update(frame, changed = frame) {
    if ('ui' in changed) this.updateWidgets((frame.ui && frame.ui.widgets) || [], (frame.ui && frame.ui.screens) || []);
    if ('gui' in changed) this.updateGui(frame.gui || []);
    if ('ads' in changed) this.updateAds(frame.ads || []);
    for (const t of frame.toasts || []) this.toast(t.text, t.long);
    // The feedback belongs to play: a screen in front (pause, revive, the end screens) puts it away.
    this.hud.update(frame, this.blocked ? 0 : this.hudAlpha);
    this.tutorial.update(frame);
    this.updateCampaign(frame);
    // While the HUD is up the corner is the pause button's: the settings button moves beside it.
    const inLevel = Boolean(frame.scene && frame.scene.buildIndex > 0);
    document.body.classList.toggle('hud-up', inLevel && this.hudAlpha > 0.01);
    document.body.classList.toggle('on-pause', inLevel && ((frame.ui && frame.ui.screens) || []).some((x) => x.visible && x.element === 'Pause'));
    if (frame.scene && frame.scene.buildIndex > 0) {
      for (const [key, el] of this.widgets) if (key.includes('/Tutorial/')) el.classList.toggle('done', this.tutorial.hides(el.dataset.path));
      this.closeUpTutorial((frame.ui && frame.ui.widgets) || []);
    }
  }

  // The first level's prompts close up as they are done: the prompts below one put
  // away move up into its place, and the panel behind them loses the rows gone.
  closeUpTutorial(widgets) {
    const rows = new Map(); // prompt -> { y, h }
    for (const w of widgets) {
      const at = w.path.indexOf('/Tutorial/');
      if (at < 0 || !w.rect) continue;
      const part = w.path.slice(at + 10).split('/')[0];
      if (part === 'Back') continue;
      const r = rows.get(part);
      if (!r) rows.set(part, { y: w.rect.y, h: w.rect.h });
      else r.y = Math.min(r.y, w.rect.y);
    }
    const order = [...rows.entries()].sort((a, b) => a[1].y - b[1].y);
    const shift = new Map();
    let gone = 0;
    order.forEach(([part, r], i) => {
      shift.set(part, gone);
      // A prompt's place is the distance to the next one (its own height for the last).
      if (this.tutorial.done.has(part)) gone += i + 1 < order.length ? order[i + 1][1].y - r.y : r.h;
    });
    for (const [key, el] of this.widgets) {
      const at = key.indexOf('/Tutorial/');
      if (at < 0) continue;
      const part = key.slice(at + 10).split(/[/#]/)[0];
      if (part === 'Back') setStyle(el, { clipPath: gone > 0 ? `inset(0 0 ${gone}px 0 round 12px)` : '' });
      else setStyle(el, { translate: shift.get(part) ? `0 ${-shift.get(part)}px` : '' });
    }
  }

  updateWidgets(widgets, screens) {
    const seen = new Set();
    const counts = new Map();
    const shownScreens = new Set(screens.filter((s) => s.visible).map((s) => s.path));
    // What sits on each path: a button's image is its skin; its labels name it.
    const imageAt = new Map();
    const controlAt = new Set();
    const texts = [];
    texts.byPath = new Map();
    const images = new Set();
    let hudAlpha = 0;
    for (const w of widgets) {
      if (w.kind === 'Image') {
        imageAt.set(w.path, w);
        images.add(w.path);
      } else if (w.kind === 'Button' || w.kind === 'Toggle') {
        controlAt.add(w.path);
      } else if (w.kind === 'Text' && w.text) {
        texts.push(w.path);
        texts.byPath.set(w.path, w.text);
      }
      if (w.path.includes('/HudGroup/')) hudAlpha = Math.max(hudAlpha, w.alpha ?? 1);
    }
    this.hudAlpha = hudAlpha;
    const controls = [];
    const blockers = [];
    widgets.forEach((w, order) => {
      // Several widgets may sit on one object (an image and its button): one element each.
      const base = `${w.path}#${w.kind}`;
      const n = counts.get(base) || 0;
      counts.set(base, n + 1);
      const key = n ? `${base}#${n}` : base;
      seen.add(key);
      let el = this.widgets.get(key);
      if (!el) {
        el = this.createWidget(w);
        this.widgets.set(key, el);
        this.layer.appendChild(el);
      }
      this.updateWidget(el, w, order, { imageAt, controlAt, shownScreens });
      if (w.kind === 'Button' || w.kind === 'Toggle') {
        controls.push({ el, w, order });
        setAttr(el, 'aria-label', controlName(w.path, texts, images));
      } else if (el.classList.contains('blocker')) {
        blockers.push({ order, r: w.rect });
      }
    });
    for (const [key, el] of this.widgets) {
      if (!seen.has(key)) {
        el.remove();
        this.widgets.delete(key);
      }
    }
    this.blocked = blockers.length > 0;
    // A control under a screen in front (its middle inside the screen's backdrop) is
    // out of reach: no Tab stop, hidden from assistive technology.
    for (const { el, w, order } of controls) {
      const r = w.rect || { x: 0, y: 0, w: 0, h: 0 };
      const cx = r.x + r.w / 2;
      const cy = r.y + r.h / 2;
      const covered = blockers.some((b) => b.order > order && b.r && cx >= b.r.x && cx <= b.r.x + b.r.w &&
        cy >= b.r.y && cy <= b.r.y + b.r.h);
      const usable = !covered && !el.classList.contains('disabled');
      el.classList.toggle('covered', covered);
      setAttr(el, 'tabindex', usable ? '0' : '-1');
      setAttr(el, 'aria-hidden', covered ? 'true' : null);
    }
  }

  createWidget(w) {
    const el = document.createElement('div');
    el.className = `w ${w.kind.toLowerCase()}`;
    el.dataset.path = w.path;
    el.dataset.kind = w.kind;
    if (w.kind === 'Button' || w.kind === 'Toggle') {
      el.setAttribute('role', w.kind === 'Button' ? 'button' : 'switch');
      el.addEventListener('pointerdown', (e) => e.stopPropagation());
      el.addEventListener('click', (e) => {
        e.stopPropagation();
        if (el.classList.contains('disabled') || el.classList.contains('covered')) return;
        this.hooks.click(el.dataset.path);
      });
      if (w.kind === 'Toggle') {
        const box = document.createElement('span');
        box.className = 'check';
        el.appendChild(box);
      }
    } else if (w.kind === 'Image') {
      const fill = document.createElement('div');
      fill.className = 'fill';
      el.appendChild(fill);
      // A backdrop swallows what lands on it (it only takes events while it is one).
      el.addEventListener('pointerdown', (e) => e.stopPropagation());
      el.addEventListener('click', (e) => e.stopPropagation());
    }
    return el;
  }

  updateWidget(el, w, order, ctx) {
    const r = w.rect || { x: 0, y: 0, w: 0, h: 0 };
    const sx = w.scale ? w.scale[0] : 1;
    const sy = w.scale ? w.scale[1] : 1;
    const alpha = w.alpha ?? 1;
    setStyle(el, {
      left: `${r.x}px`,
      top: `${r.y}px`,
      width: `${r.w}px`,
      height: `${r.h}px`,
      opacity: String(alpha),
      zIndex: String(order),
      transform: sx !== 1 || sy !== 1 ? `scale(${sx},${sy})` : '',
    });
    if (w.kind === 'Text') this.updateText(el, w, ctx);
    else if (w.kind === 'Image') this.updateImage(el, w, ctx);
    else if (w.kind === 'Button' || w.kind === 'Toggle') {
      // A group faded out does not take clicks, as a hidden group does not on a phone.
      const usable = w.interactable !== false && alpha > 0.01;
      el.classList.toggle('disabled', !usable);
      setAttr(el, 'aria-disabled', String(!usable));
      const skin = ctx.imageAt.get(w.path);
      if (w.kind === 'Button' && skin && (!skin.sprite || skin.sprite === PANEL_SPRITE)) {
        el.classList.add('styled');
        el.style.setProperty('--btn', css([...(skin.color || [1, 1, 1]).slice(0, 3), 1], (skin.color && skin.color[3]) ?? 1));
      }
      if (w.kind === 'Toggle') {
        el.classList.toggle('on', Boolean(w.isOn));
        setAttr(el, 'aria-checked', String(Boolean(w.isOn)));
      }
    }
  }

  updateText(el, w, ctx) {
    const text = w.text ?? '';
    const parent = w.path.slice(0, w.path.lastIndexOf('/'));
    const onControl = ctx.controlAt.has(parent);
    const icon = onControl && TEXT_ICONS[text.trim()];
    if (el._ktqIcon !== (icon || null) || (!icon && el._ktqText !== text)) {
      el._ktqIcon = icon || null;
      el._ktqText = text;
      el.classList.toggle('with-icon', false);
      if (icon) {
        el.innerHTML = `<span class="icon">${ICONS[icon]}</span>`;
      } else if (onControl && text.trim() === 'Back') {
        el.innerHTML = `<span class="icon">${ICONS.back}</span><span></span>`;
        el.lastChild.textContent = text;
        el.classList.add('with-icon');
      } else {
        el.textContent = text;
      }
    }
    // Labels of a control are read as its name, not a second time on their own.
    setAttr(el, 'aria-hidden', onControl ? 'true' : null);
    const units = w.fontSize || 24;
    const size = Math.max(units, MIN_TEXT_PX / Math.max(1e-3, this.layout.scale));
    el.classList.toggle('display', onControl || units >= DISPLAY_FONT_UNITS || /^[\d\s:/x%]+$/.test(text));
    setStyle(el, { color: css(w.color || [1, 1, 1, 1]), fontSize: `${size}px` });
  }

  updateImage(el, w, ctx) {
    // The sprite tinted by the colour (multiplied, the sprite's alpha kept), cut
    // from the right by the fill amount; the game's icons and panels drawn by the page.
    const fill = Math.max(0, Math.min(1, w.fill ?? 1));
    const color = w.color || [1, 1, 1, 1];
    const colorAlpha = color[3] ?? 1;
    const sprite = w.sprite || '';
    const isPanel = sprite === PANEL_SPRITE;
    const icon = SPRITE_ICONS[sprite];
    el.classList.toggle('panel', isPanel);
    el.classList.toggle('skin', ctx.controlAt.has(w.path) && isPanel);
    const backdrop = ctx.shownScreens.has(w.path) && colorAlpha * (w.alpha ?? 1) > 0.01;
    el.classList.toggle('backdrop', backdrop);
    el.classList.toggle('blocker', backdrop);
    const f = el.firstChild;
    if (icon) {
      if (f._ktqIcon !== icon.icon) {
        f.innerHTML = ICONS[icon.icon];
        f._ktqIcon = icon.icon;
      }
      const white = color[0] > 0.99 && color[1] > 0.99 && color[2] > 0.99;
      setStyle(f, {
        clipPath: fill < 1 ? `inset(0 ${(1 - fill) * 100}% 0 0)` : '',
        backgroundColor: '',
        backgroundImage: '',
        maskImage: '',
        webkitMaskImage: '',
        color: white && icon.color ? icon.color : css([...color.slice(0, 3), 1]),
        opacity: String(colorAlpha),
      });
    } else {
      if (f._ktqIcon) {
        f.innerHTML = '';
        f._ktqIcon = null;
      }
      const url = sprite && !isPanel ? `url("assets/${encodeURI(sprite)}")` : '';
      setStyle(f, {
        clipPath: fill < 1 ? `inset(0 ${(1 - fill) * 100}% 0 0)` : '',
        backgroundColor: css([...color.slice(0, 3), 1]),
        opacity: String(colorAlpha),
        backgroundImage: url,
        maskImage: url,
        webkitMaskImage: url,
        color: '',
      });
    }
    el.dataset.sprite = sprite;
  }

  // After the campaign's last level the cleared screen says that every mission is done.
  updateCampaign(frame) {
    const c = frame.campaign;
    const cleared = ((frame.ui && frame.ui.screens) || []).some((x) => x.visible && /^(LevelCleared|RateUs)$/.test(x.element));
    const done = Boolean(cleared && c && c.levels > 0 && c.level + 1 >= c.levels && frame.scene && frame.scene.buildIndex > 0);
    if (done && !this.campaignDone) {
      const el = document.createElement('div');
      el.id = 'campaign-done';
      el.setAttribute('role', 'status');
      el.innerHTML = `<span class="icon">${ICONS.trophy}</span><span><b>Campaign complete!</b> You cleared all ${c.levels} missions.</span>`;
      this.layer.appendChild(el);
      this.campaignDone = el;
    } else if (!done && this.campaignDone) {
      this.campaignDone.remove();
      this.campaignDone = null;
    }
  }

  // Immediate-mode draws in screen pixels of the GUI layer (set to the window's CSS size).
  updateGui(draws) {
    while (this.gui.children.length > draws.length) this.gui.lastChild.remove();
    draws.forEach((d, i) => {
      let el = this.gui.children[i];
      if (!el) {
        el = document.createElement('div');
        this.gui.appendChild(el);
      }
      setStyle(el, {
        left: `${d.rect.x}px`, top: `${d.rect.y}px`, width: `${d.rect.w}px`, height: `${d.rect.h}px`,
        background: css(d.color),
      });
    });
  }

  updateAds(ads) {
    const seen = new Set();
    for (const ad of ads) {
      seen.add(ad.id);
      if (this.adViews.has(ad.id)) continue;
      const el = ad.kind === 'banner' ? this.banner(ad) : this.fullScreenAd(ad);
      el.dataset.adId = String(ad.id);
      this.ads.appendChild(el);
      this.adViews.set(ad.id, el);
    }
    for (const [id, el] of this.adViews) {
      if (!seen.has(id)) {
        el.remove();
        this.adViews.delete(id);
      }
    }
  }

  banner(ad) {
    const el = document.createElement('div');
    const large = (ad.height || 50) > LARGE_AD_PX;
    // The SDK's anchor is kept as a class; the place is the page's: the strip at the
    // bottom centre for a banner, the right side for a large unit.
    el.className = `ad banner${large ? ' large' : ''} anchor-${ad.anchor}`;
    el.style.width = `${ad.width || 320}px`;
    el.style.height = `${ad.height || 50}px`;
    el.innerHTML = '<span class="ad-mark">Ad</span><span class="ad-title"></span>';
    el.querySelector('.ad-title').textContent = ad.title || 'Play more games from our studio';
    const close = document.createElement('button');
    close.className = 'ad-close';
    close.textContent = '×';
    close.title = 'Close ad';
    close.setAttribute('aria-label', 'Close ad');
    // The SDK keeps a banner up until the game hides it; the player may still put
    // this one away (it stays away until the game shows a new one).
    close.addEventListener('click', (e) => {
      e.stopPropagation();
      el.hidden = true;
    });
    el.appendChild(close);
    el.addEventListener('pointerdown', (e) => e.stopPropagation());
    return el;
  }

  fullScreenAd(ad) {
    const el = document.createElement('div');
    el.className = `ad fullscreen ${ad.kind}`;
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'true');
    el.setAttribute('aria-label', ad.kind === 'rewarded' ? 'Rewarded advertisement' : 'Advertisement');
    const box = document.createElement('div');
    box.className = 'ad-box';
    const title = document.createElement('h2');
    title.textContent = ad.title || 'Play more games from our studio';
    const kind = document.createElement('p');
    kind.textContent = ad.kind === 'rewarded' ? 'Rewarded ad: watch it to the end for your reward.' : 'Advertisement';
    box.append(title, kind);
    const close = document.createElement('button');
    close.className = 'ad-close';
    if (ad.kind === 'rewarded') {
      // The reward comes only after the countdown; closing early forfeits it.
      let left = 3;
      const watch = document.createElement('button');
      watch.className = 'ad-watch';
      watch.disabled = true;
      watch.textContent = `Reward in ${left} s`;
      const timer = setInterval(() => {
        left -= 1;
        if (left > 0) {
          watch.textContent = `Reward in ${left} s`;
        } else {
          clearInterval(timer);
          watch.disabled = false;
          watch.textContent = 'Claim reward';
        }
      }, 1000);
      watch.addEventListener('click', () => {
        clearInterval(timer);
        this.hooks.closeAd(ad.id, true);
      });
      box.appendChild(watch);
      close.textContent = 'Close (no reward)';
      close.addEventListener('click', () => {
        clearInterval(timer);
        this.hooks.closeAd(ad.id, false);
      });
    } else {
      close.textContent = 'Close';
      close.addEventListener('click', () => this.hooks.closeAd(ad.id, false));
    }
    box.appendChild(close);
    el.appendChild(box);
    el.addEventListener('pointerdown', (e) => e.stopPropagation());
    setTimeout(() => close.focus({ preventScroll: true }), 0);
    return el;
  }

  toast(text, long) {
    const el = document.createElement('div');
    el.className = 'toast';
    el.textContent = text;
    this.toasts.appendChild(el);
    setTimeout(() => el.classList.add('going'), long ? 3200 : 1800);
    setTimeout(() => el.remove(), long ? 3700 : 2300);
  }

  // Is a full-screen ad covering the game (input goes to it, not the game)?
  adCovering() {
    for (const el of this.adViews.values()) if (el.classList.contains('fullscreen')) return true;
    return false;
  }
}
