// The page as an installed app in a real headless browser: its manifest and icon, its service worker, the page working with its server gone, a new build replacing the kept files.
//
// Usage: node --test app_test.mjs, with PLANVIEW_SITE (the site folder), PLANVIEW_PLANTOOL (a
// native plantool), PLANVIEW_EXAMPLES (the demo level) and PLANVIEW_SITE_VERSION (the build's
// script that writes a site's service worker, cmake/site-version.cmake, with its template after
// a colon).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng, serve, env, launchBrowser } from './support.mjs';

const SITE = env('PLANVIEW_SITE');
const PLANTOOL = env('PLANVIEW_PLANTOOL');
const EXAMPLES = env('PLANVIEW_EXAMPLES');
const [VERSION_SCRIPT, SW_TEMPLATE] = env('PLANVIEW_SITE_VERSION').split(':');
const BASE = '/any/place/';  // the site below the root: nothing of it may assume where it is

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'planview-app-'));
const first = path.join(work, 'first');   // the site as built
const second = path.join(work, 'second'); // the same site with a file changed, rebuilt
const maps = path.join(work, 'maps');     // the user's files, never served
for (const dir of [first, second, maps]) fs.mkdirSync(dir);
for (const f of fs.readdirSync(SITE)) {
  fs.copyFileSync(path.join(SITE, f), path.join(first, f));
  fs.copyFileSync(path.join(SITE, f), path.join(second, f));
}
fs.copyFileSync(path.join(EXAMPLES, 'e1l1.map'), path.join(maps, 'level.map'));
fs.writeFileSync(path.join(maps, 'empty.h'), '');
fs.appendFileSync(path.join(second, 'index.html'), '<!-- the second build -->\n');
execFileSync('cmake', [`-DSITE=${second}`, `-DTEMPLATE=${SW_TEMPLATE}`, '-P', VERSION_SCRIPT]);
const cacheName = (dir) => /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

let browser;
let page;
let server;
before(async () => {
  server = await serve(first, BASE);
  browser = await launchBrowser(puppeteer);
  page = await browser.newPage();
  await page.goto(server.url + BASE);
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

// The names of the caches the page's origin holds, and the addresses one of them keeps.
const caches = () => page.evaluate(() => caches.keys());
const kept = (name) => page.evaluate(async (n) => (await (await caches.open(n)).keys()).map((r) => r.url), name);

describe('the page as an installable app', () => {
  it('opened from the disk, it says how to serve its own folder', async () => {
    const p = await browser.newPage();
    try {
      await p.goto('file://' + path.join(first, 'index.html'));
      const said = await p.evaluate(() => document.getElementById('message').textContent);
      assert.ok(said.includes(`python3 -m http.server --bind 127.0.0.1 --directory ${first}\n`), said);
    } finally {
      await p.close();
    }
  });
  it('its manifest parses, names the app and its icons, which load', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    assert.ok(href.startsWith(server.url + BASE), href);
    const manifest = JSON.parse(await page.evaluate(async (u) => (await fetch(u)).text(), href));
    assert.equal(manifest.name, 'planview');
    assert.equal(manifest.display, 'standalone');
    const relative = (u) => !/^([a-z]+:|\/)/i.test(u);
    assert.ok(relative(manifest.start_url), manifest.start_url);
    const handler = manifest.file_handlers[0];
    assert.ok(relative(handler.action), handler.action);
    assert.ok(Object.values(handler.accept).flat().includes('.map'));
    assert.ok(manifest.icons.length > 0);
    for (const icon of manifest.icons) {
      const size = await page.evaluate((u) => new Promise((done) => {
        const img = new Image();
        img.onload = () => done(img.naturalWidth);
        img.onerror = () => done(0);
        img.src = u;
      }), new URL(icon.src, href).href);
      assert.ok(size > 0, `${icon.src} does not load as a picture`);
    }
  });

  it('its service worker is installed and keeps every file of the site, and no map', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await caches(), [cacheName(first)]);
    const urls = await kept(cacheName(first));
    for (const f of fs.readdirSync(first).filter((f) => f !== 'sw.js')) {
      assert.ok(urls.includes(server.url + BASE + f), `${f} is not kept`);
    }
    assert.ok(urls.every((u) => u.startsWith(server.url + BASE)), urls.join(' '));
  });

  it('with its server gone, the page opens again and shows a chosen map as plantool render does', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await server.stop();
    // Nothing answers at the address any more: what the page gets, the worker gives.
    assert.equal(await page.evaluate(async () => {
      try { await fetch('nothing-here', { cache: 'no-store' }); return 'answered'; } catch { return 'gone'; }
    }), 'gone');
    const response = await page.reload();
    assert.ok(response.fromServiceWorker(), 'the page did not come from its worker');
    await page.waitForFunction(() => window.planview && window.planview.phase === 'idle');
    await (await page.$('#mapfile')).uploadFile(path.join(maps, 'level.map'));
    await page.waitForFunction(() => ['running', 'failed'].includes(window.planview.phase) && window.planview.first);
    assert.equal(await page.evaluate(() => window.planview.phase), 'running');
    const got = Buffer.from(await page.evaluate(() => {
      const d = window.planview.first;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    }), 'base64');
    const want = decodePng(execFileSync(PLANTOOL, ['render', 'level.map', '-o', '-', '--names', 'empty.h'],
      { cwd: maps, maxBuffer: 1 << 26 }));
    let differ = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++differ;
    }
    assert.equal(differ, 0, `${differ} pixels differ from plantool render`);
    // The map chosen is the user's: it is not kept.
    assert.ok((await kept(cacheName(first))).every((u) => !u.endsWith('.map')));
  });

  it('a build with changed files, served at the same address, replaces the kept ones', async () => {
    assert.notEqual(cacheName(second), cacheName(first));
    server = await serve(second, BASE, server.port);
    await page.reload();
    await page.waitForFunction((want) => caches.keys().then((k) => k.length === 1 && k[0] === want), {}, cacheName(second));
    await page.reload();
    assert.match(await page.content(), /the second build/);
    const urls = await kept(cacheName(second));
    assert.ok(urls.includes(server.url + BASE + 'index.html'));
  });
});
