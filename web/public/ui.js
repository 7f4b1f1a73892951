// The game's screens as HTML over the 3D view: every visible widget of the frame
// snapshot (labels, images with colour and fill, buttons and toggles with their
// interactable state, alphas of the canvas groups above them), the immediate-mode
// draws (camera fades), the house-ad placeholders (banners, interstitial,
// rewarded) and toasts. Clicks on buttons and toggles go back to the engine by
// widget path. The layer is laid out in UI units (canvasLayout of frame.js) and
// scaled to the window with one CSS transform. Depends on nothing but the DOM.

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

export class ScreenLayer {
  // root: the element holding the scaled widget layer; hooks: { click(path),
  // closeAd(id, watched) } back into the engine.
  constructor(root, hooks) {
    this.root = root;
    this.hooks = hooks;
    this.layer = document.createElement('div');
    this.layer.id = 'widgets';
    this.root.appendChild(this.layer);
    this.gui = document.createElement('div');
    this.gui.id = 'gui';
    document.body.appendChild(this.gui);
    this.ads = document.createElement('div');
    this.ads.id = 'ads';
    document.body.appendChild(this.ads);
    this.toasts = document.createElement('div');
    this.toasts.id = 'toasts';
    document.body.appendChild(this.toasts);
    this.widgets = new Map(); // key -> element
    this.adViews = new Map(); // ad id -> element
    this.layout = { width: 1920, height: 1080, scale: 1 };
    this.insets = { top: 0, bottom: 0 }; // CSS pixels the banners take at the edges
  }

  setLayout(layout) {
    this.layout = layout;
    setStyle(this.layer, {
      width: `${layout.width}px`,
      height: `${layout.height}px`,
      top: `${this.insets.top}px`,
      transform: `scale(${layout.scale})`,
    });
  }

  // frame: the whole snapshot; changed: the sections the module sent this frame
  // (the others are as they were, so their elements are left alone).
  update(frame, changed = frame) {
    if ('ui' in changed) this.updateWidgets((frame.ui && frame.ui.widgets) || []);
    if ('gui' in changed) this.updateGui(frame.gui || []);
    if ('ads' in changed) this.updateAds(frame.ads || []);
    for (const t of frame.toasts || []) this.toast(t.text, t.long);
  }

  updateWidgets(widgets) {
    const seen = new Set();
    const counts = new Map();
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
      this.updateWidget(el, w, order);
    });
    for (const [key, el] of this.widgets) {
      if (!seen.has(key)) {
        el.remove();
        this.widgets.delete(key);
      }
    }
  }

  createWidget(w) {
    const el = document.createElement('div');
    el.className = `w ${w.kind.toLowerCase()}`;
    el.dataset.path = w.path;
    el.dataset.kind = w.kind;
    if (w.kind === 'Button' || w.kind === 'Toggle') {
      el.setAttribute('role', w.kind === 'Button' ? 'button' : 'checkbox');
      el.addEventListener('pointerdown', (e) => e.stopPropagation());
      el.addEventListener('click', (e) => {
        e.stopPropagation();
        if (el.classList.contains('disabled')) return;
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
    }
    return el;
  }

  updateWidget(el, w, order) {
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
    if (w.kind === 'Text') {
      setText(el, w.text ?? '');
      setStyle(el, { color: css(w.color || [1, 1, 1, 1]), fontSize: `${w.fontSize || 24}px` });
    } else if (w.kind === 'Image') {
      // The sprite tinted by the colour (multiplied, the sprite's alpha kept), cut
      // from the right by the fill amount.
      const fill = Math.max(0, Math.min(1, w.fill ?? 1));
      const url = w.sprite ? `url("assets/${encodeURI(w.sprite)}")` : '';
      setStyle(el.firstChild, {
        clipPath: fill < 1 ? `inset(0 ${(1 - fill) * 100}% 0 0)` : '',
        backgroundColor: css([...(w.color || [1, 1, 1]).slice(0, 3), 1]),
        opacity: String((w.color && w.color[3]) ?? 1),
        backgroundImage: url,
        maskImage: url,
        webkitMaskImage: url,
      });
      el.dataset.sprite = w.sprite || '';
    } else if (w.kind === 'Button' || w.kind === 'Toggle') {
      // A group faded out does not take clicks, as a hidden group does not on a phone.
      const usable = w.interactable !== false && alpha > 0.01;
      el.classList.toggle('disabled', !usable);
      el.setAttribute('aria-disabled', String(!usable));
      if (w.kind === 'Toggle') {
        el.classList.toggle('on', Boolean(w.isOn));
        el.setAttribute('aria-checked', String(Boolean(w.isOn)));
      }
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
    // The screens are laid out beside the banners at the top and bottom edges,
    // never under them (a control under a banner could not be pressed).
    const insets = { top: 0, bottom: 0 };
    for (const el of this.adViews.values()) {
      if (!el.classList.contains('banner') || el.hidden) continue;
      const h = el.offsetHeight;
      if (/anchor-Top/.test(el.className)) insets.top = Math.max(insets.top, h);
      else if (/anchor-Bottom/.test(el.className)) insets.bottom = Math.max(insets.bottom, h);
    }
    if (insets.top !== this.insets.top || insets.bottom !== this.insets.bottom) {
      this.insets = insets;
      this.hooks.insetsChanged();
    }
  }

  banner(ad) {
    const el = document.createElement('div');
    el.className = `ad banner anchor-${ad.anchor}`;
    el.style.width = `${ad.width || 320}px`;
    el.style.height = `${ad.height || 50}px`;
    el.innerHTML = '<span class="ad-mark">Ad</span><span class="ad-title"></span>';
    el.querySelector('.ad-title').textContent = ad.title || 'Play more games from our studio';
    const close = document.createElement('button');
    close.className = 'ad-close';
    close.textContent = '×';
    close.title = 'Close ad';
    // The SDK keeps a banner up until the game hides it; the player may still put
    // this one away (it stays away until the game shows a new one).
    close.addEventListener('click', (e) => {
      e.stopPropagation();
      el.hidden = true;
      this.updateAds([...this.adViews.keys()].map((id) => ({ id })));
    });
    el.appendChild(close);
    el.addEventListener('pointerdown', (e) => e.stopPropagation());
    return el;
  }

  fullScreenAd(ad) {
    const el = document.createElement('div');
    el.className = `ad fullscreen ${ad.kind}`;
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
