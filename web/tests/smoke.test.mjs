// Browser smoke tests: Debian's Chromium (through playwright-core) opens the served
// page, which must boot the game and draw frames (none of the world on a phone held
// upright, behind the turn-your-phone screen, until it is turned); a module, data bundle or data
// file that cannot be loaded is said in plain words on the page. Screenshots go to
// the build folder's artifacts.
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

test('a phone held upright draws none of the world behind the turn-your-phone screen; turned, it draws it', async () => {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const page = await phone.newPage();
    const messages = [];
    page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqBooted && window.ktqFrames > 20, null, { timeout: 60000 });
    assert.equal((await page.evaluate(() => window.ktq.drawFigures())).calls, 0);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => window.ktq.drawFigures().calls > 0, null, { timeout: 30000 });
    assert.deepEqual(messages, []);
  } finally {
    await phone.close();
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

test('a background sprite is stretched over the orthographic camera\'s whole view', async () => {
  const { page, messages } = await openPage();
  try {
    // The menu seen through an orthographic camera, with a small sprite just in
    // front of it that the background rescale must stretch over the view.
    await page.route('**/assets.json', async (route) => {
      const response = await route.fetch();
      const bundle = await response.json();
      const menu = JSON.parse(bundle.files['scenes/menu.json']);
      const camera = menu.objects.find((o) => o.tag === 'MainCamera');
      Object.assign(camera.components.find((c) => c.type === 'Camera'), { orthographic: true, orthographicSize: 5 });
      const [x, y, z] = camera.position;
      menu.objects.push({
        name: 'Backdrop',
        position: [x, y, z + 0.5],
        components: [
          { type: 'SpriteRenderer', sprite: 'sprites/ui/panel.png', size: [0.5, 0.5], color: '#ff00ff' },
          { type: 'KTQ_BgRescale' },
        ],
      });
      bundle.files['scenes/menu.json'] = JSON.stringify(menu);
      await route.fulfill({ response, json: bundle });
    });
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.ktqError || (window.ktqBooted && window.ktqFrame && window.ktqFrame.time > 0.6), null, { timeout: 60000 });
    const error = await page.evaluate(() => window.ktqError || null);
    assert.equal(error, null, `page reported: ${error}\n${messages.join('\n')}`);
    await page.addStyleTag({ content: '#ui, #ui-under, #settings-button { display: none !important; }' });
    await page.waitForTimeout(300); // the picture loaded and drawn
    const png = PNG.sync.read(await page.screenshot({ path: path.join(artifacts, 'sprite-background.png') }));
    const at = (fx, fy) => {
      const i = 4 * (Math.floor(fy * (png.height - 1)) * png.width + Math.floor(fx * (png.width - 1)));
      return [png.data[i], png.data[i + 1], png.data[i + 2]];
    };
    // Magenta-tinted picture in every corner and the middle: red and blue, no green.
    for (const [fx, fy] of [[0.01, 0.01], [0.99, 0.01], [0.01, 0.99], [0.99, 0.99], [0.5, 0.5]]) {
      const [r, g, b] = at(fx, fy);
      assert.ok(r > 60 && b > 60 && g < 30, `pixel at ${fx}, ${fy} is ${r}, ${g}, ${b}`);
    }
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
