// Browser smoke tests: Debian's Chromium (through playwright-core) opens the served
// page, which must boot the game and draw frames; a module, data bundle or data
// file that cannot be loaded is said in plain words on the page. Screenshots go to
// the build folder's artifacts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import { artifactsDir, chromiumArgs, distDir, findChromium, startServer } from './helpers.mjs';

let server;
let browser;
let artifacts;

before(async () => {
  const dist = distDir();
  artifacts = artifactsDir(dist);
  server = await startServer(dist);
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
  const messages = [];
  page.on('console', (m) => messages.push(m.text()));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  return { page, messages };
}

test('the page boots the game and draws changing frames', async () => {
  const { page, messages } = await openPage();
  try {
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqError || (window.ktqBooted === true && window.ktqFrames > 5),
      null, { timeout: 60000 });
    const error = await page.evaluate(() => window.ktqError || null);
    assert.equal(error, null, `page reported: ${error}\n${messages.join('\n')}`);
    assert.ok(messages.includes('engine booted'), `console had: ${messages.join(' | ')}`);
    assert.equal(await page.locator('#status').isVisible(), false);
    const png = PNG.sync.read(await page.screenshot({ path: path.join(artifacts, 'smoke.png') }));
    // Something is drawn: the picture is not one flat colour.
    const colours = new Set();
    for (let i = 0; i < png.data.length; i += 4 * 97) colours.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
    assert.ok(colours.size > 8, `only ${colours.size} colours on the page`);
    const frames = await page.evaluate(() => window.ktqFrames);
    await page.waitForFunction((n) => window.ktqFrames > n + 10, frames, { timeout: 30000 });
  } finally {
    await page.close();
  }
});

test('the game stands still while the tab is hidden and goes on when it shows', async () => {
  const { page } = await openPage();
  try {
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqBooted && window.ktqFrames > 5, null, { timeout: 60000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const t0 = await page.evaluate(() => window.ktqFrame.time);
    await page.waitForTimeout(600);
    assert.equal(await page.evaluate(() => window.ktqFrame.time), t0);
    assert.deepEqual(await page.evaluate(() => window.ktq.paused()), ['hidden']);
    await setHidden(false);
    await page.waitForFunction((t) => window.ktqFrame.time > t + 0.2, t0, { timeout: 10000 });
  } finally {
    await page.close();
  }
});

test('what cannot be loaded is said on the page', async () => {
  const broken = JSON.stringify({ files: { 'build.json': '{"scenes": [' } });
  const cases = [
    ['**/ktq.wasm', { status: 404, body: 'missing' }, /Could not start the game engine/],
    ['**/assets.json', { status: 404, body: 'missing' }, /Could not load the game data \(assets\.json\): HTTP 404/],
    ['**/assets.json', { status: 200, contentType: 'application/json', body: '{"files": ' }, /game data \(assets\.json\) is damaged/],
    ['**/assets.json', { status: 200, contentType: 'application/json', body: broken }, /could not start: [^]*build\.json/],
  ];
  for (const [url, reply, message] of cases) {
    const { page } = await openPage();
    try {
      await page.route(url, (route) => route.fulfill(reply));
      await page.goto(`${server.url}/`);
      await page.waitForFunction(() => window.ktqError, null, { timeout: 30000 });
      const status = page.locator('#status');
      assert.ok(await status.isVisible(), String(message));
      assert.match(await status.textContent(), message);
      assert.equal(await page.evaluate(() => window.ktqBooted), false);
    } finally {
      await page.close();
    }
  }
});
