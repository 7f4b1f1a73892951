#!/usr/bin/env node
// Figures of the built page in headless Chromium, for reading (nothing is
// asserted): bytes transferred per file (on the wire and decoded), time to boot and to the first drawn
// frame, and the share of a frame's script time spent in the game's tick (the rest
// is reading the snapshot, three.js and the HTML screens). The page is watched
// for a few seconds in the menu and, with the built-in bot playing, in a level.
// Depends on playwright-core (web/node_modules), tests/helpers.mjs and Chromium.
//
//   node web/tools/page-figures.mjs [DIST] [--seconds N]
import { chromium } from 'playwright-core';
import { chromiumArgs, distDir, findChromium, startServer } from '../tests/helpers.mjs';

const args = process.argv.slice(2);
let seconds = 6;
const positional = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--seconds') seconds = Number(args[++i]);
  else positional.push(args[i]);
}
if (!(seconds > 0)) {
  process.stderr.write('page-figures: --seconds needs a positive number\n');
  process.exit(2);
}
if (positional[0]) process.env.KTQ_DIST = positional[0];

const server = await startServer(distDir());
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  // Per file: bytes on the wire (compressed) and bytes after decoding.
  const sizes = {};
  const pending = [];
  page.on('requestfinished', (req) => {
    pending.push((async () => {
      try {
        const name = new URL(req.url()).pathname.replace(/^\//, '') || 'index.html';
        const res = await req.response();
        const wire = (await req.sizes()).responseBodySize;
        sizes[name] = { wire, decoded: res ? (await res.body()).length : wire };
      } catch { /* redirects and aborted requests have no body */ }
    })());
  });
  await page.goto(`${server.url}/`);
  await page.waitForFunction(() => window.ktqError || window.ktqFrames > 3, null, { timeout: 60000 });
  const error = await page.evaluate(() => window.ktqError || null);
  if (error) throw new Error(`the page reported: ${error}`);

  const measure = async (label) => {
    await page.evaluate(() => Object.assign(window.ktqMetrics, { tickMs: 0, frameMs: 0, frames: 0 }));
    await page.waitForTimeout(seconds * 1000);
    const m = await page.evaluate(() => window.ktqMetrics);
    return {
      label,
      frames: m.frames,
      framesPerSecond: +(m.frames / seconds).toFixed(1),
      scriptMsPerFrame: +(m.frameMs / Math.max(1, m.frames)).toFixed(2),
      tickShare: +(m.tickMs / Math.max(1e-9, m.frameMs)).toFixed(3),
    };
  };
  const startup = await page.evaluate(() => ({ bootMs: window.ktqMetrics.bootMs, firstFrameMs: window.ktqMetrics.firstFrameMs }));
  const menu = await measure('menu');
  await page.evaluate(() => window.ktq.bot(true, 1));
  await page.waitForFunction(() => window.ktqFrame && window.ktqFrame.scene.buildIndex > 0, null, { timeout: 60000 })
    .catch(() => {});
  const level = await measure('level (bot playing)');
  await Promise.all(pending);
  const out = {
    transferBytes: Object.values(sizes).reduce((a, b) => a + b.wire, 0),
    decodedBytes: Object.values(sizes).reduce((a, b) => a + b.decoded, 0),
    files: sizes,
    bootMs: Math.round(startup.bootMs),
    firstFrameMs: Math.round(startup.firstFrameMs),
    phases: [menu, level],
  };
  process.stdout.write(`${JSON.stringify(out, null, 2)}\n`);
} finally {
  await browser.close();
  await server.stop();
}
