// Sounds of the page with WebAudio: browsers allow audio only after the player's
// first gesture, so the context is made then. The game's own clips are
// synthesised (sfx.js: a shot per weapon, reload, empty, hurt, UI ...); other
// clips are the shipped sound files (served under assets/), decoded once, with a
// short synthesised stand-in until they are ready. Besides the sounds the engine
// starts, the page adds what it sees in the frame: footsteps, enemy alerts and
// deaths, hit and head-shot confirms (cues from the view), a bed per place and
// the menu theme (ducked under shots), and a heartbeat at low health. Volume: the
// listener's (the sound toggle) times the sound's own, quieter with distance for
// positioned sounds. Looping sounds run until their source stops them.
// Depends on the DOM, sfx.js and places.js.
import { recipeOf, Synth } from './sfx.js';
import { placeKey } from './places.js';

function kindOf(clip) {
  const c = String(clip || '').toLowerCase();
  if (/shot|fire|gun|blast|explo|hit|head/.test(c)) return 'noise';
  if (/empty|click|button|tap|ui/.test(c)) return 'click';
  return 'tone';
}

export class PageAudio {
  constructor() {
    this.context = null;
    this.master = null;
    this.volume = 1;
    this.paused = false;
    this.buffers = new Map(); // clip -> AudioBuffer, or null while loading / when it failed
    this.loops = new Map(); // source id -> { node, gain }
    const start = () => this.start();
    for (const ev of ['pointerdown', 'keydown', 'touchstart']) window.addEventListener(ev, start, { capture: true, passive: true });
  }

  start() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume().catch(() => {});
      return;
    }
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try {
      this.context = new Ctx();
      this.master = this.context.createGain();
      this.master.connect(this.context.destination);
      this.synth = new Synth(this.context);
      // The beds and the theme go through their own bus, ducked under the action.
      this.bedBus = this.context.createGain();
      this.bedBus.connect(this.master);
      this.noise = this.context.createBuffer(1, this.context.sampleRate * 0.3, this.context.sampleRate);
      const d = this.noise.getChannelData(0);
      for (let i = 0; i < d.length; i++) d[i] = (Math.random() * 2 - 1) * (1 - i / d.length) ** 2;
    } catch {
      this.context = null;
    }
  }

  // The listener of the frame ({volume, paused, position}) and the sounds started in it.
  update(listener, sounds) {
    if (listener) {
      this.volume = Math.max(0, Math.min(1, listener.volume ?? 1));
      this.paused = Boolean(listener.paused);
      this.listenerAt = listener.position || null;
    }
    if (!this.context || !this.master) return;
    this.master.gain.value = this.paused ? 0 : this.volume;
    for (const s of sounds || []) {
      if (s.kind === 'play' || s.kind === 'oneshot' || s.kind === 'point') this.play(s);
      else if (s.kind === 'stop') this.stopLoop(s.source);
    }
  }

  // The decoded clip, or null (a load is started the first time it is asked for).
  buffer(clip) {
    if (!clip) return null;
    if (this.buffers.has(clip)) return this.buffers.get(clip);
    this.buffers.set(clip, null);
    fetch(`assets/${encodeURI(clip)}`)
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(String(r.status)))))
      .then((data) => this.context.decodeAudioData(data))
      .then((b) => this.buffers.set(clip, b))
      .catch(() => {});
    return null;
  }

  // A scene change ends every loop (their sources went with the old scene).
  stopAll() {
    for (const id of [...this.loops.keys()]) this.stopLoop(id);
  }

  stopLoop(source) {
    const l = this.loops.get(source);
    if (!l) return;
    try { l.node.stop(); } catch { /* already stopped */ }
    this.loops.delete(source);
  }

  // Gain of a sound at engine position `at` (null: not positioned).
  distanceGain(at) {
    if (!at || !this.listenerAt) return 1;
    const d = Math.hypot(at[0] - this.listenerAt[0], at[1] - this.listenerAt[1], at[2] - this.listenerAt[2]);
    return 1 / (1 + d / 6);
  }

  play(s) {
    const ctx = this.context;
    const recipe = recipeOf(s.clip);
    const positioned = (s.kind === 'point' || s.spatialBlend > 0) && s.position;
    if (recipe === 'ambient_wind') return; // the page's own bed per place plays instead
    if (recipe === 'headshot') this.headShotHeard = true;
    if (/^(pistol|smg|rifle|shotgun|sniper)$/.test(recipe)) this.duck();
    const own = Math.max(0, Math.min(1, s.volume ?? 1)) * (positioned ? this.distanceGain(s.position) : 1);
    if (!s.loop && this.synth.play(recipe, this.master, own * 0.8, s.pitch || 1)) return;
    const clip = this.buffer(s.clip);
    let gain = Math.max(0, Math.min(1, s.volume ?? 1)) * (clip ? 0.8 : 0.35);
    if (positioned) gain *= this.distanceGain(s.position);
    if (gain < 0.005) return;
    const t = ctx.currentTime;
    const g = ctx.createGain();
    g.connect(this.master);
    if (clip) {
      const src = ctx.createBufferSource();
      src.buffer = clip;
      src.playbackRate.value = Math.max(0.5, Math.min(2, s.pitch || 1));
      g.gain.value = gain;
      src.connect(g);
      if (s.loop && s.kind === 'play') {
        this.stopLoop(s.source);
        src.loop = true;
        this.loops.set(s.source, { node: src, gain: g });
      }
      src.start(t);
      return;
    }
    if (s.loop) return; // a loop waits for its clip (no endless beeps)
    const kind = kindOf(s.clip);
    if (kind === 'noise') {
      const src = ctx.createBufferSource();
      src.buffer = this.noise;
      src.playbackRate.value = Math.max(0.5, Math.min(2, s.pitch || 1));
      g.gain.setValueAtTime(gain, t);
      g.gain.exponentialRampToValueAtTime(0.001, t + 0.25);
      src.connect(g);
      src.start(t);
      src.stop(t + 0.3);
    } else {
      const osc = ctx.createOscillator();
      osc.type = kind === 'click' ? 'square' : 'triangle';
      osc.frequency.value = (kind === 'click' ? 900 : 520) * Math.max(0.5, Math.min(2, s.pitch || 1));
      const len = kind === 'click' ? 0.05 : 0.18;
      g.gain.setValueAtTime(gain * 0.6, t);
      g.gain.exponentialRampToValueAtTime(0.001, t + len);
      osc.connect(g);
      osc.start(t);
      osc.stop(t + len + 0.02);
    }
  }

  // Lowers the bed under a shot for a moment.
  duck() {
    if (!this.bedBus) return;
    const t = this.context.currentTime;
    const g = this.bedBus.gain;
    g.cancelScheduledValues(t);
    g.setValueAtTime(Math.min(g.value, 0.35), t);
    g.linearRampToValueAtTime(1, t + 0.8);
  }

  cue(name, gain = 1, at = null) {
    if (!this.context || !this.synth) return;
    const g = gain * this.distanceGain(at);
    if (g > 0.01) this.synth.play(name, this.master, g);
  }

  // What the page adds from the frame: the place's bed or the menu theme, steps,
  // enemy alerts and deaths, the heartbeat, and the view's cues ('hit', 'head').
  updateWorld(frame, cues) {
    if (!this.context || !this.synth || !frame) return;
    const now = this.context.currentTime;
    const place = placeKey(frame.scene && frame.scene.name);
    const inLevel = frame.scene && frame.scene.buildIndex > 0;
    if (place !== this.place) {
      this.place = place;
      for (const l of this.beds || []) l.stop();
      this.beds = inLevel ? [this.synth.bed(place === 'canyonoutpost' ? 'canyon' : place, this.bedBus, 0.12)]
        : [this.synth.theme(this.bedBus, 0.5), this.synth.bed('menu', this.bedBus, 0.05)];
      this.characters = new Map();
    }
    const shooter = frame.shooter || {};
    const player = shooter.player;
    const running = frame.timeScale > 0 && !this.paused;
    // Steps: one every 1.9 m walked (faster steps when running come by themselves).
    if (inLevel && player && player.position && running && !player.dead) {
      const p = player.position;
      if (this.lastStepAt) {
        const d = Math.hypot(p[0] - this.lastStepAt[0], p[2] - this.lastStepAt[2]);
        if (d > 1.9 && d < 6) {
          this.synth.play('step', this.master, 0.5, place === 'warehouse' ? 1.3 : place === 'courtyard' ? 1 : 0.8);
          this.lastStepAt = p.slice();
        } else if (d >= 6) this.lastStepAt = p.slice();
      } else this.lastStepAt = p.slice();
      // Heartbeat below 30 % health, quicker as it falls.
      const k = player.maximumHitPoints > 0 ? player.hitPoints / player.maximumHitPoints : 1;
      if (k < 0.3 && now >= (this.nextBeat || 0)) {
        this.synth.play('heartbeat', this.master, 0.9);
        this.nextBeat = now + 0.6 + k * 1.4;
      }
    }
    // Enemies: an alert when one starts hunting, a cry when one falls.
    const seen = new Set();
    for (const c of (frame.characters && frame.characters.list) || []) {
      seen.add(c.id);
      const was = this.characters.get(c.id);
      const hunting = c.mode === 'chase' || c.mode === 'attack';
      if (was && running) {
        if (hunting && !was.hunting && !c.dead && now - (this.lastAlert || 0) > 0.6) {
          this.lastAlert = now;
          this.cue('alert', 0.6, c.p);
        }
        if (c.dead && !was.dead) this.cue('enemy_death', 0.8, c.p);
      }
      this.characters.set(c.id, { hunting, dead: c.dead });
    }
    for (const id of [...this.characters.keys()]) if (!seen.has(id)) this.characters.delete(id);
    for (const c of cues || []) {
      if (c === 'hit') this.cue('hit', 0.55);
      else if (c === 'head' && !this.headShotHeard) this.cue('headshot', 0.7);
    }
    this.headShotHeard = false;
  }
}
