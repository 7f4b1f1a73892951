// Browser smoke test: Debian's Chromium (through playwright-core) opens the
// served page, which must boot the wasm module and draw the turning cube. The
// proof is read from screenshots (saved to web/artifacts/), not from WebGL.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import { WEB_DIR, distDir, startServer } from './helpers.mjs';

const ARTIFACTS = path.join(WEB_DIR, 'artifacts');
const BACKGROUND = [0x10, 0x18, 0x26]; // scene background of public/app.js

// The browser to drive: $CHROMIUM, or the first chromium found on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH (install Debian\'s chromium or set CHROMIUM)');
}

let server;
let browser;

before(async () => {
  server = await startServer(distDir());
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    ],
  });
  fs.mkdirSync(ARTIFACTS, { recursive: true });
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

function pixel(png, x, y) {
  const i = (png.width * y + x) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

// The cube's orange under any of the scene's lights: red leads, blue trails.
const isCubeColour = ([r, g, b]) => r >= 120 && r - b >= 80 && g > b && g < r;
const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

test('the page boots the module and draws the turning cube', async () => {
  const { page, messages } = await openPage();
  try {
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqError || (window.ktqBooted === true && window.ktqFrames > 5),
      null, { timeout: 60000 });
    const error = await page.evaluate(() => window.ktqError || null);
    assert.equal(error, null, `page reported: ${error}\n${messages.join('\n')}`);
    assert.ok(messages.includes('engine booted'), `console had: ${messages.join(' | ')}`);

    const first = await page.screenshot({ path: path.join(ARTIFACTS, 'smoke.png') });
    const png = PNG.sync.read(first);
    const cx = png.width >> 1;
    const cy = png.height >> 1;
    let cubePixels = 0;
    for (let y = cy - 20; y < cy + 20; y++) {
      for (let x = cx - 20; x < cx + 20; x++) if (isCubeColour(pixel(png, x, y))) cubePixels++;
    }
    assert.ok(cubePixels > 1200, `only ${cubePixels} of 1600 centre pixels have the cube's colour`);
    for (const [x, y] of [[2, 2], [png.width - 3, png.height - 3]]) {
      const got = pixel(png, x, y);
      assert.ok(near(got, BACKGROUND, 3), `corner (${x},${y}) is ${got}, not the background`);
    }

    // Later frames show the cube turned: the picture changes.
    const frames = await page.evaluate(() => window.ktqFrames);
    await page.waitForFunction((n) => window.ktqFrames > n + 10, frames, { timeout: 30000 });
    const second = PNG.sync.read(await page.screenshot());
    let changed = 0;
    for (let i = 0; i < png.data.length; i += 4) {
      if (Math.abs(png.data[i] - second.data[i]) + Math.abs(png.data[i + 1] - second.data[i + 1]) > 30) changed++;
    }
    assert.ok(changed > 200, `only ${changed} pixels changed between frames`);
  } finally {
    await page.close();
  }
});

test('a module that fails to load is reported on the page', async () => {
  const { page } = await openPage();
  try {
    await page.route('**/ktq.wasm', (route) => route.fulfill({ status: 404, body: 'missing' }));
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqError, null, { timeout: 30000 });
    const status = page.locator('#status');
    assert.ok(await status.isVisible());
    assert.match(await status.textContent(), /Could not start the game engine/);
    assert.equal(await page.evaluate(() => window.ktqBooted), false);
    await page.screenshot({ path: path.join(ARTIFACTS, 'smoke-load-error.png') });
  } finally {
    await page.close();
  }
});
