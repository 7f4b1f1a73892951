import { chromium } from 'playwright-core';
import { chromiumArgs, distDir, findChromium, startServer } from '../tests/helpers.mjs';
const [place = 'warehouse', w = 1280, h = 720, extra = ''] = process.argv.slice(2);
const server = await startServer(distDir());
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
try {
  const page = await browser.newPage({ viewport: { width: +w, height: +h } });
  page.on('console', (m) => { if (/error|warn/i.test(m.type())) console.log('console:', m.text()); });
  page.on('pageerror', (e) => console.log('pageerror', e.message));
  await page.route('**/assets.json', async (route) => {
    const response = await route.fetch();
    const bundle = await response.json();
    const b = JSON.parse(bundle.files['build.json']);
    const i = b.scenes.findIndex((s) => s.includes(place));
    if (i > 1) { const t = b.scenes[1]; b.scenes[1] = b.scenes[i]; b.scenes[i] = t; }
    bundle.files['build.json'] = JSON.stringify(b);
    const key = Object.keys(bundle.files).find((k) => /levels\/level01\.json$/.test(k));
    const level = JSON.parse(bundle.files[key]);
    level.fields.DamageOnPlayerPerShoot = 0;
    Object.assign(level.fields.WaveSetups[0], { TotalNumberOfEnemiesToSpawn: 12, NumberOfActiveEnemiesAtTheTime: 5, DelayBeforeSpawningStart: 1, timeDelayBetweenSpawning: 0 });
    bundle.files[key] = JSON.stringify(level);
    await route.fulfill({ response, json: bundle });
  });
  await page.goto(`${server.url}/${extra}`);
  await page.waitForFunction(() => window.ktqError || window.ktqFrames > 3, null, { timeout: 60000 });
  await page.waitForTimeout(1500);
  await page.screenshot({ path: `/tmp/s15w/menu-${w}x${h}.png` });
  await page.keyboard.press('KeyX'); await page.mouse.click(5, 300);
  await page.evaluate(() => window.ktq.bot(true, 1));
  await page.waitForFunction(() => window.ktq.enemiesAlive() > 2, null, { timeout: 60000 });
  await page.waitForTimeout(4000);
  await page.screenshot({ path: `/tmp/s15w/${place}-${w}x${h}.png` });
  await page.evaluate(() => { for (const k of ['inputMs','tickMs','snapshotMs','viewMs','screensMs','frameMs','wallMs','frames']) window.ktqMetrics[k] = 0; window.ktqMetrics.lastAt = null; });
  await page.waitForTimeout(4000);
  console.log(JSON.stringify(await page.evaluate(() => ({ poses: window.ktq.poses(), figures: window.ktq.drawFigures(), q: window.ktqQuality && window.ktqQuality.get(), m: window.ktqMetrics }))));
} finally { await browser.close(); await server.stop(); }
