// The web page in a real headless browser: its pixels, input, report and failures against the native plantool.
//
// Usage: node --test web_test.mjs, with PLANVIEW_SITE (the site folder), PLANVIEW_PLANTOOL
// (a native plantool), PLANVIEW_LEVELS (a folder with limits.map and stress_grid.map),
// PLANVIEW_EXAMPLES (the demo level and its names.h) and PLANVIEW_KAT (portable_kat.wasm).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WASI } from 'node:wasi';
import puppeteer from 'puppeteer-core';
import { decodePng, serve, env, launchBrowser } from './support.mjs';

const SITE = env('PLANVIEW_SITE');
const PLANTOOL = env('PLANVIEW_PLANTOOL');
const LEVELS = env('PLANVIEW_LEVELS');
const EXAMPLES = env('PLANVIEW_EXAMPLES');
const KAT = env('PLANVIEW_KAT');
const BASE = '/some/sub/path/';  // the site served below the root, as a user's server may put it

// The files the page is served with: the site, and the levels beside it.
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'planview-web-'));
for (const f of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, f), path.join(root, f));
fs.copyFileSync(path.join(EXAMPLES, 'e1l1.map'), path.join(root, 'demo.map'));
fs.copyFileSync(path.join(EXAMPLES, 'names.h'), path.join(root, 'names.h'));
for (const f of ['limits.map', 'stress_grid.map']) fs.copyFileSync(path.join(LEVELS, f), path.join(root, f));
fs.writeFileSync(path.join(root, 'empty.h'), '');

// Damaged levels, made from the demo level: cut short, counts that lie, random bytes.
const demo = fs.readFileSync(path.join(EXAMPLES, 'e1l1.map'));
fs.writeFileSync(path.join(root, 'cut.map'), demo.subarray(0, 700));
const lying = Buffer.from(demo);
lying.writeUInt16LE(65535, 20);  // the sector count, with 9 sectors behind it
fs.writeFileSync(path.join(root, 'lying.map'), lying);
const random = Buffer.alloc(5000);
for (let i = 0, s = 12345; i < random.length; ++i) {
  s = (Math.imul(s, 1103515245) + 12345) >>> 0;
  random[i] = s >>> 24;
}
random.writeUInt32LE(7, 0);
fs.writeFileSync(path.join(root, 'random.map'), random);

const plantool = (...args) => execFileSync(PLANTOOL, args, { cwd: root, maxBuffer: 1 << 26 });
// The screen plantool render makes of a level with the given options, as RGBA.
function render(map, options = [], names = 'names.h') {
  const png = plantool('render', map, '-o', '-', '--names', names, ...options);
  return decodePng(png);
}

// The player start and sprite positions of a level file, and a sprite's screen pixel in the
// start-up view (49 map units to a pixel, the plan's centre at 319,192).
function sprites(file) {
  const b = fs.readFileSync(path.join(root, file));
  const start = { x: b.readInt32LE(4), y: b.readInt32LE(8) };
  let at = 20;
  at += 2 + b.readUInt16LE(at) * 40;
  at += 2 + b.readUInt16LE(at) * 32;
  const n = b.readUInt16LE(at);
  const list = [];
  for (let i = 0; i < n; ++i) list.push({ x: b.readInt32LE(at + 2 + 44 * i), y: b.readInt32LE(at + 6 + 44 * i) });
  return { start, list };
}
const toScreen = (p, start) => [Math.trunc((p.x - start.x) / 49) + 319, Math.trunc((p.y - start.y) / 49) + 192];
const toMap = ([sx, sy], start) => [(sx - 319) * 49 + start.x, (sy - 192) * 49 + start.y];

let browser;
let server;
const requests = [];  // every URL the pages asked for

before(async () => {
  server = await serve(root, BASE);
  browser = await launchBrowser(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(root, { recursive: true, force: true });
});

// Runs fn on a page at 2x (the classic screen in the default viewport), so the pointer goes
// through the page's whole-number scaling; the page is closed however fn ends.
async function withPage(query, fn, base = BASE, viewport = { width: 1400, height: 1100 }) {
  const p = await browser.newPage();
  try {
    await p.setViewport(viewport);
    p.on('request', (r) => requests.push(r.url()));
    await p.goto(server.url + base + (query ? '?' + query : ''));
    await fn(p);
  } finally {
    await p.close();
  }
}
async function running(p) {
  await p.waitForFunction(() => ['running', 'failed'].includes(window.planview.phase));
  assert.equal(await p.evaluate(() => window.planview.phase), 'running', await message(p));
  await settle(p);
}
// Until the frames after the events sent so far have run.
async function settle(p) {
  const f = await p.evaluate(() => window.planview.frames);
  await p.waitForFunction((n) => window.planview.frames >= n + 2 || window.planview.phase !== 'running', {}, f);
}
const message = (p) => p.evaluate(() => document.getElementById('message').textContent);
// The canvas's pixels now, or (first) the start-up picture as the page first painted it,
// before the pointer's resting place could select anything.
async function canvas(p, first = false) {
  const b64 = await p.evaluate((first) => {
    const c = document.getElementById('screen');
    const d = first ? window.planview.first : c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  }, first);
  return Buffer.from(b64, 'base64');
}
// Pixels that differ, as a count and the first few places, so a failure says where. width:
// the screen's, 640 unless it was given another size.
function sameScreen(got, want, what, width = 640) {
  assert.equal(got.length, want.length, `${what}: the canvas holds ${got.length / 4} pixels, not ${want.length / 4}`);
  const diff = [];
  for (let i = 0; i < want.length; i += 4) {
    if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] || got[i + 3] !== 255) {
      diff.push(`${(i / 4) % width},${Math.floor(i / 4 / width)}`);
    }
  }
  assert.equal(diff.length, 0, `${what}: ${diff.length} pixels differ, first at ${diff.slice(0, 5).join(' ')}`);
}
// Screen pixel (x, y) to the page's coordinates.
async function client(p, x, y) {
  const r = await p.evaluate(() => {
    const c = document.getElementById('screen'), b = c.getBoundingClientRect();
    return [b.left, b.top, b.width / c.width];
  });
  return [r[0] + (x + 0.5) * r[2], r[1] + (y + 0.5) * r[2]];
}
const reportText = (p) => p.evaluate(() => document.getElementById('reporttext').textContent);

// The console text the page shows after Esc is what planview prints: the start-up memory
// lines, then what plantool stats prints (a line end before the report when no range message
// left a line open), then the last memory line.
function sameReport(text, map) {
  const stats = plantool('stats', map).toString('latin1');
  const m = /^Core left: \d+ Kb, \d+ bytesMem at the moment, \d+([\s\S]*)Core left now is \d+$/.exec(text);
  assert.ok(m, 'the console text is not the viewer\'s: ' + JSON.stringify(text.slice(0, 200)));
  const middle = m[1].startsWith('\n') && !stats.startsWith('\n') && stats.startsWith('*') ? m[1].slice(1) : m[1];
  assert.equal(middle, stats);
}

describe('the known answers of the pixel arithmetic under WebAssembly', () => {
  it('portable_kat passes under WASI', async () => {
    const wasi = new WASI({ version: 'preview1', args: ['portable_kat'], env: {}, returnOnExit: true });
    const module = await WebAssembly.compile(fs.readFileSync(KAT));
    const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
    assert.equal(wasi.start(instance), 0);
  });
});

describe('screens equal plantool render', () => {
  // The view the address asks for, and plantool render's options for the same view.
  const views = [
    ['demo.map', '', []],
    ['demo.map', 'zoom=3', ['--zoom', '3']],
    ['demo.map', 'zoom=-2', ['--zoom', '-2']],
    ['demo.map', 'scale=5', ['--scale', '5']],
    ['demo.map', 'scale=20&sprite-level=2', ['--scale', '20', '--sprite-level', '2']],
    ['demo.map', 'method=sectors&wall-level=1', ['--method', 'sectors', '--wall-level', '1']],
    ['demo.map', 'centre=-9000,1500&wall-level=2', ['--centre', '-9000,1500', '--wall-level', '2']],
    ['limits.map', '', []],
    ['limits.map', 'method=sectors&scale=20', ['--method', 'sectors', '--scale', '20']],
    ['stress_grid.map', '', []],
  ];
  for (const [map, query, options] of views) {
    it(`${map} ${query || 'start-up'}`, () => withPage(`map=${map}&names=names.h${query ? '&' + query : ''}`, async (p) => {
      await running(p);
      sameScreen(await canvas(p, true), render(map, options), query);
    }));
  }
  it('the start-up screen stays as it is while nothing happens', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await settle(p);
    sameScreen(await canvas(p), render('demo.map'), 'after idle frames');
  }));
  it('served at the root as well', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    sameScreen(await canvas(p), render('demo.map'), 'at the root');
  }, '/'));
  it('without names.h the page says so and the names show empty', () => withPage('map=demo.map', async (p) => {
    const { start, list } = sprites('demo.map');
    await running(p);
    assert.match(await message(p), /No names\.h/);
    await p.mouse.move(...(await client(p, ...toScreen(list[3], start))));
    await settle(p);
    sameScreen(await canvas(p), render('demo.map', ['--select', '3'], 'empty.h'), 'no names');
  }));
  it('a map and its names.h dropped on the page open together', () => withPage('', async (p) => {
    const { start, list } = sprites('demo.map');
    await p.evaluate(async () => {
      const dt = new DataTransfer();
      for (const name of ['demo.map', 'names.h']) dt.items.add(new File([await (await fetch(name)).blob()], name));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    });
    await running(p);
    await p.mouse.move(...(await client(p, ...toScreen(list[3], start))));
    await settle(p);
    sameScreen(await canvas(p), render('demo.map', ['--select', '3']), 'dropped');
  }));
});

describe('real input events as the window takes them', () => {
  const { start, list } = sprites('demo.map');
  const far = [600, 360];  // an empty part of the plan, away from every sprite
  const rightClick = async (p, shift) => {
    const [cx, cy] = await client(p, ...far);
    await p.mouse.move(cx, cy);
    if (shift) {
      await p.keyboard.down('Shift');
      await settle(p);  // held as a hand holds it, over more than the click's frame
    }
    await p.mouse.click(cx, cy, { button: 'right' });
    await settle(p);
    if (shift) await p.keyboard.up('Shift');
  };
  const cases = [
    ['the pointer over a sprite', async (p) => p.mouse.move(...(await client(p, ...toScreen(list[3], start)))),
      ['--select', '3']],
    ['+', (p) => p.keyboard.type('+'), ['--zoom', '1']],
    ['-', (p) => p.keyboard.type('-'), ['--zoom', '-1']],
    ['the right arrow', (p) => p.keyboard.press('ArrowRight'), ['--centre', `${start.x + 490},${start.y}`]],
    // Home by its name in the module's key table, after a zoom that the fit must undo.
    ['+ then Home', async (p) => {
      await p.keyboard.type('+');
      await settle(p);
      await p.keyboard.press('Home');
    }, ['--fit']],
    ['w', (p) => p.keyboard.type('w'), ['--wall-level', '1']],
    ['s', (p) => p.keyboard.type('s'), ['--sprite-level', '0']],
    ['t twice', async (p) => {
      await p.keyboard.type('t');
      await settle(p);
      await p.keyboard.type('t');
    }, ['--labels', 'walls']],
    ['a right click', (p) => rightClick(p, false), ['--centre', toMap(far, start).join(','), '--zoom', '1']],
    ['Shift and a right click', (p) => rightClick(p, true), ['--centre', toMap(far, start).join(','), '--zoom', '-1']],
    // The wheel zooms about the point under the pointer: at the plan's centre, a plain zoom.
    ['a wheel notch up at the plan\'s centre', async (p) => {
      const [cx, cy] = await client(p, 319, 192);
      await p.mouse.move(cx, cy);
      await p.mouse.wheel({ deltaY: -100 });
    }, ['--zoom', '1']],
    ['a drag with the middle button', async (p) => {
      const [ax, ay] = await client(p, ...far);
      const [bx, by] = await client(p, far[0] - 40, far[1] - 20);
      await p.mouse.move(ax, ay);
      await p.mouse.down({ button: 'middle' });
      await settle(p);
      await p.mouse.move(bx, by, { steps: 4 });
      await settle(p);
      await p.mouse.up({ button: 'middle' });
    }, ['--centre', `${start.x + 40 * 49},${start.y + 20 * 49}`]],
  ];
  for (const [what, act, options] of cases) {
    it(what, () => withPage('map=demo.map&names=names.h', async (p) => {
      await running(p);
      await act(p);
      await settle(p);
      sameScreen(await canvas(p), render('demo.map', options), what);
    }));
  }
  it('the keys and buttons the viewer takes are kept from the browser', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    const stopped = await p.evaluate(() => {
      const screen = document.getElementById('screen');
      const sent = (e) => { screen.dispatchEvent(e); return e.defaultPrevented; };
      const keys = ['Tab', 'F1', 'F5', 'F11', 'Home', 'ArrowUp', 'Backspace'].map((code) =>
        sent(new KeyboardEvent('keydown', { code, key: code, bubbles: true, cancelable: true })));
      return [...keys,
        sent(new WheelEvent('wheel', { deltaY: 100, bubbles: true, cancelable: true })),
        sent(new MouseEvent('mousedown', { button: 1, bubbles: true, cancelable: true })),
        sent(new MouseEvent('contextmenu', { button: 2, bubbles: true, cancelable: true }))];
    });
    assert.deepEqual(stopped, Array(10).fill(true));
  }));
  it('the window\'s key table: Ctrl+[ leaves like Esc, left Alt+8 inserts nothing', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await p.keyboard.down('AltLeft');
    await p.keyboard.press('Digit8');
    await p.keyboard.up('AltLeft');
    await settle(p);
    sameScreen(await canvas(p), render('demo.map'), 'after Alt+8');
    await p.keyboard.down('ControlLeft');
    await p.keyboard.press('BracketLeft');
    await p.keyboard.up('ControlLeft');
    await p.waitForFunction(() => window.planview.phase === 'ended');
  }));
  it('Esc ends the session with the report of plantool stats', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await p.keyboard.press('Escape');
    await p.waitForFunction(() => window.planview.phase === 'ended');
    sameReport(await reportText(p), 'demo.map');
  }));
});

// What the page offers as a download when `selector` is clicked: its name and bytes.
async function download(p, selector) {
  await p.evaluate(() => {
    window.taken = new Promise((resolve) => {
      HTMLAnchorElement.prototype.click = function () {
        fetch(this.href).then((r) => r.arrayBuffer()).then((b) => {
          let s = '';
          const u = new Uint8Array(b);
          for (let i = 0; i < u.length; i += 0x8000) s += String.fromCharCode.apply(null, u.subarray(i, i + 0x8000));
          resolve({ name: this.download, b64: btoa(s) });
        });
      };
    });
  });
  await p.click(selector);
  const got = await p.evaluate(() => window.taken);
  return { name: got.name, bytes: Buffer.from(got.b64, 'base64') };
}

describe('what the page saves', () => {
  it('save PNG gives the canvas as it is', () => withPage('map=demo.map&names=names.h', async (p) => {
    const { start, list } = sprites('demo.map');
    await running(p);
    await p.mouse.move(...(await client(p, ...toScreen(list[3], start))));  // a selection and its line
    await settle(p);
    const png = await download(p, '#savepng');
    assert.equal(png.name, 'demo.map.png');
    sameScreen(decodePng(png.bytes), await canvas(p), 'the saved PNG');
  }));
  it('download JSON gives the object of plantool stats --json', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await p.keyboard.type('8');  // an inserted sprite is not in the report, nor in the object
    await p.keyboard.press('Escape');
    await p.waitForFunction(() => window.planview.phase === 'ended');
    const json = await download(p, '#json');
    assert.equal(json.name, 'demo.map.json');
    assert.equal(json.bytes.toString(), plantool('stats', '--json', 'demo.map').toString());
  }));
});

describe('damaged files', () => {
  for (const map of ['cut.map', 'lying.map', 'random.map']) {
    it(`${map} shows what the native viewer shows, and the page goes on`, () => withPage(`map=${map}&names=names.h`, async (p) => {
      await running(p);
      sameScreen(await canvas(p, true), render(map), map);
      await p.keyboard.press('Escape');
      await p.waitForFunction(() => window.planview.phase === 'ended');
      sameReport(await reportText(p), map);
      // Another map through the file chooser, as "open another map" offers.
      const [chooser] = await Promise.all([p.waitForFileChooser(), p.click('#another')]);
      await chooser.accept([path.join(root, 'demo.map')]);
      await running(p);
      sameScreen(await canvas(p, true), render('demo.map'), 'the next map');
    }));
  }
  it('a map that cannot be read is a message, and the page stays usable', () => withPage('map=missing.map', async (p) => {
    await p.waitForFunction(() => window.planview.phase === 'failed');
    assert.match(await message(p), /missing\.map.*404/);
    const input = await p.$('#mapfile');
    await input.uploadFile(path.join(root, 'demo.map'));
    await running(p);
    sameScreen(await canvas(p, true), render('demo.map', [], 'empty.h'), 'after the failure');
  }));
  it('an address of another site is refused', () => withPage('map=' + encodeURIComponent('http://example.invalid/x.map'), async (p) => {
    await p.waitForFunction(() => window.planview.phase === 'failed');
    assert.match(await message(p), /Only files of this site/);
  }));
});

describe('F5, the help, the report panel and the buttons of the page', () => {
  const limits = () => fs.readFileSync(path.join(root, 'limits.map'));
  const pressF5 = async (p) => { await p.keyboard.press('F5'); await settle(p); await settle(p); };
  const leave = async (p) => {
    await p.keyboard.press('Escape');
    await p.waitForFunction(() => window.planview.phase === 'ended');
  };
  // After F5 the report and the object describe the level as it is now in the file.
  const describesNow = async (p, file, as) => {
    await leave(p);
    sameReport(await reportText(p), file);
    const json = await download(p, '#json');
    assert.equal(json.bytes.toString(), plantool('stats', '--json', file).toString().replaceAll(file, as));
  };
  it('F5 fetches the address again past the browser\'s cache', async () => {
    fs.copyFileSync(path.join(root, 'demo.map'), path.join(root, 'again.map'));
    await withPage('map=again.map&names=names.h', async (p) => {
      await running(p);
      fs.writeFileSync(path.join(root, 'again.map'), limits());
      await pressF5(p);
      assert.equal(await p.evaluate(() => window.planview.phase), 'running');
      await describesNow(p, 'again.map', 'again.map');
    });
  });
  it('F5 reads a dropped file again through the handle the browser gives', async () => {
    fs.copyFileSync(path.join(root, 'demo.map'), path.join(root, 'dropped.map'));
    await withPage('', async (p) => {
      await p.evaluate(async () => {
        // The handle a real drop of a disk file gives, reading the file as it is now.
        DataTransferItem.prototype.getAsFileSystemHandle = function () {
          const name = this.getAsFile().name;
          return Promise.resolve({ kind: 'file', name,
            getFile: async () => new File([await (await fetch(name, { cache: 'reload' })).blob()], name) });
        };
        const dt = new DataTransfer();
        for (const name of ['dropped.map', 'names.h']) dt.items.add(new File([await (await fetch(name)).blob()], name));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
      });
      await running(p);
      fs.writeFileSync(path.join(root, 'dropped.map'), limits());
      await pressF5(p);
      await describesNow(p, 'dropped.map', 'dropped.map');
    });
  });
  it('F5 reads a chosen file again, or says to choose it again when the browser refuses', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'planview-chosen-'));
    const chosen = path.join(dir, 'chosen.map');
    try {
      fs.copyFileSync(path.join(root, 'demo.map'), chosen);
      await withPage('', async (p) => {
        await (await p.$('#mapfile')).uploadFile(chosen);
        await running(p);
        fs.writeFileSync(chosen, limits());
        await pressF5(p);
        const said = await message(p);
        if (/^F5:/.test(said)) {  // Chromium keeps only the copy it was given
          assert.match(said, /chosen\.map changed on the disk .*choose it again.*the level shown stays/);
          assert.equal(await p.evaluate(() => window.planview.phase), 'running');
          sameScreen(await canvas(p), render('demo.map', [], 'empty.h'), 'the level kept');
        } else {
          fs.copyFileSync(chosen, path.join(root, 'chosen.map'));
          await describesNow(p, 'chosen.map', 'chosen.map');
        }
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
      fs.rmSync(path.join(root, 'chosen.map'), { force: true });
    }
  });
  it('F5 on an address gone is a message and the level stays', async () => {
    fs.copyFileSync(path.join(root, 'demo.map'), path.join(root, 'gone.map'));
    await withPage('map=gone.map&names=names.h', async (p) => {
      await running(p);
      fs.rmSync(path.join(root, 'gone.map'));
      await pressF5(p);
      assert.match(await message(p), /F5: .*gone\.map.*404.*the level shown stays/);
      assert.equal(await p.evaluate(() => window.planview.phase), 'running');
      sameScreen(await canvas(p), render('demo.map'), 'after a failed F5');
    });
  });
  // The page's help has its own Esc and F5 lines and lists every other key as the window's does,
  // F11 among them: the panel has the window's size and only those two lines differ.
  it('F1 in the page differs from the window\'s help only in the lines of Esc and F5', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await p.keyboard.press('F1');
    await settle(p);
    const got = await canvas(p), want = render('demo.map', ['--help-screen']);
    const rows = new Set();
    for (let i = 0; i < want.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) rows.add(Math.floor(i / 4 / 640));
    }
    // Bands of rows next to each other: each a line of the 8x8 font.
    const bands = [...rows].sort((a, b) => a - b).filter((y, k, all) => k === 0 || all[k - 1] !== y - 1);
    assert.ok(rows.size > 0, 'the page shows the window\'s help');
    assert.ok(bands.length <= 2 && rows.size <= 2 * 8, 'rows that differ: ' + [...rows].join(' '));
  }));
  it('the report after Esc is in view', () => withPage('map=demo.map&names=names.h', async (p) => {
    await running(p);
    await leave(p);
    await p.waitForFunction(() => {
      const r = document.getElementById('reporttext').getBoundingClientRect();
      return r.top >= 0 && r.top < innerHeight - 40;
    }, { timeout: 3000 });
  }));
  it('buttons read clearly when they can be pressed and look unavailable when not', () => withPage('', async (p) => {
    // The contrast of the text on its face, as the accessibility guidelines reckon it.
    const contrast = (id) => p.evaluate((id) => {
      const b = document.getElementById(id), s = getComputedStyle(b);
      const lum = (c) => {
        const v = c.match(/\d+(\.\d+)?/g).slice(0, 3).map((n) => Number(n) / 255)
          .map((n) => (n <= 0.03928 ? n / 12.92 : ((n + 0.055) / 1.055) ** 2.4));
        return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
      };
      const [a, z] = [lum(s.color), lum(s.backgroundColor)].sort((u, v) => v - u);
      return { disabled: b.disabled, ratio: (a + 0.05) / (z + 0.05), color: s.color, face: s.backgroundColor };
    }, id);
    const off = { savepng: await contrast('savepng'), fill: await contrast('fill') };
    await (await p.$('#mapfile')).uploadFile(path.join(root, 'demo.map'));
    await running(p);
    const on = { savepng: await contrast('savepng'), fill: await contrast('fill') };
    for (const id of ['savepng', 'fill']) {
      assert.equal(off[id].disabled, true, id);
      assert.equal(on[id].disabled, false, id);
      assert.ok(on[id].ratio >= 4.5, `${id} enabled: ` + JSON.stringify(on[id]));
      assert.ok(off[id].ratio < on[id].ratio / 2 && off[id].color !== on[id].color, `${id} disabled: ` + JSON.stringify(off[id]));
    }
    // Fill on: the button reads as pressed in, as clearly, and unlike its released face.
    await p.click('#fill');
    await settle(p);
    assert.equal(await p.$eval('#fill', (b) => b.getAttribute('aria-pressed')), 'true');
    const pressed = await contrast('fill');
    assert.ok(pressed.ratio >= 4.5 && pressed.face !== on.fill.face, 'pressed: ' + JSON.stringify(pressed));
  }));
});

describe('address options out of range', () => {
  // The page's message carries plantool render's own words for the same text.
  const refusal = (option, value) => {
    try {
      plantool('render', 'demo.map', '-o', os.devNull, option, value);
    } catch (e) {
      return e.stderr.toString().split('\n')[0].replace(/^plantool: /, '');
    }
    assert.fail(`plantool took ${option} ${value}`);
  };
  const cases = [
    ['scale=abc&sprite-level=9', [['--scale', 'abc'], ['--sprite-level', '9']], []],
    ['zoom=2&wall-level=3', [['--wall-level', '3']], ['--zoom', '2']],
    ['center=1&method=diagonal&scale=20', [['--centre', '1'], ['--method', 'diagonal']], ['--scale', '20']],
    ['size=5000x200&zoom=1', [['--size', '5000x200']], ['--zoom', '1']],
    ['size=1920&scale=20', [['--size', '1920']], ['--scale', '20']],
    ['size=1920x1080x2', [['--size', '1920x1080x2']], []],
  ];
  for (const [query, refused, kept] of cases) {
    it(query, () => withPage(`map=demo.map&names=names.h&${query}`, async (p) => {
      await running(p);
      const said = await message(p);
      for (const [option, value] of refused) assert.ok(said.includes(refusal(option, value)), said);
      sameScreen(await canvas(p, true), render('demo.map', kept), query);
    }));
  }
});

describe('fill mode and other screen sizes', () => {
  const FILLED = { width: 1600, height: 1000 };
  // The screen's size the page reports (the canvas's data-size, WxH), which must be the
  // canvas's own.
  const size = async (p) => {
    const [said, w, h] = await p.$eval('#screen', (c) => [c.dataset.size, c.width, c.height]);
    assert.equal(said, `${w}x${h}`);
    return [w, h];
  };
  // The canvas equals plantool render at the size the page reports, with these options.
  const sameAsRender = async (p, options, what) => {
    const [w, h] = await size(p);
    sameScreen(await canvas(p), render('demo.map', ['--size', `${w}x${h}`, ...options]), what, w);
    return [w, h];
  };
  // In fill mode the canvas is the stage: the window's width, from under the header and the
  // message to the window's bottom, at device pixel ratio 1 one screen pixel a CSS pixel.
  const fillsWindow = async (p, viewport, what) => {
    const got = await p.evaluate(() => {
      const c = document.getElementById('screen'), b = c.getBoundingClientRect();
      const top = document.getElementById('stage').getBoundingClientRect().top;
      return { w: c.width, h: c.height, css: [b.width, b.height], left: b.left, below: Math.floor(innerHeight - top), dpr: devicePixelRatio };
    });
    assert.equal(got.dpr, 1);
    assert.deepEqual([got.w, got.h, ...got.css, got.left], [viewport.width, got.below, viewport.width, got.below, 0],
      what + ': ' + JSON.stringify(got));
    assert.ok(got.h > 480 && got.h < viewport.height - 20, what + ': ' + JSON.stringify(got));
  };
  const fillButton = (p) => p.$eval('#fill', (b) => b.getAttribute('aria-pressed'));

  it('fill=1 at 1600x1000: the canvas fills the window and equals render --size at its size', () =>
    withPage('map=demo.map&names=names.h&fill=1', async (p) => {
      await running(p);
      await fillsWindow(p, FILLED, 'fill=1');
      assert.equal(await fillButton(p), 'true');
      await sameAsRender(p, [], 'fill=1');
      // The pointer's scaling follows the larger screen: a sprite under it is selected.
      const { start, list } = sprites('demo.map');
      const [w, h] = await size(p);
      const [sx, sy] = toScreen(list[3], start);
      const shift = [Math.trunc((w - 1) / 2) - 319, Math.trunc((h - 96) / 2) - 192];  // to the centre mark
      await p.mouse.move(...(await client(p, sx + shift[0], sy + shift[1])));
      await settle(p);
      await sameAsRender(p, ['--select', '3'], 'fill=1, the pointer over a sprite');
    }, BASE, FILLED));
  // On a high-density display the area is counted in device pixels and divided by the factor
  // the device's screen height gives (one step per 1200 device rows), then shown at that whole
  // scale: each screen pixel a square of device pixels.
  for (const deviceScaleFactor of [2, 3]) {
    it(`fill=1 at a device pixel ratio of ${deviceScaleFactor}`, () => withPage('map=demo.map&names=names.h&fill=1', async (p) => {
      await running(p);
      const got = await p.evaluate(() => {
        const c = document.getElementById('screen'), b = c.getBoundingClientRect();
        const top = document.getElementById('stage').getBoundingClientRect().top;
        return { w: c.width, h: c.height, css: [b.width, b.height], below: Math.floor(innerHeight - top),
          screenRows: Math.round(screen.height * devicePixelRatio) };
      });
      const factor = Math.ceil(got.screenRows / 1200);
      const want = [Math.floor((FILLED.width * deviceScaleFactor) / factor), Math.floor((got.below * deviceScaleFactor) / factor)];
      assert.deepEqual([got.w, got.h], want, JSON.stringify(got));
      for (const k of [0, 1]) assert.ok(Math.abs(got.css[k] - (want[k] * factor) / deviceScaleFactor) < 0.01, JSON.stringify(got));
      await sameAsRender(p, [], `fill=1 at ${deviceScaleFactor}`);
    }, BASE, { ...FILLED, deviceScaleFactor }));
  }
  it('a resize of the window in fill mode gives a new screen, equal to render at its size again', () =>
    withPage('map=demo.map&names=names.h&fill=1&zoom=1', async (p) => {
      await running(p);
      const before = await sameAsRender(p, ['--zoom', '1'], 'before the resize');
      for (const viewport of [{ width: 1200, height: 760 }, { width: 2000, height: 1300 }]) {
        await p.setViewport(viewport);
        await p.waitForFunction((w) => document.getElementById('screen').width === w, {}, viewport.width);
        await settle(p);
        await fillsWindow(p, viewport, `resized to ${viewport.width}x${viewport.height}`);
        const now = await sameAsRender(p, ['--zoom', '1'], `resized to ${viewport.width}x${viewport.height}`);
        assert.notDeepEqual(now, before);
      }
    }, BASE, FILLED));
  // Fill toggled by the page's button and by F11: on, the window's area; off again, the classic
  // picture of plain render.
  const toggles = [
    ['the fill button', (p) => p.click('#fill')],
    ['F11', (p) => p.keyboard.press('F11')],
  ];
  for (const [what, toggle] of toggles) {
    it(`${what} turns fill on and off again`, () => withPage('map=demo.map&names=names.h', async (p) => {
      await running(p);
      assert.deepEqual(await size(p), [640, 480]);
      assert.equal(await fillButton(p), 'false');
      await toggle(p);
      await p.waitForFunction(() => document.getElementById('screen').width !== 640);
      await settle(p);
      await fillsWindow(p, FILLED, what + ' on');
      assert.equal(await fillButton(p), 'true');
      await sameAsRender(p, [], what + ' on');
      await toggle(p);
      await p.waitForFunction(() => document.getElementById('screen').width === 640);
      await settle(p);
      assert.equal(await fillButton(p), 'false');
      assert.deepEqual(await size(p), [640, 480]);
      sameScreen(await canvas(p), render('demo.map'), what + ' off');
      // Laid out as the classic page again: the largest whole scale that fits (1 here).
      assert.equal(await p.$eval('#screen', (c) => c.style.width), '640px');
    }, BASE, FILLED));
  }
  it('fill=yes is refused with a message, and the classic screen stays', () =>
    withPage('map=demo.map&names=names.h&fill=yes', async (p) => {
      await running(p);
      assert.match(await message(p), /fill=yes is not taken: fill takes 1 .* or 0/);
      assert.deepEqual(await size(p), [640, 480]);
      sameScreen(await canvas(p), render('demo.map'), 'fill=yes');
    }, BASE, FILLED));
  // size=WxH: the screen at that size from the start, as render --size draws it.
  const sizes = [
    ['size=1920x1080', ['--size', '1920x1080']],
    ['size=800x600&zoom=2&wall-level=1', ['--size', '800x600', '--zoom', '2', '--wall-level', '1']],
    ['size=640x1200', ['--size', '640x1200']],
  ];
  for (const [query, options] of sizes) {
    it(query, () => withPage(`map=demo.map&names=names.h&${query}`, async (p) => {
      await running(p);
      const [w] = await size(p);
      assert.equal(`${w}`, options[1].split('x')[0]);
      const want = render('demo.map', options);
      sameScreen(await canvas(p, true), want, query, w);
      // The pointer, not seen yet, rests at this screen's centre, as the status line shows.
      await p.keyboard.type('c');
      await settle(p);
      const [, h] = await size(p);
      sameScreen(await canvas(p), render('demo.map', [...options, '--status', `${w >> 1},${h >> 1}`]), query + ', c', w);
      assert.equal(await fillButton(p), 'false');
    }));
  }
});

describe('the site', () => {
  it('opened from the disk, the page says it must be served', async () => {
    const p = await browser.newPage();
    try {
      await p.goto('file://' + path.join(root, 'index.html'));
      assert.match(await message(p), /must be served/);
    } finally {
      await p.close();
    }
  });
  it('makes no request outside its own folder', () => {
    const inside = (u) => /^(data|file|blob):/.test(u) || u.startsWith(server.url + BASE) ||
      (u.startsWith(server.url + '/') && !new URL(u).pathname.slice(1).includes('/'));
    assert.deepEqual(requests.filter((u) => !inside(u)), []);
    assert.deepEqual(server.outside(), []);
  });
});
