// The page server (serve.mjs): MIME types browsers need, folder index, and no
// way out of the served folder, whatever the request path looks like.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { startServer } from './helpers.mjs';

let tmp;
let server;

before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'ktq-serve-'));
  const root = path.join(tmp, 'site');
  fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(root, 'index.html'), '<p>home</p>');
  fs.writeFileSync(path.join(root, 'sub', 'index.html'), '<p>sub</p>');
  for (const f of ['a.js', 'a.mjs', 'a.wasm', 'a.json', 'a.png', 'a.css', 'a.unknownext']) {
    fs.writeFileSync(path.join(root, f), 'x');
  }
  fs.writeFileSync(path.join(root, 'big.js'), 'let x = 1;\n'.repeat(2000));
  fs.writeFileSync(path.join(tmp, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(tmp, 'secret.txt'), path.join(root, 'link.txt'));
  server = await startServer(root);
});

after(async () => {
  await server?.stop();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Raw request: the path goes out exactly as written (no client-side cleanup).
function get(rawPath, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: server.port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => {
        const raw = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers['content-type'], encoding: res.headers['content-encoding'], raw, body: raw.toString() });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('prints the address it serves on', () => {
  assert.equal(server.printed, `http://localhost:${server.port}`);
});

test('content types by extension', async () => {
  const cases = [
    ['/a.wasm', 'application/wasm'],
    ['/a.js', 'text/javascript; charset=utf-8'],
    ['/a.mjs', 'text/javascript; charset=utf-8'],
    ['/a.json', 'application/json; charset=utf-8'],
    ['/a.png', 'image/png'],
    ['/a.css', 'text/css; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/a.unknownext', 'application/octet-stream'],
  ];
  for (const [p, type] of cases) {
    const res = await get(p);
    assert.equal(res.status, 200, p);
    assert.equal(res.type, type, p);
  }
});

test('folders serve their index.html, HEAD has no body, other methods are refused', async () => {
  assert.equal((await get('/')).body, '<p>home</p>');
  assert.equal((await get('/sub/?x=1')).body, '<p>sub</p>');
  const head = await get('/a.js', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
  assert.equal((await get('/a.js', 'POST')).status, 405);
  assert.equal((await get('/missing.js')).status, 404);
});

test('nothing outside the folder is served', async () => {
  const attempts = [
    '/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/sub/..%2f..%2fsecret.txt',
    '/%2e%2e%5csecret.txt', '/link.txt', '/a%00.js', '/%zz',
  ];
  for (const p of attempts) {
    const res = await get(p);
    assert.notEqual(res.status, 200, p);
    assert.ok(!res.body.includes('secret'), p);
  }
});

test('text and wasm go gzip-compressed only to clients that accept it', async () => {
  const cases = [
    // path, Accept-Encoding, compressed?
    ['/big.js', 'gzip, deflate, br', true],
    ['/big.js', 'br, gzip;q=0.5', true],
    ['/big.js', 'gzip;q=0', false],
    ['/big.js', '', false],
    ['/a.wasm', 'gzip', true],
    ['/a.png', 'gzip', false],
  ];
  for (const [p, accept, compressed] of cases) {
    const res = await get(p, 'GET', accept ? { 'Accept-Encoding': accept } : {});
    assert.equal(res.status, 200, p);
    assert.equal(res.encoding, compressed ? 'gzip' : undefined, `${p} with "${accept}"`);
    const body = compressed ? zlib.gunzipSync(res.raw).toString() : res.body;
    assert.equal(body, fs.readFileSync(path.join(tmp, 'site', p)).toString(), p);
  }
  // The build's brotli copy goes to clients that take br, only while it is not older than its file.
  const br = path.join(tmp, 'site', 'big.js.br');
  fs.writeFileSync(br, zlib.brotliCompressSync(fs.readFileSync(path.join(tmp, 'site', 'big.js'))));
  const brCases = [
    ['gzip, deflate, br', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['gzip', 'gzip'],
  ];
  for (const [accept, encoding] of brCases) {
    const res = await get('/big.js', 'GET', { 'Accept-Encoding': accept });
    assert.equal(res.encoding, encoding, accept);
    const body = encoding === 'br' ? zlib.brotliDecompressSync(res.raw) : zlib.gunzipSync(res.raw);
    assert.equal(body.toString(), fs.readFileSync(path.join(tmp, 'site', 'big.js')).toString(), accept);
  }
  const old = new Date(Date.now() - 60000);
  fs.utimesSync(br, old, old);
  assert.equal((await get('/big.js', 'GET', { 'Accept-Encoding': 'br' })).encoding, undefined, 'a stale brotli copy is not sent');
  fs.rmSync(br);
  // A changed file is compressed again, not served stale.
  fs.writeFileSync(path.join(tmp, 'site', 'big.js'), 'changed();');
  const again = await get('/big.js', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.equal(zlib.gunzipSync(again.raw).toString(), 'changed();');
});

test('--isolated serves every file with the cross-origin isolation headers, the default none', async () => {
  const isolated = await startServer(path.join(tmp, 'site'), ['--isolated']);
  try {
    const headersOf = (port, file) => new Promise((resolve, reject) => {
      http.get({ host: '127.0.0.1', port, path: file }, (res) => {
        res.resume();
        resolve(res.headers);
      }).on('error', reject);
    });
    for (const file of ['/', '/a.js', '/a.wasm']) {
      const on = await headersOf(isolated.port, file);
      assert.equal(on['cross-origin-opener-policy'], 'same-origin', file);
      assert.equal(on['cross-origin-embedder-policy'], 'require-corp', file);
      const off = await headersOf(server.port, file);
      assert.equal(off['cross-origin-opener-policy'], undefined, file);
      assert.equal(off['cross-origin-embedder-policy'], undefined, file);
    }
  } finally {
    await isolated.stop();
  }
});
