// plantool site in a real headless browser, served below the root: the index, its sorting and filter, the pages and the viewer.
//
// Usage: node --test site_test.mjs, with PLANVIEW_SITE (the web page's folder) and
// PLANVIEW_PLANTOOL (a native plantool).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng, env, launchBrowser } from './support.mjs';

const WEB = env('PLANVIEW_SITE');
const PLANTOOL = env('PLANVIEW_PLANTOOL');
const BASE = '/a/server/sub/path/';

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'planview-site-'));
const plantool = (...args) => execFileSync(PLANTOOL, args, { cwd: root, maxBuffer: 1 << 26 });
plantool('demo', '--collection', 'levels');
const levels = fs.readdirSync(path.join(root, 'levels')).sort();
// One more, whose file name is not UTF-8: listed with a '?' for the byte, opened all the same.
const latin = Buffer.concat([Buffer.from(root + '/caf'), Buffer.from([0xe9]), Buffer.from('.map')]);
fs.copyFileSync(path.join(root, 'levels', 'citadel.map'), latin);
// The name reaches plantool as bytes through the shell's glob (node's arguments are UTF-8 text).
execFileSync('/bin/sh', ['-c', 'exec "$@" caf*.map -o site --viewer "$WEB" --title "Sample & co"', 'sh', PLANTOOL,
  'site', ...levels.map((f) => 'levels/' + f)], { cwd: root, env: { ...process.env, WEB } });
levels.push('caf?.map');
const SITE = path.join(root, 'site');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png' };
function pathBytes(s) {
  const out = [];
  for (let i = 0; i < s.length; ++i) {
    if (s[i] === '%') {
      out.push(parseInt(s.substr(i + 1, 2), 16));
      i += 2;
    } else out.push(...Buffer.from(s[i]));
  }
  return Buffer.from(out);
}
// A static server of the site's folder tree below BASE; outside lists what was asked for
// beyond it.
function serveTree(folder, base) {
  const outside = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    // The path's bytes as the file system has them (a name need not be UTF-8).
    const rel = url.pathname.startsWith(base) ? pathBytes(url.pathname.slice(base.length) || 'index.html') : null;
    const inside = rel !== null && !rel.toString('latin1').split('/').includes('..');
    const file = inside ? Buffer.concat([Buffer.from(folder + '/'), rel]) : null;
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      if (!inside) outside.push(req.url);
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(rel.toString('latin1'))] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}`,
      close: () => server.close(), outside: () => outside }));
  });
}

let browser;
let server;
const requests = [];

before(async () => {
  server = await serveTree(SITE, BASE);
  browser = await launchBrowser(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(root, { recursive: true, force: true });
});

async function withIndex(fn) {
  const p = await browser.newPage();
  try {
    await p.setViewport({ width: 1400, height: 1100 });
    p.on('request', (r) => requests.push(r.url()));
    await p.goto(server.url + BASE + 'index.html');
    await fn(p);
  } finally {
    await p.close();
  }
}
const shownNames = (p) => p.$$eval('#levels tbody tr', (rows) => rows.filter((r) => !r.hidden).map((r) => r.cells[1].textContent));
const column = (p, col) => p.$$eval('#levels tbody tr', (rows, col) => rows.map((r) => Number(r.cells[col].textContent)), col);

describe('the site of the sample collection', () => {
  it('lists every level, in the order given', async () => {
    await withIndex(async (p) => {
      assert.deepEqual(await shownNames(p), levels);
      assert.equal(await p.$eval('#summary', (e) => e.textContent), `${levels.length} levels, 0 with errors.`);
    });
  });

  it('sorts by a column both ways and filters by name', async () => {
    await withIndex(async (p) => {
      const walls = await column(p, 4);
      await p.click('#levels thead th:nth-child(5)');
      assert.deepEqual(await column(p, 4), [...walls].sort((a, b) => a - b));
      await p.click('#levels thead th:nth-child(5)');
      assert.deepEqual(await column(p, 4), [...walls].sort((a, b) => b - a));
      await p.click('#levels thead th:nth-child(2)');
      assert.deepEqual(await shownNames(p), [...levels].sort());
      await p.type('#filter', 'CI');
      assert.deepEqual(await shownNames(p), levels.filter((n) => n.includes('ci')).sort());
    });
  });

  for (const [row, name, file] of [[levels.indexOf('citadel.map') + 1, 'citadel.map', 'citadel'], [levels.length, 'caf?.map', 'caf%E9']]) {
  it(`opens ${name}'s page by a click, and its viewer link shows plantool render's screen`, async () => {
    await withIndex(async (p) => {
      await Promise.all([p.waitForNavigation(), p.click(`#levels tbody tr:nth-child(${row}) td:nth-child(2) a`)]);
      assert.ok(p.url().endsWith(BASE + 'levels/' + file + '.html'), p.url());
      assert.equal(await p.$eval('h1', (e) => e.textContent), name);
      assert.ok(await p.$('.plan svg'));
      await Promise.all([p.waitForNavigation(), p.click('a.viewer')]);
      await p.waitForFunction(() => window.planview && ['running', 'failed'].includes(window.planview.phase));
      assert.equal(await p.evaluate(() => window.planview.phase), 'running');
      const got = Buffer.from(await p.evaluate(() => {
        const d = window.planview.first;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
      }), 'base64');
      const want = decodePng(plantool('render', 'levels/citadel.map', '-o', '-'));
      let differ = 0;
      for (let i = 0; i < want.length; i += 4) differ += got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2];
      assert.equal(differ, 0, `${differ} pixels differ from plantool render`);
    });
  });
  }

  it('asks for nothing outside the site', () => {
    assert.ok(requests.length > 0);
    for (const r of requests) assert.ok(r.startsWith(server.url + BASE), r);
    assert.deepEqual(server.outside(), []);
  });
});
