#!/usr/bin/env node
// Small static file server for the built page (build/web/dist) with the MIME
// types browsers insist on (application/wasm for streaming compile). Serves one
// folder and nothing outside it; text and wasm go compressed to clients that
// accept it: the build's brotli copy (FILE.br) where there is one, else gzip
// (compressed once per file version, kept in memory). Depends only on
// Node's standard library.
//
//   node web/serve.mjs [FOLDER] [--port N] [--host H] [--isolated]
//   (PORT and HOST may also come from the environment; port 0 picks a free one)
//
// --isolated serves every file with the headers that make the page cross-origin
// isolated (COOP same-origin, COEP require-corp; the page loads nothing from other
// origins), where the browser's timer is precise to a few microseconds instead of
// a coarse 100 us: the page's figures time parts of a frame that short.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.glb': 'model/gltf-binary',
  '.gltf': 'model/gltf+json',
  '.woff2': 'font/woff2',
  '.bin': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

function fail(message) {
  process.stderr.write(`serve: ${message}\n`);
  process.exit(2);
}

function parseArgs(argv, env) {
  const out = { folder: null, port: env.PORT ?? '8080', host: env.HOST || '127.0.0.1', isolated: false };
  const positional = [];
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const eq = a.indexOf('=');
    const name = a.startsWith('--') ? (eq > 0 ? a.slice(2, eq) : a.slice(2)) : null;
    if (name === null) {
      positional.push(a);
      continue;
    }
    if (name === 'isolated' && eq < 0) {
      out.isolated = true;
      continue;
    }
    let value = eq > 0 ? a.slice(eq + 1) : argv[++i];
    if (value === undefined) fail(`--${name} needs a value`);
    if (name === 'port') out.port = value;
    else if (name === 'host') out.host = value;
    else fail(`unknown option --${name} (use --port N, --host H, --isolated)`);
  }
  if (positional.length > 2) fail(`too many arguments: ${positional.join(' ')}`);
  out.folder = positional[0] ?? '.';
  if (positional[1] !== undefined) out.port = positional[1];
  if (!/^\d{1,5}$/.test(String(out.port)) || Number(out.port) > 65535) {
    fail(`port must be a number from 0 to 65535, got "${out.port}"`);
  }
  out.port = Number(out.port);
  return out;
}

// Maps a request path to a file inside root, or returns an HTTP status when it
// must not be served. root is an absolute, real (symlink-free) path.
async function resolveFile(root, rawUrl) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(rawUrl, 'http://localhost').pathname);
  } catch {
    return { status: 400 };
  }
  if (pathname.includes('\0')) return { status: 400 };
  const inside = (p) => p === root || p.startsWith(root + path.sep);
  let file = path.normalize(path.join(root, pathname));
  if (!inside(file)) return { status: 403 };
  let stat;
  try {
    // Links must not lead out of the folder either.
    file = await fs.promises.realpath(file);
    if (!inside(file)) return { status: 403 };
    stat = await fs.promises.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.promises.stat(file);
    }
  } catch {
    return { status: 404 };
  }
  if (!stat.isFile()) return { status: 404 };
  return { status: 200, file, size: stat.size, mtime: stat.mtimeMs };
}

// Kinds worth compressing (images and sounds are compressed already).
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.map', '.txt', '.svg', '.wasm', '.webmanifest']);
const gzipped = new Map(); // file -> { mtime, size, data }

async function gzipOf(found) {
  const hit = gzipped.get(found.file);
  if (hit && hit.mtime === found.mtime && hit.size === found.size) return hit.data;
  const raw = await fs.promises.readFile(found.file);
  const data = await new Promise((resolve, reject) => zlib.gzip(raw, { level: 6 }, (e, out) => (e ? reject(e) : resolve(out))));
  gzipped.set(found.file, { mtime: found.mtime, size: found.size, data });
  return data;
}

// Does the client take `coding` ("gzip", "br") in its Accept-Encoding (not with q=0)?
const accepts = (req, coding) => new RegExp(`(^|[\\s,])${coding}(\\s*;\\s*q=(?!0(\\.0*)?\\s*($|,))[\\d.]+)?\\s*($|,)`, 'i')
  .test(req.headers['accept-encoding'] || '');
const acceptsGzip = (req) => accepts(req, 'gzip');

// The build's brotli copy of a file (FILE.br, made by tools/precompress.mjs),
// when there is one at least as new as the file.
async function brotliCopyOf(found) {
  try {
    const stat = await fs.promises.stat(`${found.file}.br`);
    return stat.isFile() && stat.mtimeMs >= found.mtime ? { file: `${found.file}.br`, size: stat.size } : null;
  } catch {
    return null;
  }
}

function plain(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(`${text}\n`);
}

function startServer({ folder, port, host, isolated }) {
  let root;
  try {
    root = fs.realpathSync(path.resolve(folder));
    if (!fs.statSync(root).isDirectory()) fail(`${folder} is not a folder`);
  } catch {
    fail(`folder ${folder} does not exist (build the page first: make web)`);
  }

  const server = http.createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      plain(res, 405, 'method not allowed');
      return;
    }
    const found = await resolveFile(root, req.url);
    if (found.status !== 200) {
      const text = { 400: 'bad request', 403: 'forbidden', 404: 'not found' }[found.status];
      plain(res, found.status, text);
      return;
    }
    const ext = path.extname(found.file).toLowerCase();
    const type = MIME[ext] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
    if (isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    if (COMPRESSIBLE.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      const br = accepts(req, 'br') ? await brotliCopyOf(found) : null;
      if (br) {
        res.writeHead(200, { ...headers, 'Content-Encoding': 'br', 'Content-Length': br.size });
        if (req.method === 'HEAD') {
          res.end();
          return;
        }
        const stream = fs.createReadStream(br.file);
        stream.on('error', () => res.destroy());
        stream.pipe(res);
        return;
      }
      if (acceptsGzip(req)) {
        let data;
        try {
          data = await gzipOf(found);
        } catch {
          plain(res, 404, 'not found');
          return;
        }
        res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': data.length });
        res.end(req.method === 'HEAD' ? undefined : data);
        return;
      }
    }
    res.writeHead(200, { ...headers, 'Content-Length': found.size });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = fs.createReadStream(found.file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  });

  server.on('error', (e) => {
    process.stderr.write(`serve: cannot listen on ${host}:${port}: ${e.message}\n`);
    process.exit(1);
  });
  server.listen(port, host, () => {
    const actual = server.address().port;
    const local = ['127.0.0.1', 'localhost', '::1', '0.0.0.0', '::'].includes(host);
    const shown = local ? 'localhost' : host.includes(':') ? `[${host}]` : host;
    process.stdout.write(`Serving on http://${shown}:${actual}\n`);
  });
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

startServer(parseArgs(process.argv.slice(2), process.env));
