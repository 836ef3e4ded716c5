// The page's script: starts the WebAssembly viewer on a map, feeds it the pointer and keys, paints its screen, shows its report.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  let image = ctx.createImageData(640, 480);  // the screen's pixels, made again when its size changes
  // What the page is doing, for the tests: idle, running, ended (the report shows) or failed.
  const state = { phase: 'idle', frames: 0, exitCode: null, firstPictureMs: null, first: null };
  window.planview = state;

  const say = (text) => { $('message').textContent = text; };
  // Opened from the disk the page cannot load its module: how to serve the folder it is in.
  function servingAdvice() {
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, '')) || '/';
    return 'This page must be served over HTTP, not opened from the disk: serve its folder with any ' +
      'static server on the loopback address, e.g.\n  python3 -m http.server --bind 127.0.0.1 --directory ' +
      folder + '\nand open the address it prints (in the source tree, scripts/run-web.sh does both).';
  }
  if (location.protocol === 'file:') {
    say(servingAdvice());
    return;
  }

  // ---- The module and its system interface ----
  class Exit { constructor(code) { this.code = code; } }
  let wasm = null;      // the compiled module, instantiated afresh for every map
  let x = null;         // the running instance's exports
  const u8 = () => new Uint8Array(x.memory.buffer);
  const dv = () => new DataView(x.memory.buffer);
  const wasi = {
    proc_exit(code) { throw new Exit(code); },
    fd_write(fd, iovs, count, written) {
      let total = 0;
      for (let i = 0; i < count; ++i) total += dv().getUint32(iovs + 8 * i + 4, true);
      dv().setUint32(written, total, true);
      return 0;
    },
    clock_time_get(id, precision, out) {
      dv().setBigUint64(out, BigInt(Math.round(performance.now() * 1e6)), true);
      return 0;
    },
    random_get(buf, len) { crypto.getRandomValues(u8().subarray(buf, buf + len)); return 0; },
    environ_sizes_get(count, size) { dv().setUint32(count, 0, true); dv().setUint32(size, 0, true); return 0; },
    environ_get() { return 0; },
    args_sizes_get(count, size) { dv().setUint32(count, 0, true); dv().setUint32(size, 0, true); return 0; },
    args_get() { return 0; },
    fd_prestat_get() { return 8; },  // no folders are open to the module
  };
  function imports() {
    const w = {};
    for (const i of WebAssembly.Module.imports(wasm)) {
      if (i.module === 'wasi_snapshot_preview1') w[i.name] = wasi[i.name] || (() => 52);  // ENOSYS
    }
    return { wasi_snapshot_preview1: w };
  }
  function text(s) {  // a NUL-terminated UTF-8 copy in the module's memory
    const bytes = new TextEncoder().encode(s);
    const p = x.pv_alloc(bytes.length + 1);
    u8().set(bytes, p);
    u8()[p + bytes.length] = 0;
    return p;
  }
  function hand(name, bytes) {
    const p = x.pv_alloc(bytes.length);
    u8().set(bytes, p);
    x.pv_file(text(name), p, bytes.length);
    x.pv_free(p);
  }
  const consoleText = () => new TextDecoder().decode(u8().subarray(x.pv_console(), x.pv_console() + x.pv_console_size()));

  // ---- The screen ----
  // The canvas holds the module's screen pixel for pixel: 640x480, the address's size=WxH, or
  // in fill mode what the module made of the page's area. Its size is in data-size as WxH.
  // Only the rows that changed are copied and put on the canvas: a status line that follows the
  // pointer is ten rows, not the whole of a large screen.
  function paint() {
    const rows = x ? x.pv_screen_fresh() : 0;
    if (!rows) return;
    const w = x.pv_screen_width(), h = x.pv_screen_height(), first = x.pv_screen_fresh_first();
    const at = x.pv_screen() + first * w * 4;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;  // cleared; a new size comes with every row
      canvas.height = h;
      canvas.dataset.size = w + 'x' + h;
      image = ctx.createImageData(w, h);
      fit();
    }
    image.data.set(u8().subarray(at, at + rows * w * 4), first * w * 4);
    ctx.putImageData(image, 0, 0, 0, first, w, rows);
    if (!state.first) state.first = image.data.slice();  // the start-up picture, for the tests
  }
  // Fill mode (F11, the fill button, the address's fill=1) is the module's: the page follows it.
  let filling = false;  // the module's fill mode is on: the canvas takes the page's area
  let wantFill = new URLSearchParams(location.search).get('fill') === '1';  // for the next map too
  // The area fill mode gives the screen: the page's width, from the top of the stage (under the
  // header and the message, which stay in reach) to the window's bottom. In device pixels for
  // the module, which divides them by the whole factor fill chose, as the window's drawable.
  function area() {
    const dpr = devicePixelRatio || 1;
    const top = $('stage').getBoundingClientRect().top + scrollY;
    const css = [document.documentElement.clientWidth, Math.max(0, Math.floor(innerHeight - top))];
    return { css, device: css.map((n) => Math.floor(n * dpr)), screenHeight: Math.round(screen.height * dpr) };
  }
  let reported = '';  // the area the running module was told of last
  function report() {
    if (!x) return;
    const a = area(), said = a.device.join('x') + '/' + a.screenHeight;
    if (said === reported) return;
    reported = said;
    x.pv_area(a.device[0], a.device[1], a.screenHeight);
  }
  // Whole-number scales only, so every screen pixel stays a square of pixels: the classic fit
  // of the screen in the window, or in fill mode the window's letterbox rule in device pixels
  // (the module's), the screen centred in the area and what is left over black.
  function fit() {
    const stage = $('stage'), w = canvas.width, h = canvas.height;
    stage.classList.toggle('sized', filling || w !== 640 || h !== 480);
    if (filling && x) {
      report();
      stage.style.height = area().css[1] + 'px';
      const s = x.pv_screen_scale() / (devicePixelRatio || 1);
      canvas.style.width = w * s + 'px';
      canvas.style.height = h * s + 'px';
      return;
    }
    stage.style.height = '';
    const top = stage.getBoundingClientRect().top;
    const s = Math.max(1, Math.floor(Math.min(innerWidth / w, (innerHeight - top) / h)));
    canvas.style.width = w * s + 'px';
    canvas.style.height = h * s + 'px';
  }
  function syncFill() {
    const on = x.pv_fill_on() === 1;
    if (on === filling) return;
    filling = wantFill = on;
    document.body.classList.toggle('fill', on);
    $('fill').setAttribute('aria-pressed', String(on));
    fit();
  }
  addEventListener('resize', () => { report(); fit(); });
  // The area also changes when the message above grows or a scroll bar comes or goes; the
  // classic canvas keeps the size it was given at the window's last resize.
  new ResizeObserver(() => { report(); if (filling || $('stage').classList.contains('sized')) fit(); })
    .observe(document.body);
  fit();

  // ---- A session: one map from start-up to its report ----
  let names = null;    // { name, bytes } of the chosen names.h, or null
  let current = null;  // { name, bytes } of the map shown
  let frameRequest = 0;

  function finish(code) {
    cancelAnimationFrame(frameRequest);
    state.phase = code === 0 ? 'ended' : 'failed';
    state.exitCode = code;
    $('reporttext').textContent = consoleText();
    $('report').style.display = 'block';
    $('report').scrollIntoView({ block: 'start' });  // below a large canvas it would stay unseen
    $('json').disabled = code !== 0;
    $('fill').disabled = true;  // the session is over: its screen stays as it was left
    if (code !== 0) say('planview ended with code ' + code + ': ' + consoleText().split('\n').pop());
  }
  function guarded(run) {
    try {
      return run();
    } catch (e) {
      if (e instanceof Exit) finish(e.code);
      else { state.phase = 'failed'; say('planview stopped: ' + e); }
      return null;
    }
  }
  function frame() {
    const left = guarded(() => x.pv_frame());
    ++state.frames;
    if (left === 0) syncFill();  // F11 or the fill button in this frame: the layout follows
    paint();
    if (left === 0) frameRequest = requestAnimationFrame(frame);
    else if (left === 1) finish(0);
  }
  // The first view the address asks for, with plantool render's option names:
  // ?centre=X,Y&scale=S&zoom=N&sprite-level=L&wall-level=L&method=walls|sectors&size=WxH. The
  // raw texts go to the module's reader, the one plantool uses: a text it refuses keeps that
  // option's start-up value, and its message (plantool's own) shows on the page. fill=1 (the
  // page's own) starts in fill mode.
  function view() {
    const q = new URLSearchParams(location.search);
    const refused = [];
    if (q.has('fill') && !['0', '1'].includes(q.get('fill'))) {
      refused.push('The address\'s fill=' + q.get('fill') + ' is not taken: fill takes 1 (start in fill mode) or 0');
    }
    for (const [key, option] of [['centre', '--centre'], ['center', '--centre'], ['scale', '--scale'],
      ['zoom', '--zoom'], ['sprite-level', '--sprite-level'], ['wall-level', '--wall-level'], ['method', '--method'],
      ['size', '--size']]) {
      if (!q.has(key) || (key === 'center' && q.has('centre'))) continue;
      const n = text(option), v = text(q.get(key));
      const why = x.pv_view_option(n, v);
      if (why) refused.push('The address\'s ' + key + '=' + q.get(key) + ' is not taken: ' + cString(why));
      x.pv_free(n);
      x.pv_free(v);
    }
    return refused;
  }
  const cString = (p) => new TextDecoder().decode(u8().subarray(p, u8().indexOf(0, p)));
  // source: where the bytes came from, so that F5 can read them again ({ url } or { file }).
  async function open(name, bytes, source) {
    cancelAnimationFrame(frameRequest);
    current = { name, bytes, source };
    state.phase = 'loading';
    state.exitCode = null;
    state.first = null;
    $('report').style.display = 'none';
    scrollTo(0, 0);  // the canvas back in view after the report was scrolled to
    $('title').textContent = name;
    say(names ? '' : 'No names.h given: tile names show empty.');
    if (!wasm) wasm = await WebAssembly.compile(await (await fetch('planview.wasm')).arrayBuffer());
    const t0 = performance.now();  // the bytes are in hand: a fresh module, start-up, first paint
    x = (await WebAssembly.instantiate(wasm, imports())).exports;
    pressed.clear();
    x._initialize();
    reported = '';
    report();  // the area fill mode would take, before the start that may fill it
    readKeys();
    hand('names.h', names ? names.bytes : new Uint8Array(0));
    hand(name, bytes);
    const refused = view();
    if (refused.length) say([...refused, $('message').textContent].filter((s) => s).join('\n'));
    opened = $('message').textContent;
    $('fill').disabled = true;
    const started = guarded(() => x.pv_start(text(name)));
    if (started === null) return;
    if (wantFill && guarded(() => x.pv_fill_start()) === null) return;
    syncFill();
    paint();
    state.firstPictureMs = performance.now() - t0;
    $('title').textContent = cString(x.pv_title());
    state.phase = 'running';
    $('savepng').disabled = false;
    $('fill').disabled = false;
    if (document.activeElement) document.activeElement.blur();
    canvas.focus();
    frameRequest = requestAnimationFrame(frame);
  }
  const fail = (e) => { state.phase = 'failed'; say(String(e.message || e)); };
  // A file chosen or dropped; its source keeps the browser's handle to it when there is one.
  async function openFile(file, source = { file }) {
    state.phase = 'loading';
    open(file.name, new Uint8Array(await file.arrayBuffer()), source).catch(fail);
  }
  async function takeNames(file, source = { file }) {
    names = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), source };
    if (current) open(current.name, current.bytes, current.source).catch(fail);
  }

  $('mapfile').addEventListener('change', (e) => { if (e.target.files[0]) openFile(e.target.files[0]); });
  $('namesfile').addEventListener('change', (e) => { if (e.target.files[0]) takeNames(e.target.files[0]).catch(fail); });
  addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('drop'); });
  addEventListener('dragleave', () => document.body.classList.remove('drop'));
  addEventListener('drop', async (e) => {
    e.preventDefault();
    document.body.classList.remove('drop');
    // A dropped file's handle, where the browser gives one, reads the file as it is on the disk
    // at every F5; a plain File may be refused once the file changed. Asked for before any
    // wait, while the drop's items are still there.
    const items = [...e.dataTransfer.items].filter((i) => i.kind === 'file');
    const handles = items.map((i) => (i.getAsFileSystemHandle ? i.getAsFileSystemHandle().catch(() => null) : null));
    const files = items.map((i) => i.getAsFile());
    const sources = (await Promise.all(handles)).map((h, k) => (h && h.kind === 'file' ? { handle: h } : { file: files[k] }));
    const n = files.findIndex((f) => f.name.toLowerCase() === 'names.h');
    const m = files.findIndex((f, k) => k !== n);
    if (n >= 0) { current = m >= 0 ? null : current; await takeNames(files[n], sources[n]).catch(fail); }
    if (m >= 0) openFile(files[m], sources[m]);
  });
  $('another').addEventListener('click', () => { $('report').style.display = 'none'; $('mapfile').click(); });
  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  $('savepng').addEventListener('click', () =>
    canvas.toBlob((b) => download(b, (current ? current.name : 'planview') + '.png'), 'image/png'));
  // The fill button gives the module F11, so that it toggles fill exactly as the key does.
  $('fill').addEventListener('click', () => {
    if (state.phase !== 'running') return;
    const t = text('');
    x.pv_key_down(HID.F11, 0, 0, 0, t);
    x.pv_free(t);
    canvas.focus();  // the keys go on reaching the viewer, and Space does not press the button again
  });
  $('json').addEventListener('click', () => {
    const p = x.pv_stats_json();
    const json = new TextDecoder().decode(u8().subarray(p, p + x.pv_stats_json_size()));
    download(new Blob([json + '\n'], { type: 'application/json' }), current.name + '.json');
  });

  // ---- Keys: KeyboardEvent.code to the USB HID usage the window's key table takes ----
  // The table and the modifier bits are the module's (pv_key_table), read with each instance,
  // so the page keeps no copy of them.
  let HID = {}, MOD = {}, FLAG = {};
  function readKeys() {
    const into = { key: {}, mod: {}, flag: {} };
    for (const line of cString(x.pv_key_table()).split('\n')) {
      const [kind, name, value] = line.split(' ');
      if (into[kind]) into[kind][name] = Number(value);
    }
    HID = into.key;
    MOD = into.mod;
    FLAG = into.flag;
  }
  // Keys the viewer takes whose browser use (focus, help, reload, scrolling, going back) is stopped.
  const TAKEN = new Set(['Tab', 'F1', 'F5', 'F11', 'Home', 'End', 'PageUp', 'PageDown', 'ArrowUp', 'ArrowDown',
    'ArrowLeft', 'ArrowRight', 'Backspace', 'Space', 'Enter', 'Escape']);
  const held = new Set();
  addEventListener('blur', () => held.clear());
  function altGr(e) { return e.getModifierState('AltGraph') || held.has('AltRight'); }
  function mods(e) {
    const g = altGr(e);
    return (e.shiftKey ? MOD.shift : 0) | (e.ctrlKey && !g ? MOD.ctrl : 0) |
      (e.altKey && !g && !held.has('AltRight') ? MOD.lalt : 0) | (e.getModifierState('NumLock') ? MOD.numlock : 0) |
      (g ? MOD.altgr : 0) | (e.metaKey ? MOD.super : 0);
  }
  function shiftFlags(e) {  // as the BIOS kept them
    const r = held.has('ShiftRight'), l = held.has('ShiftLeft') || (e.shiftKey && !r);
    return (r ? FLAG.rshift : 0) | (l ? FLAG.lshift : 0) | (e.ctrlKey ? FLAG.ctrl : 0) | (e.altKey ? FLAG.alt : 0) |
      (e.getModifierState('NumLock') ? FLAG.numlock : 0) | (e.getModifierState('CapsLock') ? FLAG.capslock : 0);
  }
  const viewerKeys = (e) => state.phase === 'running' && !(e.target instanceof HTMLInputElement);
  // F5 reads the map and names.h again from where they came (the address, bypassing the
  // browser's cache, or the file chosen or dropped), hands them to the module, and only then
  // gives it the key, which reloads as the window's F5 does. A file that cannot be read again
  // is a message; the level shown stays.
  let refreshing = false;
  let opened = '';  // the page's message as the map was opened, shown again after a good F5
  async function again(what) {
    if (what.source.url) {
      const r = await fetch(what.source.url, { cache: 'reload' });
      if (!r.ok) throw new Error('Cannot read ' + what.source.param + ' again: ' + r.status + ' ' + r.statusText);
      return new Uint8Array(await r.arrayBuffer());
    }
    if (what.source.handle) return new Uint8Array(await (await what.source.handle.getFile()).arrayBuffer());
    try {
      return new Uint8Array(await what.source.file.arrayBuffer());
    } catch (e) {
      if (e.name !== 'NotReadableError') throw e;
      throw new Error(what.name + ' changed on the disk since it was chosen, and this browser reads only the ' +
        'copy it was given: choose it again, or drop it on the page');
    }
  }
  async function reload(key) {
    const instance = x, shown = current;
    refreshing = true;
    try {
      const bytes = await again(shown);
      const nbytes = names ? await again(names) : null;
      if (x !== instance || current !== shown || state.phase !== 'running') return;
      shown.bytes = bytes;
      if (names) names.bytes = nbytes;
      hand('names.h', names ? names.bytes : new Uint8Array(0));
      hand(shown.name, bytes);
      say(opened);
      key();
    } catch (e) {
      say('F5: ' + String(e.message || e) + '; the level shown stays.');
    } finally {
      refreshing = false;
    }
  }
  addEventListener('keydown', (e) => {
    if (!viewerKeys(e) || e.isComposing) return;
    if (e.code === 'F5' && !e.altKey && !e.ctrlKey && !e.metaKey) {
      e.preventDefault();
      const m = mods(e), s = shiftFlags(e);
      if (!refreshing) reload(() => { const t = text(''); x.pv_key_down(HID.F5, 0, m, s, t); x.pv_free(t); });
      return;
    }
    held.add(e.code);
    const k = e.key;
    const layout = /^[a-z]$/i.test(k) ? k.toLowerCase().charCodeAt(0)
      : k.length === 1 && !e.shiftKey && k.charCodeAt(0) < 128 ? k.charCodeAt(0) : 0;
    const typed = [...k].length === 1 ? k : '';
    const t = text(typed);
    const n = x.pv_key_down(HID[e.code] || 0, layout, mods(e), shiftFlags(e), t);
    x.pv_free(t);
    if (n > 0 || TAKEN.has(e.code)) e.preventDefault();
  });
  addEventListener('keyup', (e) => {
    held.delete(e.code);
    if (viewerKeys(e)) x.pv_key_up(shiftFlags(e));
  });

  // ---- The pointer, in screen pixels ----
  function at(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
      Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }
  const live = () => state.phase === 'running';
  // Over the canvas, or anywhere while a button pressed on it is held (the pen, a drag).
  addEventListener('mousemove', (e) => {
    if (live() && (e.target === canvas || pressed.size > 0)) x.pv_pointer_move(...at(e));
  });
  const pressed = new Set();  // buttons pressed on the canvas: their release counts anywhere
  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();  // no middle-button scrolling, no text selection
    canvas.focus();
    if (!live()) return;
    pressed.add(e.button);
    x.pv_pointer_button(e.button, 1, ...at(e));
  });
  addEventListener('mouseup', (e) => {
    if (!pressed.delete(e.button) || !live()) return;
    x.pv_pointer_button(e.button, 0, ...at(e));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('auxclick', (e) => e.preventDefault());
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (!live()) return;
    // Fine steps, 120 a notch: a notch is 100 pixels or 3 lines in the browser's units.
    const per = e.deltaMode === 0 ? 1.2 : e.deltaMode === 1 ? 40 : 120;
    x.pv_wheel(Math.round(-e.deltaY * per));
  }, { passive: false });

  // ---- Test and speed hooks ----
  state.bench = {
    redraw(n, clearmethod) { const t = performance.now(); x.pv_bench_redraw(n, clearmethod); return (performance.now() - t) / n; },
    // n frames painted: every row of each (oneRow false), or one changed row.
    paint(n, oneRow = false) {
      const t = performance.now();
      for (let i = 0; i < n; ++i) { x.pv_bench_present(oneRow ? 1 : 0); paint(); }
      return (performance.now() - t) / n;
    },
  };

  // ---- The installed app: kept for offline use, and handed files by the system ----
  // The service worker (sw.js, beside the page) keeps the site's own files; a failure to
  // register it only means the page needs its server next time.
  function keepOffline() {
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  // The system's "Open with" of an installed app hands its files through the launch queue,
  // where the browser has one: a names.h among them is taken first, then the map.
  function takeLaunchedFiles() {
    if (!('launchQueue' in window)) return;
    launchQueue.setConsumer(async (params) => {
      const handles = [...(params.files || [])];
      const files = await Promise.all(handles.map((h) => h.getFile()));
      const n = files.findIndex((f) => f.name.toLowerCase() === 'names.h');
      const m = files.findIndex((f, k) => k !== n);
      if (n >= 0) await takeNames(files[n], { handle: handles[n] }).catch(fail);
      if (m >= 0) openFile(files[m], { handle: handles[m] });
    });
  }
  keepOffline();
  takeLaunchedFiles();

  // ---- Maps named in the address: ?map=URL&names=URL, of this site only ----
  async function fetchSame(param) {
    const url = new URL(param, location.href);
    if (url.origin !== location.origin) throw new Error('Only files of this site can be opened by address: ' + param);
    const r = await fetch(url);
    if (!r.ok) throw new Error('Cannot read ' + param + ': ' + r.status + ' ' + r.statusText);
    // A file name of bytes that are not UTF-8 (%FF) cannot be decoded: it is shown as it came.
    const last = url.pathname.split('/').pop();
    let name;
    try { name = decodeURIComponent(last); } catch { name = last; }
    return { name: name || 'map', bytes: new Uint8Array(await r.arrayBuffer()),
      source: { url: url.href, param } };
  }
  (async () => {
    const q = new URLSearchParams(location.search);
    if (q.get('names')) names = await fetchSame(q.get('names'));
    if (q.get('map')) { const m = await fetchSame(q.get('map')); await open(m.name, m.bytes, m.source); }
    else say(names ? 'Choose a map or drop it on the page.' : 'Choose a map (and its names.h) or drop them on the page.');
  })().catch(fail);
})();
