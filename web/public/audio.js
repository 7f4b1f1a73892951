// Sounds of the page with WebAudio: browsers allow audio only after the player's
// first gesture, so the context is made then. Clips are the shipped sound files
// (served under assets/), decoded once; until a clip is ready, or when it cannot
// be had, a short synthesised sound stands in (a noise burst for shots and blasts,
// a tone for the rest). Volume: the listener's (the sound toggle) times the
// sound's own, quieter with distance for positioned sounds. Looping sounds run
// until their source stops them. Depends on the DOM.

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

  play(s) {
    const ctx = this.context;
    const clip = this.buffer(s.clip);
    let gain = Math.max(0, Math.min(1, s.volume ?? 1)) * (clip ? 0.8 : 0.35);
    if ((s.kind === 'point' || s.spatialBlend > 0) && this.listenerAt && s.position) {
      const d = Math.hypot(...s.position.map((v, i) => v - this.listenerAt[i]));
      gain *= 1 / (1 + d / 6);
    }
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
}
