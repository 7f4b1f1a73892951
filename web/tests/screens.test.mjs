// Every screen of the game on the five viewports players use (desktop 1280x720 and
// 1920x1080, a landscape and an upright phone, a tablet-sized 1024x768), reached
// through the page's test hook: no two controls a player can tap overlap, each is
// at least 44x44 CSS px on a phone, the upright phone gets the turn-your-phone
// screen (which takes every tap); a screen in front takes the taps over its area;
// the HUD shows health falling after a hit, a hit marker after a hit and a reload
// cue; the cleared screen shows missed stars empty; axe finds no serious or
// critical fault on the menu, the shop and the HUD. Screenshots of every screen at
// 1280x720, 844x390 and 390x844 go to the build folder's artifacts.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { closeBrowserRig, openBrowserRig } from './helpers.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const MIN_PHONE_TARGET = 44;

// full: the whole way (end screens too); shots: screenshots of each screen.
const VIEWPORTS = [
  { width: 1280, height: 720, full: true, shots: true, checks: true },
  { width: 844, height: 390, phone: true, full: true, shots: true },
  { width: 390, height: 844, phone: true, full: true, shots: true, upright: true },
  { width: 1920, height: 1080 },
  { width: 1024, height: 768 },
];

let server;
let browser;
let artifacts;

before(async () => {
  ({ server, browser, artifacts } = await openBrowserRig());
});

after(() => closeBrowserRig({ server, browser }));

async function open(vp) {
  const context = await browser.newContext({
    viewport: { width: vp.width, height: vp.height },
    isMobile: Boolean(vp.phone), hasTouch: Boolean(vp.phone), deviceScaleFactor: 1,
  });
  const page = await context.newPage();
  page.messages = [];
  page.on('console', (m) => { if (page.messages.length < 200) page.messages.push(m.text()); });
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  await page.goto(`${server.url}/`);
  await page.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.ktqError || null), null, page.messages.slice(-10).join('\n'));
  return { context, page };
}

// Path of the usable button or toggle whose path ends with `name`.
function control(page, name) {
  return page.evaluate((n) => {
    const w = window.ktqFrame.ui.widgets.find((x) => (x.kind === 'Button' || x.kind === 'Toggle') &&
      (x.path === n || x.path.endsWith(`/${n}`)) && x.interactable !== false && x.alpha > 0.5);
    return w ? w.path : null;
  }, name);
}

// Presses control `name` through the hook once it is usable.
async function press(page, name, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const p = await control(page, name);
    if (p && await page.evaluate((x) => window.ktq.click(x), p)) return;
    assert.ok(Date.now() < until, `no usable ${name}; screens ${await page.evaluate(() => window.ktq.visibleScreens())}`);
    await page.waitForTimeout(100);
  }
}

const screenShown = (page, name, timeout = 30000) =>
  page.waitForFunction((n) => window.ktq.visibleScreens().includes(n), name, { timeout });

// Waits for the screens to settle (fades and the widgets' entrance).
const settle = (page, ms = 700) => page.waitForTimeout(ms);

async function shot(page, vp, name) {
  if (vp.shots) await page.screenshot({ path: path.join(artifacts, `screen-${name}-${vp.width}x${vp.height}.png`) });
}

// The controls a player can tap now: visible, usable, and what a tap at their middle
// reaches (a control under a screen in front is not). Boxes in CSS px.
function tappable(page) {
  return page.evaluate(() => {
    const sel = '.w.button, .w.toggle, #settings-button, .ad button, #touch .fire, #touch .jump, body.touch #hud .ammo, body.touch #hud .swap, #settings button, #settings input, #pause';
    const out = [];
    for (const el of document.querySelectorAll(sel)) {
      if (el.classList.contains('disabled')) continue;
      const r = el.getBoundingClientRect();
      if (r.width < 1 || r.height < 1) continue;
      const style = getComputedStyle(el);
      if (style.visibility === 'hidden' || style.display === 'none' || Number(style.opacity) < 0.05) continue;
      const x = Math.min(window.innerWidth - 1, Math.max(0, r.x + r.width / 2));
      const y = Math.min(window.innerHeight - 1, Math.max(0, r.y + r.height / 2));
      const hit = document.elementFromPoint(x, y);
      if (!hit || !(hit === el || el.contains(hit))) continue;
      const name = el.getAttribute('aria-label') || el.dataset.path || el.id || el.className || el.outerHTML.slice(0, 80);
      out.push({ name, x: r.x, y: r.y, w: r.width, h: r.height });
    }
    return out;
  });
}

// No two tappable controls overlap; all lie inside the window; on a phone each is big enough.
async function checkControls(page, vp, where) {
  const list = await tappable(page);
  const problems = [];
  for (let i = 0; i < list.length; i++) {
    const a = list[i];
    if (a.x < -0.5 || a.y < -0.5 || a.x + a.w > vp.width + 0.5 || a.y + a.h > vp.height + 0.5) problems.push(`${a.name} sticks out of the window`);
    if (vp.phone && (a.w < MIN_PHONE_TARGET - 0.5 || a.h < MIN_PHONE_TARGET - 0.5)) {
      problems.push(`${a.name} is ${a.w.toFixed(0)}x${a.h.toFixed(0)} px`);
    }
    for (let j = i + 1; j < list.length; j++) {
      const b = list[j];
      const ox = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
      const oy = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
      if (ox > 0.5 && oy > 0.5) problems.push(`${a.name} overlaps ${b.name}`);
    }
  }
  assert.deepEqual(problems, [], `${vp.width}x${vp.height}, ${where}`);
  return list;
}

// A real click (mouse or tap) at the middle of control `name`'s box.
async function tapAt(page, vp, name) {
  const box = await page.evaluate((n) => {
    const el = [...document.querySelectorAll('.w.button, .w.toggle')].find((e) => e.dataset.path.endsWith(`/${n}`) || e.dataset.path === n);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, name);
  assert.ok(box, `${name} is not on the page`);
  if (vp.phone) await page.touchscreen.tap(box.x, box.y);
  else await page.mouse.click(box.x, box.y);
}

async function axeCheck(page, where) {
  await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(found, [], `axe on ${where}`);
}

const hud = (page) => page.evaluate(() => {
  const q = (s) => document.querySelector(s);
  return {
    shown: !q('#hud').hidden,
    health: q('#hud .health .num').textContent,
    bar: q('#hud .health .fill').style.width,
    hits: Number(q('#hud .hitmarker').dataset.hits),
    kind: q('#hud .hitmarker').dataset.kind || '',
    cue: q('#hud .ammo').dataset.cue || '',
    vignette: Number(getComputedStyle(q('#hud .vignette')).opacity),
  };
});

async function tour(vp) {
  const { context, page } = await open(vp);
  const check = (where) => (vp.upright ? uprightCheck(page, vp, where) : checkControls(page, vp, where));
  try {
    await page.waitForFunction(() => window.ktq.visibleScreens().includes('Start'), null, { timeout: 30000 });
    await settle(page, 900);
    await check('menu');
    await shot(page, vp, 'menu');
    if (vp.checks) {
      await axeCheck(page, 'the menu');
      // The keyboard reaches the screen's controls and presses them.
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => document.activeElement && (document.activeElement.getAttribute('aria-label') || document.activeElement.id));
      assert.ok(focused, 'Tab reached no control');
      // "More Games" in front: a click on PLAY behind its panel presses nothing.
      await press(page, 'MoreGamesButton');
      await screenShown(page, 'CrossPromo');
      await settle(page, 400);
      await check('menu with the promotion panel');
      await tapAt(page, vp, 'PlayButton');
      await page.waitForTimeout(400);
      assert.ok(!(await page.evaluate(() => window.ktq.visibleScreens().includes('LevelSelection'))),
        'a click on the promotion panel pressed PLAY behind it');
      await press(page, 'CrossPromotion/CloseButton');
      await page.waitForFunction(() => !window.ktq.visibleScreens().includes('CrossPromo'), null, { timeout: 5000 });
      // The settings dialog shows its values.
      await page.click('#settings-button');
      await page.waitForSelector('#settings:not([hidden])');
      await page.waitForFunction(() => /^\d/.test(document.querySelector('#settings output[data-for=sensitivity]').textContent));
      await check('settings dialog');
      await page.click('#settings .close');
    }

    // PLAY with Tab and Enter from the keyboard on a desktop, by the hook elsewhere.
    if (vp.checks) {
      const onPlay = () => page.evaluate(() => (document.activeElement?.dataset?.path || '').endsWith('/PlayButton'));
      for (let i = 0; i < 30 && !(await onPlay()); i++) await page.keyboard.press('Tab');
      assert.ok(await onPlay(), 'Tab never reached PLAY');
      await page.keyboard.press('Enter');
    } else {
      await press(page, 'PlayButton');
    }
    await screenShown(page, 'LevelSelection');
    await settle(page);
    await check('level grid');
    if (vp.checks) {
      // The arrows move the focus from control to control.
      const focusedPath = () => page.evaluate(() => document.activeElement?.dataset?.path || null);
      await page.evaluate(() => document.activeElement?.blur());
      await page.keyboard.press('ArrowDown');
      const first = await focusedPath();
      assert.ok(first, 'an arrow key focused no control');
      await page.keyboard.press('ArrowRight');
      const second = await focusedPath();
      assert.ok(second && second !== first, `ArrowRight did not move the focus from ${first}`);
    }
    await shot(page, vp, 'grid');
    await press(page, 'Level01');
    await screenShown(page, 'ObjectSelection');
    await settle(page);
    await check('shop');
    await shot(page, vp, 'shop');
    if (vp.checks) await axeCheck(page, 'the shop');
    await press(page, 'UseButton');
    await screenShown(page, 'Loading');
    await settle(page, 500);
    await check('loading');
    await shot(page, vp, 'loading');
    // The load waits on game time: fast forward (software drawing is slow here).
    await page.evaluate(() => window.ktq.speed(8));
    await page.waitForFunction(() => window.ktqFrame.scene.buildIndex > 0 && window.ktq.visibleScreens().includes('Briefing'),
      null, { timeout: 60000 });
    await page.evaluate(() => window.ktq.speed(1));
    await settle(page);
    await check('briefing');
    await shot(page, vp, 'briefing');
    await press(page, 'StartButton');
    await page.waitForFunction(() => !document.querySelector('#hud').hidden && Number(document.querySelector('#hud').style.opacity) > 0.9,
      null, { timeout: 15000 });
    if (vp.phone && !vp.upright) {
      // A first touch brings up the touch controls: FIRE and JUMP take part in the check.
      await page.touchscreen.tap(vp.width * 0.25, vp.height * 0.6);
      await page.waitForSelector('#touch .fire', { state: 'visible', timeout: 5000 });
    }
    await check('HUD');

    if (vp.checks) {
      // Health shown, and falling after a hit; the vignette grows as it falls.
      const full = await hud(page);
      assert.equal(full.health, String(Math.ceil(await page.evaluate(() => window.ktqFrame.player.health))));
      assert.ok(await page.evaluate(() => window.ktq.testHurtPlayer(40, 10)));
      await page.waitForFunction(() => document.querySelector('#hud .health .num').textContent === '30', null, { timeout: 5000 });
      const hurt = await hud(page);
      assert.equal(parseFloat(hurt.bar), 30);
      await page.waitForTimeout(600);
      assert.ok((await hud(page)).vignette > 0.3, 'no red vignette at low health');
      assert.ok(await page.evaluate(() => window.ktq.testHurtPlayer(100)));
      // A hit marker after a hit: the view turned to an enemy, AUTO fires.
      const until = Date.now() + 45000;
      while ((await hud(page)).hits === 0) {
        assert.ok(Date.now() < until, 'no hit marker in 45 s');
        await page.evaluate(() => { window.ktq.testAimAtEnemy(); window.ktq.testHurtPlayer(100); });
        await page.waitForTimeout(100);
      }
      assert.match((await hud(page)).kind, /^(body|head|kill)$/);
      // The reload cue: R after a shot reloads, and the HUD says so.
      await page.keyboard.press('KeyR');
      await page.waitForFunction(() => document.querySelector('#hud .ammo').dataset.cue === 'reloading', null, { timeout: 5000 });
      await axeCheck(page, 'the HUD');
    }
    await shot(page, vp, 'hud');

    // The pause screen in front: the AUTO toggle behind it cannot be switched.
    const autoOn = () => page.evaluate(() => window.ktqFrame.ui.widgets.find((w) => w.kind === 'Toggle').isOn);
    await press(page, 'PauseButton');
    // (Behind the turn-your-phone screen the game's layers are not drawn at all.)
    await page.waitForSelector('.ad.fullscreen', { state: vp.upright ? 'attached' : 'visible', timeout: 10000 });
    await check('pause with its interstitial');
    // (Behind the turn-your-phone screen only the hook's way reaches it.)
    if (vp.upright) await page.locator('.ad.fullscreen .ad-close').dispatchEvent('click');
    else await page.locator('.ad.fullscreen .ad-close').click();
    await page.waitForSelector('.ad.fullscreen', { state: 'detached', timeout: 10000 });
    await screenShown(page, 'Pause');
    await settle(page);
    await check('pause');
    await shot(page, vp, 'pause');
    if (!vp.upright) {
      const before = await autoOn();
      await tapAt(page, vp, 'AutoShoot');
      await page.waitForTimeout(300);
      assert.equal(await autoOn(), before, 'a tap on the pause screen switched AUTO behind it');
    }
    await press(page, 'ResumeButton');
    await page.waitForFunction(() => window.ktqFrame.timeScale > 0, null, { timeout: 10000 });

    // The revive offer in front: the dimmed pause button behind it does not pause.
    assert.ok(await page.evaluate(() => window.ktq.testHurtPlayer(25, 5)));
    await screenShown(page, 'RevivePannel', 10000);
    await settle(page);
    await check('revive');
    await shot(page, vp, 'revive');
    if (!vp.upright) {
      await tapAt(page, vp, 'PauseButton');
      await page.waitForTimeout(300);
      assert.ok(!(await page.evaluate(() => window.ktq.visibleScreens().includes('Pause'))), 'the pause button answered behind the revive offer');
    }
    await press(page, 'SkipButton', 15000);
    await page.waitForFunction(() => window.ktqFrame.timeScale > 0, null, { timeout: 10000 });
    if (!vp.full) return;

    // Cleared: every enemy falls as they come.
    assert.ok(await page.evaluate(() => window.ktq.testHurtPlayer(100)));
    await page.evaluate(() => window.ktq.speed(8));
    const until = Date.now() + 90000;
    while (!(await page.evaluate(() => window.ktq.visibleScreens().some((s) => /LevelCleared|RateUs/.test(s))))) {
      assert.ok(Date.now() < until, 'the level did not clear');
      await page.evaluate(() => { window.ktq.testKillEnemies(); window.ktq.testHurtPlayer(100); });
      await page.waitForTimeout(200);
    }
    await page.evaluate(() => window.ktq.speed(1));
    await settle(page, 900);
    await check('cleared');
    await shot(page, vp, 'cleared');
    // Each mission row has its empty star; the earned ones are drawn over it.
    const stars = await page.evaluate(() => window.ktqFrame.ui.widgets.filter((w) => w.path.includes('LevelClearedScreen/') && w.kind === 'Image')
      .map((w) => w.sprite).filter((s) => /star_/.test(s || '')));
    assert.equal(stars.filter((s) => /star_off/.test(s)).length, 3, `stars: ${stars}`);
    assert.ok(stars.filter((s) => /star_on/.test(s)).length >= 1, 'star 1 is always earned');

    // Failed: restart, then a deadly hit.
    await press(page, 'ClearedRestartButton');
    await page.evaluate(() => window.ktq.speed(8));
    await page.waitForFunction(() => window.ktq.visibleScreens().includes('Briefing'), null, { timeout: 60000 });
    await page.evaluate(() => window.ktq.speed(1));
    await press(page, 'StartButton');
    await page.waitForFunction(() => window.ktqFrame.player && !window.ktqFrame.player.dead && window.ktqFrame.timeScale > 0, null, { timeout: 10000 });
    await page.waitForTimeout(500);
    assert.ok(await page.evaluate(() => window.ktq.testHurtPlayer(40, 60)));
    await screenShown(page, 'LevelFailedFinal', 15000);
    await settle(page);
    await check('failed');
    await shot(page, vp, 'failed');
  } finally {
    await context.close();
  }
}

// On an upright phone the turn-your-phone screen covers everything and takes every tap.
async function uprightCheck(page, vp, where) {
  const r = await page.evaluate(() => {
    const el = document.getElementById('rotate');
    const hit = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
    // The game's layers under it are not drawn meanwhile (they would cost the GPU every frame).
    const drawn = ['view', 'ui', 'gui', 'ads'].filter((id) => document.getElementById(id) && getComputedStyle(document.getElementById(id)).display !== 'none');
    return { shown: getComputedStyle(el).display !== 'none', covers: el.contains(hit), drawn };
  });
  assert.ok(r.shown && r.covers, `no turn-your-phone screen on ${where}`);
  assert.deepEqual(r.drawn, [], `game layers drawn behind the turn-your-phone screen on ${where}`);
  assert.deepEqual(await tappable(page), [], `controls reachable behind the turn-your-phone screen on ${where}`);
}

for (const vp of VIEWPORTS) {
  test(`screens at ${vp.width}x${vp.height}: no overlapping controls${vp.phone ? ', big enough for a thumb' : ''}`, { timeout: 240000 },
    () => tour(vp));
}
