// Quality tiers of the 3D view (pixel ratio, shadows, bloom, particles) and the
// choice among them: "auto" measures the time between frames during the first
// seconds of play and picks the best tier that keeps frames under budget (and
// steps down once more if play gets slow later); a setting picks one for good.
// The choice is kept in localStorage. Depends on nothing.

export const TIERS = {
  low: { name: 'low', pixelRatio: 1, shadowMap: 0, softShadows: false, bloom: false, particles: 96 },
  medium: { name: 'medium', pixelRatio: 1.5, shadowMap: 1024, softShadows: false, bloom: false, particles: 256 },
  high: { name: 'high', pixelRatio: 2, shadowMap: 2048, softShadows: true, bloom: true, particles: 384 },
};
export const QUALITY_SETTINGS = ['auto', 'low', 'medium', 'high'];
const KEY = 'ktq-quality';
const ORDER = ['low', 'medium', 'high'];

function stored() {
  try {
    const v = window.localStorage.getItem(KEY);
    return QUALITY_SETTINGS.includes(v) ? v : 'auto';
  } catch {
    return 'auto';
  }
}

// Median of the numbers in `list`.
function median(list) {
  const s = [...list].sort((a, b) => a - b);
  return s.length ? s[s.length >> 1] : 0;
}

// Tier for a median frame interval of `ms`: high under 20 ms (50 fps), medium under
// 30 ms, else low.
export function tierForFrameTime(ms) {
  if (ms < 20) return 'high';
  if (ms < 30) return 'medium';
  return 'low';
}

export class QualityChooser {
  constructor(onChange) {
    this.onChange = onChange;
    this.setting = stored();
    // Auto starts low (the first frames come soonest) and settles within the
    // first seconds of play.
    this.tier = this.setting === 'auto' ? 'low' : this.setting;
    this.samples = [];
    this.settled = false;
    this.steppedDown = false;
  }

  current() {
    return TIERS[this.tier];
  }

  // Picks a setting ('auto', 'low', 'medium', 'high'); answers false for another name.
  set(setting) {
    if (!QUALITY_SETTINGS.includes(setting)) return false;
    this.setting = setting;
    try {
      window.localStorage.setItem(KEY, setting);
    } catch {
      // storage refused: the choice holds for this visit
    }
    this.samples = [];
    this.settled = false;
    this.steppedDown = false;
    this.apply(setting === 'auto' ? 'low' : setting);
    return true;
  }

  apply(tier) {
    if (tier === this.tier) return;
    this.tier = tier;
    this.onChange(TIERS[tier]);
  }

  // One frame's interval (ms) while the 3D world is in view.
  sample(ms) {
    if (this.setting !== 'auto' || !(ms > 0) || ms > 1000) return;
    this.samples.push(ms);
    if (!this.settled && this.samples.length >= 90) {
      this.settled = true;
      this.apply(tierForFrameTime(median(this.samples)));
      this.samples = [];
    } else if (this.settled && !this.steppedDown && this.samples.length >= 300) {
      const m = median(this.samples);
      this.samples = [];
      const i = ORDER.indexOf(this.tier);
      if (m > 36 && i > 0) {
        this.steppedDown = true;
        this.apply(ORDER[i - 1]);
      }
    }
  }
}
