// The HUD's own feedback, drawn by the page from the frame's `player` section: the
// health bar and number (bottom left), a red vignette that grows as health falls and
// pulses on a hit, an arc around the cross-hair towards the enemy who hit, a hit
// marker on the cross-hair (one look for a body hit, one for a head shot, one for a
// kill), the ammo counter (magazine / reserve) with the reload cue (bottom right);
// on a touch screen a tap on the ammo counter reloads (the R key's job).
// Nothing here covers the middle of the view but the marks at the cross-hair.
// Depends on the DOM and icons.js.
import { ICONS } from './icons.js';

// Seconds a damage arc and a hit marker stay.
const ARC_SECONDS = 1.2;
const MAX_ARCS = 6;

function el(tag, cls, parent, html) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (html) e.innerHTML = html;
  if (parent) parent.appendChild(e);
  return e;
}

function set(e, key, value) {
  if (e[`_k${key}`] !== value) {
    e[`_k${key}`] = value;
    if (key === 'text') e.textContent = value;
    else e.style.setProperty(key, value);
  }
}

// The frame's player section, or the same figures read from the shooter section of a
// module that does not send one.
export function playerState(frame) {
  if (frame.player) return frame.player;
  const p = frame.shooter && frame.shooter.player;
  if (!p) return null;
  const w = frame.shooter.weapon || {};
  return {
    health: p.hitPoints,
    maxHealth: p.maximumHitPoints,
    dead: p.dead,
    weapon: w.name === undefined ? null : {
      name: w.name, unarmed: w.unarmed, magazine: w.bulletsLeft, magazineSize: w.bulletsPerClip,
      reserve: w.ammo, reloading: w.reloading, reloadProgress: null,
    },
    hits: [],
    damage: [],
  };
}

export class HudFeedback {
  // root: where the HUD goes; onReload(): the player asked to reload (a tap on the
  // ammo counter).
  constructor(root, onReload) {
    this.root = el('div', '', root);
    this.root.id = 'hud';
    this.root.hidden = true;
    this.vignette = el('div', 'vignette', this.root);
    this.arcs = el('div', 'arcs', this.root);
    this.marker = el('div', 'hitmarker', this.root, '<i></i><i></i><i></i><i></i>');
    this.marker.dataset.hits = '0';
    this.health = el('div', 'health', this.root);
    this.health.setAttribute('role', 'meter');
    this.health.setAttribute('aria-label', 'Health');
    this.health.setAttribute('aria-valuemin', '0');
    el('span', 'icon', this.health, ICONS.heart);
    this.healthBar = el('div', 'fill', el('div', 'bar', this.health));
    this.healthNumber = el('span', 'num', this.health);
    this.ammo = el('div', 'ammo', this.root);
    this.ammo.setAttribute('role', 'group');
    this.ammo.setAttribute('aria-label', 'Ammunition');
    this.ammo.addEventListener('pointerdown', (e) => {
      // Only a touch: with a mouse the panel is not a control (the view takes clicks).
      if (e.pointerType !== 'touch' || !onReload) return;
      e.preventDefault();
      e.stopPropagation();
      this.pulse(this.ammo, 'pressed');
      onReload();
    });
    const title = el('span', 'title', this.ammo);
    // Shown on a touch screen only: the counter is the reload button there.
    el('span', 'tap icon', title, ICONS.reload);
    this.weaponName = el('span', 'name', title);
    const count = el('span', 'count', this.ammo);
    this.magazine = el('b', 'mag', count);
    this.reserve = el('span', 'res', count);
    const reload = el('div', 'reload', this.ammo);
    el('span', 'icon', reload, ICONS.reload);
    this.reloadBar = el('div', 'fill', el('div', 'bar', reload));
    this.cue = el('span', 'cue', this.ammo);
    this.cue.setAttribute('role', 'status');
    this.lastHealth = null;
    this.reloadStart = null;
    this.hits = 0;
  }

  // frame: the snapshot; hudAlpha: how far the game's HUD is faded in (0..1).
  update(frame, hudAlpha) {
    const p = frame.scene && frame.scene.buildIndex > 0 ? playerState(frame) : null;
    const shown = Boolean(p) && hudAlpha > 0.01;
    if (this.root.hidden === shown) this.root.hidden = !shown;
    if (!p) {
      this.lastHealth = null;
      return;
    }
    set(this.root, 'opacity', String(Math.min(1, hudAlpha)));
    const max = p.maxHealth > 0 ? p.maxHealth : 100;
    const health = Math.max(0, Math.min(max, p.health ?? max));
    const share = health / max;
    set(this.healthBar, 'width', `${(share * 100).toFixed(1)}%`);
    set(this.healthNumber, 'text', String(Math.ceil(health)));
    this.health.setAttribute('aria-valuemax', String(max));
    this.health.setAttribute('aria-valuenow', String(Math.ceil(health)));
    this.health.classList.toggle('low', share < 0.3);
    // The vignette grows as health falls (nothing below two thirds of full health).
    const low = Math.max(0, Math.min(1, (0.67 - share) / 0.67));
    set(this.vignette, 'opacity', (low ** 1.2 * 0.9).toFixed(3));
    const hurt = (p.damage && p.damage.length) || (this.lastHealth !== null && health < this.lastHealth - 1e-3);
    if (hurt && shown) this.pulse(this.vignette, 'hit');
    this.lastHealth = health;
    for (const d of p.damage || []) if (Number.isFinite(d.bearing) && shown) this.arc(d.bearing);
    for (const h of p.hits || []) if (shown) this.hit(h.kind);
    this.updateAmmo(p.weapon, frame.time);
  }

  updateAmmo(w, time) {
    const armed = w && !w.unarmed && Number.isFinite(w.magazine);
    this.ammo.hidden = !armed;
    if (!armed) return;
    set(this.weaponName, 'text', w.name || '');
    set(this.magazine, 'text', String(w.magazine));
    set(this.reserve, 'text', w.infinite ? '/ ∞' : `/ ${w.reserve ?? 0}`);
    const reloading = Boolean(w.reloading);
    const empty = !reloading && w.magazine <= 0;
    this.ammo.classList.toggle('reloading', reloading);
    this.ammo.classList.toggle('empty', empty);
    this.ammo.classList.toggle('lowmag', !reloading && w.magazineSize > 0 && w.magazine / w.magazineSize <= 0.25);
    let progress = w.reloadProgress;
    if (reloading && !Number.isFinite(progress)) {
      // No progress from the module: an indeterminate bar.
      progress = null;
    }
    set(this.reloadBar, 'width', reloading ? `${((progress ?? 0.5) * 100).toFixed(0)}%` : '0%');
    const touch = document.body.classList.contains('touch');
    if (this.ammoTouch !== touch) {
      this.ammoTouch = touch;
      this.ammo.setAttribute('role', touch ? 'button' : 'group');
      this.ammo.setAttribute('aria-label', touch ? 'Reload' : 'Ammunition');
    }
    const cue = reloading ? 'Reloading' : empty ? (w.reserve > 0 || w.infinite ? (touch ? 'Empty: tap to reload' : 'Empty: press R') : 'Out of ammo') : '';
    set(this.cue, 'text', cue);
    this.ammo.dataset.cue = reloading ? 'reloading' : empty ? 'empty' : '';
  }

  pulse(e, cls) {
    e.classList.remove(cls);
    void e.offsetWidth; // restarts the animation
    e.classList.add(cls);
  }

  // A red arc around the cross-hair, turned `bearing` degrees clockwise from straight
  // ahead (the top): where the shot came from.
  arc(bearing) {
    while (this.arcs.children.length >= MAX_ARCS) this.arcs.firstChild.remove();
    const a = el('div', 'arc', this.arcs,
      '<svg viewBox="-100 -100 200 200" aria-hidden="true"><path d="M -38 -78 A 87 87 0 0 1 38 -78" /></svg>');
    a.style.rotate = `${bearing}deg`;
    setTimeout(() => a.remove(), ARC_SECONDS * 1000);
  }

  hit(kind) {
    const k = kind === 'kill' || kind === 'head' ? kind : 'body';
    this.hits += 1;
    this.marker.dataset.hits = String(this.hits);
    // A kill or a head shot is not overridden by a body hit of the same moment.
    const rank = { body: 0, head: 1, kill: 2 };
    const now = performance.now();
    if (this.markerUntil > now && rank[this.marker.dataset.kind] > rank[k]) return;
    this.marker.dataset.kind = k;
    this.markerUntil = now + 250;
    this.pulse(this.marker, 'show');
  }
}
