// What the browser tests and the speed figures share: a PNG reader for plantool's pictures, a loopback server of one folder.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

// The RGBA pixels of a non-interlaced PNG of palette (1, 2, 4 or 8 bits) or 8-bit RGB/RGBA
// colour, which covers what plantool writes.
export function decodePng(png) {
  const sig = '89504e470d0a1a0a';
  if (png.subarray(0, 8).toString('hex') !== sig) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, depth = 0, type = 0, palette = null;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
      if (data[12] !== 0) throw new Error('interlaced PNG');
    } else if (kind === 'PLTE') palette = data;
    else if (kind === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const channels = { 3: 1, 2: 3, 6: 4 }[type];
  if (!channels || (type !== 3 && depth !== 8)) throw new Error(`PNG colour type ${type}, depth ${depth}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = Math.max(1, (channels * depth) >> 3);  // bytes a filter looks back
  const stride = Math.ceil((width * channels * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  const out = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (type === 3) {
        const bit = x * depth;
        const idx = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        out[o] = palette[idx * 3];
        out[o + 1] = palette[idx * 3 + 1];
        out[o + 2] = palette[idx * 3 + 2];
        out[o + 3] = 255;
      } else {
        const s = y * stride + x * channels;
        out[o] = rows[s];
        out[o + 1] = rows[s + 1];
        out[o + 2] = rows[s + 2];
        out[o + 3] = channels === 4 ? rows[s + 3] : 255;
      }
    }
  }
  return out;
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// Serves the files of `folder` on the loopback address at `base` (a path ending in /) and at
// the root, as a plain static server does. outside() lists the requests for anything but a
// file of the folder; stop() ends it and every connection the browser keeps open to it. port:
// the one to listen on (default: any free one).
export function serve(folder, base, port = 0) {
  const outside = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = null;
    if (url.pathname.startsWith(base)) rel = url.pathname.slice(base.length);
    else if (!url.pathname.slice(1).includes('/')) rel = url.pathname.slice(1);
    if (rel === '') rel = 'index.html';
    const file = rel === null ? null : path.join(folder, decodeURIComponent(rel));
    if (!file || path.dirname(file) !== folder || !fs.existsSync(file)) {
      if (!file || path.dirname(file) !== folder) outside.push(req.url);
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    // Kept by the browser for an hour, as a static server may let it: a fetch that must see
    // the file as it is now has to ask past the cache.
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'max-age=3600' });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        port: server.address().port,
        close: () => server.close(),
        stop: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
        outside: () => outside,
      });
    });
  });
}

// A variable the test script sets; a run without it is a mistake, not a skip.
export function env(k) {
  const v = process.env[k];
  if (!v) throw new Error(k + ' is not set');
  return v;
}

// Debian's headless Chromium as every page test starts it (no sandbox only as root, which it
// refuses otherwise), making no requests of its own.
export function launchBrowser(puppeteer) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
}
