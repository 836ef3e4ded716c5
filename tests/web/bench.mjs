// The web page's speed figures in headless Chromium: redraws of the benchmark levels, painting a frame, the first picture, the site's size.
//
// Usage: node bench.mjs, with PLANVIEW_SITE and PLANVIEW_LEVELS as for the tests. Prints the
// least time of ten rounds for each figure; nothing here passes or fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from './support.mjs';

const SITE = process.env.PLANVIEW_SITE;
const LEVELS = process.env.PLANVIEW_LEVELS;
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'planview-bench-'));
for (const f of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, f), path.join(root, f));
for (const f of ['limits.map', 'stress_grid.map']) fs.copyFileSync(path.join(LEVELS, f), path.join(root, f));

const gzip = ['index.html', 'planview.js', 'planview.wasm']
  .map((f) => zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), { level: 9 }).length);
console.log(`site, gzip -9: ${(gzip.reduce((a, b) => a + b) / 1024).toFixed(1)} KB ` +
  `(index.html ${gzip[0]} B, planview.js ${gzip[1]} B, planview.wasm ${gzip[2]} B)`);

const server = await serve(root, '/');
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: 'new',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-background-networking'],
});
const least = (xs) => Math.min(...xs);
async function open(query) {
  const p = await browser.newPage();
  await p.goto(`${server.url}/?${query}`);
  await p.waitForFunction(() => window.planview.phase === 'running');
  return p;
}
const ms = (v) => (v < 0.1 ? `${(v * 1000).toFixed(0)} µs` : `${v.toFixed(2)} ms`);

for (const map of ['limits.map', 'stress_grid.map']) {
  const firsts = [];
  for (let i = 0; i < 10; ++i) {
    const p = await open(`map=${map}`);
    firsts.push(await p.evaluate(() => window.planview.firstPictureMs));
    await p.close();
  }
  const cells = [];
  for (const scale of [49, 20, 5]) {
    const p = await open(`map=${map}&scale=${scale}`);
    const t = [];
    for (const method of [0, 1]) {
      const rounds = [];
      for (let i = 0; i < 10; ++i) rounds.push(await p.evaluate((m) => window.planview.bench.redraw(20, m), method));
      t.push(ms(least(rounds)));
    }
    cells.push(`scale ${scale} ${t.join(' / ')}`);
    await p.close();
  }
  console.log(`${map}: redraw (whole-screen clear / erase in black) ${cells.join(', ')}; ` +
    `first picture ${ms(least(firsts))}`);
}
// A frame painted, every row of it converted and put on the canvas, or one changed row: on the
// classic screen, and on the larger ones fill mode gives on 1080- and 2160-row windows.
for (const size of ['640x480', '1920x1080', '3840x2160']) {
  const p = await open(`map=limits.map&size=${size}`);
  const t = [];
  for (const oneRow of [false, true]) {
    const rounds = [];
    for (let i = 0; i < 10; ++i) rounds.push(await p.evaluate((one) => window.planview.bench.paint(20, one), oneRow));
    t.push(ms(least(rounds)));
  }
  console.log(`painting a ${size} frame (palette to canvas), every row / one row: ${t.join(' / ')}`);
  await p.close();
}
await browser.close();
server.close();
fs.rmSync(root, { recursive: true, force: true });
