// The page server (serve.mjs): MIME types browsers need, folder index, and no
// way out of the served folder, whatever the request path looks like.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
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
  fs.writeFileSync(path.join(tmp, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(tmp, 'secret.txt'), path.join(root, 'link.txt'));
  server = await startServer(root);
});

after(async () => {
  await server?.stop();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Raw request: the path goes out exactly as written (no client-side cleanup).
function get(rawPath, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: server.port, path: rawPath, method }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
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
