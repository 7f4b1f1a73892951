// The shipped game in the browser, played through the page as a player would:
// the menu shows the starting coins; a level button, the shop's use button and the
// level's start control lead into a level whose HUD counts the kills; the built-in
// bot (the page's test hook) plays the level until the cleared screen; a reload
// keeps the coins earned; the revive offer's rewarded ad heals only when watched to
// the end; aiming with the mouse alone brings an enemy down (AUTO on); on a phone viewport, taps work the screens, a touch drag on the
// joystick side moves the player and the jump button jumps. Screenshots of the menu, the shop,
// the HUD and the cleared screen go to the build folder's artifacts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { PNG } from 'pngjs';
import { closeBrowserRig, openBrowserRig } from './helpers.mjs';

const KILLS = /^Enemy Killed 0\/(\d+)$/;

let server;
let browser;
let artifacts;
let desktop; // one browser context for the desktop tests: its localStorage is the saved progress
let page;
let coinLabel = null; // path of the menu's coin label

before(async () => {
  ({ server, browser, artifacts } = await openBrowserRig());
  desktop = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  page = await openPage(desktop);
});

after(() => closeBrowserRig({ server, browser }));

async function openPage(context) {
  const p = await context.newPage();
  p.messages = [];
  p.on('console', (m) => { if (p.messages.length < 400) p.messages.push(m.text()); });
  p.on('pageerror', (e) => p.messages.push(`page error: ${e.message}`));
  return p;
}

async function boot(p) {
  await p.goto(`${server.url}/`);
  await p.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
  const error = await p.evaluate(() => window.ktqError || null);
  assert.equal(error, null, `page reported: ${error}\n${p.messages.slice(-20).join('\n')}`);
}

// The state a test reasons about, read from the last frame of the page.
function state(p) {
  return p.evaluate(() => {
    const f = window.ktqFrame;
    if (!f) return null;
    return {
      scene: f.scene.buildIndex,
      timeScale: f.timeScale,
      screens: f.ui.screens.filter((s) => s.visible).map((s) => ({ element: s.element, path: s.path })),
      widgets: f.ui.widgets.map((w) => ({ path: w.path, kind: w.kind, text: w.text, rect: w.rect, interactable: w.interactable, alpha: w.alpha })),
      player: f.shooter && f.shooter.player ? f.shooter.player.position : null,
      bot: f.bot || null,
    };
  });
}

const isScreen = (s, name) => s.screens.some((x) => x.element === name);
const under = (w, root) => w.path === root || w.path.startsWith(`${root}/`);
const labelOf = (s, button) => s.widgets.filter((w) => w.kind === 'Text' && under(w, button.path)).map((w) => w.text).join(' ');

// Usable buttons on screen `name` (all visible ones when no name).
function buttonsOn(s, name) {
  const roots = s.screens.filter((x) => !name || x.element === name).map((x) => x.path);
  return s.widgets.filter((w) => w.kind === 'Button' && w.interactable !== false && w.alpha > 0.01 &&
    (!name || roots.some((r) => under(w, r))));
}

// The control a player would press next on the way into level 1, or null while
// the game is busy (loading, fading in).
function nextControl(s) {
  const pick = (list, re) => list.find((b) => re.test(b.path.split('/').pop()) || re.test(labelOf(s, b)));
  if (s.scene === 0) {
    if (isScreen(s, 'Loading')) return null;
    if (isScreen(s, 'ObjectSelection')) return pick(buttonsOn(s, 'ObjectSelection'), /\buse\b|^use|use$/i) || null;
    if (isScreen(s, 'LevelSelection')) return buttonsOn(s, 'LevelSelection').find((b) => labelOf(s, b).trim() === '1') || null;
    if (isScreen(s, 'Start')) return pick(buttonsOn(s, 'Start'), /play|start/i) || null;
    return null;
  }
  return pick(buttonsOn(s), /start|play|go\b/i) || null;
}

// Presses controls (by click or by touch tap at the widget's place on the page)
// until `done(state)` holds. Answers the last state.
async function walk(p, done, { tap = false, timeout = 90000, shots = {} } = {}) {
  const until = Date.now() + timeout;
  let last = null;
  let lastPress = 0;
  const pressed = [];
  while (Date.now() < until) {
    const s = await state(p);
    last = s;
    if (s && done(s)) return s;
    const c = s && nextControl(s);
    for (const [screen, file] of Object.entries(shots)) {
      if (s && isScreen(s, screen) && c) {
        await p.screenshot({ path: path.join(artifacts, file) });
        delete shots[screen];
      }
    }
    // A press that was lost (the screen was still fading in) is repeated after a while.
    const key = `${s && s.scene}:${c && c.path}`;
    if (c && (pressed[pressed.length - 1] !== key || Date.now() - lastPress > 2500)) {
      pressed.push(key);
      lastPress = Date.now();
      if (tap) {
        const box = await p.locator(`.w.button[data-path="${c.path}"]`).first().boundingBox();
        assert.ok(box, `no element on the page for ${c.path}`);
        await p.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      } else {
        await p.evaluate((path) => window.ktq.click(path), c.path);
      }
    }
    await p.waitForTimeout(250);
  }
  assert.fail(`timed out; pressed ${pressed.join(', ')}; screens ${last && last.screens.map((x) => x.element).join(', ')}`);
}

const killCounter = (s) => s.widgets.find((w) => w.kind === 'Text' && KILLS.test(w.text || ''));
// In a level, playing: the kill counter shows (faded in) with the level's total.
const inLevel = (s) => {
  const k = s.scene > 0 && s.timeScale > 0 && killCounter(s);
  return Boolean(k && k.alpha > 0.5 && Number(KILLS.exec(k.text)[1]) > 0);
};

test('the menu shows 300 coins', async () => {
  await boot(page);
  await page.waitForFunction(() => window.ktq.texts().includes('300'), null, { timeout: 30000 });
  const s = await state(page);
  const labels = s.widgets.filter((w) => w.kind === 'Text' && w.text === '300');
  coinLabel = (labels.find((w) => /coin/i.test(w.path)) || labels[0]).path;
  await page.screenshot({ path: path.join(artifacts, 'menu.png') });
});

test('a level button, the use button and the start control lead into a level with its kill counter', async () => {
  const s = await walk(page, inLevel, { shots: { ObjectSelection: 'shop.png' } });
  const total = Number(KILLS.exec(killCounter(s).text)[1]);
  assert.ok(total > 0, killCounter(s).text);
  await page.waitForTimeout(500);
  const png = PNG.sync.read(await page.screenshot({ path: path.join(artifacts, 'hud.png') }));
  // The level is drawn in 3D: the middle of the view has many colours, not a flat fill.
  const colours = new Set();
  for (let y = png.height * 0.3; y < png.height * 0.7; y += 7) {
    for (let x = png.width * 0.3; x < png.width * 0.7; x += 7) {
      const i = (png.width * Math.floor(y) + Math.floor(x)) * 4;
      colours.add((png.data[i] >> 3 << 10) | (png.data[i + 1] >> 3 << 5) | (png.data[i + 2] >> 3));
    }
  }
  assert.ok(colours.size > 12, `the level view has only ${colours.size} colours`);
});

test('holding W walks the player forward', async () => {
  const start = (await state(page)).player;
  await page.keyboard.down('w');
  await page.waitForTimeout(1000);
  await page.keyboard.up('w');
  const end = (await state(page)).player;
  const d = Math.hypot(end[0] - start[0], end[2] - start[2]);
  assert.ok(d > 0.5, `the player moved only ${d.toFixed(2)}`);
});

test('holding Space makes the long jump and hides the first level\'s long-jump prompt', async () => {
  const PROMPT = 'Hold Space for a long jump'; // the keyboard's wording
  const shown = () => page.evaluate((t) => window.ktq.texts().includes(t), PROMPT);
  assert.ok(await shown(), 'the prompt shows in the first level');
  const ground = (await state(page)).player[1];
  const t0 = await page.evaluate(() => window.ktqFrame.time);
  let top = ground;
  await page.keyboard.down('Space');
  // Held until the prompt goes: the tutorial's 1.5 s are game time, which a slow machine
  // (frames of at most 0.1 s) takes longer to reach.
  for (let i = 0; i < 300 && (await shown()); i++) {
    await page.waitForTimeout(50);
    top = Math.max(top, (await state(page)).player[1]);
  }
  const held = (await page.evaluate(() => window.ktqFrame.time)) - t0;
  await page.keyboard.up('Space');
  assert.equal(await shown(), false, 'the prompt stayed through the hold');
  assert.ok(held >= 1.4, `the prompt went after ${held.toFixed(2)} s of game time`);
  // A tapped jump peaks at 0.9 m; the held one goes on to about 1.4 m.
  assert.ok(top > ground + 1.1, `the held jump rose only ${(top - ground).toFixed(2)}`);
});

test('the mouse looks while the pointer is locked; losing the lock opens the pause screen, resuming takes the mouse again', async () => {
  const canvas = await page.locator('#view').boundingBox();
  await page.mouse.click(canvas.width * 0.6, canvas.height * 0.35);
  await page.waitForFunction(() => document.pointerLockElement && document.pointerLockElement.id === 'view', null, { timeout: 5000 });
  const before = await page.evaluate(() => window.ktqFrame.render.camera.rotation);
  await page.mouse.move(canvas.width * 0.6 + 120, canvas.height * 0.35, { steps: 6 });
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => window.ktqFrame.render.camera.rotation);
  assert.ok(Math.abs(after[1] - before[1]) > 0.01, `the view did not turn: ${before} -> ${after}`);

  await page.evaluate(() => document.exitPointerLock());
  await page.waitForFunction(() => window.ktq.visibleScreens().includes('Pause') && window.ktqFrame.timeScale === 0, null, { timeout: 5000 });
  const t0 = await page.evaluate(() => window.ktqFrame.time);
  if (await page.locator('.ad.fullscreen').count()) await page.locator('.ad.fullscreen .ad-close').click();
  await page.waitForTimeout(400);
  assert.equal((await state(page)).timeScale, 0, 'the game went on behind the pause screen');
  await page.locator('.w.button[data-path$="/ResumeButton"]').click();
  await page.waitForFunction(() => window.ktqFrame.timeScale > 0 && document.pointerLockElement, null, { timeout: 5000 });
  await page.waitForFunction((t) => window.ktqFrame.time > t, t0, { timeout: 5000 });
});

test('pausing stops the game and brings the interstitial placeholder, which closes', async () => {
  const pick = (s, re) => buttonsOn(s).find((b) => re.test(b.path.split('/').pop()) || re.test(labelOf(s, b)));
  const pauseButton = pick(await state(page), /pause|^ii$/i);
  assert.ok(pauseButton, 'no pause control on the HUD');
  await page.evaluate((p) => window.ktq.click(p), pauseButton.path);
  await page.waitForSelector('.ad.fullscreen', { timeout: 10000 });
  assert.equal((await state(page)).timeScale, 0);
  await page.locator('.ad.fullscreen .ad-close').click();
  await page.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 10000 });
  const resume = pick(await state(page), /resume|continue/i);
  assert.ok(resume, `no resume control; screens ${(await state(page)).screens.map((x) => x.element)}`);
  await page.evaluate((p) => window.ktq.click(p), resume.path);
  await page.waitForFunction(() => window.ktqFrame.timeScale > 0, null, { timeout: 10000 });
});

test('the revive offer\'s rewarded ad revives when watched to the end, not when closed early', async () => {
  const hitPoints = () => page.evaluate(() => window.ktqFrame.shooter.player.hitPoints);
  const offerOpen = () => page.evaluate(() => window.ktq.visibleScreens().includes('RevivePannel'));
  // Low health, then a hit: the offer opens and holds the game.
  const hurt = async () => {
    assert.equal(await page.evaluate(() => window.ktq.testHurtPlayer(25, 5)), true, 'no live player to hurt');
    await page.waitForFunction(() => window.ktq.visibleScreens().includes('RevivePannel') && window.ktqFrame.timeScale === 0,
      null, { timeout: 10000 });
    assert.equal(await hitPoints(), 20);
  };
  // Presses the offer's watch button until the rewarded placeholder shows (the
  // button answers once the panel has faded in and an ad is loaded).
  const watch = async () => {
    const button = page.locator('.w.button[data-path$="RevivePannel/WatchButton"]');
    for (let i = 0; i < 20 && !(await page.locator('.ad.fullscreen.rewarded').count()); i++) {
      // One press at a time: the ad comes up a frame or more after the press.
      if (!(await page.locator('.ad.fullscreen').count()) &&
          await button.evaluate((el) => !el.classList.contains('disabled')).catch(() => false)) {
        await button.click({ timeout: 2000 }).catch(() => {});
      }
      await page.waitForTimeout(250);
    }
    await page.waitForSelector('.ad.fullscreen.rewarded', { timeout: 1000 });
  };

  await hurt();
  await watch();
  await page.locator('.ad.rewarded .ad-watch:not([disabled])').click({ timeout: 10000 });
  await page.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 5000 });
  await page.waitForFunction(() => !window.ktq.visibleScreens().includes('RevivePannel') && window.ktqFrame.timeScale > 0,
    null, { timeout: 5000 });
  assert.equal(await hitPoints(), 70, 'watching to the end heals by 50');

  await hurt();
  await watch();
  await page.locator('.ad.rewarded .ad-close').click();
  await page.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 5000 });
  await page.waitForTimeout(300);
  assert.equal(await offerOpen(), true, 'closing the ad early answered the offer');
  assert.equal(await hitPoints(), 20, 'closing the ad early healed the player');
  // The offer's countdown runs out: the game goes on without a revive. (A frame
  // steps at most 0.1 s, so on a loaded machine the countdown takes longer.)
  await page.waitForFunction(() => !window.ktq.visibleScreens().includes('RevivePannel') && window.ktqFrame.timeScale > 0,
    null, { timeout: 45000 });
  assert.equal(await hitPoints(), 20);
  // Full health again for the tests that play on.
  assert.equal(await page.evaluate(() => window.ktq.testHurtPlayer(100)), true);
});

test('with the mouse alone a player turns to an enemy and the AUTO weapon brings it down', async () => {
  const counted = () => page.evaluate(() => {
    const t = window.ktq.texts().find((x) => /^Enemy Killed \d+\/\d+$/.test(x));
    return t ? Number(/(\d+)\//.exec(t)[1]) : -1;
  });
  const kills0 = await counted();
  assert.ok(kills0 >= 0, 'no kill counter');
  const canvas = await page.locator('#view').boundingBox();
  let mx = canvas.width / 2;
  let my = canvas.height / 2;
  if (!(await page.evaluate(() => document.pointerLockElement && document.pointerLockElement.id === 'view'))) {
    await page.mouse.click(mx, my);
    await page.waitForFunction(() => document.pointerLockElement && document.pointerLockElement.id === 'view', null, { timeout: 5000 });
  }
  // Where the camera looks (yaw and elevation, degrees) in the engine's frame: +Z forward, left-handed.
  const look = async () => {
    const [x, y, z, w] = await page.evaluate(() => window.ktqFrame.render.camera.rotation);
    const f = [2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)];
    return { yaw: (Math.atan2(f[0], f[2]) * 180) / Math.PI, up: (Math.atan2(f[1], Math.hypot(f[0], f[2])) * 180) / Math.PI };
  };
  const wrap = (a) => ((((a + 180) % 360) + 360) % 360) - 180;
  const move = async (dx, dy) => {
    mx += dx;
    my += dy;
    await page.mouse.move(mx, my, { steps: 3 });
    await page.waitForTimeout(150);
  };
  // How far the view turns per pixel of mouse, as set (sensitivity, invert-Y).
  const a = await look();
  await move(40, 40);
  const b = await look();
  const yawPerPx = wrap(b.yaw - a.yaw) / 40;
  const upPerPx = (b.up - a.up) / 40;
  assert.ok(Math.abs(yawPerPx) > 1e-3 && Math.abs(upPerPx) > 1e-3, `the mouse did not turn the view: ${JSON.stringify({ a, b })}`);

  const until = Date.now() + 60000;
  let kills = kills0;
  while (Date.now() < until && kills <= kills0) {
    // Full health, so that no revive offer stops the game: the test is about aiming.
    await page.evaluate(() => window.ktq.testHurtPlayer(100));
    const { eye, enemies } = await page.evaluate(() => ({ eye: window.ktqFrame.render.camera.position, enemies: window.ktq.enemies() }));
    if (enemies.length) {
      const d = (e) => Math.hypot(e.position[0] - eye[0], e.position[2] - eye[2]);
      const target = enemies.reduce((m, e) => (d(e) < d(m) ? e : m)).position;
      const v = [target[0] - eye[0], target[1] + 1.15 - eye[1], target[2] - eye[2]];
      const want = { yaw: (Math.atan2(v[0], v[2]) * 180) / Math.PI, up: (Math.atan2(v[1], Math.hypot(v[0], v[2])) * 180) / Math.PI };
      const now = await look();
      const clamp = (px) => Math.max(-150, Math.min(150, px));
      await move(clamp(wrap(want.yaw - now.yaw) / yawPerPx), clamp((want.up - now.up) / upPerPx));
    } else {
      await page.waitForTimeout(200);
    }
    kills = await counted();
  }
  assert.ok(kills > kills0, `no enemy brought down in 60 s (kills ${kills0} -> ${kills})`);
});

test('the bot plays the level in the page until the cleared screen shows', async () => {
  assert.equal(await page.evaluate(() => window.ktq.bot(true, 1)), true, 'this build has no bot');
  await page.evaluate(() => window.ktq.speed(8));
  await page.waitForFunction(() => {
    const b = window.ktqFrame && window.ktqFrame.bot;
    return b && !b.playing && b.outcome;
  }, null, { timeout: 300000, polling: 500 });
  const outcome = await page.evaluate(() => window.ktqFrame.bot.outcome);
  assert.equal(outcome, 'done', await page.evaluate(() => window.ktq.botNotes()));
  await page.evaluate(() => window.ktq.speed(1));
  const s = await state(page);
  assert.ok(s.screens.some((x) => /cleared|rateus/i.test(x.element)), `screens: ${s.screens.map((x) => x.element)}`);
  await page.screenshot({ path: path.join(artifacts, 'cleared.png') });
});

test('a reload keeps the coins earned and the look settings', async () => {
  assert.ok(coinLabel, 'the menu test found no coin label');
  await page.click('#settings-button');
  await page.check('#settings input[name=invertY]');
  await page.fill('#settings input[name=sensitivity]', '2.5');
  await page.dispatchEvent('#settings input[name=sensitivity]', 'change');
  await page.reload();
  await boot(page);
  await page.waitForFunction((p) => (window.ktqFrame.ui.widgets.find((w) => w.path === p) || {}).text, coinLabel, { timeout: 30000 });
  const coins = await page.evaluate((p) => window.ktqFrame.ui.widgets.find((w) => w.path === p).text, coinLabel);
  // Clearing a level pays at least 150.
  assert.ok(Number(coins) >= 450, `coins after reload: ${coins}`);
  await page.click('#settings-button');
  assert.equal(await page.isChecked('#settings input[name=invertY]'), true);
  assert.equal(Number(await page.inputValue('#settings input[name=sensitivity]')), 2.5);
});

test('on a phone, taps work the screens, a joystick drag moves the player and the jump button jumps', async () => {
  // Held sideways: upright, the page asks to turn the phone (and takes the taps).
  const phone = await browser.newContext({ viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const p = await openPage(phone);
    await boot(p);
    const s = await walk(p, (x) => inLevel(x) && x.player, { tap: true });
    const start = s.player;
    const cdp = await phone.newCDPSession(p);
    const x = 150;
    const y = 300;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    for (let i = 1; i <= 10; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - i * 8, id: 1 }] });
      await p.waitForTimeout(30);
    }
    await p.waitForTimeout(1200);
    const moved = (await state(p)).player;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const d = Math.hypot(moved[0] - start[0], moved[2] - start[2]);
    assert.ok(d > 0.5, `the player moved only ${d.toFixed(2)} (from ${start} to ${moved})`);
    await p.screenshot({ path: path.join(artifacts, 'phone-level.png') });

    const box = await p.locator('#touch .jump').boundingBox();
    assert.ok(box, 'no jump button on the phone');
    const ground = (await state(p)).player[1];
    const at = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    let top = ground;
    for (let i = 0; i < 12; i++) {
      await p.waitForTimeout(50);
      top = Math.max(top, (await state(p)).player[1]);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    assert.ok(top > ground + 0.2, `the jump button lifted the player only ${(top - ground).toFixed(2)}`);
  } finally {
    await phone.close();
  }
});
