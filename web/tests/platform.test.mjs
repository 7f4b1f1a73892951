// The browser as the game's platform, played through the page: the menu's Rate,
// rating stars, promotion "Get" and Quit open the store's web page in a new tab or
// change the screen; Esc and P open the game's own pause screen, whose buttons the
// free pointer reaches, and resuming takes the mouse again; a denied pointer lock
// falls back to dragging; a gamepad plays and works the screens; on a phone the
// touch controls show before any touch, a look drag does not fire, the first tap
// asks for full screen in landscape, the controls can be arranged and swapped for
// the left hand, and coming back to the tab waits for a tap; a browser that will
// not keep the progress says so once; a second tab does not play on the same
// progress; after a first visit the game starts offline. Pure helpers of the page
// (store-page mapping, layout checks, vibration) are checked on tables.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { WEB_DIR, artifactsDir, chromiumArgs, distDir, findChromium, startServer } from './helpers.mjs';
import { vibrationFor, webAddressOf } from '../public/platform.js';
import { cleanTouchLayout } from '../public/input.js';

let server;
let browser;

before(async () => {
  server = await startServer(distDir());
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A fresh browser profile whose store pages answer locally (no network here).
async function newContext(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ...options });
  await context.route(/^https:\/\/(play\.google\.com|apps\.apple\.com)\//, (route) => route.fulfill({ contentType: 'text/html', body: '<title>store</title>store page' }));
  await context.addInitScript(logToasts);
  return context;
}

// Every toast the page shows, kept after it fades (an init script).
function logToasts() {
  window.toastLog = [];
  document.addEventListener('DOMContentLoaded', () => new MutationObserver((changes) => {
    for (const c of changes) for (const n of c.addedNodes) if (n.classList && n.classList.contains('toast')) window.toastLog.push(n.textContent);
  }).observe(document.body, { subtree: true, childList: true }));
}

async function boot(p) {
  p.messages = p.messages || [];
  p.on('console', (m) => { if (p.messages.length < 300) p.messages.push(m.text()); });
  p.on('pageerror', (e) => p.messages.push(`page error: ${e.message}`));
  await p.goto(`${server.url}/`);
  await p.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
  const error = await p.evaluate(() => window.ktqError || null);
  assert.equal(error, null, `page reported: ${error}\n${p.messages.slice(-20).join('\n')}`);
}

const visible = (p) => p.evaluate(() => window.ktq.visibleScreens());
const toasts = (p) => p.evaluate(() => window.toastLog);

// The page element of the usable button whose path ends with `name`.
function buttonNamed(p, name) {
  return p.locator(`.w.button[data-path$="/${name}"]:not(.disabled)`).first();
}

// Lets the built-in bot take the player into level 1, then takes the controls back.
async function enterLevel(p) {
  await p.evaluate(() => window.ktq.bot(true, 1));
  await p.waitForFunction(() => {
    const f = window.ktqFrame;
    if (!f || f.scene.buildIndex <= 0 || f.timeScale <= 0) return false;
    const k = f.ui.widgets.find((w) => w.kind === 'Text' && /^Enemy Killed \d+\/\d+$/.test(w.text || ''));
    return k && k.alpha > 0.5 && window.ktq.visibleScreens().every((s) => !/briefing|loading/i.test(s));
  }, null, { timeout: 60000 });
  await p.evaluate(() => window.ktq.bot(false));
  await p.waitForFunction(() => !window.ktqFrame.bot.playing, null, { timeout: 5000 });
}

const yaw = (p) => p.evaluate(() => window.ktqFrame.render.camera.rotation[1]);

test('store links map to the store\'s web page; other schemes are not opened', () => {
  const cases = [
    ['market://details?id=com.ktq.game', 'https://play.google.com/store/apps/details?id=com.ktq.game'],
    ['MARKET://details?id=a.b&hl=en', 'https://play.google.com/store/apps/details?id=a.b'],
    ['market://search?q=ktq shooter', null], // a blank: refused
    ['market://search?q=ktq', 'https://play.google.com/store/search?q=ktq&c=apps'],
    ['market://details', 'https://play.google.com/store/apps'],
    ['itms-apps://itunes.apple.com/app/id123?mt=8', 'https://apps.apple.com/app/id123?mt=8'],
    ['https://example.org/x', 'https://example.org/x'],
    ['mailto:team@example.org', 'mailto:team@example.org'],
    ['tel:+15551234', 'tel:+15551234'],
    ['javascript:alert(1)', null],
    ['data:text/html,x', null],
    ['file:///etc/passwd', null],
    ['intent://x#Intent;end', null],
    ['https:///nohost', null],
    ['https://example.org/\nx', null],
  ];
  for (const [url, want] of cases) assert.equal(webAddressOf(url), want, url);
});

test('arranged touch controls keep only sound entries; vibration answers hits and kills', () => {
  assert.deepEqual(cleanTouchLayout({
    fire: { x: 0.5, y: 0.5, size: 90 }, jump: { x: 2, y: -1, size: 10 }, stick: { x: 'a', y: 0.2, size: 100 }, extra: {},
  }), { fire: { x: 0.5, y: 0.5, size: 90 }, jump: { x: 1, y: 0, size: 44 } });
  assert.deepEqual(cleanTouchLayout(null), {});
  assert.deepEqual(cleanTouchLayout({ fire: { x: NaN, y: 0, size: 50 } }), {});
  const hit = { byPlayer: true, hitCharacter: true };
  const cases = [
    [[], 1, 1, 0],
    [[{ byPlayer: true, hitCharacter: false }], 1, 1, 0],
    [[{ byPlayer: false, hitCharacter: true }], 1, 1, 0],
    [[hit], 1, 1, 20],
    [[hit], 1, 2, 60],
    [[], null, 2, 0], // the counter just appeared (a new level)
  ];
  for (const [shots, before, now, ms] of cases) assert.equal(vibrationFor(shots, before, now), ms, JSON.stringify([shots, before, now]));
});

test('Rate, a rating star and the promotion\'s Get open the store page in a new tab; Quit asks, then thanks', async () => {
  const context = await newContext();
  try {
    const p = await context.newPage();
    await boot(p);
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Start'), null, { timeout: 30000 });
    const opens = async (press, want) => {
      const popup = context.waitForEvent('page', { timeout: 10000 });
      await press();
      const tab = await popup;
      await tab.waitForURL(want, { timeout: 10000 });
      assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab has no way back to the game');
      await tab.close();
    };
    const ownPage = /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.ktq\.game$/;
    await opens(() => buttonNamed(p, 'RateButton').click(), ownPage);
    await opens(() => buttonNamed(p, 'Star5').click(), ownPage);
    // A low rating opens nothing.
    const before = (await p.evaluate(() => window.ktq.opened())).length;
    await buttonNamed(p, 'Star2').click();
    await p.waitForTimeout(300);
    assert.equal((await p.evaluate(() => window.ktq.opened())).length, before);

    await buttonNamed(p, 'MoreGamesButton').click();
    await p.waitForFunction(() => document.querySelector('.w.button[data-path$="/GetButton"]:not(.disabled)'), null, { timeout: 10000 });
    await opens(() => buttonNamed(p, 'GetButton').click(), /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
    await buttonNamed(p, 'CloseButton').click();

    await buttonNamed(p, 'ExitButton').click();
    await p.waitForSelector('#ktq-quit', { timeout: 5000 });
    await p.click('#ktq-quit button.quiet');
    await p.waitForSelector('#ktq-quit', { state: 'detached' });
    assert.deepEqual(await p.evaluate(() => window.ktq.paused()), []);
    await buttonNamed(p, 'ExitButton').click();
    await p.click('#ktq-quit button:not(.quiet)');
    await p.waitForSelector('#ktq-thanks', { timeout: 5000 });
    assert.match(await p.textContent('#ktq-thanks'), /Thanks for playing/);
    const t0 = await p.evaluate(() => window.ktqFrame.time);
    await p.waitForTimeout(300);
    assert.equal(await p.evaluate(() => window.ktqFrame.time), t0, 'the game stopped after quitting');
  } finally {
    await context.close();
  }
});

test('on a desktop, a click takes the mouse, Esc and P open the game\'s pause screen with reachable buttons, resuming re-locks', async () => {
  const context = await newContext();
  try {
    const p = await context.newPage();
    await boot(p);
    await enterLevel(p);
    await p.waitForSelector('#lock-hint', { state: 'visible', timeout: 5000 });
    assert.match(await p.textContent('#lock-hint'), /click the view to take the mouse/i);
    await p.mouse.click(640, 250);
    await p.waitForFunction(() => document.pointerLockElement && document.pointerLockElement.id === 'view', null, { timeout: 5000 });
    await p.waitForSelector('#lock-hint', { state: 'hidden' });

    // Esc makes the browser let go of the pointer: the game's own pause screen opens.
    await p.evaluate(() => document.exitPointerLock());
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Pause') && window.ktqFrame.timeScale === 0, null, { timeout: 5000 });
    if (await p.locator('.ad.fullscreen').count()) await p.locator('.ad.fullscreen .ad-close').click();
    await p.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 5000 });
    assert.equal(await p.locator('#pause').isVisible(), false, 'no overlay over the pause screen');
    // The pointer is free and the screen's buttons take real clicks.
    await p.waitForTimeout(400);
    await buttonNamed(p, 'ResumeButton').click();
    await p.waitForFunction(() => !window.ktq.visibleScreens().includes('Pause') && window.ktqFrame.timeScale > 0, null, { timeout: 5000 });
    await p.waitForFunction(() => document.pointerLockElement && document.pointerLockElement.id === 'view', null, { timeout: 5000 });

    // P pauses too, and P again resumes.
    await p.keyboard.press('p');
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Pause'), null, { timeout: 5000 });
    if (await p.locator('.ad.fullscreen').count()) await p.locator('.ad.fullscreen .ad-close').click();
    await p.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 5000 });
    await p.waitForTimeout(400);
    await p.keyboard.press('p');
    await p.waitForFunction(() => !window.ktq.visibleScreens().includes('Pause') && window.ktqFrame.timeScale > 0, null, { timeout: 5000 });
  } finally {
    await context.close();
  }
});

test('where the browser denies the pointer lock, the mouse drags to look and the page says so once', async () => {
  const context = await newContext();
  await context.addInitScript(() => {
    HTMLCanvasElement.prototype.requestPointerLock = function denied() {
      setTimeout(() => document.dispatchEvent(new Event('pointerlockerror')), 0);
      return Promise.reject(new DOMException('denied', 'NotAllowedError'));
    };
  });
  try {
    const p = await context.newPage();
    await boot(p);
    await enterLevel(p);
    await p.mouse.click(640, 250);
    await p.waitForFunction(() => window.toastLog.some((t) => /cannot be captured/.test(t)), null, { timeout: 5000 });
    const y0 = await yaw(p);
    await p.mouse.move(600, 300);
    await p.mouse.down({ button: 'right' });
    await p.mouse.move(760, 300, { steps: 8 });
    await p.mouse.up({ button: 'right' });
    await p.waitForTimeout(300);
    assert.ok(Math.abs((await yaw(p)) - y0) > 0.01, 'dragging did not turn the view');
    await p.mouse.click(640, 250);
    await p.waitForTimeout(300);
    assert.equal((await toasts(p)).filter((t) => /cannot be captured/.test(t)).length, 1);
    assert.equal(await p.locator('#lock-hint').isVisible(), false, 'no promise of a mouse capture that cannot come');
  } finally {
    await context.close();
  }
});

test('a gamepad presses the menu\'s main button, walks, looks, fires and pauses with Start', async () => {
  const context = await newContext();
  await context.addInitScript(() => {
    const button = () => ({ pressed: false, touched: false, value: 0 });
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button) };
    window.testPress = (i, on) => { window.testPad.buttons[i] = { pressed: on, touched: on, value: on ? 1 : 0 }; };
    navigator.getGamepads = () => [window.testPad, null, null, null];
  });
  try {
    const p = await context.newPage();
    await boot(p);
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Start'), null, { timeout: 30000 });
    // A press held over a few page frames, then let go for a few (the page reads
    // the pad once a frame, however slow the frames are).
    const frames = (n) => p.evaluate((k) => new Promise((done) => {
      const until = window.ktqFrames + k;
      const wait = () => (window.ktqFrames >= until ? done() : setTimeout(wait, 10));
      wait();
    }), n);
    const tap = async (i) => {
      await p.evaluate((b) => window.testPress(b, true), i);
      await frames(3);
      await p.evaluate((b) => window.testPress(b, false), i);
      await frames(3);
    };
    // A focuses the screen's main control and presses it (PLAY); a press while the
    // screen still fades in is lost, as a click would be.
    for (let i = 0; i < 10 && (await visible(p)).includes('Start'); i++) {
      await tap(0);
      await p.waitForTimeout(400);
    }
    assert.equal((await visible(p)).includes('Start'), false, 'A did not press PLAY');
    // The d-pad moves the focus ring between the level screen's buttons.
    const focusedPath = () => p.evaluate(() => document.querySelector('.pad-focus')?.dataset.path || null);
    await tap(15);
    const focused = await focusedPath();
    assert.ok(focused, 'no control has the gamepad focus');
    let moved = null;
    for (const d of [15, 14, 13, 12]) {
      await tap(d);
      moved = await focusedPath();
      if (moved && moved !== focused) break;
    }
    assert.notEqual(moved, focused, 'the d-pad did not move the focus');
    assert.ok(moved, 'the focus went away');

    await enterLevel(p);
    const start = await p.evaluate(() => window.ktqFrame.shooter.player.position);
    const y0 = await yaw(p);
    await p.evaluate(() => { window.testPad.axes = [0, -1, 0.9, 0]; });
    await p.waitForTimeout(900);
    await p.evaluate(() => { window.testPad.axes = [0, 0, 0, 0]; });
    const end = await p.evaluate(() => window.ktqFrame.shooter.player.position);
    assert.ok(Math.hypot(end[0] - start[0], end[2] - start[2]) > 0.5, 'the left stick did not walk');
    assert.ok(Math.abs((await yaw(p)) - y0) > 0.05, 'the right stick did not look');
    // The right trigger fires.
    const bullets = () => p.evaluate(() => window.ktqFrame.shooter.weapon && window.ktqFrame.shooter.weapon.bulletsLeft);
    const b0 = await bullets();
    await p.evaluate(() => window.testPress(7, true));
    await p.waitForFunction((b) => window.ktqFrame.shooter.weapon.bulletsLeft < b, b0, { timeout: 5000 });
    await p.evaluate(() => window.testPress(7, false));
    await tap(9);
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Pause'), null, { timeout: 5000 });
  } finally {
    await context.close();
  }
});

test('on a phone the touch controls show at once, a look drag does not fire, the first tap asks for landscape full screen', async () => {
  const context = await newContext({ viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await context.addInitScript(() => {
    window.asked = [];
    Element.prototype.requestFullscreen = function full() { window.asked.push('fullscreen'); return Promise.resolve(); };
    if (screen.orientation) screen.orientation.lock = (o) => { window.asked.push(`lock ${o}`); return Promise.resolve(); };
  });
  try {
    const p = await context.newPage();
    await boot(p);
    await enterLevel(p);
    await p.waitForSelector('#touch .fire', { state: 'visible', timeout: 5000 });
    assert.ok(await p.locator('#touch .jump').isVisible());
    const bullets = () => p.evaluate(() => window.ktqFrame.shooter.weapon && window.ktqFrame.shooter.weapon.bulletsLeft);
    const b0 = await bullets();
    const y0 = await yaw(p);
    const cdp = await context.newCDPSession(p);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 600, y: 150, id: 1 }] });
    for (let i = 1; i <= 12; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 600 + i * 10, y: 150, id: 1 }] });
      await p.waitForTimeout(30);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await p.waitForTimeout(300);
    assert.ok(Math.abs((await yaw(p)) - y0) > 0.01, 'the drag did not look');
    assert.equal(await bullets(), b0, 'a look drag fired');
    assert.deepEqual(await p.evaluate(() => window.asked), ['fullscreen', 'lock landscape']);

    // FIRE fires; a tap on the ammo counter reloads.
    const middle = async (sel) => {
      const r = await p.locator(sel).boundingBox();
      await p.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    };
    await middle('#touch .fire');
    await p.waitForFunction((b) => window.ktqFrame.shooter.weapon.bulletsLeft < b, b0, { timeout: 5000 });
    assert.equal(await p.getAttribute('#hud .ammo', 'aria-label'), 'Reload');
    await middle('#hud .ammo');
    await p.waitForFunction(() => {
      const w = window.ktqFrame.shooter.weapon;
      return w.bulletsLeft === w.bulletsPerClip;
    }, null, { timeout: 8000 });
    // With a second weapon held, the button beside the counter takes it up, and back.
    assert.equal(await p.locator('#hud .swap').isVisible(), false, 'a next-weapon button with one weapon');
    const inHand = () => p.evaluate(() => window.ktqFrame.player.weapon.name);
    const first = await inHand();
    const next = await p.evaluate(() => window.ktqFrame.player.weapon.next);
    assert.equal(next, -1);
    assert.ok(await p.evaluate(() => [1, 2, 3, 4, 5, 6, 7, 8, 9].filter((i) => window.ktq.testGiveWeapon(i)).length > 1));
    await p.waitForSelector('#hud .swap', { state: 'visible', timeout: 3000 });
    await p.screenshot({ path: path.join(artifactsDir(distDir()), 'phone-two-weapons.png') });
    await middle('#hud .swap');
    await p.waitForFunction((n) => window.ktqFrame.player.weapon.name !== n && !window.ktqFrame.player.weapon.switching, first, { timeout: 5000 });

    // The prompts done (looking, firing) are put away and the rows left close up.
    await p.waitForTimeout(1200);
    const rows = await p.evaluate(() => [...document.querySelectorAll('.w[data-path*="/Tutorial/"][data-path$="/Touch"]')]
      .map((e) => ({ done: e.classList.contains('done'), y: e.getBoundingClientRect().y })));
    const left = rows.filter((r) => !r.done).map((r) => r.y).sort((a, b) => a - b);
    const steps = left.slice(1).map((y, i) => y - left[i]);
    assert.ok(rows.some((r) => r.done) && steps.length > 0, `prompts: ${JSON.stringify(rows)}`);
    assert.ok(Math.max(...steps) < 1.5 * Math.min(...steps), `a gap between the prompts left: ${JSON.stringify(rows)}`);

    // Back to the tab: the game waits for a tap.
    const setHidden = (hidden) => p.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await setHidden(false);
    await p.waitForSelector('#pause', { state: 'visible', timeout: 3000 });
    assert.equal(await p.textContent('#pause'), 'Tap to continue');
    const t0 = await p.evaluate(() => window.ktqFrame.time);
    await p.waitForTimeout(300);
    assert.equal(await p.evaluate(() => window.ktqFrame.time), t0, 'the game went on before the tap');
    await p.touchscreen.tap(420, 200);
    await p.waitForSelector('#pause', { state: 'hidden', timeout: 3000 });
    await p.waitForFunction((t) => window.ktqFrame.time > t, t0, { timeout: 3000 });

    // Turned upright mid-fight: the game holds on its pause screen until the player turns back.
    await p.setViewportSize({ width: 390, height: 844 });
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Pause') && window.ktqFrame.timeScale === 0, null, { timeout: 5000 });
    await p.setViewportSize({ width: 844, height: 390 });
    await p.waitForTimeout(300);
    assert.ok((await visible(p)).includes('Pause'), 'the pause screen went away on turning back');
  } finally {
    await context.close();
  }
});

test('the player moves and resizes the fire button, it stays after a reload; left-handed play mirrors the controls', async () => {
  const context = await newContext({ viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const p = await context.newPage();
    await boot(p);
    await p.tap('#settings-button');
    await p.tap('#settings button[name=arrange]');
    await p.waitForSelector('#touch.editing .fire', { state: 'visible', timeout: 3000 });
    const fire = await p.locator('#touch .fire').boundingBox();
    const cdp = await context.newCDPSession(p);
    const from = { x: fire.x + fire.width / 2, y: fire.y + fire.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...from, id: 1 }] });
    for (let i = 1; i <= 10; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x - i * 20, y: from.y - i * 8, id: 1 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await p.tap('#arrange-bar button[name=bigger]');
    await p.tap('#arrange-bar button[name=done]');
    const moved = await p.locator('#touch .fire').boundingBox().catch(() => null);
    assert.equal(moved, null, 'the controls stay hidden outside a level');

    await p.reload();
    await boot(p);
    await enterLevel(p);
    await p.waitForSelector('#touch .fire', { state: 'visible', timeout: 5000 });
    const placed = await p.locator('#touch .fire').boundingBox();
    const cx = placed.x + placed.width / 2;
    assert.ok(Math.abs(cx - (from.x - 200)) < 6, `fire button at ${cx}, moved to ${from.x - 200}`);
    assert.ok(placed.width > fire.width * 1.1, `fire button ${placed.width} wide, was ${fire.width}`);

    await p.tap('#settings-button');
    await p.tap('#settings input[name=leftHanded]');
    assert.equal(await p.isChecked('#settings input[name=leftHanded]'), true);
    await p.tap('#settings .close');
    await p.waitForFunction(() => {
      const r = document.querySelector('#touch .fire').getBoundingClientRect();
      return r.left + r.width / 2 < window.innerWidth / 2;
    }, null, { timeout: 3000 });
    const mirrored = await p.locator('#touch .fire').boundingBox();
    assert.ok(Math.abs(mirrored.x + mirrored.width / 2 - (844 - cx)) < 6, 'the fire button is mirrored');
    // The stick now answers on the right half.
    const start = await p.evaluate(() => window.ktqFrame.shooter.player.position);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 700, y: 300, id: 3 }] });
    for (let i = 1; i <= 8; i++) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 700, y: 300 - i * 8, id: 3 }] });
    await p.waitForTimeout(1000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const end = await p.evaluate(() => window.ktqFrame.shooter.player.position);
    assert.ok(Math.hypot(end[0] - start[0], end[2] - start[2]) > 0.5, 'the stick on the right half did not walk');
  } finally {
    await context.close();
  }
});

test('a browser that will not keep the progress says so once and the game plays on', async () => {
  const cases = {
    'storage blocked': () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
    },
    'storage full': () => {
      Storage.prototype.setItem = function full() { throw new DOMException('full', 'QuotaExceededError'); };
    },
  };
  for (const [name, script] of Object.entries(cases)) {
    const context = await newContext();
    await context.addInitScript(script);
    try {
      const p = await context.newPage();
      await boot(p);
      await p.waitForFunction(() => window.ktq.visibleScreens().includes('Start'), null, { timeout: 30000 });
      // A save that fails later says nothing more.
      await buttonNamed(p, 'Star2').click();
      await p.waitForTimeout(400);
      const said = (await toasts(p)).filter((t) => /progress cannot be saved in this browser mode/i.test(t));
      assert.equal(said.length, 1, `${name}: ${await toasts(p)}`);
      const t0 = await p.evaluate(() => window.ktqFrame.time);
      await p.waitForFunction((t) => window.ktqFrame.time > t + 0.2, t0, { timeout: 10000 });
    } finally {
      await context.close();
    }
  }
});

test('a second tab on the same progress says the game is open elsewhere, and may take it over', async () => {
  const context = await newContext();
  try {
    const first = await context.newPage();
    await boot(first);
    const second = await context.newPage();
    await second.goto(`${server.url}/`);
    await second.waitForSelector('#ktq-other-tab', { timeout: 30000 });
    assert.match(await second.textContent('#ktq-other-tab'), /open in another tab/);
    await second.waitForTimeout(500);
    assert.equal(await second.evaluate(() => window.ktqBooted), false, 'the second tab booted a game');
    await second.click('#ktq-other-tab button');
    await second.waitForFunction(() => window.ktqBooted && window.ktqFrames > 3, null, { timeout: 60000 });
    await first.waitForSelector('#ktq-other-tab', { timeout: 5000 });
    const t0 = await first.evaluate(() => window.ktqFrame.time);
    await first.waitForTimeout(300);
    assert.equal(await first.evaluate(() => window.ktqFrame.time), t0, 'the first tab plays on');
  } finally {
    await context.close();
  }
});

test('after a first visit the game starts offline, and a manifest makes it installable', async () => {
  // A server of its own, stopped after the first visit: nothing answers the page
  // then. (No request routing in this context: it would bypass the service worker.)
  const own = await startServer(distDir());
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const p = await context.newPage();
    p.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await p.goto(`${own.url}/`);
    await p.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
    const manifest = await p.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.orientation, 'landscape');
    assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));
    // The offline copy is in place once a worker controls the page.
    for (let i = 0; i < 120 && !(await p.evaluate(() => Boolean(navigator.serviceWorker.controller))); i++) await p.waitForTimeout(250);
    assert.ok(await p.evaluate(() => Boolean(navigator.serviceWorker.controller)), 'no service worker took the page');
    await own.stop();
    await p.reload();
    await p.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
    assert.equal(await p.evaluate(() => window.ktqError || null), null);
    await p.waitForFunction(() => window.ktq.visibleScreens().includes('Start'), null, { timeout: 30000 });
  } finally {
    await context.close();
    await own.stop();
  }
});

test('a new build served replaces the offline copy on a later visit', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ktq-update-'));
  fs.cpSync(distDir(), dir, { recursive: true });
  const own = await startServer(dir);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(logToasts);
  try {
    const p = await context.newPage();
    await p.goto(`${own.url}/`);
    await p.waitForFunction(() => window.ktqBooted, null, { timeout: 60000 });
    for (let i = 0; i < 120 && !(await p.evaluate(() => Boolean(navigator.serviceWorker.controller))); i++) await p.waitForTimeout(250);
    // The next build: its page differs, and so do the worker's list and version.
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(/<title>[^<]*<\/title>/, '<title>KTQ next</title>'));
    execFileSync(process.execPath, [path.join(WEB_DIR, 'tools', 'make-offline.mjs'), dir]);
    const version = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/VERSION = '(\w+)'/)[1];
    // This visit still runs the build it has; the page asks for a new one, and
    // the new worker takes the new build's files.
    await p.reload();
    await p.waitForFunction(() => window.ktqBooted, null, { timeout: 60000 });
    for (let i = 0; i < 120; i++) {
      if ((await p.evaluate(() => caches.keys())).includes(`ktq-${version}`) &&
          (await p.evaluate(async () => !(await navigator.serviceWorker.getRegistration()).installing))) break;
      await p.waitForTimeout(250);
    }
    assert.ok((await toasts(p)).some((t) => /new version of the game is ready/.test(t)), `said: ${await toasts(p)}`);
    await p.reload();
    assert.equal(await p.title(), 'KTQ next', 'the new build never reached the page');
    await p.waitForFunction(() => window.ktqBooted, null, { timeout: 60000 });
    const kept = await p.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('ktq-')));
    assert.equal(kept.length, 1, `copies kept: ${kept}`);
  } finally {
    await context.close();
    await own.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
