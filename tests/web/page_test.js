// The page in headless Chromium, from file:// (the single file) and over http
// on 127.0.0.1 (gas.html beside its .js, .wasm and Pictures/).
//   node page_test.js BUILD_WEB_DIR NATIVE_GAS_RECORD
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, serve} = require('./browser');
const {readPng} = require('./png');

const buildWeb = path.resolve(process.argv[2]);
const nativeRecord = path.resolve(process.argv[3]);
const CROSS = [1907, 12];          // inside the red cross, canvas pixels
const TABLE = [818, 34, 1871, 350];  // the information panel's cells: text drawn by each engine
// The other boxes where the program writes words, each engine its own way:
// the title and its line, the graph's two headings, its legend's names and its time hint.
const CAPTIONS = [[0, 50, 720, 122], [781, 420, 1810, 458], [781, 766, 1810, 804], [1000, 694, 1600, 730],
                  [1500, 994, 1784, 1024]];
const inBox = (b, x, y) => x >= b[0] && x < b[2] && y >= b[1] && y < b[3];

// The policy a server sends with the page: nothing inline, nothing evaluated
// from text but WebAssembly, everything from the page's own origin.
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; manifest-src 'self'; " +
               "worker-src 'self'; connect-src 'self'";

let browser;
const failures = [];
// PAGE_CHECKS=REGEX in the environment runs only the checks whose names match.
const only = process.env.PAGE_CHECKS ? new RegExp(process.env.PAGE_CHECKS) : null;
async function check(name, body) {
  if (only && !only.test(name)) return;
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // What the page's policy refuses (an inline script or style, eval) is a fault of the page.
  page.on('console', (m) => {
    if (/Content.Security.Policy/i.test(m.text())) errors.push(m.text());
  });
  try {
    await body(page);
    assert.deepStrictEqual(errors, [], 'errors in the page');
    console.log('ok   ' + name);
  } catch (e) {
    failures.push(name);
    console.log('FAIL ' + name + ': ' + (e && e.stack || e));
  } finally {
    await page.close();
  }
}

async function frames(page) {
  return page.evaluate(() => window.gasPage ? window.gasPage.frames : 0);
}
async function waitFrames(page, n, timeout = 60000) {
  await page.waitForFunction((n) => window.gasPage && window.gasPage.frames >= n, {timeout, polling: 50}, n);
}
// Lets a held page run on to frame n and waits until it is held there.
async function runTo(page, n) {
  await page.evaluate((n) => window.gasPage.runTo(n), n);
  await page.waitForFunction((n) => window.gasPage.frames >= n && window.gasPage.held, {timeout: 60000, polling: 20}, n);
}
// A canvas pixel's place on the page, however the canvas is scaled.
async function pagePoint(page, [x, y]) {
  return page.evaluate(([x, y]) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / 1920, r.top + (y + 0.5) * r.height / 1080];
  }, [x, y]);
}
async function ended(page) {
  await page.waitForFunction(() => window.gasPage.ended && !document.getElementById('ended').hidden,
                             {timeout: 20000});
  const text = await page.$eval('#ended-text', (e) => e.textContent);
  assert.match(text, /завершена|has ended/);
}
// The largest whole number among the texts drawn so far.
async function largestNumber(page) {
  return page.evaluate(() => Math.max(0, ...window.gasPage.texts.filter((t) => /^\d+$/.test(t)).map(Number)));
}

async function basics(page, url) {
  await page.goto(url);
  await waitFrames(page, 5);
  const a = await frames(page);
  await waitFrames(page, a + 10);
  // Right held: 200 balls more per frame, shown in the table.
  assert.ok(await largestNumber(page) < 1000, 'more than 1000 balls before Right');
  await page.focus('#screen');
  await page.keyboard.down('ArrowRight');
  const from = await frames(page);
  await waitFrames(page, from + 8);
  await page.keyboard.up('ArrowRight');
  const most = await largestNumber(page);
  assert.ok(most >= 1000 && most <= 10000 && most % 200 === 0, 'the table shows ' + most + ' balls');
  // F1: the help over the window.
  await page.keyboard.down('F1');
  await waitFrames(page, (await frames(page)) + 3);
  await page.keyboard.up('F1');
  // The help's first line, in the page's language.
  assert.ok((await page.evaluate(() => window.gasPage.texts)).some((t) => t.startsWith('Справка') || t.startsWith('Help')),
            'no help shown');
  // F5 writes the samples: the page hands each file over as a download (and
  // does not reload), under a name of its own even three times within a
  // second, and keeps no copy of it, nor any part of one.
  for (let i = 0; i < 3; i++) {
    await page.keyboard.down('F5');
    await waitFrames(page, (await frames(page)) + 2);
    await page.keyboard.up('F5');
  }
  await page.waitForFunction(() => window.gasPage.downloads >= 3, {timeout: 10000});
  const names = await page.evaluate(() => window.gasPage.downloadNames);
  assert.strictEqual(names.length, 3, 'downloads: ' + names);
  assert.strictEqual(new Set(names).size, 3, 'two downloads of one name: ' + names);
  assert.ok(names.every((n) => /^gas-\d{8}-\d{6}(-\d+)?\.csv$/.test(n)), 'names: ' + names);
  const held = await page.evaluate(() => Module.FS.readdir('/').filter((n) => /csv|part/.test(n)));
  assert.deepStrictEqual(held, [], 'the page still holds ' + held);
  // The program's keys do not scroll the page.
  assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
  // The cross ends the program, and the page says so.
  const [x, y] = await pagePoint(page, CROSS);
  await page.mouse.click(x, y);
  await ended(page);
}

// The page draws its canvas with putImageData, or with WebGL when the address
// asks for it (`draw=webgl`): both must show the desktop's pixels.
async function comparedWithNative(page, url, drawing) {
  // The recorder's script "1-10:Right 21-30:PageUp", 40 frames, played in the page frame by frame.
  await page.goto(url + '#hold=1&draw=' + drawing);
  await page.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 60000});
  assert.strictEqual(await page.evaluate(() => window.gasPage.drawing), drawing);
  await page.focus('#screen');
  await page.keyboard.down('ArrowRight');
  await runTo(page, 11);
  await page.keyboard.up('ArrowRight');
  await runTo(page, 21);
  await page.keyboard.down('PageUp');
  await runTo(page, 31);
  await page.keyboard.up('PageUp');
  await runTo(page, 40);
  await sameAsRecorder(page, 40, '1-10:Right 21-30:PageUp');
}

// The page, held after `frames` frames, shows the desktop recorder's picture of the same script.
async function sameAsRecorder(page, frames, script) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-page-'));
  const png = path.join(out, 'native.png');
  // The desktop recorder speaks the page's language.
  const lang = await page.evaluate(() => document.documentElement.lang);
  execFileSync(nativeRecord, ['--lang', lang, '--frames', String(frames), '--input', script, '--png', png],
               {cwd: path.dirname(nativeRecord)});
  const native = readPng(png);
  fs.rmSync(out, {recursive: true, force: true});
  const shown = Buffer.from(await page.evaluate(() => Array.from(window.gasPage.pixels())));
  assert.strictEqual(native.width, 1920);
  let outside = 0, inside = 0, insideCount = 0, insideFar = 0;
  for (let y = 0; y < 1080; y++)
    for (let x = 0; x < 1920; x++) {
      const i = 4 * (y * 1920 + x);
      const d = Math.max(Math.abs(shown[i] - native.rgba[i]), Math.abs(shown[i + 1] - native.rgba[i + 1]),
                         Math.abs(shown[i + 2] - native.rgba[i + 2]));
      if (x >= TABLE[0] && x < TABLE[2] && y >= TABLE[1] && y < TABLE[3]) {
        inside += d;
        insideCount++;
        if (d > 128) insideFar++;
      } else if (d !== 0 && !CAPTIONS.some((b) => inBox(b, x, y))) {
        outside++;
      }
    }
  assert.strictEqual(outside, 0, outside + ' pixels outside the table differ from the desktop recorder\'s (' + script + ')');
  console.log('     the table against the desktop: mean difference ' + (inside / insideCount).toFixed(2) +
              ' of 255, ' + (100 * insideFar / insideCount).toFixed(2) + '% of its pixels off by more than 128');
  // Two text engines: the same texts in the same places, not the same pixels.
  assert.ok(inside / insideCount < 6, 'the table differs by ' + (inside / insideCount).toFixed(2) + ' on average');
  assert.ok(insideFar / insideCount < 0.03, (100 * insideFar / insideCount).toFixed(2) + '% of the table far off');
}

// The files the page's service worker keeps: every file the page needs over http.
function keptFiles(root) {
  const worker = fs.readFileSync(path.join(root, 'gas-sw.js'), 'utf8');
  return JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
}
// A folder of the page's files as a deployment holds them, all but `left`.
function deployment(root, left = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-deployed-'));
  for (const f of [...keptFiles(root), 'gas-sw.js'].filter((f) => !left.includes(f))) {
    fs.mkdirSync(path.dirname(path.join(dir, f)), {recursive: true});
    fs.copyFileSync(path.join(root, f), path.join(dir, f));
  }
  return dir;
}

async function missingPicture(page, root) {
  // A deployment without the glow's picture: the program says so and runs on;
  // its worker, which cannot keep every file, leaves the page to the network.
  const dir = deployment(root, ['Pictures/r.bmp.gz']);
  const {server, url} = await serve(dir, {'Content-Security-Policy': POLICY});
  try {
    // In Russian, the words the program has always said; in English, its own.
    await page.goto(url + 'gas.html?lang=ru');
    await page.waitForFunction(() => document.getElementById('message').open, {timeout: 60000});
    const text = await page.$eval('#message-text', (e) => e.textContent);
    assert.match(text, /картинка баллона не найдена/);
    assert.strictEqual(await page.evaluate(() => window.gasPage.worker), 'failed');
    const before = await frames(page);
    await page.click('#message-ok');
    await waitFrames(page, before + 10);
    assert.ok(!(await page.evaluate(() => window.gasPage.ended)), 'the program ended');
    await page.goto(url + 'gas.html?lang=en');
    await page.waitForFunction(() => document.getElementById('message').open, {timeout: 60000});
    assert.match(await page.$eval('#message-text', (e) => e.textContent), /^System error \(no balloon picture\)/);
    // On a phone, with a path too long for any line, the dialog stays inside the window, its text wrapped.
    await page.setViewport({width: 390, height: 844});
    const fit = await page.evaluate(() => {
      const text = document.getElementById('message-text');
      text.textContent += '\n/home/teacher/' + 'a-folder-with-a-long-name/'.repeat(12) + 'gas.csv';
      const r = document.getElementById('message').getBoundingClientRect();
      return {left: r.left, right: r.right, width: innerWidth, wraps: text.scrollWidth <= text.clientWidth};
    });
    assert.ok(fit.left >= 0 && fit.right <= fit.width, 'the dialog lies beyond the window: ' + JSON.stringify(fit));
    assert.ok(fit.wraps, 'the dialog\'s text runs past its edge');
  } finally {
    server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The browser's text engine gives each text its own ink only: a text drawn
// in a small part neither narrows a later one nor leaves ink behind in it.
async function textMasks(page, url) {
  await page.goto(url);
  await waitFrames(page, 3);
  const result = await page.evaluate(() => {
    const SINGLELINE = 0x20;
    const utf8 = (text) => {
      const bytes = new TextEncoder().encode(text + '\0');
      const at = _malloc(bytes.length);
      HEAPU8.set(bytes, at);
      return at;
    };
    const family = utf8('Arial');
    // The mask of a text, and how many of its pixels differ from the whole
    // part as the scratch canvas holds it (the engine reads back only the ink's box).
    const render = (text, width, height, {format = SINGLELINE, italic = 0, underline = 0, strikeout = 0} = {}) => {
      const at = utf8(text), out = _malloc(width * height);
      _kit_web_text(family, height, 0, 400, italic, underline, strikeout, 0, at, width, height, format, 0, 0, width,
                    height, out);
      const mask = HEAPU8.slice(out, out + width * height);
      _free(out);
      _free(at);
      const whole = kitText.context.getImageData(0, 0, width, height).data;
      mask.outside = mask.filter((v, i) => v !== whole[4 * i + 3]).length;
      return mask;
    };
    const CENTER = 0x1, RIGHT = 0x2, VCENTER = 0x4, WORDBREAK = 0x10;
    const kinds = [
      ['Ёжик, йод: gjpqy QW', 300, 40, {}],
      ['centred, italic', 300, 40, {format: SINGLELINE | CENTER | VCENTER, italic: 1}],
      ['right, underlined, struck out', 400, 40, {format: SINGLELINE | RIGHT, underline: 1, strikeout: 1}],
      ['several words that wrap onto lines of their own', 160, 120, {format: WORDBREAK}],
    ];
    const cut = kinds.filter(([text, w, h, options]) => render(text, w, h, options).outside > 0).map(([text]) => text);
    // A browser that tells a text's width but not its ink bounds: the part is read whole.
    const Context = Object.getPrototypeOf(kitText.context);
    const measure = Context.measureText;
    Context.measureText = function (text) {
      return {width: measure.call(this, text).width};
    };
    const unbounded = render('no ink bounds', 300, 40);
    Context.measureText = measure;
    if (unbounded.outside > 0 || !unbounded.some((v) => v)) cut.push('no ink bounds');
    const wide = 'WWWWWWWWWWWWWWWWWWWW';
    const first = render(wide, 600, 40);
    render('x', 30, 20);
    const blank = render(' ', 600, 40);
    const again = render(wide, 600, 40);
    let beyond = 0;
    for (let y = 0; y < 40; y++)
      for (let x = 30; x < 600; x++) beyond += again[y * 600 + x] ? 1 : 0;
    _free(family);
    return {blankInk: blank.filter((v) => v).length, beyond, same: first.every((v, i) => v === again[i]), cut};
  });
  assert.deepStrictEqual(result.cut, [], 'ink left out of these texts\' masks');
  assert.strictEqual(result.blankInk, 0, 'a blank text holds ink of an earlier one');
  assert.ok(result.beyond > 0, 'a text is cut to the part of an earlier, smaller one');
  assert.ok(result.same, 'the same text comes out different the second time');
}

async function badInput(page, url) {
  await page.goto(url);
  await waitFrames(page, 5);
  await page.focus('#screen');
  // A key held while the page loses the focus is let go.
  await page.keyboard.down('ArrowRight');
  await waitFrames(page, (await frames(page)) + 2);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitFrames(page, (await frames(page)) + 2);
  const most = await largestNumber(page);
  await waitFrames(page, (await frames(page)) + 10);
  assert.strictEqual(await largestNumber(page), most, 'Right stayed held after the focus was lost');
  await page.keyboard.up('ArrowRight');
  // Resizes between and during frames; the mouse still meets the canvas's pixels.
  for (const [w, h] of [[800, 600], [1300, 500], [640, 900], [1920, 1120], [1000, 700]]) {
    await page.setViewport({width: w, height: h});
    await new Promise((r) => setTimeout(r, 30));
  }
  await waitFrames(page, (await frames(page)) + 5);
  // A 2D canvas that the browser drops comes back blank: the next frame is
  // put whole, the parts that never change included.
  const corner = () => page.evaluate(() => Array.from(window.gasPage.pixels().slice(0, 4)));
  const before = await corner();
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    screen.getContext('2d').clearRect(0, 0, screen.width, screen.height);
    screen.dispatchEvent(new Event('contextrestored'));
  });
  await waitFrames(page, (await frames(page)) + 3);
  assert.deepStrictEqual(await corner(), before, 'a canvas given back blank stays blank where nothing changes');
  // A double click on the cross ends the program once.
  const [x, y] = await pagePoint(page, CROSS);
  await page.mouse.click(x, y, {clickCount: 2});
  await ended(page);
  const after = await frames(page);
  await new Promise((r) => setTimeout(r, 300));
  assert.strictEqual(await frames(page), after, 'frames after the end');
}

// A press let go again before the program's next frame (the page held after
// its first frame, so that both come between two frames) is seen by that
// frame, as the recorder's click is.
async function quickClicks(page, url) {
  const cases = [
    {what: 'a mouse click on the cross ends the program at once', at: CROSS, touch: false},
    {what: 'a tap in the lower compartment chooses it for the new balls', at: [300, 700], touch: true,
     script: '1:click@300,700 1-10:Right'},
  ];
  for (const c of cases) {
    await page.setViewport({width: 1920, height: 1120, hasTouch: c.touch});
    await openHeld(page, url);
    const [x, y] = await pagePoint(page, c.at);
    if (c.touch) {
      await page.touchscreen.tap(x, y);
    } else {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
    }
    if (!c.script) {
      await page.evaluate(() => window.gasPage.runTo(2));
      await ended(page);
      assert.strictEqual(await frames(page), 1, c.what + ': frames after the click');
      continue;
    }
    await page.focus('#screen');
    await page.keyboard.down('ArrowRight');
    await runTo(page, 11);
    await page.keyboard.up('ArrowRight');
    await sameAsRecorder(page, 11, c.script);
  }
}

// The panel's buttons, by the key each holds as the recorder names it (F11:
// full screen): every control of the program's table that has a group on the panel.
async function panelKeys(page) {
  return page.evaluate(() => window.gasControls.filter((c) => c.group !== '').map((c) => c.name));
}

async function openHeld(page, url) {
  await page.goto(url + '#hold=1');
  await page.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 60000});
}
async function center(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
}

// The panel's buttons that hold no key of the program and so have no
// data-key: the page's own "start again" and its settings (its language is a menu beside them).
const PAGE_BUTTONS = ['again', 'colours', 'large', 'share'];

// Every control is there once, at least 44 × 44, on the page and off the
// canvas, which takes the rest; the status line tells keys only to a keyboard.
// Every button has a name in the page's language, every data-key is a key the
// recorder knows by that name, and the focused canvas and a button focused
// by the keyboard show a focus ring.
async function panelLaidOut(page, width, height, touch) {
  const layout = await page.evaluate((keys) => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    };
    const controls = {};
    const words = [];
    for (const c of window.gasControls.filter((c) => keys.includes(c.name))) {
      const all = document.querySelectorAll('#panel button[data-key="' + c.name + '"]');
      // A control with a Shift button has it beside its own.
      const wanted = c.shiftLabel ? 2 : 1;
      if (all.length !== wanted) {
        controls[c.name] = all.length + ' buttons';
        continue;
      }
      controls[c.name] = box(all[0]);
      if (wanted === 2) controls['Shift+' + c.name] = box(all[1]);
    }
    // No word of a label wider than its button: a word breaks only where its catalogue lets it (a soft hyphen).
    const measure = document.createElement('canvas').getContext('2d');
    for (const b of document.querySelectorAll('#panel button')) {
      const style = getComputedStyle(b);
      measure.font = style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
      const room = b.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      for (const word of b.textContent.split(/[\s\u00ad]+/))
        if (measure.measureText(word).width > room + 0.5) words.push((b.dataset.key || b.id) + ': ' + word);
    }
    controls.again = box(document.querySelector('#panel button#again'));
    controls.language = box(document.querySelector('#panel select#language'));
    const buttons = Array.from(document.querySelectorAll('#panel button, #panel select'));
    const cell = document.querySelector('#readout-table tbody td');
    controls.readout = box(document.getElementById('readout-table'));
    controls.describe = box(document.getElementById('describe'));
    return {controls, canvas: box(document.getElementById('screen')), readoutFont: parseFloat(getComputedStyle(cell).fontSize), status: document.getElementById('status').textContent,
            lang: document.documentElement.lang,
            labels: buttons.map((b) => [b.dataset.key || b.id, b.getAttribute('aria-label')]),
            dataKeys: buttons.filter((b) => b.dataset.key).map((b) => b.dataset.key),
            keyless: buttons.filter((b) => !b.dataset.key && b.tagName === 'BUTTON').map((b) => b.id).sort(), words};
  }, await panelKeys(page));
  const c = layout.canvas;
  for (const [name, r] of Object.entries(layout.controls)) {
    assert.strictEqual(typeof r, 'object', name + ': ' + r);
    const size = (r.right - r.left) + ' × ' + (r.bottom - r.top);
    if (name !== 'readout') assert.ok(r.right - r.left >= 44 && r.bottom - r.top >= 44, name + ' is ' + size);
    assert.ok(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height, name + ' is off the page');
    assert.ok(r.right <= c.left || r.left >= c.right || r.bottom <= c.top || r.top >= c.bottom, name + ' covers the canvas');
  }
  assert.deepStrictEqual(layout.words, [], 'words wider than their buttons');
  assert.ok(layout.readoutFont >= 14, 'the readout\'s numbers are ' + layout.readoutFont + ' px');
  if (height > width) assert.strictEqual(c.right - c.left, width, 'the canvas upright is not the page\'s width');
  else assert.ok(c.right - c.left >= 0.8 * width, 'the canvas is ' + (c.right - c.left) + ' wide');
  // Held, the status line says so; running, it tells keys only to a keyboard (statusLine).
  assert.match(layout.status, /runTo/, 'the status line: ' + layout.status);
  for (const [name, label] of layout.labels) {
    assert.ok(label && label.trim(), name + ' has no aria-label');
    if (layout.lang === 'ru' || layout.lang === 'en')
      assert.strictEqual(/[\u0400-\u04ff]/.test(label), layout.lang === 'ru',
                         name + '\'s aria-label "' + label + '" is not in ' + layout.lang);
  }
  assert.deepStrictEqual(layout.keyless, PAGE_BUTTONS, 'the panel\'s buttons without a data-key');
  // A script that names every data-key once (past the run's end: nothing is pressed).
  try {
    execFileSync(nativeRecord, ['--frames', '0', '--input', layout.dataKeys.map((k) => '1:' + k).join(' ')],
                 {cwd: path.dirname(nativeRecord), stdio: 'pipe'});
  } catch (e) {
    assert.fail('the recorder refuses a data-key of the panel: ' + e.stderr);
  }
  const focused = () => page.evaluate(() => {
    const e = document.activeElement, s = getComputedStyle(e);
    const ring = (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0) || s.boxShadow !== 'none';
    return {what: e.id || e.dataset.key || e.tagName, inPanel: !!e.closest('#panel'), ring};
  });
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  const button = await focused();
  assert.ok(button.inPanel, 'Tab from the canvas went to ' + button.what);
  assert.ok(button.ring, 'the panel\'s button ' + button.what + ' shows no focus ring');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const canvas = await focused();
  assert.strictEqual(canvas.what, 'screen', 'Shift+Tab from the panel\'s first button');
  assert.ok(canvas.ring, 'the focused canvas shows no focus ring');
}

// A phone held upright, in Russian: fingers on the panel, several at once (real touches).
async function phone(page, url) {
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  await openHeld(page, url + '?lang=ru');
  await panelLaidOut(page, 390, 844, true);
  const cdp = await page.target().createCDPSession();
  const points = [];
  const touch = async (key) => {
    points.push({...(await center(page, '#panel [data-key="' + key + '"]')), id: points.length + 1});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points});
  };
  const lift = async () => {
    points.length = 0;
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  };
  assert.strictEqual(await largestNumber(page), 400);
  // +200 held ten frames.
  await touch('Right');
  await runTo(page, 11);
  await lift();
  assert.strictEqual(await largestNumber(page), 2400);
  // Right held by a finger and by the keyboard stays held until both let go.
  await page.keyboard.down('ArrowRight');
  await touch('Right');
  await runTo(page, 16);
  await lift();
  await runTo(page, 21);
  await page.keyboard.up('ArrowRight');
  assert.strictEqual(await largestNumber(page), 4400);
  // L and +200 under two fingers: the new balls go to the lower compartment.
  await touch('L');
  await touch('Right');
  await runTo(page, 31);
  await lift();
  await sameAsRecorder(page, 31, '1-20:Right 21-30:L+Right');
  // Two fingers hold L and H: the lower gas is heated, frame for frame as the desktop heats it.
  await touch('L');
  await touch('H');
  await runTo(page, 61);
  await lift();
  await sameAsRecorder(page, 61, '1-20:Right 21-30:L+Right 31-60:L+H');
}

// A reader on a phone in German: the page and its panel speak German, the
// readout is at least 14 CSS pixels and follows +200 held by a finger, its
// numbers are the desktop recorder's for the same frames, and in the cells
// they are written as German writes them.
async function germanPhone(page, url) {
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  await openHeld(page, url + '?lang=de');
  const seen = await page.evaluate(() => {
    const button = document.querySelector('#panel [data-key="H"]');
    const cell = document.querySelector('#readout-table tbody td');
    return {lang: document.documentElement.lang, label: button.textContent, name: button.getAttribute('aria-label'),
            size: parseFloat(getComputedStyle(cell).fontSize)};
  });
  assert.deepStrictEqual(seen, {lang: 'de', label: 'Wärme', name: 'Gas erwärmen', size: seen.size});
  assert.ok(seen.size >= 14, 'the readout is ' + seen.size + ' px');
  const cdp = await page.target().createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart',
                                              touchPoints: [{...(await center(page, '#panel [data-key="Right"]')), id: 1}]});
  await runTo(page, 11);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const shown = await page.evaluate(() => ({readout: window.gasPage.readout,
                                            cells: Array.from(document.querySelectorAll('#readout-table tbody td'),
                                                              (td) => td.textContent)}));
  const r = shown.readout;
  assert.strictEqual(r.parts[0].balls + r.parts[1].balls, 2400);
  assert.strictEqual(shown.cells[0], new Intl.NumberFormat('de').format(r.parts[0].balls));
  assert.match(shown.cells[3], /^\d{3}\.\d{3}$/, 'the area as German writes it: ' + shown.cells[3]);
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-readout-'));
  const file = path.join(out, 'readout.json');
  execFileSync(nativeRecord, ['--lang', 'de', '--frames', '11', '--input', '1-10:Right', '--readout', file],
               {cwd: path.dirname(nativeRecord)});
  const native = JSON.parse(fs.readFileSync(file, 'utf8'));
  fs.rmSync(out, {recursive: true, force: true});
  assert.deepStrictEqual(r.parts, native.parts, 'the page\'s numbers are not the recorder\'s');
  assert.deepStrictEqual(r.lines, native.lines);
}

// Less motion, as the browser asks: the page starts paused and says how to
// go on; P goes on, and the status line tells the keys again.
async function reducedMotion(page, url) {
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  await page.goto(url + '?lang=en');
  await page.waitForFunction(() => window.gasPage && window.gasPage.readout, {timeout: 60000});
  await waitFrames(page, (await frames(page)) + 5);
  const status = () => page.$eval('#status', (e) => e.textContent);
  assert.strictEqual(await page.evaluate(() => window.gasPage.readout.paused), true, 'not paused');
  assert.match(await status(), /less motion.*P/);
  const frame = await page.evaluate(() => window.gasPage.readout.frame);
  await page.focus('#screen');
  await page.keyboard.press('p');
  await page.waitForFunction((f) => !window.gasPage.readout.paused && window.gasPage.readout.frame > f,
                             {timeout: 20000}, frame);
  await waitFrames(page, (await frames(page)) + 3);
  assert.match(await status(), /Escape/);
}

// The status line of a page that runs tells the keys to a keyboard, and the
// buttons to a finger.
async function statusLine(page, url) {
  const status = () => page.$eval('#status', (e) => e.textContent);
  for (const [touch, viewport] of [[false, {width: 1366, height: 768}],
                                   [true, {width: 390, height: 844, hasTouch: true, isMobile: true}]]) {
    await page.setViewport(viewport);
    await page.goto(url + '?lang=en');
    await waitFrames(page, 3);
    const text = await status();
    assert.strictEqual(/Escape/.test(text), !touch, (touch ? 'a phone' : 'a laptop') + '\'s status line: ' + text);
  }
}

// A laptop with a mouse and a keyboard.
async function laptop(page, url) {
  await page.setViewport({width: 1366, height: 768});
  await openHeld(page, url);
  await panelLaidOut(page, 1366, 768, false);
  // Ctrl goes to the program (no collisions); Ctrl+P is the browser's, and the gas does not pause.
  await page.focus('#screen');
  await page.keyboard.down('Control');
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup'])
      document.getElementById('screen').dispatchEvent(
          new KeyboardEvent(type, {code: 'KeyP', key: 'p', ctrlKey: true, bubbles: true, cancelable: true}));
  });
  await runTo(page, 11);
  await page.keyboard.up('Control');
  // Ctrl held by the panel's toggle is Ctrl for the mouse too: a left press
  // with Ctrl in the upper compartment does not choose it for the new balls.
  const click = async (key) => {
    const {x, y} = await center(page, '#panel [data-key="' + key + '"]');
    await page.mouse.click(x, y);
  };
  await click('Ctrl');
  await page.keyboard.down('ArrowRight');
  const [x, y] = await pagePoint(page, [300, 300]);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await runTo(page, 21);
  await page.mouse.up();
  await page.keyboard.up('ArrowRight');
  await click('Ctrl');
  await sameAsRecorder(page, 21, '1-10:Ctrl 11-20:Ctrl+Right+left@300,300');
  // The browser's shortcuts are not cancelled; a key of the program is.
  const shortcuts = [['KeyR', 'ctrlKey'], ['F5', 'ctrlKey'], ['KeyL', 'ctrlKey'], ['ArrowLeft', 'altKey'],
                     ['KeyT', 'ctrlKey'], ['KeyW', 'ctrlKey'], ['KeyP', 'ctrlKey'], ['Equal', 'ctrlKey'],
                     ['Minus', 'ctrlKey'], ['Digit0', 'ctrlKey'], ['KeyR', 'metaKey'], ['ArrowLeft', null]];
  const cancelled = await page.evaluate((list) => list.map(([code, modifier]) => {
    const down = new KeyboardEvent('keydown', {code, bubbles: true, cancelable: true, [modifier]: !!modifier});
    document.getElementById('screen').dispatchEvent(down);
    window.dispatchEvent(new KeyboardEvent('keyup', {code, bubbles: true, cancelable: true}));
    return down.defaultPrevented;
  }), shortcuts);
  assert.deepStrictEqual(cancelled, shortcuts.map(([, modifier]) => !modifier));
  // Paused, a frame stays the same; the help button shows the help over it
  // for as long as it is on, and hides it again.
  const changed = () => page.evaluate(() => {
    const now = window.gasPage.pixels();
    let n = 0;
    for (let i = 0; i < now.length; i += 4)
      if (now[i] !== window.kept[i] || now[i + 1] !== window.kept[i + 1] || now[i + 2] !== window.kept[i + 2]) n++;
    return n;
  });
  await click('P');
  await runTo(page, 24);
  await page.evaluate(() => {
    window.kept = window.gasPage.pixels().slice();
  });
  await runTo(page, 26);
  assert.strictEqual(await changed(), 0, 'a paused frame changes');
  await click('F1');
  await runTo(page, 29);
  assert.ok(await changed() > 1000, 'no help shown');
  await runTo(page, 40);
  assert.ok(await changed() > 1000, 'the help went away');
  assert.strictEqual(await page.$eval('#panel [data-key="F1"]', (b) => b.getAttribute('aria-pressed')), 'true');
  await click('F1');
  await runTo(page, 43);
  assert.strictEqual(await changed(), 0, 'the help stays');
}

// The keyboard on the page's buttons: Enter and Space press them; after the
// close cross has ended the program, Enter on "start again" starts it again.
async function keyboardOnButtons(page, url) {
  await openHeld(page, url);
  await page.focus('#panel [data-key="Right"]');
  await page.keyboard.down('Enter');
  await runTo(page, 6);
  await page.keyboard.up('Enter');
  assert.strictEqual(await largestNumber(page), 1400, 'Enter held on +200 for five frames');
  const trails = () => page.$eval('#panel [data-key="Z"]', (b) => b.getAttribute('aria-pressed'));
  await page.focus('#panel [data-key="Z"]');
  await page.keyboard.press('Space');
  assert.strictEqual(await trails(), 'true');
  await page.keyboard.press('Space');
  assert.strictEqual(await trails(), 'false');
  const [x, y] = await pagePoint(page, CROSS);
  await page.mouse.click(x, y);
  await page.evaluate(() => window.gasPage.runTo(Infinity));
  await ended(page);
  assert.strictEqual(await frames(page), 6, 'frames after the click on the cross');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'restart');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => window.gasPage && window.gasPage.frames >= 1 && !window.gasPage.ended,
                             {timeout: 60000});
}

// The page's own texts in its language: from the address, else from the
// first of the browser's languages that the page has; the menu changes them at once.
async function languages(page, url) {
  let since = 0;
  const speaks = async (wanted) => {
    const seen = await page.evaluate(() => {
      const texts = [document.title];
      const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      // The language menu names each language in itself.
      while (walk.nextNode())
        if (walk.currentNode.parentElement.tagName !== 'SCRIPT' && !walk.currentNode.parentElement.closest('#language'))
          texts.push(walk.currentNode.nodeValue);
      for (const e of document.querySelectorAll('[aria-label], [title]'))
        texts.push(e.getAttribute('aria-label') || '', e.getAttribute('title') || '');
      const text = (id) => document.getElementById(id).textContent;
      return {lang: document.documentElement.lang, all: texts.join('\n'), title: document.title,
              own: [text('fullscreen'), text('again'), text('restart'), text('ended-text')]};
    });
    assert.strictEqual(seen.lang, wanted);
    // The program's own words on the canvas: the texts it has drawn since the page (or the switch) began,
    // with the analysis, the pause mark and the help shown.
    await waitFrames(page, (await frames(page)) + 3);
    await page.focus('#screen');
    for (const key of ['F2', 'p']) {
      await page.keyboard.down(key);
      await waitFrames(page, (await frames(page)) + 2);
      await page.keyboard.up(key);
    }
    await page.keyboard.down('F1');
    await waitFrames(page, (await frames(page)) + 3);
    await page.keyboard.up('F1');
    for (const key of ['F2', 'p']) {
      await page.keyboard.down(key);
      await waitFrames(page, (await frames(page)) + 2);
      await page.keyboard.up(key);
    }
    const drawn = (await page.evaluate(() => window.gasPage.texts)).slice(since);
    assert.ok(drawn.length > 0, 'the program drew no text');
    if (wanted === 'en') {
      assert.ok(!drawn.some((t) => /[\u0400-\u04ff]/.test(t)), 'Cyrillic on the English canvas: ' +
                drawn.filter((t) => /[\u0400-\u04ff]/.test(t)).join(' | '));
      for (const t of ['number of balls', 'PAUSED', 'Energy of the gas: the first law'])
        assert.ok(drawn.includes(t), 'the English canvas lacks "' + t + '"');
      assert.ok(drawn.some((t) => t.startsWith('Help')), 'no English help');
    } else if (wanted === 'ru') {
      for (const t of ['количество шариков', 'температура', 'давление', 'сверху', 'снизу', 'в сумме / в среднем',
                       'Газ в сосуде с подвижной перегородкой', 'ПАУЗА', 'Энергия газа: первый закон'])
        assert.ok(drawn.includes(t), 'the Russian canvas lacks "' + t + '"');
    } else {
      for (const t of ['Anzahl der Kugeln', 'Temperatur', 'Druck', 'PAUSE', 'Energie des Gases: der erste Hauptsatz'])
        assert.ok(drawn.includes(t), 'the German canvas lacks "' + t + '"');
    }
    if (wanted === 'en') {
      assert.doesNotMatch(seen.all, /[\u0400-\u04ff]/, 'Cyrillic in the English page');
      assert.deepStrictEqual(seen.own, ['Full screen', 'Start again', 'Start again', 'The program has ended.']);
    } else if (wanted === 'ru') {
      assert.strictEqual(seen.title, 'Газ в сосуде');
      assert.deepStrictEqual(seen.own, ['Во весь экран', 'Начать снова', 'Начать снова', 'Программа завершена.']);
    } else {
      assert.strictEqual(seen.title, 'Gas in einem Gefäß');
      assert.deepStrictEqual(seen.own, ['Vollbild', 'Neu starten', 'Neu starten', 'Das Programm ist beendet.']);
    }
  };
  for (const [query, wanted] of [['?lang=en', 'en'], ['?lang=ru', 'ru'], ['?lang=de', 'de'], ['?lang=xx', 'en']]) {
    await page.goto(url + query);
    await speaks(wanted);
  }
  await page.goto(url + '?lang=en');
  await speaks('en');
  since = (await page.evaluate(() => window.gasPage.texts)).length;
  await page.select('#language', 'ru');
  await speaks('ru');
  since = 0;
  assert.match(page.url(), /[?&]lang=ru/, 'starting again forgets the language');
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', {get: () => ['pt-BR', 'de-DE', 'ru-RU', 'en-US']});
  });
  await page.goto(url);
  await speaks('de');
}

// `#hold=N` holds the page after its N-th frame, and its status line says so
// (in the page's language) and how to go on; a hold that is not plain digits
// from 1, or anything else after the #, is ignored with one line on the console.
async function holds(page, url) {
  const ignored = [];
  page.on('console', (m) => {
    if (/ignored after #/.test(m.text())) ignored.push(m.text());
  });
  const status = () => page.$eval('#status', (e) => e.textContent);
  await page.goto(url + '?lang=en#hold=5');
  await page.waitForFunction(() => window.gasPage.held && window.gasPage.frames === 5, {timeout: 60000});
  assert.match(await status(), /^Held after frame 5: gasPage\.runTo\(M\) in the browser's console goes on/);
  await runTo(page, 8);
  assert.match(await status(), /^Held after frame 8:/);
  await page.evaluate(() => window.gasPage.runTo(Infinity));
  await waitFrames(page, 12);
  assert.doesNotMatch(await status(), /Held/);
  await page.goto('about:blank');
  await page.goto(url + '?lang=ru#draw=2d&hold=3');
  await page.waitForFunction(() => window.gasPage.held && window.gasPage.frames === 3, {timeout: 60000});
  const russian = await status();
  assert.ok(/3/.test(russian) && /gasPage\.runTo\(M\)/.test(russian) && !/Held/.test(russian), russian);
  assert.deepStrictEqual(ignored, []);
  for (const hash of ['#hold=0', '#hold=1e9', '#hold=5x', '#hold=+5', '#hold=', '#stop']) {
    await page.goto('about:blank');
    await page.goto(url + '?lang=en' + hash);
    await waitFrames(page, 10);
    assert.ok(!(await page.evaluate(() => window.gasPage.held)), hash + ' held the page');
    assert.doesNotMatch(await status(), /Held/, hash);
    assert.strictEqual(ignored.length, 1, hash + ': ' + JSON.stringify(ignored));
    assert.ok(ignored[0].includes(hash.slice(1)), ignored[0]);
    ignored.length = 0;
  }
}

// The simulation's state, as the recorder writes it, of a page held after
// its n-th frame: taken at the top of its next pass (the page goes on to n + 1).
async function pageState(page) {
  const n = await frames(page);
  await page.evaluate(() => Module._gas_want_state());
  await runTo(page, n + 1);
  return page.evaluate(() => Module.UTF8ToString(Module._gas_state()));
}
// The desktop recorder's state after `frames` frames of `script`.
function recorderState(frames, script) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-state-'));
  try {
    execFileSync(nativeRecord, ['--frames', String(frames), '--input', script, '--state', path.join(out, 's.json')],
                 {cwd: path.dirname(nativeRecord)});
    return fs.readFileSync(path.join(out, 's.json'), 'utf8');
  } finally {
    fs.rmSync(out, {recursive: true, force: true});
  }
}
async function sameStateAsRecorder(page, script, what) {
  const n = await frames(page);
  const shown = await pageState(page);
  assert.ok(shown.startsWith('{'), 'no state from the page');
  assert.ok(shown === recorderState(n, script), what + ': the state after ' + n + ' frames is not the recorder\'s for "' +
            script + '"');
}
// The script of a link the page hands out.
function scriptOf(link) {
  const m = /#script=([^&]*)/.exec(link);
  assert.ok(m, 'no script in ' + link);
  return decodeURIComponent(m[1]);
}

// Over http under the strict policy: the manifest parses and makes the page
// installable with the program's icons; the service worker keeps every file
// of the page, which a first visit fetches once; without the server the page
// starts again; a new build's worker replaces the cache.
async function installable(page, root) {
  const dir = deployment(root);
  let {server, sent, url} = await serve(dir, {'Content-Security-Policy': POLICY});
  const port = server.address().port;
  try {
    await page.goto(url + 'gas.html');
    await waitFrames(page, 5);
    assert.strictEqual(await page.evaluate(() => window.gasPage.worker), 'installed');
    const cdp = await page.target().createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, [], 'the manifest\'s errors');
    const m = JSON.parse(manifest.data);
    assert.strictEqual(m.display, 'standalone');
    assert.ok(m.name && m.short_name && m.theme_color && m.background_color, 'the manifest lacks a name or a colour');
    assert.strictEqual(new URL(m.start_url, manifest.url).href, url + 'gas.html');
    const sizes = [];
    for (const icon of m.icons.filter((i) => i.type === 'image/png')) {
      const png = readPng(path.join(dir, icon.src));
      assert.strictEqual(png.width + 'x' + png.height, icon.sizes, icon.src);
      sizes.push(icon.sizes);
    }
    assert.deepStrictEqual(sizes.sort(), ['192x192', '512x512']);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'not installable');
    // The first visit: the program's files once each, the whole under 1.5 MB.
    const version = /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'gas-sw.js'), 'utf8'))[1];
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const files = await (await caches.open(names[0])).keys();
      return {names, files: files.map((r) => new URL(r.url).pathname.slice(1)), controlled: !!navigator.serviceWorker.controller};
    });
    assert.deepStrictEqual(cached, {names: ['gas-page-' + version], files: keptFiles(dir), controlled: true});
    const bytes = sent.reduce((sum, [, n]) => sum + n, 0);
    console.log('     first visit: ' + sent.length + ' answers, ' + bytes + ' bytes');
    assert.ok(bytes < 1.5e6, 'the first visit took ' + bytes + ' bytes');
    for (const f of ['/gas.js', '/gas.wasm', '/Pictures/background.bmp.gz', '/Pictures/r.bmp.gz'])
      assert.strictEqual(sent.filter(([name]) => name === f).length, 1, f + ' fetched ' +
                         sent.filter(([name]) => name === f).length + ' times');
    // No server: the page starts again, in another language too, with its pictures.
    server.close();
    server.closeAllConnections();
    for (const address of ['gas.html', 'gas.html?lang=ru#hold=3']) {
      await page.goto(url + address);
      await waitFrames(page, 3);
      assert.deepStrictEqual(await page.evaluate(() => [window.gasPage.worker, window.gasPage.messages.length]),
                             ['serving', 0], address + ' without the server');
    }
    // A new build (another version, a file changed): its worker takes over and its cache is the only one.
    fs.appendFileSync(path.join(dir, 'gas-page.css'), '\n/* rebuilt */\n');
    const rebuilt = 'f'.repeat(16);
    fs.writeFileSync(path.join(dir, 'gas-sw.js'),
                     fs.readFileSync(path.join(dir, 'gas-sw.js'), 'utf8').replace(version, rebuilt));
    ({server} = await serve(dir, {'Content-Security-Policy': POLICY}, port));
    await page.goto(url + 'gas.html');
    await page.waitForFunction(async (name) => (await caches.keys()).join() === name, {timeout: 30000, polling: 100},
                               'gas-page-' + rebuilt);
    await page.goto(url + 'gas.html');
    await waitFrames(page, 3);
    assert.match(await page.evaluate(async () => (await fetch('gas-page.css')).text()), /rebuilt/);
  } finally {
    server.close();
    server.closeAllConnections();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// An experiment handed out as a link: the program plays its script from the
// first frame, while the user's keys wait; then the controls are the user's,
// and the state is the recorder's for the script and what the user did.
const LINKED = '1-12:Right 13:click@300,700 14-20:L+Right 21-35:PageUp 36-50:L+H 52:P 55:Period 58:P ' +
               '60-70:Ctrl+Right';
async function linkedScript(page, url) {
  await page.goto(url + '#script=' + encodeURIComponent(LINKED) + '&hold=1');
  await page.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 60000});
  await page.focus('#screen');
  // Heat held by the user from the start: it reaches the program once the script is over (frame 71).
  await page.keyboard.down('KeyH');
  await runTo(page, 76);
  await page.keyboard.up('KeyH');
  const script = LINKED + ' 71-75:H';
  await sameStateAsRecorder(page, script, 'the link\'s script, then the user\'s keys');
  await page.click('#share');
  assert.strictEqual(scriptOf(await page.evaluate(() => window.gasPage.shared)), script, 'the link of what was done');
}

// A link whose script does not read: its reason on the page, then the program as usual.
async function refusedScript(page, url) {
  await page.goto(url + '#script=' + encodeURIComponent('1-10:Right 20-30:Rigth'));
  await page.waitForFunction(() => document.getElementById('message').open, {timeout: 60000});
  assert.match(await page.$eval('#message-text', (e) => e.textContent),
               /bad script item 20-30:Rigth: unknown key "Rigth" \(the nearest is "Right"\)/);
  await page.click('#message-ok');
  await waitFrames(page, 5);
  assert.strictEqual(await largestNumber(page), 400, 'a part of the refused script was played');
  await page.focus('#screen');
  await page.keyboard.down('ArrowRight');
  await waitFrames(page, (await frames(page)) + 5);
  await page.keyboard.up('ArrowRight');
  assert.ok(await largestNumber(page) >= 1400, 'the keys do not reach the program');
  await page.click('#share');
  assert.doesNotMatch(scriptOf(await page.evaluate(() => window.gasPage.shared)), /Rigth|1-10/);
  // A link's script put into the address of the open page starts it again with that script.
  await Promise.all([page.waitForNavigation(), page.evaluate(() => {
    location.hash = '#script=1-5:Right&hold=6';
  })]);
  await page.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 60000});
  assert.strictEqual(await largestNumber(page), 1400, 'the script put into the address');
}

// Share: the link of what was done with the keyboard, the panel and the
// mouse, copied to the clipboard; the recorder plays it to the page's state,
// and so does the page that opens it.
async function share(page, url) {
  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin,
                                                            ['clipboard-read', 'clipboard-sanitized-write']);
  await openHeld(page, url);
  await page.focus('#screen');
  const click = async (selector) => {
    const {x, y} = await center(page, selector);
    await page.mouse.click(x, y);
  };
  await page.keyboard.down('ArrowRight');
  await runTo(page, 11);
  await page.keyboard.up('ArrowRight');
  // A tap on +200 and a click in the lower compartment, each quicker than a frame.
  await click('#panel [data-key="Right"]');
  await runTo(page, 13);
  const [x, y] = await pagePoint(page, [300, 700]);
  await page.mouse.click(x, y);
  await page.keyboard.down('PageUp');
  await runTo(page, 25);
  await page.keyboard.up('PageUp');
  // Ctrl held by the panel's toggle, with Right and the left button held on the canvas, moving.
  await click('#panel [data-key="Ctrl"]');
  await page.keyboard.down('ArrowRight');
  const [x1, y1] = await pagePoint(page, [500, 300]);
  await page.mouse.move(x1, y1);
  await page.mouse.down();
  await runTo(page, 28);
  const [x2, y2] = await pagePoint(page, [520, 320]);
  await page.mouse.move(x2, y2);
  await runTo(page, 31);
  await page.mouse.up();
  await page.keyboard.up('ArrowRight');
  await click('#panel [data-key="Ctrl"]');
  // Heat held; a pause, a step and the end of the pause as quick presses.
  await page.keyboard.down('KeyH');
  await runTo(page, 40);
  await page.keyboard.up('KeyH');
  for (const k of ['KeyP', 'Period', 'KeyP']) {
    await page.keyboard.press(k);
    await runTo(page, (await frames(page)) + 2);
  }
  await runTo(page, 60);
  await click('#share');
  const link = await page.evaluate(() => window.gasPage.shared);
  assert.strictEqual(await page.$eval('#share-link', (e) => e.value), link);
  assert.ok(await page.evaluate(() => document.getElementById('share-dialog').open), 'the link is not shown');
  await page.waitForFunction(() => window.gasPage.copied, {timeout: 5000});
  assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), link);
  const script = scriptOf(link);
  // Right held over ten frames is one item; the tap on +200 after it is let go comes a frame later.
  assert.match(script, /^1-10:Right 12:Right 13:PageUp\+click@300,700 14-24:PageUp /, 'the link\'s script: ' + script);
  await page.click('#share-ok');
  await sameStateAsRecorder(page, script, 'the shared link');
  // Shift+F5, the desktop's key that prints what was done, is the Share button here.
  await page.keyboard.down('ShiftLeft');
  await page.keyboard.press('F5');
  await page.keyboard.up('ShiftLeft');
  await page.waitForFunction(() => document.getElementById('share-dialog').open, {timeout: 5000});
  assert.strictEqual(scriptOf(await page.evaluate(() => window.gasPage.shared)), script, 'Shift+F5\'s link');
  await page.click('#share-ok');
  // The link opened: the same gas.
  const again = await browser.newPage();
  try {
    await again.goto(link + '&hold=60');
    await again.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 60000});
    await sameStateAsRecorder(again, script, 'the shared link, opened');
  } finally {
    await again.close();
  }
}

(async () => {
  browser = await launch();
  const single = 'file://' + path.join(buildWeb, 'gas-single.html');
  const {server, url} = await serve(buildWeb, {'Content-Security-Policy': POLICY});
  try {
    await check('single file: frames, Right, F1, the cross', (p) => basics(p, single));
    await check('http: frames, Right, F1, the cross', (p) => basics(p, url + 'gas.html'));
    await check('single file, WebGL: the desktop recorder\'s picture', (p) => comparedWithNative(p, single, 'webgl'));
    await check('single file, putImageData: the desktop recorder\'s picture',
                (p) => comparedWithNative(p, single, '2d'));
    await check('http: a missing picture', (p) => missingPicture(p, buildWeb));
    await check('single file: each text its own ink', (p) => textMasks(p, single));
    await check('http: focus lost, resizes, a canvas given back, double click', (p) => badInput(p, url + 'gas.html'));
    await check('http: a click or a tap quicker than a frame', (p) => quickClicks(p, url + 'gas.html'));
    await check('single file, a phone upright in Russian: the panel, touches, two fingers', (p) => phone(p, single));
    await check('http, a laptop: the panel, Ctrl and the browser\'s shortcuts, pause and help', (p) => laptop(p, url + 'gas.html'));
    await check('single file: Enter and Space on the buttons, the cross, start again',
                (p) => keyboardOnButtons(p, single));
    await check('single file: the page in English, Russian and German', (p) => languages(p, single));
    await check('single file: the status line for a keyboard and for a finger', (p) => statusLine(p, single));
    await check('single file, a phone in German: its words, the readout after +200, the recorder\'s numbers',
                (p) => germanPhone(p, single));
    await check('http: less motion starts paused', (p) => reducedMotion(p, url + 'gas.html'));
    await check('http: #hold=N holds the page and says so; anything else is ignored', (p) => holds(p, url + 'gas.html'));
    await check('http, strict policy: manifest, service worker, a first visit, offline, a new build',
                (p) => installable(p, buildWeb));
    await check('http, strict policy: a link\'s script, then the user\'s keys, as the recorder plays them',
                (p) => linkedScript(p, url + 'gas.html'));
    await check('single file: a link\'s script that does not read', (p) => refusedScript(p, single));
    await check('http: Share gives the link of what was done, which plays again the same',
                (p) => share(p, url + 'gas.html'));
  } finally {
    server.close();
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' page check(s) failed');
    process.exit(1);
  }
  console.log('page: all checks passed');
})().catch((e) => {
  console.log(e);
  process.exit(1);
});
