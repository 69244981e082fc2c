// The page around the program: the canvas scaled to the page with its aspect
// kept, the control panel beside or under it, keys, touches and the mouse
// passed to the kit, frames paced by the browser's animation frames (at most
// 60 per second), the message dialog, full screen, the page's two languages
// and the program's end. The program's pictures come from the page itself
// (the single file) or from Pictures/ beside it (served over http).
'use strict';
(function () {
  // The kit's screen (kit/tx.h), written into the page by its build.
  const WIDTH = window.gasScreen.width, HEIGHT = window.gasScreen.height;
  const screen = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const panel = document.getElementById('panel');
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  // The frame comes as RGBA bytes, a view of the program's memory, and goes
  // to the canvas by putImageData. With `draw=webgl` in the address the
  // canvas is drawn by WebGL instead: the frame goes up into a texture. That
  // way gives the same pixels but is chosen only on request: drawn in software
  // (SwiftShader, llvmpipe) it is slower, and on a graphics card its speed
  // has not been measured.
  const asked = /(?:^#|&)draw=(webgl|2d)(?:&|$)/.exec(location.hash);
  const gl = asked && asked[1] === 'webgl' ? makeGl(screen) : null;
  const context = gl ? null : screen.getContext('2d', {alpha: false});
  // A 2D canvas that the browser dropped and gave back is blank: the next
  // frame goes whole, not only its changes.
  let blank = false;
  screen.addEventListener('contextrestored', () => {
    blank = true;
  });
  const dialog = document.getElementById('message');
  const ended = document.getElementById('ended');
  let running = false, over = false;

  // The page's own texts (the program draws its own), by their English
  // words: their ids in the catalogues (po/*.po), whose translations the
  // page's build writes into the page (window.gasCatalogue), with the table
  // of the program's controls (window.gasControls: each button's key, label
  // and tooltip).
  const N_ = (text) => text;
  const TEXTS = {
    title: N_('Gas in a vessel'), panel: N_('Controls'), balls: N_('Balls'), partition: N_('Partition'),
    gas: N_('Gas'), lab: N_('Lab'), view: N_('View'), lesson: N_('Lesson'), page: N_('Page'), loading: N_('Loading…'),
    keysStatus: N_('Keys: arrows — balls, PgUp PgDn Home End Insert — partition, P — pause, F1 — help, ' +
                   'Escape or the red cross — end'),
    touchStatus: N_('Control the gas with the buttons: most of them act while held'),
    ended: N_('The program has ended.'), failed: N_('The program stopped on an error: '), again: N_('Start again'),
    ok: N_('OK'), language: N_('Language'), space: N_('Space'),
    readout: N_('Readout'), upper: N_('Upper part'), lower: N_('Lower part'), balls_: N_('balls'),
    meanEnergy: N_('mean energy'), pressure: N_('pressure'), area: N_('area'), describe: N_('Describe now'),
    large: N_('Large'), largeTitle: N_('Large text for a projector (Shift+F2)'), colours: N_('Colours'),
    coloursTitle: N_('Colours that every eye tells apart'),
    motion: N_('Paused, as the browser asks for less motion: press P or Pause to go on'),
    // Nothing silently wrong
    held: N_('Held after frame %d: gasPage.runTo(M) in the browser\'s console goes on to frame M'),
    share: N_('Share'), shareTitle: N_('A link that plays again what was done since the start'),
    shareCopied: N_('The link is copied. It plays again what was done since the start:'),
    shareCopy: N_('Copy this link. It plays again what was done since the start:'),
  };
  const CATALOGUE = window.gasCatalogue || {};
  // The page's languages: English, then the catalogues' in po/LINGUAS's order,
  // which is the program's order too.
  const LANGUAGES = ['en'].concat(window.gasLanguages || []);
  // A text in the page's language.
  function tr(english) {
    const c = CATALOGUE[language];
    return (c && c.messages[english]) || english;
  }
  function languageName(code) {
    const c = CATALOGUE[code];
    return code === 'en' || !c ? 'English' : c.name;
  }
  const CONTROLS = new Map((window.gasControls || []).map((c) => [c.name, c]));
  // How a key is written on the keyboard, for the buttons' tooltips.
  const KEY_NAMES = {Up: '↑', Down: '↓', Left: '←', Right: '→', PageUp: 'PgUp', PageDown: 'PgDn', Period: '.'};

  // The page's language: `?lang=xx` in the address, one of the page's
  // languages (any other value there is English), else the first of the
  // browser's languages that the page has, else English.
  function firstLanguage() {
    const has = (code) => LANGUAGES.includes(code);
    const wanted = new URLSearchParams(location.search).get('lang');
    if (wanted !== null) return has(wanted.toLowerCase()) ? wanted.toLowerCase() : 'en';
    for (const l of navigator.languages || [navigator.language || '']) {
      const code = l.toLowerCase().split('-')[0];
      if (has(code)) return code;
    }
    return 'en';
  }
  let language = firstLanguage();
  // An experiment handed out as a link: `#script=SCRIPT`, the recorder's
  // script (app/script.h) URL-encoded. The program plays it from its first
  // frame (--script), or refuses it with the reason in a message box and
  // starts without it; then the user has the controls.
  const linkedScript = /(?:^#|&)script=([^&]*)/.exec(location.hash);
  let linked = null;
  if (linkedScript) {
    try {
      linked = decodeURIComponent(linkedScript[1]);
    } catch (e) {
      linked = linkedScript[1];  // not URL-encoded: the program says what is wrong with it
    }
  }
  // A link's script put into the address of the open page: the page starts again with it.
  window.addEventListener('hashchange', () => {
    const now = /(?:^#|&)script=([^&]*)/.exec(location.hash);
    if (now && (!linkedScript || now[1] !== linkedScript[1])) location.reload();
  });
  // A script in an address: URL-encoded, with the marks an address's fragment may hold left as they are.
  const encodeScript = (text) => encodeURIComponent(text).replace(/%(3A|40|2C|2B)/g,
                                                                  (m, hex) => String.fromCharCode(parseInt(hex, 16)));
  // The program is told its language on its command line, as the window program is.
  function programArguments() {
    return ['--lang', language].concat(linked !== null ? ['--script', linked] : []);
  }

  // KeyboardEvent.code to the kit's virtual keys.
  const VK = {
    Escape: 0x1B, Space: 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Insert: 0x2D, Delete: 0x2E,
    F1: 0x70, F2: 0x71, F3: 0x72, F4: 0x73, F5: 0x74, F6: 0x75, F7: 0x76, F8: 0x77, F9: 0x78, F10: 0x79, F11: 0x7A,
    F12: 0x7B, ShiftLeft: 0xA0, ShiftRight: 0xA1, ControlLeft: 0xA2, ControlRight: 0xA3, AltLeft: 0x12,
    AltRight: 0x12, Period: 0xBE, Enter: 0x0D, Tab: 0x09, Backspace: 0x08,
  };
  for (let c = 65; c <= 90; c++) VK['Key' + String.fromCharCode(c)] = c;
  for (let d = 0; d <= 9; d++) VK['Digit' + d] = 48 + d;
  // Keys the browser keeps for itself: full screen, the developer tools, moving the focus.
  const browserKeys = new Set(['F11', 'F12', 'Tab']);
  const MODIFIERS = new Set(['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight',
                             'MetaLeft', 'MetaRight']);
  // A key as the recorder names it (the panel's data-key) to the virtual key that holds it.
  function recorderKey(name) {
    const control = CONTROLS.get(name);
    return control ? control.held : undefined;
  }

  // What the status line tells, and what the tests read.
  // `#hold=N` in the address holds the program after its N-th frame until
  // gasPage.runTo(M) lets it go on to the M-th: frames exactly as a script
  // of the recorder would have them.
  // N is plain digits, 1 or more; anything else after the # but `draw=` and
  // `script=` is ignored, and the console says so in one line.
  let hold = null;
  const ignored = [];
  for (const item of location.hash.replace(/^#/, '').split('&').filter((item) => item)) {
    if (/^hold=\d+$/.test(item) && Number(item.slice(5)) >= 1) hold = Number(item.slice(5));
    else if (!/^draw=(webgl|2d)$/.test(item) && !/^script=/.test(item)) ignored.push(item);
  }
  if (ignored.length) {
    console.warn('gas: ignored after # in the address: ' + ignored.join('&') +
                 ' (it takes hold=N, N a frame in plain digits from 1, draw=webgl or draw=2d, and script=)');
  }
  const state = window.gasPage = {
    frames: 0, started: 0, firstFrameAt: 0, ended: false, messages: [], work: [], program: [], put: [], pictures: 'none',
    readout: null, readouts: 0, announced: [], shared: null, copied: null, worker: 'none',
    get texts() {
      return page.texts || [];
    },
    openedAt: performance.now(), holdAt: hold || Infinity, held: null,
    // How the canvas is drawn, and the RGBA bytes it shows (rows from the top).
    get drawing() {
      return gl ? 'webgl' : '2d';
    },
    pixels() {
      const w = screen.width, h = screen.height;
      if (!gl) return context.getImageData(0, 0, w, h).data;
      glDraw();
      const up = new Uint8Array(w * h * 4), out = new Uint8Array(w * h * 4);
      gl.g.readPixels(0, 0, w, h, gl.g.RGBA, gl.g.UNSIGNED_BYTE, up);
      for (let y = 0; y < h; y++) out.set(up.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
      return out;
    },
    runTo(n) {
      state.holdAt = n;
      if (state.held && state.frames < n) {
        const go = state.held;
        state.held = null;
        tell();
        go();
      }
    },
  };

  // The canvas takes what the panel and the status line leave of the page;
  // held upright, the page's width, with the panel right under it.
  function fit() {
    const upright = matchMedia('(orientation: portrait)').matches;
    const width = stage.clientWidth;
    const height = upright ? document.body.clientHeight - panel.offsetHeight - bar.offsetHeight : stage.clientHeight;
    const scale = Math.max(Math.min(width / WIDTH, height / HEIGHT), 0.01);
    screen.style.width = Math.floor(WIDTH * scale) + 'px';
    screen.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver) {
    const watch = new ResizeObserver(fit);
    for (const e of [document.body, panel, bar]) watch.observe(e);
  }

  // The status line: loading, running (the keys on a keyboard, the panel on a
  // touch screen), or the end. A touch screen is told by its main pointer
  // being coarse, and then by what was used last: a key or a finger.
  const coarse = matchMedia('(pointer: coarse)');
  let touching = coarse.matches;
  coarse.addEventListener('change', () => {
    touching = coarse.matches;
    tell();
  });
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch' && !touching) {
      touching = true;
      tell();
    }
  }, true);
  let phase = 'loading', failure = '';
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  function tell() {
    // Started paused for less motion: the pause's end (the program's readout says it) ends the note.
    if (phase === 'motion' && state.readout && !state.readout.paused && state.frames > 1) phase = 'running';
    const text = state.held ? tr(TEXTS.held).replace('%d', state.frames)
      : phase === 'running' ? tr(touching ? TEXTS.touchStatus : TEXTS.keysStatus)
      : phase === 'failed' ? tr(TEXTS.failed) + failure : tr(TEXTS[phase]);
    if (status.textContent !== text) status.textContent = text;
  }

  // The page's texts in its language; the program is told too, where it can be.
  const menu = document.getElementById('language');
  for (const code of LANGUAGES) {
    const option = document.createElement('option');
    option.value = code;
    option.lang = code;
    option.textContent = languageName(code);
    menu.appendChild(option);
  }
  function speak(l) {
    language = l;
    document.documentElement.lang = l;
    document.title = tr(TEXTS.title);
    screen.setAttribute('aria-label', tr(TEXTS.title));
    for (const e of document.querySelectorAll('[data-text]')) {
      e.setAttribute('aria-label', tr(TEXTS[e.dataset.text]));
      const caption = e.querySelector(':scope > .caption');
      if (caption) caption.textContent = tr(TEXTS[e.dataset.text]);
    }
    const name = (button, label, title, key) => {
      button.textContent = label;
      button.setAttribute('aria-label', title);
      button.title = key ? title + ' (' + key + ')' : title;
      button.classList.toggle('symbol', Array.from(label).length === 1);
    };
    for (const button of panel.querySelectorAll('button[data-key]')) {
      const k = button.dataset.key, control = CONTROLS.get(k);
      if (!control) continue;
      const key = k === 'Space' ? tr(TEXTS.space) : KEY_NAMES[k] || k;
      if ('shift' in button.dataset)
        name(button, tr(control.shiftLabel), tr(control.shiftTooltip), 'Shift+' + key);
      else
        name(button, tr(control.label), tr(control.tooltip), key);
    }
    name(document.getElementById('again'), tr(TEXTS.again), tr(TEXTS.again));
    name(document.getElementById('large'), tr(TEXTS.large), tr(TEXTS.largeTitle));
    name(document.getElementById('colours'), tr(TEXTS.colours), tr(TEXTS.coloursTitle));
    name(document.getElementById('share'), tr(TEXTS.share), tr(TEXTS.shareTitle));
    document.getElementById('readout').setAttribute('aria-label', tr(TEXTS.readout));
    for (const th of document.querySelectorAll('#readout-table thead th'))
      th.textContent = tr(TEXTS[th.dataset.col === 'balls' ? 'balls_' : th.dataset.col]);
    document.querySelectorAll('#readout-table tbody th')[0].textContent = tr(TEXTS.upper);
    document.querySelectorAll('#readout-table tbody th')[1].textContent = tr(TEXTS.lower);
    name(document.getElementById('describe'), tr(TEXTS.describe), tr(TEXTS.describe));
    menu.value = l;
    menu.setAttribute('aria-label', tr(TEXTS.language));
    menu.title = tr(TEXTS.language);
    document.getElementById('message-ok').textContent = tr(TEXTS.ok);
    document.getElementById('share-ok').textContent = tr(TEXTS.ok);
    document.getElementById('ended-text').textContent =
        phase === 'failed' ? tr(TEXTS.failed) + failure : tr(TEXTS.ended);
    document.getElementById('restart').textContent = tr(TEXTS.again);
    tell();
    if (live() && typeof Module._gas_set_language === 'function') Module._gas_set_language(LANGUAGES.indexOf(l));
  }
  menu.addEventListener('change', () => {
    speak(menu.value);
    // Starting again keeps the language.
    try {
      const address = new URL(location.href);
      address.searchParams.set('lang', language);
      history.replaceState(history.state, '', address);
    } catch (e) {
      // An address that cannot change (some file:// pages): a new start takes the first language again.
    }
  });

  // The readout: the program's numbers as text, from its description
  // (kit/description.h) as each frame brings it. The table follows it; the
  // announcement is read out when something that matters changes (the pause,
  // what F5 wrote, the counts once they settle) and on "Describe now".
  const announce = document.getElementById('announce');
  let countsTimer = 0;
  function number(v) {
    if (v === null || v === undefined) return '—';
    return new Intl.NumberFormat(language, {maximumSignificantDigits: Math.abs(v) >= 1000 ? 21 : 3}).format(
        Math.abs(v) >= 1000 ? Math.round(v) : v);
  }
  function showReadout() {
    const r = state.readout;
    if (!r) return;
    for (const row of document.querySelectorAll('#readout-table tbody tr')) {
      const p = r.parts[Number(row.dataset.part)];
      const cells = row.querySelectorAll('td');
      ['balls', 'meanEnergy', 'pressure', 'area'].forEach((k, i) => {
        cells[i].textContent = number(p[k]);
      });
    }
    // Beyond the two compartments: the pause, what F5 wrote.
    document.getElementById('readout-state').textContent = r.lines.slice(2).join(' ');
    screen.setAttribute('aria-label', tr(TEXTS.title) + ': ' + r.lines.slice(0, 2).join(' '));
  }
  function say(text) {
    // The same words again are read again: the region is emptied first.
    announce.textContent = '';
    setTimeout(() => {
      announce.textContent = text;
    }, 50);
    state.announced.push(text);
  }
  function describe(json) {
    const r = JSON.parse(json), before = state.readout;
    state.readout = r;
    state.readouts++;
    showReadout();
    if (phase === 'motion') tell();
    if (!before || before.paused !== r.paused || before.language !== r.language) {
      say(r.lines.join(' '));
    } else if (r.note && r.note !== before.note) {
      say(r.note);
    } else if (before.parts[0].balls !== r.parts[0].balls || before.parts[1].balls !== r.parts[1].balls) {
      clearTimeout(countsTimer);
      countsTimer = setTimeout(() => say(state.readout.lines.slice(0, 2).join(' ')), 1000);
    }
  }
  document.getElementById('describe').addEventListener('click', () => {
    if (state.readout) say(state.readout.lines.join(' '));
  });

  // The page's settings, kept in the address for a start again: large text
  // for a projector, the colours that every eye tells apart.
  const settings = new URLSearchParams(location.search);
  const look = {large: settings.get('large') === '1', safe: settings.get('colours') === 'safe'};
  function tellLook() {
    document.getElementById('large').setAttribute('aria-pressed', String(look.large));
    document.getElementById('colours').setAttribute('aria-pressed', String(look.safe));
    if (live() && typeof Module._gas_set_look === 'function') Module._gas_set_look(look.large ? 1 : 0, look.safe ? 1 : 0);
  }
  function keepLook() {
    try {
      const address = new URL(location.href);
      if (look.large) address.searchParams.set('large', '1');
      else address.searchParams.delete('large');
      if (look.safe) address.searchParams.set('colours', 'safe');
      else address.searchParams.delete('colours');
      history.replaceState(history.state, '', address);
    } catch (e) {
      // An address that cannot change: a new start takes the first settings again.
    }
  }
  for (const [id, key] of [['large', 'large'], ['colours', 'safe']]) {
    document.getElementById(id).addEventListener('click', () => {
      look[key] = !look[key];
      tellLook();
      keepLook();
    });
  }

  // The canvas pixel under a pointer event.
  function canvasPoint(e) {
    const r = screen.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * WIDTH / Math.max(r.width, 1));
    const y = Math.floor((e.clientY - r.top) * HEIGHT / Math.max(r.height, 1));
    return [x, y];
  }
  // The buttons the program knows, the left and the right (Shift and Ctrl
  // come with the frame's keys, see letThrough).
  function buttons(e) {
    let b = 0;
    if (e.buttons & 1) b |= 0x01;
    if (e.buttons & 2) b |= 0x02;
    return b;
  }
  function live() {
    return running && !over;
  }
  // The mouse, a pen or a finger on the canvas is the program's mouse (the
  // first finger only). The left button going down is a press, which the kit
  // keeps until a frame of the program has seen it, however soon it is let go.
  function mouse(e) {
    if (!live() || !e.isPrimary) return;
    const [x, y] = canvasPoint(e);
    hands.x = x;
    hands.y = y;
    hands.buttons = buttons(e);
    // The left button, when it has just gone down (a second button of the mouse comes as a move).
    if (e.button === 0 && (e.buttons & 1))
      hands.clicks.push([Math.min(Math.max(x, 0), WIDTH - 1), Math.min(Math.max(y, 0), HEIGHT - 1)]);
  }
  screen.addEventListener('pointerdown', (e) => {
    screen.focus();
    if (e.isPrimary) screen.setPointerCapture(e.pointerId);
    mouse(e);
    e.preventDefault();
  });
  for (const type of ['pointermove', 'pointerup', 'pointercancel']) screen.addEventListener(type, mouse);
  screen.addEventListener('contextmenu', (e) => e.preventDefault());

  // Who holds each key of the program: a key of the keyboard (by its code), a
  // pointer on a panel button, Enter or Space on a focused one, a toggle. The
  // program sees the key down while anyone holds it.
  const holders = new Map();
  const buttonsOfKey = new Map();
  function holdKey(vk, who) {
    if (!holders.has(vk)) holders.set(vk, new Set());
    const set = holders.get(vk);
    if (set.has(who)) return;
    set.add(who);
    if (set.size === 1) {
      hands.keys.add(vk);
      hands.taps.add(vk);
      for (const b of buttonsOfKey.get(vk) || []) b.classList.add('held');
    }
  }
  function letGo(vk, who) {
    const set = holders.get(vk);
    if (!set || !set.delete(who) || set.size > 0) return;
    hands.keys.delete(vk);
    hands.ups.add(vk);
    for (const b of buttonsOfKey.get(vk) || []) b.classList.remove('held');
  }
  // Everyone but the toggles lets go: the page lost the focus, or a message holds the program.
  function letGoAll() {
    for (const [vk, set] of holders)
      for (const who of Array.from(set))
        if (who !== 'toggle') letGo(vk, who);
  }

  // The program's input, frame by frame. The page gathers the user's hands
  // between two frames (the keys held, pressed and let go since the frame
  // before; the left and right buttons where the pointer is; each left press)
  // and hands them to the kit just before the program's next frame, as a
  // script's item for that frame would (kit/core/played_input.cpp): a key
  // tapped between two frames is held for the next one, and a key read by its
  // press (P, F5...) let go and pressed again is up for a frame before it is
  // down again, where a key read while held stays held. So each frame's
  // input, kept as a script names it, plays again the same (Share). While a
  // link's script plays, the user's hands wait for its end.
  const hands = {keys: new Set(), taps: new Set(), ups: new Set(), x: 0, y: 0, buttons: 0, clicks: []};
  let given = new Set();  // the keys the kit holds for the program
  // The keys a script names, the only ones the program reads.
  const SCRIPT_KEYS = new Map(), PRESS_KEYS = new Set();
  for (const c of CONTROLS.values()) {
    if (c.held) SCRIPT_KEYS.set(c.held, c.name);
    if (c.kind === 'press') PRESS_KEYS.add(c.held);
  }
  SCRIPT_KEYS.set(0xA1, 'Shift');
  SCRIPT_KEYS.set(0xA3, 'Ctrl');
  let playing = linked !== null;  // the link's script may still be playing
  let since = 0;                  // the first frame of the user's own
  const done = [];                // each frame's item from `since` on ('' for nothing held)
  function letThrough() {
    const frame = state.frames;
    // The program has read its command line by its first frame.
    if (playing && frame > 0 && !Module._kit_web_playing()) {
      playing = false;
      since = frame;
      if (Module._gas_script_refused()) linked = null;
      given = new Set();  // the script's end let go of all it held
    }
    const keys = new Set(), again = new Set();
    for (const vk of new Set([...given, ...hands.keys, ...hands.taps])) {
      if (!SCRIPT_KEYS.has(vk)) continue;
      if (given.has(vk) && hands.ups.has(vk) && (PRESS_KEYS.has(vk) || !hands.keys.has(vk))) {
        if (hands.taps.has(vk)) again.add(vk);
      } else if (hands.keys.has(vk) || hands.taps.has(vk)) {
        keys.add(vk);
      }
    }
    const clicks = hands.clicks;
    hands.taps = again;
    hands.ups.clear();
    hands.clicks = [];
    if (playing) return;
    for (const vk of given)
      if (!keys.has(vk)) Module._kit_web_key(vk, 0);
    for (const vk of keys)
      if (!given.has(vk)) Module._kit_web_key(vk, 1);
    given = keys;
    const held = (left, right) => keys.has(left) || keys.has(right);
    const modifiers = (held(0xA0, 0xA1) ? 0x04 : 0) | (held(0xA2, 0xA3) ? 0x08 : 0);
    for (const [x, y] of clicks) {
      Module._kit_web_mouse(x, y, 0x01 | modifiers, 1);
      Module._kit_web_mouse(x, y, modifiers, 0);
    }
    // Off the canvas a button is held nowhere the program looks, and a script holds none there.
    const on = hands.x >= 0 && hands.x < WIDTH && hands.y >= 0 && hands.y < HEIGHT;
    const pressed = on ? hands.buttons : 0;
    Module._kit_web_mouse(hands.x, hands.y, pressed ? pressed | modifiers : 0, 0);
    const parts = [...new Set([...keys].sort((a, b) => a - b).map((vk) => SCRIPT_KEYS.get(vk)))];
    for (const [x, y] of clicks) parts.push('click@' + x + ',' + y);
    if (pressed & 0x01) parts.push('left@' + hands.x + ',' + hands.y);
    if (pressed & 0x02) parts.push('right@' + hands.x + ',' + hands.y);
    done[frame - since] = parts.join('+');
  }
  // What was done since the start as a script: the link's own, then the
  // user's frames, a run of frames with the same input as one item ("10-40:Right").
  function doneScript() {
    const items = linked !== null && linked.trim() ? [linked.trim()] : [];
    for (let i = 0; i < done.length;) {
      let j = i;
      while (j + 1 < done.length && done[j + 1] === done[i]) j++;
      if (done[i]) items.push((i === j ? String(since + i) : since + i + '-' + (since + j)) + ':' + done[i]);
      i = j + 1;
    }
    return items.join(' ');
  }

  // The panel's buttons that hold a key (a second button of a control holds
  // it with Shift): while pressed, or from one press to the next (toggles).
  function keysOf(button) {
    if (!button.closest('#panel') || !button.dataset.key || button.id === 'fullscreen') return undefined;
    const vk = recorderKey(button.dataset.key);
    if (vk === undefined) return undefined;
    return 'shift' in button.dataset ? [recorderKey('Shift'), vk] : [vk];
  }
  function holdKeys(vks, who) {
    for (const vk of vks) holdKey(vk, who);
  }
  function letGoKeys(vks, who) {
    for (const vk of vks) letGo(vk, who);
  }
  function press(button, who) {
    const vks = keysOf(button);
    if (!button.classList.contains('toggle')) return holdKeys(vks, who);
    const on = button.getAttribute('aria-pressed') !== 'true';
    button.setAttribute('aria-pressed', String(on));
    if (on) holdKeys(vks, 'toggle');
    else letGoKeys(vks, 'toggle');
  }
  for (const button of panel.querySelectorAll('button[data-key]')) {
    const vks = keysOf(button);
    if (vks === undefined) continue;
    const vk = vks[vks.length - 1];
    if (!buttonsOfKey.has(vk)) buttonsOfKey.set(vk, []);
    buttonsOfKey.get(vk).push(button);
    button.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      button.setPointerCapture(e.pointerId);
      press(button, 'pointer' + e.pointerId);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      button.addEventListener(type, (e) => letGoKeys(vks, 'pointer' + e.pointerId));
    // A click with no pointer and no key (assistive technology): one press.
    button.addEventListener('click', (e) => {
      if (e.detail !== 0 || e.pointerType) return;
      press(button, 'click');
      letGoKeys(vks, 'click');
    });
  }
  // A mouse press on the panel leaves the focus where it was (the canvas takes the keys).
  panel.addEventListener('mousedown', (e) => e.preventDefault());
  panel.addEventListener('contextmenu', (e) => e.preventDefault());

  // The keys of the keyboard. On a focused panel button Enter and Space press
  // it; every other key goes to the program, but with Ctrl, Alt or Meta held a
  // key is the browser's (reload, print, zoom, back...), and only Ctrl itself
  // reaches the program.
  const buttonKeys = new Map();  // Enter or Space held on a button: the key it holds
  function key(e, down) {
    if (dialog.open || shareDialog.open) return;
    if (!down && buttonKeys.has(e.code)) {
      letGoKeys(buttonKeys.get(e.code), 'button' + e.code);
      buttonKeys.delete(e.code);
      e.preventDefault();
      return;
    }
    const target = e.target;
    if ((e.code === 'Enter' || e.code === 'NumpadEnter' || e.code === 'Space') &&
        target instanceof HTMLButtonElement) {
      const vks = keysOf(target);
      if (vks === undefined) return;  // the button's own click
      e.preventDefault();
      if (down && !e.repeat) {
        press(target, 'button' + e.code);
        if (!target.classList.contains('toggle')) buttonKeys.set(e.code, vks);
      }
      return;
    }
    // Shift+F5 is the desktop's key that prints what was done: here it is the Share button.
    if (e.code === 'F5' && e.shiftKey && !(e.ctrlKey || e.altKey || e.metaKey)) {
      e.preventDefault();
      if (down && !e.repeat) document.getElementById('share').click();
      return;
    }
    const modifier = MODIFIERS.has(e.code);
    if (down && (e.ctrlKey || e.altKey || e.metaKey) && !modifier) return;
    if (!(e.code in VK) || browserKeys.has(e.code)) return;
    if (modifier || !(e.ctrlKey || e.altKey || e.metaKey)) e.preventDefault();
    if (down) {
      holdKey(VK[e.code], 'key' + e.code);
      if (touching && !modifier) {
        touching = false;
        tell();
      }
    } else {
      letGo(VK[e.code], 'key' + e.code);
    }
  }
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
  // Keys held while the page loses the focus are let go.
  window.addEventListener('blur', letGoAll);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) letGoAll();
  });

  // Full screen: the whole page, the panel with the canvas.
  const fullscreen = document.getElementById('fullscreen');
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreen.setAttribute('aria-pressed', String(!!document.fullscreenElement));
  });
  document.getElementById('again').addEventListener('click', () => location.reload());
  // Share: the link of what was done since the start, copied where the browser lets the page, and shown.
  const shareDialog = document.getElementById('share-dialog');
  const shareLink = document.getElementById('share-link');
  const shareNote = document.getElementById('share-note');
  document.getElementById('share').addEventListener('click', () => {
    const address = new URL(location.href);
    address.hash = 'script=' + encodeScript(doneScript());
    const link = address.href;
    state.shared = link;
    letGoAll();
    shareLink.value = link;
    shareNote.textContent = tr(TEXTS.shareCopy);
    shareDialog.showModal();
    shareLink.select();
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(() => {
        state.copied = link;
        shareNote.textContent = tr(TEXTS.shareCopied);
      }, () => {});
    }
  });
  shareDialog.addEventListener('close', () => screen.focus());
  document.getElementById('restart').addEventListener('click', () => location.reload());

  function showEnd(kind, detail = '') {
    if (over) return;
    over = true;
    state.ended = true;
    phase = kind;
    failure = detail;
    speak(language);
    ended.hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.getElementById('restart').focus();
  }
  speak(language);
  fit();

  // WebGL's part: one texture that holds the frame's RGBA bytes, and one
  // triangle over the canvas whose every pixel fetches its own texel. Exact
  // bytes: no filtering, no scaling, no blending.
  function makeGl(canvas) {
    const g = canvas.getContext('webgl2', {alpha: false, antialias: false, depth: false, stencil: false,
                                           premultipliedAlpha: false, preserveDrawingBuffer: false});
    if (!g) return null;
    const self = {g: g, program: null, lastRow: null, texture: null, width: 0, height: 0, whole: true};
    if (!glSetUp(self)) return null;
    canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
    // A context given back has lost its program and its texture: they are
    // made again, and the next frame goes up whole.
    canvas.addEventListener('webglcontextrestored', () => glSetUp(self));
    return self;
  }
  function glSetUp(self) {
    const g = self.g;
    const shader = (type, text) => {
      const x = g.createShader(type);
      g.shaderSource(x, text);
      g.compileShader(x);
      return x;
    };
    const program = g.createProgram();
    g.attachShader(program, shader(g.VERTEX_SHADER, `#version 300 es
      void main() {
        vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
      }`));
    g.attachShader(program, shader(g.FRAGMENT_SHADER, `#version 300 es
      precision highp float;
      precision highp int;
      uniform highp sampler2D frame;
      uniform int lastRow;
      out vec4 color;
      void main() {
        ivec2 p = ivec2(gl_FragCoord.xy);
        color = vec4(texelFetch(frame, ivec2(p.x, lastRow - p.y), 0).rgb, 1.0);
      }`));
    g.linkProgram(program);
    if (!g.getProgramParameter(program, g.LINK_STATUS)) return false;
    Object.assign(self, {program: program, lastRow: g.getUniformLocation(program, 'lastRow'), texture: null,
                         width: 0, height: 0, whole: true});
    return true;
  }
  function glDraw() {
    const g = gl.g;
    g.viewport(0, 0, gl.width, gl.height);
    g.drawArrays(g.TRIANGLES, 0, 3);
  }
  // Rows firstRow..lastRow-1 of the frame (a view of the program's memory,
  // all of the frame) go up into the texture; the canvas is drawn.
  function glPresent(rgba, width, height, firstRow, lastRow) {
    const g = gl.g;
    if (g.isContextLost()) return;
    if (!gl.texture || width !== gl.width || height !== gl.height) {
      if (gl.texture) g.deleteTexture(gl.texture);
      gl.texture = g.createTexture();
      g.bindTexture(g.TEXTURE_2D, gl.texture);
      g.texStorage2D(g.TEXTURE_2D, 1, g.RGBA8, width, height);
      g.texParameteri(g.TEXTURE_2D, g.TEXTURE_MIN_FILTER, g.NEAREST);
      g.texParameteri(g.TEXTURE_2D, g.TEXTURE_MAG_FILTER, g.NEAREST);
      g.pixelStorei(g.UNPACK_ALIGNMENT, 4);
      g.useProgram(gl.program);
      g.uniform1i(gl.lastRow, height - 1);
      gl.width = width;
      gl.height = height;
      gl.whole = true;
    }
    if (gl.whole) {
      firstRow = 0;
      lastRow = height;
      gl.whole = false;
    }
    if (lastRow > firstRow) {
      g.texSubImage2D(g.TEXTURE_2D, 0, 0, firstRow, width, lastRow - firstRow, g.RGBA, g.UNSIGNED_BYTE, rgba,
                      firstRow * width * 4);
    }
    glDraw();
  }

  const PERIOD = 1000 / 60;
  // A frame's time for the page's measurements: the last 1000 to 2000 are kept.
  const keep = (times, ms) => {
    times.push(ms);
    if (times.length > 2000) times.splice(0, 1000);
  };
  let nextFrame = -1;
  // The images over the program's memory: the program presents from two
  // buffers in turn.
  let images = [];
  const page = {
    // The rectangles `parts` (x0, y0, x1, y1 each) of the frame's RGBA bytes
    // (a view of the program's memory) go to the canvas; the rest of it stays
    // as it was.
    present(rgba, width, height, parts = [0, 0, width, height]) {
      if (width !== screen.width || height !== screen.height || blank) {
        screen.width = width;
        screen.height = height;
        parts = [0, 0, width, height];
        blank = false;
      }
      const t = performance.now();
      if (page.resumed !== undefined) {
        keep(state.program, t - page.resumed);
      }
      if (gl) {
        // The texture takes the band of rows that holds them all.
        let firstRow = height, lastRow = 0;
        for (let k = 0; k < parts.length; k += 4) {
          firstRow = Math.min(firstRow, parts[k + 1]);
          lastRow = Math.max(lastRow, parts[k + 3]);
        }
        glPresent(rgba, width, height, firstRow, lastRow);
      } else {
        // An image is made again only when the memory under it has grown or moved.
        let image = images.find((i) => i.data.buffer === rgba.buffer && i.data.byteOffset === rgba.byteOffset &&
                                       i.width === width && i.height === height);
        if (!image) {
          image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
          images = [image, ...images.slice(0, 1)];
        }
        for (let k = 0; k < parts.length; k += 4) {
          context.putImageData(image, 0, 0, parts[k], parts[k + 1], parts[k + 2] - parts[k], parts[k + 3] - parts[k + 1]);
        }
      }
      page.shown(t);
    },
    // A frame is on the canvas; t: when its showing began.
    shown(t) {
      keep(state.put, performance.now() - t);
      state.frames++;
      if (state.frames === 1) {
        state.firstFrameAt = performance.now();
        if (phase !== 'motion') phase = 'running';
        tell();
      }
    },
    // The program's work ends here for this frame; it goes on at a later
    // animation frame, at most 60 a second.
    waitFrame(wakeUp) {
      const now = performance.now();
      if (page.resumed !== undefined) {
        keep(state.work, now - page.resumed);
        page.resumed = undefined;
      }
      if (state.frames >= state.holdAt) {
        state.held = () => page.waitFrame(wakeUp);
        tell();
        return;
      }
      // Frames are let through on a 60-a-second clock of their own, so that
      // displays of 60, 75, 120 or 144 Hz all give the same pace.
      const tick = (t) => {
        if (nextFrame >= 0 && t < nextFrame - 2) {
          requestAnimationFrame(tick);
          return;
        }
        nextFrame = nextFrame < 0 || t - nextFrame > PERIOD ? t + PERIOD : nextFrame + PERIOD;
        page.resumed = performance.now();
        letThrough();
        wakeUp();
      };
      requestAnimationFrame(tick);
    },
    messageBox(text, caption, wakeUp) {
      state.messages.push({text: text, caption: caption});
      document.getElementById('message-caption').textContent = caption;
      document.getElementById('message-text').textContent = text;
      letGoAll();
      dialog.addEventListener('close', function closed() {
        dialog.removeEventListener('close', closed);
        screen.focus();
        page.resumed = performance.now();
        wakeUp();
      });
      dialog.showModal();
    },
    ended() {
      showEnd('ended');
    },
    describe: describe,
    download(name, bytes) {
      const url = URL.createObjectURL(new Blob([bytes], {type: 'text/csv'}));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      state.downloads = (state.downloads || 0) + 1;
      (state.downloadNames = state.downloadNames || []).push(name);
    },
  };

  // The pictures: packed as gzip, inside the single file or beside the page
  // (Pictures/*.bmp.gz). Bytes that are not gzip (a server that unpacked them
  // on the way) are used as they are.
  async function gunzip(bytes) {
    if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  async function unpack(base64) {
    return gunzip(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
  }
  async function pictures() {
    const names = ['background.bmp', 'r.bmp'];
    const packed = window.gasPictures;
    const files = {};
    await Promise.all(names.map(async (name) => {
      try {
        if (packed) {
          if (packed[name]) files[name] = await unpack(packed[name]);
        } else {
          const response = await fetch('Pictures/' + name + '.gz');
          if (response.ok) files[name] = await gunzip(new Uint8Array(await response.arrayBuffer()));
        }
      } catch (e) {
        // A picture that cannot be had is missing: the program says so itself.
      }
    }));
    state.pictures = packed ? 'inside' : 'fetched';
    return files;
  }

  // Over http the page's script loads the program itself (its data-program),
  // once the page's service worker (its data-worker) serves the page's files:
  // so a first visit fetches each of them once, and the visits after it need
  // no network. Where there is no worker (file://, http from another
  // machine, which is no secure context) the files come from the network.
  const own = document.currentScript ? document.currentScript.dataset : {};
  async function keepOffline(worker) {
    if (!worker || !navigator.serviceWorker) return;
    try {
      const registration = await navigator.serviceWorker.register(worker);
      if (navigator.serviceWorker.controller) {
        state.worker = 'serving';
        return;
      }
      // A reload that passed the worker by (Shift+reload) has none coming: the network serves it.
      const coming = registration.installing || registration.waiting;
      if (!coming) return;
      await new Promise((resolve) => {
        const settled = () => {
          if (navigator.serviceWorker.controller || coming.state === 'redundant') resolve();
        };
        navigator.serviceWorker.addEventListener('controllerchange', settled);
        coming.addEventListener('statechange', settled);
        settled();
      });
      state.worker = navigator.serviceWorker.controller ? 'installed' : 'failed';
    } catch (e) {
      state.worker = 'failed';
    }
  }
  const ready = own.program ? keepOffline(own.worker) : Promise.resolve();
  const loading = ready.then(pictures);
  window.Module = {
    page: page,
    noInitialRun: false,
    arguments: programArguments(),
    preRun: [function () {
      addRunDependency('pictures');
      loading.then((files) => {
        FS.mkdir('/Pictures');
        for (const name in files) FS.writeFile('/Pictures/' + name, files[name]);
        removeRunDependency('pictures');
      });
    }],
    onRuntimeInitialized() {
      running = true;
      state.started = performance.now();
      tellLook();
      // Less motion, as the browser asks: the program starts paused (P pressed
      // in its first frame), and the status line says how to go on; a link's
      // experiment plays as it was made.
      if (reducedMotion.matches && linked === null) {
        hands.taps.add(0x50);
        phase = 'motion';
        state.startedPaused = true;
        tell();
      }
      // Keys held while the program loaded (a toggle, a finger) reach it now, in its first frame.
      letThrough();
      screen.focus();
    },
    onExit(code) {
      showEnd('ended');
    },
    onAbort(what) {
      showEnd('failed', String(what));
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      console.warn(text);
    },
  };
  if (own.program) {
    ready.then(() => {
      const program = document.createElement('script');
      program.src = own.program;
      program.addEventListener('error', () => showEnd('failed', own.program));
      document.body.appendChild(program);
    });
  }
})();
