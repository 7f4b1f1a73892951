// The browser as the game's platform: opens the addresses the game asks for (store
// links mapped to the store's web page, in a new tab without access back to this
// one), answers a quit as a web game can (a confirmation, then a "thanks for
// playing" screen), tells the player once when the browser will not keep the
// progress, keeps a second tab from playing on the same progress, and installs
// the offline copy (service worker, sw.js). Depends on the DOM only; the module
// calls go through the hooks the page gives.

// Schemes the page opens; the module's own allow-list is the same, this is the
// second look before anything reaches window.open.
const OPENABLE = /^(https?:\/\/[^/?#\s]|market:\/\/\S|itms-apps:\/\/\S|mailto:\S|tel:\S)/i;

// The address to open in a browser for `url`, or null when it is not one to
// open: store links become the store's web page (market://details?id=X -> the
// Play store's page of X; itms-apps://host/path -> apps.apple.com/path).
export function webAddressOf(url) {
  if (typeof url !== 'string' || !OPENABLE.test(url) || /[\s\u0000-\u001f\u007f]/.test(url)) return null;
  const market = /^market:\/\/([^?#]*)(\?[^#]*)?/i.exec(url);
  if (market) {
    const params = new URLSearchParams((market[2] || '').slice(1));
    const where = market[1].replace(/\/+$/, '').toLowerCase();
    if (where === 'details' && params.get('id')) {
      return `https://play.google.com/store/apps/details?id=${encodeURIComponent(params.get('id'))}`;
    }
    if (where === 'search' && params.get('q')) {
      return `https://play.google.com/store/search?q=${encodeURIComponent(params.get('q'))}&c=apps`;
    }
    if (where === 'dev' && params.get('id')) {
      return `https://play.google.com/store/apps/dev?id=${encodeURIComponent(params.get('id'))}`;
    }
    return 'https://play.google.com/store/apps';
  }
  const apple = /^itms-apps:\/\/[^/?#]*([^#]*)/i.exec(url);
  if (apple) return `https://apps.apple.com${apple[1].startsWith('/') ? apple[1] : `/${apple[1]}`}`;
  return url;
}

const STYLE = `
.ktq-modal { position: fixed; inset: 0; z-index: 45; display: flex; align-items: center; justify-content: center;
  background: #000b; color: #fff; font: 18px/1.4 system-ui, sans-serif; }
.ktq-modal[hidden] { display: none; }
.ktq-modal .box { background: #1b2433; border-radius: 12px; padding: 24px 28px; max-width: min(90vw, 460px); text-align: center; }
.ktq-modal h2 { margin: 0 0 12px; font-size: 24px; }
.ktq-modal button { min-width: 44px; min-height: 44px; margin: 8px; padding: 10px 20px; font-size: 17px; border: 0;
  border-radius: 8px; background: #2f6fd6; color: #fff; cursor: pointer; }
.ktq-modal button.quiet { background: #445; }
#lock-hint { position: fixed; left: 50%; top: 60%; transform: translateX(-50%); z-index: 24; pointer-events: none;
  background: #000b; color: #fff; padding: 8px 16px; border-radius: 18px; font: 15px/1.3 system-ui, sans-serif; }
#lock-hint[hidden] { display: none; }
#arrange-bar { position: fixed; left: 50%; top: 8px; transform: translateX(-50%); z-index: 35; display: flex; gap: 8px;
  align-items: center; background: #1b2433f0; color: #fff; padding: 6px 10px; border-radius: 10px; font: 15px system-ui, sans-serif; }
#arrange-bar span { white-space: nowrap; }
#arrange-bar button { min-width: 44px; min-height: 44px; padding: 0 12px; border: 0; border-radius: 8px; background: #2f6fd6;
  color: #fff; font-size: 15px; cursor: pointer; white-space: nowrap; flex: none; }
#touch.shown .stick { display: block; opacity: .5; }
#touch.shown .stick.active { opacity: 1; }
/* The touch controls sit under the screens (a level's HUD and menus over the
   view); while they are arranged, over the menu, they come in front so a drag
   takes the control, not a menu button at the same place (the bar stays above). */
#ui-under:has(> #touch.editing) { z-index: 34; }
#touch.editing .stick, #touch.editing .fire, #touch.editing .jump { outline: 2px dashed #fff9; outline-offset: 4px; cursor: move; }
#touch.editing .selected { outline: 3px solid #ffd34d; }
`;

let styled = false;
export function addStyle() {
  if (styled) return;
  styled = true;
  const el = document.createElement('style');
  el.textContent = STYLE;
  document.head.appendChild(el);
}

// A full-window screen in front of the game with a title, a text and buttons
// ([label, onClick, quiet?]); answers the element (removed by the caller).
export function modal(id, title, text, buttons) {
  addStyle();
  document.getElementById(id)?.remove();
  const el = document.createElement('div');
  el.id = id;
  el.className = 'ktq-modal';
  el.setAttribute('role', 'dialog');
  el.setAttribute('aria-modal', 'true');
  el.setAttribute('aria-labelledby', `${id}-title`);
  const box = document.createElement('div');
  box.className = 'box';
  const h = document.createElement('h2');
  h.id = `${id}-title`;
  h.textContent = title;
  box.appendChild(h);
  if (text) {
    const p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
  }
  for (const [label, onClick, quiet] of buttons) {
    const b = document.createElement('button');
    b.textContent = label;
    if (quiet) b.className = 'quiet';
    b.addEventListener('click', (e) => {
      e.stopPropagation();
      onClick();
    });
    box.appendChild(b);
  }
  // Nothing behind the screen takes a press.
  for (const type of ['pointerdown', 'mousedown', 'touchstart']) el.addEventListener(type, (e) => e.stopPropagation());
  el.appendChild(box);
  document.body.appendChild(el);
  el.querySelector('button')?.focus();
  return el;
}

// Can this page keep values in localStorage? (It throws in some private modes and
// when the site's storage is full or blocked.)
export function storageWorks() {
  try {
    const ls = window.localStorage;
    const key = 'ktq-probe';
    ls.setItem(key, '1');
    ls.removeItem(key);
    return true;
  } catch {
    return false;
  }
}

export const STORAGE_TOAST = 'Progress cannot be saved in this browser mode';

export class PagePlatform {
  // hooks: { requests() -> {urls, quit, failedWrites}, toast(text), pause(why),
  // resume(why) }.
  constructor(hooks) {
    this.hooks = hooks;
    this.storageToldOnce = false;
    this.opened = []; // addresses handed to the browser (for the figures and tests)
    addStyle();
  }

  // Tells the player (once a page load) that the progress is not kept.
  storageFailed() {
    if (this.storageToldOnce) return;
    this.storageToldOnce = true;
    this.hooks.toast(STORAGE_TOAST, true);
  }

  // Acts on what the game asked since the last call. Called right after a click
  // reaches the game (so a new tab opens within the player's gesture) and once
  // a frame for what comes later.
  poll() {
    const r = this.hooks.requests();
    for (const url of r.urls || []) this.open(url);
    if (r.quit) this.askQuit();
    if (r.failedWrites > 0) this.storageFailed();
  }

  open(url) {
    const address = webAddressOf(url);
    if (!address) {
      console.warn(`not opening ${JSON.stringify(String(url).slice(0, 200))}`);
      return;
    }
    this.opened.push(address);
    window.open(address, '_blank', 'noopener,noreferrer');
  }

  askQuit() {
    if (document.getElementById('ktq-quit')) return;
    this.hooks.pause('quit');
    const keep = () => {
      dialog.remove();
      this.hooks.resume('quit');
    };
    const dialog = modal('ktq-quit', 'Quit the game?', 'Your progress is kept in this browser.', [
      ['Quit', () => {
        dialog.remove();
        this.thanks();
      }],
      ['Keep playing', keep, true],
    ]);
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') keep();
    });
  }

  // What a web page has instead of closing itself: the game stops and says goodbye.
  thanks() {
    this.hooks.pause('quit');
    this.hooks.quit?.();
    modal('ktq-thanks', 'Thanks for playing!', 'You can close this tab now.', [
      ['Play again', () => window.location.reload()],
    ]);
  }
}

// Keeps one tab at a time playing on the progress of this browser (Web Locks).
// Resolves true when this tab holds the progress, false when another tab does;
// `lost()` is called when another tab takes it over later. Without Web Locks
// every tab plays.
export async function claimProgress(lost) {
  const locks = navigator.locks;
  if (!locks || typeof locks.request !== 'function') return true;
  const hold = (options) => new Promise((resolve) => {
    locks.request('ktq-progress', options, (lock) => {
      resolve(Boolean(lock));
      // Held until the tab goes, or until another tab steals it.
      return lock ? new Promise(() => {}) : undefined;
    }).catch(() => lost());
  });
  if (await hold({ ifAvailable: true })) return true;
  return new Promise((resolve) => {
    const el = modal('ktq-other-tab', 'The game is open in another tab',
      'Play on there, or play here instead (the other tab stops).', [
        ['Play here', async () => {
          el.remove();
          resolve(await hold({ steal: true }));
        }],
      ]);
  });
}

// Shown when another tab took the progress over: this one stops for good.
export function progressTakenElsewhere() {
  modal('ktq-other-tab', 'The game is open in another tab', 'It is playing there now. Reload to play here.', [
    ['Reload', () => window.location.reload()],
  ]);
}

// Installs the offline copy once the game runs (never competing with the boot
// for the network), and asks on every visit whether a new build is served (the
// browser on its own may wait long before it looks): the new worker fetches the
// new build beside the running one, and the next visit starts it.
// `told(text)` says when a new build has arrived while this one runs.
export function installOffline(told) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // A worker taking over a page that already had one brings a new build.
  if (navigator.serviceWorker.controller && told) {
    navigator.serviceWorker.addEventListener('controllerchange', () => told('A new version of the game is ready: it starts on the next visit'), { once: true });
  }
  const go = () => navigator.serviceWorker.register('./sw.js')
    .then((reg) => (navigator.onLine === false ? undefined : reg.update()))
    .catch((e) => console.log(`offline copy not installed or not updated: ${e.message || e}`));
  if (document.readyState === 'complete') setTimeout(go, 1000);
  else window.addEventListener('load', () => setTimeout(go, 1000), { once: true });
}

// Milliseconds to vibrate for what a frame brought: a kill (the kill counter went
// up) buzzes longer than a hit of the player's shot on a character; 0 for nothing.
export function vibrationFor(shots, killsBefore, killsNow) {
  if (typeof killsBefore === 'number' && typeof killsNow === 'number' && killsNow > killsBefore) return 60;
  for (const s of shots || []) if (s && s.byPlayer && s.hitCharacter) return 20;
  return 0;
}
