// The dressed 3D world in the browser: in each of the three places a fight (the
// bot plays the first level, moved to that place, with more enemies that do no
// harm) is drawn with animated characters and the weapon in hand; a walking
// enemy's limbs move; the characters and the gun show in the screenshot's pixels;
// the draw calls stay within the distinct materials plus the animated characters.
// Screenshots of each fight at 1280x720, 844x390 and 390x844 go to the build
// folder's artifacts (world-<place>-<w>x<h>.png).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { PNG } from 'pngjs';
import { closeBrowserRig, openBrowserRig } from './helpers.mjs';

let server;
let browser;
let artifacts;

before(async () => {
  ({ server, browser, artifacts } = await openBrowserRig());
});

after(() => closeBrowserRig({ server, browser }));

// A page whose first level plays in `place` (its scene swapped into the first
// level's slot of the build list), with a first wave of harmless enemies.
async function fightIn(place) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.messages = [];
  page.on('console', (m) => { if (m.type() === 'error' && page.messages.length < 50) page.messages.push(m.text()); });
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  await page.route('**/assets.json', async (route) => {
    const response = await route.fetch();
    const bundle = await response.json();
    const build = JSON.parse(bundle.files['build.json']);
    const i = build.scenes.findIndex((s) => s.includes(place));
    [build.scenes[1], build.scenes[i]] = [build.scenes[i], build.scenes[1]];
    bundle.files['build.json'] = JSON.stringify(build);
    const key = Object.keys(bundle.files).find((k) => /levels\/level01\.json$/.test(k));
    const level = JSON.parse(bundle.files[key]);
    level.fields.DamageOnPlayerPerShoot = 0;
    Object.assign(level.fields.WaveSetups[0], { TotalNumberOfEnemiesToSpawn: 12, NumberOfActiveEnemiesAtTheTime: 6,
      DelayBeforeSpawningStart: 1, timeDelayBetweenSpawning: 0 });
    bundle.files[key] = JSON.stringify(level);
    await route.fulfill({ response, json: bundle });
  });
  await page.goto(`${server.url}/`);
  await page.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrames > 3), null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.ktqError || null), null);
  await page.evaluate(() => window.ktq.bot(true, 1));
  await page.waitForFunction(() => window.ktq.enemiesAlive() >= 3 && window.ktq.poses().length >= 3, null, { timeout: 60000 });
  return page;
}

// Holds the game still (as a hidden tab does) while the page keeps drawing.
function hold(page, on) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, on);
}

async function shot(page, name) {
  return PNG.sync.read(await page.screenshot({ path: name ? path.join(artifacts, name) : undefined }));
}

// Pixels of rectangle r (CSS px, screenshot of the same size) that differ between
// two screenshots by more than a small tolerance.
function changed(a, b, r) {
  let n = 0;
  for (let y = Math.max(0, Math.floor(r.y0)); y < Math.min(a.height, Math.ceil(r.y1)); y++) {
    for (let x = Math.max(0, Math.floor(r.x0)); x < Math.min(a.width, Math.ceil(r.x1)); x++) {
      const i = 4 * (y * a.width + x);
      if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 30) n++;
    }
  }
  return n;
}

for (const place of ['warehouse', 'courtyard', 'canyonoutpost']) {
  test(`a fight in the ${place}: characters animate and show, the gun shows, screenshots at three sizes`, async () => {
    const page = await fightIn(place);
    try {
      // A walking enemy moves its legs: the same limb's turn changes while it walks.
      await page.waitForFunction(() => window.ktqFrame.characters.list.some((c) => !c.dead && c.speed > 0.5), null, { timeout: 30000 });
      const walker = await page.evaluate(() => window.ktqFrame.characters.list.find((c) => !c.dead && c.speed > 0.5).id);
      const limb = (id) => page.evaluate((i) => (window.ktq.poses().find((p) => p.id === i) || {}).limb, walker);
      const first = await limb(walker);
      assert.ok(first, 'the walking enemy is drawn');
      let second = first;
      for (let i = 0; i < 12 && JSON.stringify(second) === JSON.stringify(first); i++) {
        await page.waitForTimeout(250);
        second = (await limb(walker)) || second;
      }
      assert.notDeepEqual(first, second, 'the walking enemy\'s leg turns');
      const kinds = await page.evaluate(() => window.ktq.poses().map((p) => p.kind));
      assert.ok(kinds.every((k) => k === 'infantry' || k === 'plant'), kinds.join());

      // Held still: the characters and the gun are in the picture's pixels.
      await hold(page, true);
      await page.waitForTimeout(200);
      const rect = (await page.evaluate(() => window.ktq.characterRects()))
        .find((r) => r.x1 > 0 && r.x0 < 1280 && r.y1 > 0 && r.y0 < 720 && r.distance > 2);
      // Without shadows (the low tier) every draw is of the view itself.
      await page.evaluate(() => window.ktqQuality.set('low'));
      await page.waitForTimeout(200);
      const withAll = await shot(page);
      const figures = await page.evaluate(() => window.ktq.drawFigures());
      await page.evaluate(() => window.ktq.layers({ characters: false, hand: false }));
      await page.waitForTimeout(150);
      const without = await shot(page);
      await page.evaluate(() => window.ktq.layers({ characters: true, hand: true }));
      const gun = { x0: 1280 * 0.55, x1: 1280, y0: 720 * 0.55, y1: 720 };
      assert.ok(changed(withAll, without, gun) > 1500, 'the weapon in hand is drawn at the bottom right');
      if (rect) assert.ok(changed(withAll, without, rect) > 20, `a character is drawn in ${JSON.stringify(rect)}`);
      assert.ok(figures.calls <= figures.materials + figures.characters,
        `draw calls ${figures.calls} within materials ${figures.materials} + characters ${figures.characters}`);
      await page.evaluate(() => window.ktqQuality.set('auto'));
      await hold(page, false);

      for (const [w, h] of [[1280, 720], [844, 390], [390, 844]]) {
        await page.setViewportSize({ width: w, height: h });
        await page.waitForTimeout(600);
        await shot(page, `world-${place}-${w}x${h}.png`);
      }
      assert.deepEqual(page.messages, []);
    } finally {
      await page.close();
    }
  });
}
