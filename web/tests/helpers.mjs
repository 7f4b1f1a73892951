// Shared pieces of the web tests: where the built page is, and a page server
// (web/serve.mjs) started on a free port for one test file, and the browser rig
// the page tests share.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const WEB_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const REPO_DIR = path.resolve(WEB_DIR, '..');

// The built page the tests drive: KTQ_DIST, or build/web/dist-test of this clone
// (the page with the test build of the module, which has the bot and test hooks).
export function distDir() {
  const dir = path.resolve(process.env.KTQ_DIST || path.join(REPO_DIR, 'build', 'web', 'dist-test'));
  for (const f of ['index.html', 'ktq.js', 'ktq.wasm']) {
    if (!fs.existsSync(path.join(dir, f))) {
      throw new Error(`${path.join(dir, f)} is missing: build the page first (make web)`);
    }
  }
  return dir;
}

// The product page (the module without test exports): KTQ_PRODUCT_DIST, or
// build/web/dist of this clone.
export function productDistDir() {
  const dir = path.resolve(process.env.KTQ_PRODUCT_DIST || path.join(REPO_DIR, 'build', 'web', 'dist'));
  for (const f of ['index.html', 'ktq.js', 'ktq.wasm']) {
    if (!fs.existsSync(path.join(dir, f))) {
      throw new Error(`${path.join(dir, f)} is missing: build the page first (make web)`);
    }
  }
  return dir;
}

// Starts serve.mjs on port 0 and resolves once it printed its address; `options`
// are more of its arguments (e.g. ['--isolated']).
export function startServer(folder, options = []) {
  const child = spawn(process.execPath, [path.join(WEB_DIR, 'serve.mjs'), folder, '--port', '0', ...options], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error(`serve.mjs did not start in time: ${out}${err}`));
    }, 10000);
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/Serving on (http:\/\/localhost:(\d+))/);
      if (m) {
        clearTimeout(timer);
        resolve({
          port: Number(m[2]),
          printed: m[1],
          // Loopback address: the server listens on 127.0.0.1 only.
          url: `http://127.0.0.1:${m[2]}`,
          stop: () => new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', () => done());
            child.kill('SIGTERM');
          }),
        });
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`serve.mjs exited with ${code}: ${err}`));
    });
  });
}

// The browser to drive: $CHROMIUM, or the first chromium found on PATH.
export function findChromium() {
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

// Launch arguments for headless Chromium drawing WebGL2 in software; the sandbox
// is off only where it cannot work (running as root).
export function chromiumArgs() {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Where screenshots go: an artifacts folder beside the served dist folder (in the
// build folder, never in the source tree).
export function artifactsDir(dist) {
  const dir = path.join(path.dirname(dist), 'artifacts');
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// The rig most browser test files share: the built page served, one headless
// Chromium, and the artifacts folder for screenshots. playwright-core is loaded
// here, on first use, so the Node-only tests that use these helpers need no browser.
export async function openBrowserRig() {
  const { chromium } = await import('playwright-core');
  const dist = distDir();
  const artifacts = artifactsDir(dist);
  const server = await startServer(dist);
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
  return { server, browser, artifacts };
}

export async function closeBrowserRig({ server, browser } = {}) {
  await browser?.close();
  await server?.stop();
}
