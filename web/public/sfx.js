// The game's sounds synthesised with WebAudio (nothing to download): a shot per
// weapon (a noise crack through a filter over a falling thump), reload and empty
// clicks, footsteps, enemy alerts and deaths, hit and head-shot confirms, UI
// clicks, the plant's spit, pickups and hurt sounds; plus the loops: a quiet bed
// per place and a menu theme, and the low-health heartbeat. Each recipe plays
// into a given output node at a given gain. Depends on the WebAudio API.

// Recipes by the clip names of the designer data (their file name without the
// folder and extension).
const SHOTS = {
  pistol: { crack: 2600, q: 0.9, len: 0.16, thump: 150, body: 0.7 },
  smg: { crack: 3200, q: 1.1, len: 0.1, thump: 180, body: 0.5 },
  rifle: { crack: 2100, q: 0.8, len: 0.2, thump: 120, body: 0.9 },
  shotgun: { crack: 1200, q: 0.6, len: 0.38, thump: 80, body: 1.2 },
  sniper: { crack: 1700, q: 0.7, len: 0.55, thump: 70, body: 1.3 },
  enemy_fire: { crack: 1800, q: 0.8, len: 0.18, thump: 130, body: 0.6 },
};

export class Synth {
  constructor(ctx) {
    this.ctx = ctx;
    const n = ctx.sampleRate;
    this.noise = ctx.createBuffer(1, n, n); // one second of white noise
    const d = this.noise.getChannelData(0);
    for (let i = 0; i < d.length; i++) d[i] = Math.random() * 2 - 1;
  }

  envelope(out, gain, t, attack, len) {
    const g = this.ctx.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(Math.max(0.0002, gain), t + attack);
    g.gain.exponentialRampToValueAtTime(0.0001, t + attack + len);
    g.connect(out);
    return g;
  }

  noiseBurst(out, gain, t, len, type, freq, q = 1, attack = 0.002) {
    const src = this.ctx.createBufferSource();
    src.buffer = this.noise;
    const f = this.ctx.createBiquadFilter();
    f.type = type;
    f.frequency.value = freq;
    f.Q.value = q;
    src.connect(f);
    f.connect(this.envelope(out, gain, t, attack, len));
    src.start(t, Math.random() * 0.5);
    src.stop(t + attack + len + 0.05);
    return f;
  }

  tone(out, gain, t, len, type, from, to = from, attack = 0.004) {
    const o = this.ctx.createOscillator();
    o.type = type;
    o.frequency.setValueAtTime(from, t);
    if (to !== from) o.frequency.exponentialRampToValueAtTime(Math.max(1, to), t + len);
    o.connect(this.envelope(out, gain, t, attack, len));
    o.start(t);
    o.stop(t + attack + len + 0.05);
  }

  // Plays `name` at `gain` into `out`; answers false for a name it has no recipe for.
  play(name, out, gain, pitch = 1) {
    const t = this.ctx.currentTime + 0.005;
    const shot = SHOTS[name];
    if (shot) {
      const p = pitch * (0.95 + Math.random() * 0.1);
      this.noiseBurst(out, gain * 0.9, t, shot.len, 'bandpass', shot.crack * p, shot.q);
      this.noiseBurst(out, gain * 0.5 * shot.body, t, shot.len * 1.6, 'lowpass', 600 * p, 0.7, 0.004);
      this.tone(out, gain * 0.8 * shot.body, t, shot.len * 0.8, 'sine', shot.thump * 2 * p, shot.thump * 0.5 * p);
      if (name === 'shotgun' || name === 'sniper') this.noiseBurst(out, gain * 0.25, t + 0.05, shot.len * 2.5, 'lowpass', 300, 0.5, 0.02); // tail
      return true;
    }
    switch (name) {
      case 'reload':
        this.noiseBurst(out, gain * 0.5, t, 0.05, 'highpass', 2500, 1.5);
        this.tone(out, gain * 0.3, t + 0.01, 0.04, 'square', 420);
        this.noiseBurst(out, gain * 0.6, t + 0.35, 0.06, 'bandpass', 1800, 2);
        this.tone(out, gain * 0.35, t + 0.36, 0.05, 'square', 300, 200);
        return true;
      case 'empty':
        this.noiseBurst(out, gain * 0.6, t, 0.03, 'highpass', 3500, 2);
        this.tone(out, gain * 0.25, t, 0.03, 'square', 1400);
        return true;
      case 'ui_click':
      case 'click':
        this.tone(out, gain * 0.35, t, 0.05, 'triangle', 1300, 900);
        return true;
      case 'toggle':
        this.tone(out, gain * 0.3, t, 0.06, 'triangle', 700, 1100);
        return true;
      case 'headshot':
        this.tone(out, gain * 0.45, t, 0.12, 'square', 1800, 2400);
        this.tone(out, gain * 0.35, t + 0.06, 0.25, 'triangle', 2600, 3200);
        this.noiseBurst(out, gain * 0.5, t, 0.12, 'bandpass', 900, 1.2);
        return true;
      case 'hit':
        this.tone(out, gain * 0.35, t, 0.06, 'triangle', 1500, 1100);
        this.noiseBurst(out, gain * 0.3, t, 0.05, 'bandpass', 700, 1.5);
        return true;
      case 'kill':
        this.tone(out, gain * 0.3, t, 0.08, 'triangle', 900, 1200);
        this.tone(out, gain * 0.3, t + 0.08, 0.14, 'triangle', 1350, 1800);
        return true;
      case 'step': {
        const f = 500 + Math.random() * 300;
        this.noiseBurst(out, gain * 0.35, t, 0.07, 'lowpass', f * pitch, 0.8, 0.004);
        this.tone(out, gain * 0.2, t, 0.05, 'sine', 90, 60);
        return true;
      }
      case 'alert':
        this.tone(out, gain * 0.3, t, 0.12, 'sawtooth', 320, 420);
        this.tone(out, gain * 0.25, t + 0.13, 0.16, 'sawtooth', 420, 300);
        return true;
      case 'enemy_death':
        this.tone(out, gain * 0.35, t, 0.45, 'sawtooth', 260, 70);
        this.noiseBurst(out, gain * 0.3, t + 0.1, 0.3, 'lowpass', 400, 0.6, 0.02);
        return true;
      case 'plant_spit':
        this.noiseBurst(out, gain * 0.5, t, 0.18, 'bandpass', 1400, 3);
        this.tone(out, gain * 0.3, t, 0.15, 'sine', 500, 180);
        return true;
      case 'pickup':
        this.tone(out, gain * 0.3, t, 0.08, 'triangle', 660);
        this.tone(out, gain * 0.3, t + 0.08, 0.08, 'triangle', 880);
        this.tone(out, gain * 0.3, t + 0.16, 0.16, 'triangle', 1320);
        return true;
      case 'hurt1':
      case 'hurt2':
      case 'hurt3':
        this.noiseBurst(out, gain * 0.45, t, 0.14, 'bandpass', 500 + 150 * Number(name.slice(-1)), 1.4);
        this.tone(out, gain * 0.3, t, 0.16, 'sawtooth', 220, 150);
        return true;
      case 'player_death':
        this.tone(out, gain * 0.4, t, 1.2, 'sawtooth', 220, 50);
        this.noiseBurst(out, gain * 0.3, t, 1.0, 'lowpass', 300, 0.5, 0.05);
        return true;
      case 'heartbeat':
        this.tone(out, gain * 0.7, t, 0.12, 'sine', 70, 45);
        this.tone(out, gain * 0.5, t + 0.2, 0.14, 'sine', 62, 40);
        return true;
      default:
        return false;
    }
  }

  // A looping bed: filtered noise with a slow swell (wind, a hall's hum, the
  // canyon's gusts) plus a drone; answers a handle with stop().
  bed(place, out, gain) {
    const ctx = this.ctx;
    const t = ctx.currentTime;
    const nodes = [];
    const g = ctx.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(gain, t + 1.5);
    g.connect(out);
    const src = ctx.createBufferSource();
    src.buffer = this.noise;
    src.loop = true;
    const f = ctx.createBiquadFilter();
    const look = { warehouse: [260, 55], courtyard: [900, 0], canyon: [520, 0], menu: [300, 0] }[place] || [400, 0];
    f.type = 'lowpass';
    f.frequency.value = look[0];
    src.connect(f);
    const swell = ctx.createGain();
    swell.gain.value = 0.5;
    const lfo = ctx.createOscillator();
    lfo.frequency.value = place === 'canyon' ? 0.15 : 0.08;
    const depth = ctx.createGain();
    depth.gain.value = 0.35;
    lfo.connect(depth);
    depth.connect(swell.gain);
    f.connect(swell);
    swell.connect(g);
    src.start(t);
    lfo.start(t);
    nodes.push(src, lfo);
    if (look[1]) {
      // The warehouse's electrical hum.
      const hum = ctx.createOscillator();
      hum.frequency.value = look[1];
      const hg = ctx.createGain();
      hg.gain.value = 0.08;
      hum.connect(hg);
      hg.connect(g);
      hum.start(t);
      nodes.push(hum);
    }
    return { gain: g, stop: () => this.stopLoop(g, nodes) };
  }

  // The menu theme: a slow minor arpeggio over a drone, on a loop of 8 bars.
  theme(out, gain) {
    const ctx = this.ctx;
    const g = ctx.createGain();
    g.gain.value = gain;
    g.connect(out);
    const notes = [57, 60, 64, 67, 65, 64, 60, 62, 57, 60, 64, 69, 67, 64, 62, 60];
    const beat = 0.32;
    let next = ctx.currentTime + 0.1;
    let i = 0;
    const drone = ctx.createOscillator();
    drone.type = 'sawtooth';
    drone.frequency.value = 55;
    const lp = ctx.createBiquadFilter();
    lp.type = 'lowpass';
    lp.frequency.value = 220;
    const dg = ctx.createGain();
    dg.gain.value = 0.12;
    drone.connect(lp);
    lp.connect(dg);
    dg.connect(g);
    drone.start();
    const timer = setInterval(() => {
      while (next < ctx.currentTime + 0.6) {
        const midi = notes[i % notes.length];
        const f = 440 * 2 ** ((midi - 69) / 12);
        this.tone(g, 0.16, next, beat * 1.6, 'triangle', f);
        if (i % 4 === 0) this.tone(g, 0.1, next, beat * 3, 'sine', f / 2);
        next += beat;
        i++;
      }
    }, 200);
    return { gain: g, stop: () => { clearInterval(timer); this.stopLoop(g, [drone]); } };
  }

  stopLoop(g, nodes) {
    const t = this.ctx.currentTime;
    try {
      g.gain.cancelScheduledValues(t);
      g.gain.setValueAtTime(Math.max(0.0001, g.gain.value), t);
      g.gain.exponentialRampToValueAtTime(0.0001, t + 0.6);
    } catch { /* context closed */ }
    for (const n of nodes) {
      try { n.stop(t + 0.7); } catch { /* already stopped */ }
    }
  }
}

// The recipe name of a clip path ("sounds/pistol.wav" -> "pistol").
export function recipeOf(clip) {
  const m = /([^/\\]+?)(\.[a-z0-9]+)?$/i.exec(String(clip || ''));
  return m ? m[1].toLowerCase() : '';
}
