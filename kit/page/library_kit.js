// The kit's imports in the page (and under node, for the recorder): frames,
// pacing, the message dialog, the program's end, the console's bytes and
// text rendered by the browser. The page itself (page.js) supplies
// Module.page; without it (node) frames and dialogs go nowhere.
mergeInto(LibraryManager.library, {
  $kitText: {
    canvas: null,
    context: null,
    measures: {},
    // Windows' weights of the small letters and the blank in the average
    // character width, per 1000 letters of English text.
    weights: [64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166],
    available: function () {
      return typeof OffscreenCanvas !== 'undefined' || typeof document !== 'undefined';
    },
    scratch: function (width, height) {
      if (!kitText.canvas) {
        kitText.canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                                : document.createElement('canvas');
      }
      const c = kitText.canvas;
      if (c.width < width || c.height < height) {
        c.width = Math.max(c.width, width);
        c.height = Math.max(c.height, height);
        kitText.context = null;
      }
      if (!kitText.context) kitText.context = c.getContext('2d', {willReadFrequently: true});
      return kitText.context;
    },
    font: function (family, weight, italic, px) {
      const generic = /mono/i.test(family) ? 'monospace' : 'sans-serif';
      return (italic ? 'italic ' : '') + (weight > 0 ? Math.min(Math.max(weight, 100), 900) : 400) + ' ' + px +
             'px "' + family.replace(/["\\]/g, '') + '", ' + generic;
    },
    // The em size whose line fills the cell height, the horizontal squeeze that
    // gives the average character width asked for, and the line's ascent.
    measure: function (ctx, family, weight, italic, cellHeight, averageWidth) {
      const key = [family, weight, italic, cellHeight, averageWidth].join('/');
      let m = kitText.measures[key];
      if (m) return m;
      const probe = 100;
      ctx.font = kitText.font(family, weight, italic, probe);
      const box = ctx.measureText('Hg');
      const line = box.fontBoundingBoxAscent + box.fontBoundingBoxDescent;
      let average = 0;
      for (let i = 0; i < 27; i++)
        average += kitText.weights[i] * ctx.measureText(i < 26 ? String.fromCharCode(97 + i) : ' ').width;
      average /= 1000;
      const em = line > 0 ? probe * cellHeight / line : cellHeight;
      m = {
        em: em,
        squeeze: averageWidth > 0 && average > 0 ? averageWidth / (average * em / probe) : 1,
        ascent: box.fontBoundingBoxAscent * em / probe,
        line: line > 0 ? line * em / probe : cellHeight,
      };
      kitText.measures[key] = m;
      return m;
    },
    // The lines of a text in a box `room` wide (unsqueezed units).
    lines: function (ctx, text, room, format, boxLines) {
      const SINGLELINE = 0x20, WORDBREAK = 0x10, ELLIPSIS = 0x40000;
      const fits = (s) => ctx.measureText(s).width <= room;
      const cut = (s) => {
        if (fits(s)) return s;
        const chars = Array.from(s);
        while (chars.length > 0 && !fits(chars.join('') + '\u2026')) chars.pop();
        return chars.join('') + '\u2026';
      };
      if (format & SINGLELINE) {
        const one = text.replace(/[\r\n]+/g, ' ');
        return [(format & ELLIPSIS) ? cut(one) : one];
      }
      const out = [];
      for (const paragraph of text.split('\n')) {
        if (!(format & WORDBREAK)) {
          out.push(paragraph);
          continue;
        }
        let line = '';
        for (const word of paragraph.split(/(?<=\s)/)) {
          if (line && !fits(line + word.trimEnd())) {
            out.push(line.trimEnd());
            line = '';
          }
          if (!line && !fits(word.trimEnd())) {
            // A word wider than a whole line (a long path) is broken between its characters.
            for (const c of Array.from(word)) {
              if (line && !fits((line + c).trimEnd())) {
                out.push(line);
                line = '';
              }
              line += c;
            }
            continue;
          }
          line += word;
        }
        out.push(line.trimEnd());
      }
      if ((format & ELLIPSIS) && out.length > boxLines) {
        const kept = out.slice(0, Math.max(boxLines, 1));
        kept[kept.length - 1] = cut(kept[kept.length - 1] + '\u2026');
        return kept;
      }
      return out;
    },
  },

  // The height of the lines kit_web_text would draw in a box `width` wide, nothing drawn.
  kit_web_text_height__deps: ['$kitText'],
  kit_web_text_height: function (familyPtr, cellHeight, averageWidth, weight, italic, textPtr, width, format) {
    if (!kitText.available()) return 0;
    const ctx = kitText.scratch(16, 16);
    const m = kitText.measure(ctx, UTF8ToString(familyPtr), weight, italic, cellHeight, averageWidth);
    ctx.font = kitText.font(UTF8ToString(familyPtr), weight, italic, m.em);
    return Math.round(kitText.lines(ctx, UTF8ToString(textPtr), width / m.squeeze, format, Infinity).length * m.line);
  },

  kit_web_face_exists__deps: ['$kitText'],
  kit_web_face_exists: function (namePtr) {
    if (!kitText.available()) return 1;
    const name = UTF8ToString(namePtr);
    const faces = kitText.faces || (kitText.faces = {});
    if (name in faces) return faces[name];
    const ctx = kitText.scratch(16, 16);
    const sample = 'mmmmmmmmmmlliWW\u0416\u044f';
    for (const generic of ['monospace', 'serif', 'sans-serif']) {
      ctx.font = '72px ' + generic;
      const plain = ctx.measureText(sample).width;
      ctx.font = '72px "' + name.replace(/["\\]/g, '') + '", ' + generic;
      if (ctx.measureText(sample).width !== plain) return (faces[name] = 1);
    }
    return (faces[name] = 0);
  },

  kit_web_text__deps: ['$kitText'],
  kit_web_text: function (familyPtr, cellHeight, averageWidth, weight, italic, underline, strikeout, angle, textPtr,
                          width, height, format, partX, partY, partWidth, partHeight, out) {
    if (!kitText.available()) return;
    const CENTER = 0x1, RIGHT = 0x2, VCENTER = 0x4, BOTTOM = 0x8, SINGLELINE = 0x20;
    const family = UTF8ToString(familyPtr), text = UTF8ToString(textPtr);
    // The latest texts rendered, for a look from outside.
    if (Module.page) {
      const texts = Module.page.texts || (Module.page.texts = []);
      texts.push(text);
      if (texts.length > 500) texts.splice(0, 250);
    }
    const ctx = kitText.scratch(partWidth, partHeight);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, partWidth, partHeight);
    const m = kitText.measure(ctx, family, weight, italic, cellHeight, averageWidth);
    ctx.font = kitText.font(family, weight, italic, m.em);
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillStyle = '#fff';
    const room = width / m.squeeze;
    const lines = kitText.lines(ctx, text, room, format, Math.floor(height / m.line));
    const textHeight = lines.length * m.line;
    let y = 0;
    if (format & SINGLELINE) {
      if (format & VCENTER) y = (height - textHeight) / 2;
      else if (format & BOTTOM) y = height - textHeight;
    }
    y = Math.floor(y + 0.5);
    // Nothing is drawn outside the part, which is all that is cleared; the
    // clip goes with the drawing (a clip kept would narrow every later one).
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, partWidth, partHeight);
    ctx.clip();
    // Reading the scratch canvas back costs by the pixel, so only the box of
    // the ink is read (of unrotated text; rotated text, or a browser that
    // tells no ink bounds, is read whole), with a margin for the smoothing of
    // its edges; the rest of the part is 0.
    const INK_MARGIN = 2;
    let inkX0 = Infinity, inkY0 = Infinity, inkX1 = -Infinity, inkY1 = -Infinity;
    const ink = (u0, v0, u1, v1) => {
      inkX0 = Math.min(inkX0, u0 * m.squeeze - partX);
      inkX1 = Math.max(inkX1, u1 * m.squeeze - partX);
      inkY0 = Math.min(inkY0, v0 + y - partY);
      inkY1 = Math.max(inkY1, v1 + y - partY);
    };
    for (let i = 0; i < lines.length; i++) {
      const metrics = ctx.measureText(lines[i]);
      const w = metrics.width;
      const x = (format & CENTER) ? (room - w) / 2 : (format & RIGHT) ? room - w : 0;
      const a = -angle * Math.PI / 180;
      // box → part, then the rotation about the box's corner, then the squeeze.
      ctx.setTransform(1, 0, 0, 1, -partX, y - partY);
      ctx.rotate(a);
      ctx.scale(m.squeeze, 1);
      const base = i * m.line + m.ascent;
      ctx.fillText(lines[i], x, base);
      ink(x - metrics.actualBoundingBoxLeft, base - metrics.actualBoundingBoxAscent,
          x + metrics.actualBoundingBoxRight, base + metrics.actualBoundingBoxDescent);
      const rule = Math.max(1, Math.round(m.em / 14));
      if (underline) {
        ctx.fillRect(x, base + rule, w, rule);
        ink(x, base + rule, x + w, base + 2 * rule);
      }
      if (strikeout) {
        ctx.fillRect(x, base - m.ascent * 0.3, w, rule);
        ink(x, base - m.ascent * 0.3, x + w, base - m.ascent * 0.3 + rule);
      }
    }
    ctx.restore();
    if (angle !== 0 || ![inkX0, inkY0, inkX1, inkY1].every(Number.isFinite)) {
      inkX0 = inkY0 = -Infinity;
      inkX1 = inkY1 = Infinity;
    }
    const x0 = Math.max(0, Math.floor(inkX0) - INK_MARGIN), x1 = Math.min(partWidth, Math.ceil(inkX1) + INK_MARGIN);
    const y0 = Math.max(0, Math.floor(inkY0) - INK_MARGIN), y1 = Math.min(partHeight, Math.ceil(inkY1) + INK_MARGIN);
    HEAPU8.fill(0, out, out + partWidth * partHeight);
    if (x1 > x0 && y1 > y0) {
      const data = ctx.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      for (let row = y0, k = 3; row < y1; row++) {
        for (let i = out + row * partWidth + x0, end = i + (x1 - x0); i < end; i++, k += 4) HEAPU8[i] = data[k];
      }
    }
  },

  // Standard output: while the kit captures it, the bytes wait here for the
  // kit to take them; otherwise they go on to the usual output, line by line.
  $kitConsole__deps: ['$FS'],
  $kitConsole: {
    capturing: false,
    // Writes to standard output pass here first, in every file system.
    install: function () {
      const write = FS.write;
      FS.write = function (stream, buffer, offset, length) {
        if (kitConsole.capturing && stream && stream.fd === 1) {
          for (let i = 0; i < length; i++) kitConsole.bytes.push(buffer[offset + i] & 0xFF);
          return length;
        }
        return write.apply(this, arguments);
      };
      // A table the program writes for the user (a .csv file) leaves the page
      // as a download, the page's way of handing a file over. The program
      // writes a file under a name of its own and renames it once it is
      // whole; handed over, it leaves the page's memory (the program never
      // gives two files one name, so no download takes another's).
      const rename = FS.rename;
      FS.rename = function (oldPath, newPath) {
        const result = rename.apply(this, arguments);
        if (Module.page && Module.page.download && /\.csv$/i.test(newPath)) {
          try {
            Module.page.download(newPath.replace(/^.*\//, ''), FS.readFile(newPath));
            FS.unlink(newPath);
          } catch (e) {
            err('the file ' + newPath + ' could not be handed over: ' + e);
          }
        }
        return result;
      };
    },
    bytes: [],
  },
  kit_web_console_capture__deps: ['$kitConsole'],
  kit_web_console_capture__postset: 'addOnInit(kitConsole.install);',
  kit_web_console_capture: function (on) {
    kitConsole.capturing = !!on;
  },
  kit_web_console_take__deps: ['$kitConsole'],
  kit_web_console_take: function (buffer, capacity) {
    const n = Math.min(capacity, kitConsole.bytes.length);
    for (let i = 0; i < n; i++) HEAPU8[buffer + i] = kitConsole.bytes[i];
    kitConsole.bytes.splice(0, n);
    return n;
  },

  kit_web_present: function (rgba, width, height, parts, count) {
    if (Module.page) {
      Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                          HEAP32.subarray(parts >> 2, (parts >> 2) + 4 * count));
    }
  },

  // The program goes on from a wait; when it comes back without waiting
  // again, main has returned, and the program ends as if main had returned
  // at once: exit handlers, then the page is told.
  $kitResume: function (wakeUp) {
    return function () {
      wakeUp();
      if (Asyncify.currData || ABORT) return;
      try {
        exit(0);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };
  },

  kit_web_wait_frame__deps: ['$kitResume'],
  kit_web_wait_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (Module.page) Module.page.waitFrame(kitResume(wakeUp));
      else setTimeout(kitResume(wakeUp), 0);
    });
  },

  kit_web_message_box__deps: ['$kitResume'],
  kit_web_message_box: function (text, caption) {
    return Asyncify.handleSleep(function (wakeUp) {
      const t = UTF8ToString(text), c = UTF8ToString(caption);
      if (Module.page) Module.page.messageBox(t, c, kitResume(wakeUp));
      else {
        err(c + ': ' + t);
        setTimeout(kitResume(wakeUp), 0);
      }
    });
  },

  kit_web_ended: function () {
    if (Module.page) Module.page.ended();
  },

  kit_web_describe: function (json) {
    if (Module.page && Module.page.describe) Module.page.describe(UTF8ToString(json));
  },
});
