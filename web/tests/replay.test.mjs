// A play in the page, recorded by the module from boot, replays headless to the
// same trace: with progress in the store (coins), mouse clicks on the screens, a
// weapon bought in the shop, mouse look and fire with the pointer locked, a touch
// drag on the joystick, a hit that brings the revive offer and the offer's
// rewarded ad watched to the end. The page's "Save replay" file and its trace go
// to the artifacts folder; `ktq play --replay` (KTQ_TOOL, else build/native/ktq)
// must write that trace byte for byte.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { REPO_DIR, closeBrowserRig, openBrowserRig } from './helpers.mjs';

const tool = path.resolve(process.env.KTQ_TOOL || path.join(REPO_DIR, 'build', 'native', 'ktq'));

let server;
let browser;
let artifacts;

before(async () => {
  ({ server, browser, artifacts } = await openBrowserRig());
});

after(() => closeBrowserRig({ server, browser }));

const visible = (p) => p.evaluate(() => window.ktq.visibleScreens());
const until = (p, fn, arg, timeout = 20000) => p.waitForFunction(fn, arg, { timeout });

// Clicks the page's element of widget `path` with the mouse once it is there and usable.
async function press(p, pathEnd, timeout = 20000) {
  const el = p.locator(`.w.button[data-path$="${pathEnd}"]:not(.disabled)`).first();
  await el.waitFor({ state: 'visible', timeout });
  await p.waitForTimeout(400); // fades in before it takes clicks
  const box = await el.boundingBox();
  await p.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

test('a play recorded in the page replays headless with the identical trace',
  { skip: !fs.existsSync(tool) && `no native tool at ${tool}`, timeout: 240000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    try {
      // Progress from earlier plays: enough coins for a weapon.
      await context.addInitScript(() => {
        if (!localStorage.getItem('ktq-progress:COINS')) localStorage.setItem('ktq-progress:COINS', 'i:2500');
      });
      const p = await context.newPage();
      const messages = [];
      p.on('console', (m) => { if (messages.length < 200) messages.push(m.text()); });
      await p.goto(`${server.url}/`);
      await until(p, () => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, 60000);
      assert.equal(await p.evaluate(() => window.ktqError || null), null, messages.join('\n'));

      // Menu and shop with the mouse: a weapon that costs coins is bought.
      await press(p, 'StartScreen/PlayButton');
      await press(p, 'LevelGrid/Level01');
      await until(p, () => window.ktq.visibleScreens().includes('ObjectSelection'));
      let bought = false;
      for (let i = 0; i < 6 && !bought; i++) {
        await press(p, 'ObjectSelection/NextWeapon');
        await p.waitForTimeout(300);
        const buy = p.locator('.w.button[data-path$="ObjectSelection/BuyButton"]:not(.disabled)');
        if (await buy.count() && await buy.first().isVisible()) {
          await press(p, 'ObjectSelection/BuyButton');
          bought = true;
        }
      }
      assert.ok(bought, 'no weapon to buy in the shop');
      await until(p, () => window.ktq.texts().some((t) => t === '1900' || t === '1300' || t === '500'));
      await press(p, 'ObjectSelection/UseButton');
      await press(p, 'Briefing/StartButton', 30000);
      await until(p, () => window.ktqFrame.scene.buildIndex > 0 && window.ktqFrame.timeScale > 0);

      // Mouse look and fire with the pointer locked.
      const canvas = p.viewportSize();
      await p.mouse.click(canvas.width * 0.6, canvas.height * 0.4);
      await p.waitForTimeout(300);
      for (let i = 0; i < 8; i++) {
        await p.mouse.move(canvas.width * 0.6 + i * 25, canvas.height * 0.4 - i * 4, { steps: 3 });
        await p.waitForTimeout(40);
      }
      await p.mouse.down();
      await p.waitForTimeout(500);
      await p.mouse.up();
      // A touch drag on the joystick side walks.
      const cdp = await context.newCDPSession(p);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 200, y: 560, id: 1 }] });
      for (let i = 1; i <= 8; i++) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 200 + i * 3, y: 560 - i * 9, id: 1 }] });
        await p.waitForTimeout(40);
      }
      await p.waitForTimeout(700);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

      // A hit at low health: the revive offer, its rewarded ad watched to the end.
      assert.equal(await p.evaluate(() => window.ktq.testHurtPlayer(25, 5)), true, 'no live player to hurt');
      await until(p, () => window.ktq.visibleScreens().includes('RevivePannel') && window.ktqFrame.timeScale === 0);
      const watch = p.locator('.w.button[data-path$="RevivePannel/WatchButton"]');
      for (let i = 0; i < 20 && !(await p.locator('.ad.fullscreen.rewarded').count()); i++) {
        // One press at a time: the ad comes up a frame or more after the press.
        if (!(await p.locator('.ad.fullscreen').count()) &&
            await watch.evaluate((el) => !el.classList.contains('disabled')).catch(() => false)) {
          await watch.click({ timeout: 2000 }).catch(() => {});
        }
        await p.waitForTimeout(250);
      }
      await p.locator('.ad.rewarded .ad-watch:not([disabled])').click({ timeout: 10000 });
      await until(p, () => !window.ktq.visibleScreens().includes('RevivePannel') && window.ktqFrame.timeScale > 0);
      assert.equal(await p.evaluate(() => window.ktqFrame.shooter.player.hitPoints), 70, 'revived');
      await p.waitForTimeout(800);

      // Saved as a player would: the settings panel's buttons download both files.
      assert.equal(await p.evaluate(() => window.ktq.replayRecording()), true, 'the recording went on');
      await p.click('#settings-button');
      const [replayDl] = await Promise.all([p.waitForEvent('download'), p.click('#settings .replay button:nth-child(1)')]);
      const replayFile = path.join(artifacts, 'page-play.ktqreplay');
      await replayDl.saveAs(replayFile);
      const [traceDl] = await Promise.all([p.waitForEvent('download'), p.click('#settings .replay button:nth-child(2)')]);
      const traceFile = path.join(artifacts, 'page-play.trace.jsonl');
      await traceDl.saveAs(traceFile);
      const pageTrace = fs.readFileSync(traceFile, 'utf8');
      const bytes = fs.readFileSync(replayFile);
      const frames = await p.evaluate(() => window.ktq.replayFrames());
      assert.ok(frames > 50, `only ${frames} frames recorded`);
      assert.ok(bytes.length < 100 * 1024, `${bytes.length} bytes for ${frames} frames`);
      for (const want of ['"type":"store","key":"COINS"', 'RevivePannel', '"type":"ad"', '"type":"scene"']) {
        assert.ok(pageTrace.includes(want), `the page's trace has no ${want}`);
      }

      const r = spawnSync(tool, ['play', '--replay', replayFile, '--trace', '-', '--quiet'], { encoding: 'utf8', maxBuffer: 64 << 20 });
      assert.equal(r.status, 0, r.stderr);
      const replayed = r.stdout.split('\n').filter((l) => l.startsWith('{')).join('\n') + '\n';
      fs.writeFileSync(path.join(artifacts, 'page-play.replayed.jsonl'), replayed);
      if (replayed !== pageTrace) {
        const a = pageTrace.split('\n');
        const b = replayed.split('\n');
        const i = a.findIndex((l, k) => l !== b[k]);
        assert.fail(`first difference at line ${i + 1} of ${a.length}:\npage:     ${a[i]}\nreplayed: ${b[i]}`);
      }
    } finally {
      await context.close();
    }
  });
