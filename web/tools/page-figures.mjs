#!/usr/bin/env node
// Figures of the built page in headless Chromium, for reading (nothing is
// asserted): bytes transferred per file (on the wire and decoded), time to boot and to the first drawn
// frame, and per phase the milliseconds a frame spends in each part of the page
// (input, the engine's tick, the snapshot, the 3D view, the HTML screens) with the
// tick's share of the time between frames, and the snapshot (the module writing
// it and the page reading it) against the tick (goal: at most 0.5x). The page is watched for a few seconds
// in the menu, in a level with the built-in bot playing, in the level idle, and
// (on a second page whose first level is made to bring ten enemies at once, and
// to hurt nobody) with ten enemies alive around an idle player, once with the
// dressed view and once with the first, plain one (`?view=plain`) as the
// baseline of the page's own script time; plus the dressed view's draw calls
// against its distinct materials and animated characters. Last, Lighthouse's
// scores of the page (mobile preset: a mid-range phone on a slow 4G network,
// simulated): performance, accessibility and best practices, with the load
// metrics, the longest tasks and the audits that cost points (--no-lighthouse
// leaves them out). Lighthouse runs three times: the preset as it stands (an
// upright phone, which shows the turn-your-phone screen; the goals are on this
// run), the same with Chromium's software compositor (on this machine the GPU is
// SwiftShader on the CPU, so GPU compositing costs the page's main thread what a
// phone's GPU does alongside; WebGL still draws through SwiftShader), and a
// landscape phone (823 x 412, the game's own view drawn: its long tasks are making
// the WebGL context, which waits on a GPU process busy compositing, and the 3D
// frames, both through SwiftShader on the CPU).
// Depends on playwright-core and lighthouse (web/node_modules), tests/helpers.mjs
// and Chromium.
//
//   node web/tools/page-figures.mjs [DIST] [--seconds N] [--no-lighthouse]
import { chromium } from 'playwright-core';
import { chromiumArgs, distDir, findChromium, startServer } from '../tests/helpers.mjs';

const args = process.argv.slice(2);
let seconds = 6;
let withLighthouse = true;
const positional = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--seconds') seconds = Number(args[++i]);
  else if (args[i] === '--no-lighthouse') withLighthouse = false;
  else positional.push(args[i]);
}
if (!(seconds > 0)) {
  process.stderr.write('page-figures: --seconds needs a positive number\n');
  process.exit(2);
}
if (positional[0]) process.env.KTQ_DIST = positional[0];

// Lighthouse's scores (0-100) of the page at `url` with its default (mobile)
// settings, in a Chromium of its own (a fresh profile: a first visit).
async function lighthouseFigures(url, { extraFlags = [], landscape = false } = {}) {
  const { default: lighthouse } = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const chrome = await chromeLauncher.launch({
    chromePath: findChromium(),
    chromeFlags: ['--headless=new', ...chromiumArgs(), ...extraFlags],
    logLevel: 'silent',
  });
  try {
    const categories = ['performance', 'accessibility', 'best-practices'];
    const screenEmulation = landscape ? { mobile: true, width: 823, height: 412, deviceScaleFactor: 1.75, disabled: false } : undefined;
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: categories, ...(screenEmulation ? { screenEmulation } : {}) });
    const score = (c) => (lhr.categories[c].score === null ? null : Math.round(lhr.categories[c].score * 100));
    const metric = (id) => (lhr.audits[id] ? Math.round(lhr.audits[id].numericValue) : null);
    // Audits that cost points, per category, worst first.
    const costly = {};
    for (const c of categories) {
      costly[c] = lhr.categories[c].auditRefs
        .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 0.9)
        .sort((a, b) => b.weight - a.weight)
        .map((r) => `${r.id} (${lhr.audits[r.id].displayValue || lhr.audits[r.id].score})`);
    }
    // The longest main-thread tasks of the load (simulated on the slowed phone), with
    // the script they are charged to ('Unattributable': no script, e.g. the page
    // waiting on the GPU process).
    const longTasks = ((lhr.audits['long-tasks'] && lhr.audits['long-tasks'].details && lhr.audits['long-tasks'].details.items) || [])
      .slice(0, 6)
      .map((t) => ({ startMs: Math.round(t.startTime), ms: Math.round(t.duration), url: String(t.url).replace(/^https?:\/\/[^/]+/, '') || '/' }));
    return {
      preset: 'mobile',
      performance: score('performance'),
      accessibility: score('accessibility'),
      bestPractices: score('best-practices'),
      metricsMs: {
        firstContentfulPaint: metric('first-contentful-paint'),
        largestContentfulPaint: metric('largest-contentful-paint'),
        speedIndex: metric('speed-index'),
        totalBlockingTime: metric('total-blocking-time'),
        bootupTime: metric('bootup-time'),
      },
      longTasks,
      cumulativeLayoutShift: lhr.audits['cumulative-layout-shift'] ? +lhr.audits['cumulative-layout-shift'].numericValue.toFixed(3) : null,
      costly,
      runWarnings: lhr.runWarnings,
    };
  } finally {
    await chrome.kill();
  }
}

// The snapshot of a frame (written and read) over the engine's tick, at most.
const SNAPSHOT_GOAL = 0.5;

// Served cross-origin isolated, where the page's timer is precise to 5 us (100 us
// with jitter otherwise): the parts of a frame timed here take a tenth of a
// millisecond or less. What the page does in a frame is the same either way.
const server = await startServer(distDir(), ['--isolated']);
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
  const timerIsolated = await page.evaluate(() => window.crossOriginIsolated === true);

  const parts = ['inputMs', 'tickMs', 'snapshotMs', 'snapshotWriteMs', 'viewMs', 'screensMs'];
  const measure = async (page, label) => {
    await page.evaluate((names) => {
      for (const k of [...names, 'frameMs', 'wallMs', 'frames']) window.ktqMetrics[k] = 0;
      window.ktqMetrics.lastAt = null;
    }, parts);
    await page.waitForTimeout(seconds * 1000);
    const m = await page.evaluate(() => window.ktqMetrics);
    const f = await page.evaluate(() => {
      const frame = window.ktqFrame || {};
      return {
        meshes: frame.render ? frame.render.meshCount : 0,
        widgets: frame.ui && frame.ui.widgets ? frame.ui.widgets.length : 0,
        hud: window.ktq.texts().find((t) => /Enemy Killed/.test(t)) || null,
        enemiesAlive: window.ktq.enemiesAlive(),
      };
    });
    const n = Math.max(1, m.frames);
    const perFrame = {};
    for (const k of parts) perFrame[k.replace(/Ms$/, '')] = +(m[k] / n).toFixed(3);
    const wall = Math.max(1e-9, m.wallMs);
    // The snapshot of a frame against the engine's tick: the module writing it
    // and the page reading it (parsing the JSON, decoding the numbers).
    const snapshot = {
      tickMs: perFrame.tick,
      snapshotMs: perFrame.snapshot,
      writeMs: perFrame.snapshotWrite,
      readMs: +(perFrame.snapshot - perFrame.snapshotWrite).toFixed(3),
      ratio: +(m.snapshotMs / Math.max(1e-9, m.tickMs)).toFixed(3),
      goal: SNAPSHOT_GOAL,
    };
    snapshot.verdict = snapshot.ratio <= SNAPSHOT_GOAL ? 'ok' : 'MISSED';
    return {
      label,
      snapshot,
      ...f,
      frames: m.frames,
      framesPerSecond: +(m.frames / seconds).toFixed(1),
      frameIntervalMs: +(m.wallMs / Math.max(1, m.frames - 1)).toFixed(2),
      scriptMsPerFrame: +(m.frameMs / n).toFixed(3),
      msPerFrame: perFrame,
      // The engine's tick over the time between frames (what a frame costs of
      // its budget), and the engine's whole part (input, tick and snapshot).
      tickShare: +(m.tickMs / wall).toFixed(4),
      engineShare: +((m.inputMs + m.tickMs + m.snapshotMs) / wall).toFixed(4),
      // The tick over the page's own script time (the earlier figure).
      tickShareOfScript: +((m.inputMs + m.tickMs) / Math.max(1e-9, m.frameMs)).toFixed(3),
    };
  };
  // Level 1 with a first wave of ten enemies alive at once that do no damage
  // (the bundle is changed on its way to a page of its own, so the sizes above
  // are those of the shipped files).
  const crowdPhase = async (query, label) => {
    const crowdPage = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await crowdPage.route('**/assets.json', async (route) => {
      const response = await route.fetch();
      const bundle = await response.json();
      const key = Object.keys(bundle.files).find((k) => /levels\/level01\.json$/.test(k));
      if (!key) throw new Error('page-figures: the bundle has no level01.json');
      const level = JSON.parse(bundle.files[key]);
      level.fields.DamageOnPlayerPerShoot = 0;
      Object.assign(level.fields.WaveSetups[0], {
        TotalNumberOfEnemiesToSpawn: 12,
        NumberOfActiveEnemiesAtTheTime: 9, // spawning goes on while at most 9 live: 10 at once
        DelayBeforeSpawningStart: 1,
        timeDelayBetweenSpawning: 0,
      });
      bundle.files[key] = JSON.stringify(level);
      await route.fulfill({ response, json: bundle });
    });
    await crowdPage.goto(`${server.url}/${query}`);
    await crowdPage.waitForFunction(() => window.ktqError || window.ktqFrames > 3, null, { timeout: 60000 });
    const failed = await crowdPage.evaluate(() => window.ktqError || null);
    if (failed) throw new Error(`the page with ten enemies reported: ${failed}`);
    // The bot takes the player into the level and stops once the first enemy is out.
    await crowdPage.evaluate(() => window.ktq.bot(true, 1));
    await crowdPage.waitForFunction(() => window.ktq.enemiesAlive() > 0, null, { timeout: 60000 });
    await crowdPage.evaluate(() => window.ktq.bot(false));
    await crowdPage.waitForFunction(() => window.ktq.enemiesAlive() >= 10, null, { timeout: 60000 })
      .catch(() => {});
    const phase = await measure(crowdPage, label);
    // Draw calls of one frame, on the tier chosen and without shadows (the low tier).
    phase.draw = await crowdPage.evaluate(async () => {
      const figures = window.ktq.drawFigures();
      if (!figures || !window.ktqQuality) return null;
      const tier = window.ktqQuality.get().tier;
      window.ktqQuality.set('low');
      await new Promise((done) => setTimeout(done, 300));
      const low = window.ktq.drawFigures();
      return { tier, ...figures, lowTierCalls: low.calls, lowTierMaterials: low.materials, lowTierCharacters: low.characters };
    });
    await crowdPage.close();
    return phase;
  };
  const startup = await page.evaluate(() => ({
    bootMs: window.ktqMetrics.bootMs,
    firstFrameMs: window.ktqMetrics.firstFrameMs,
    viewStartMs: window.ktqMetrics.viewStartMs,
    engineStartMs: window.ktqMetrics.engineStartMs,
  }));
  const menu = await measure(page, 'menu');
  await page.evaluate(() => window.ktq.bot(true, 1));
  await page.waitForFunction(() => window.ktqFrame && window.ktqFrame.scene.buildIndex > 0, null, { timeout: 60000 })
    .catch(() => {});
  const level = await measure(page, 'level (bot playing)');
  // The same level with nobody at the controls: the enemies come and fight.
  await page.evaluate(() => window.ktq.bot(false));
  const idle = await measure(page, 'level (player idle)');
  await Promise.all(pending);
  const crowd = await crowdPhase('', 'level (ten enemies alive, player idle)');
  const plainCrowd = await crowdPhase('?view=plain', 'level (ten enemies alive, player idle), plain view');
  // Lighthouse scores what ships: the product page (KTQ_PRODUCT_DIST) where given.
  let lighthouseOut;
  const lighthouseVariants = [];
  if (withLighthouse) {
    const product = process.env.KTQ_PRODUCT_DIST ? await startServer(process.env.KTQ_PRODUCT_DIST) : null;
    const run = async (options) => {
      try {
        const r = await lighthouseFigures(`${(product || server).url}/`, options);
        r.page = product ? 'product (dist)' : 'the figures\' folder';
        return r;
      } catch (e) {
        return { error: String(e.message || e) };
      }
    };
    try {
      lighthouseOut = await run({});
      lighthouseVariants.push({ variant: 'mobile preset, software compositing', ...(await run({ extraFlags: ['--disable-gpu-compositing'] })) });
      lighthouseVariants.push({ variant: 'landscape phone 823x412', ...(await run({ landscape: true })) });
    } finally {
      await product?.stop();
    }
  }
  const out = {
    transferBytes: Object.values(sizes).reduce((a, b) => a + b.wire, 0),
    decodedBytes: Object.values(sizes).reduce((a, b) => a + b.decoded, 0),
    files: sizes,
    bootMs: Math.round(startup.bootMs),
    firstFrameMs: Math.round(startup.firstFrameMs),
    phases: [menu, level, idle, crowd, plainCrowd],
    // Goals: script time with ten enemies at most 1.5x the plain view's; draw calls
    // at most the distinct materials plus the animated characters.
    tenEnemiesScriptRatio: {
      dressedMs: crowd.scriptMsPerFrame, plainMs: plainCrowd.scriptMsPerFrame,
      ratio: +(crowd.scriptMsPerFrame / Math.max(1e-9, plainCrowd.scriptMsPerFrame)).toFixed(3), goal: 1.5,
    },
    drawCalls: crowd.draw,
    // Whether the page was cross-origin isolated (its timer precise to 5 us).
    timerIsolated,
    // Per phase: the snapshot against the tick (goal: at most 0.5x), in this run.
    snapshotVsTick: [menu, level, idle, crowd, plainCrowd].map((p) => ({ phase: p.label, ...p.snapshot })),
    // Of the boot: making the 3D view (the WebGL context) and the engine's own start.
    viewStartMs: Math.round(startup.viewStartMs),
    engineStartMs: Math.round(startup.engineStartMs),
    lighthouse: lighthouseOut,
    lighthouseVariants,
  };
  process.stdout.write(`${JSON.stringify(out, null, 2)}\n`);
  // The same figure in lines, after the JSON (on stderr, which leaves stdout JSON).
  process.stderr.write('\nSnapshot (module write + page read) per frame against the engine\'s tick, this run'
    + ` (timer ${timerIsolated ? 'precise, page cross-origin isolated' : 'coarse: 100 us with jitter'}):\n`);
  for (const p of out.snapshotVsTick) {
    process.stderr.write(`  ${p.phase.padEnd(56)} tick ${p.tickMs.toFixed(3)} ms  snapshot ${p.snapshotMs.toFixed(3)} ms `
      + `(write ${p.writeMs.toFixed(3)} + read ${p.readMs.toFixed(3)})  ${p.ratio.toFixed(2)}x  (goal: at most ${p.goal}x) ${p.verdict}\n`);
  }
  if (lighthouseOut) {
    process.stderr.write('\nLighthouse (goals: performance at least 90, accessibility at least 95, best practices 100):\n');
    for (const l of [{ variant: 'mobile preset', ...lighthouseOut }, ...lighthouseVariants]) {
      if (l.error) {
        process.stderr.write(`  ${l.variant.padEnd(38)} failed: ${l.error}\n`);
        continue;
      }
      const m = l.metricsMs;
      process.stderr.write(`  ${l.variant.padEnd(38)} performance ${l.performance}, accessibility ${l.accessibility}, best practices ${l.bestPractices}`
        + `  (FCP ${m.firstContentfulPaint} ms, LCP ${m.largestContentfulPaint} ms, TBT ${m.totalBlockingTime} ms)\n`);
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
