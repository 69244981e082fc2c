// The page around the program: the canvas scaled to the page with its aspect
// kept, keys and mouse passed to the kit, frames paced by the browser's
// animation frames (at most 60 per second), the message dialog, full screen,
// and the program's end. The program's pictures come from the page itself
// (the single file) or from Pictures/ beside it (served over http).
'use strict';
(function () {
  const WIDTH = 1920, HEIGHT = 1080;
  const screen = document.getElementById('screen');
  const stage = document.getElementById('stage');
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

  // What the status line tells, and what the tests read.
  // `#hold=N` in the address holds the program after its N-th frame until
  // gasPage.runTo(M) lets it go on to the M-th: frames exactly as a script
  // of the recorder would have them.
  const hold = /(?:^#|&)hold=(\d+)/.exec(location.hash);
  const state = window.gasPage = {
    frames: 0, started: 0, firstFrameAt: 0, ended: false, messages: [], work: [], program: [], put: [], pictures: 'none',
    get texts() {
      return page.texts || [];
    },
    openedAt: performance.now(), holdAt: hold ? Number(hold[1]) : Infinity, held: null,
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
        go();
      }
    },
  };

  function fit() {
    const room = stage.getBoundingClientRect();
    const scale = Math.max(Math.min(room.width / WIDTH, room.height / HEIGHT), 0.01);
    screen.style.width = Math.floor(WIDTH * scale) + 'px';
    screen.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // The canvas pixel under a pointer event.
  function canvasPoint(e) {
    const r = screen.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * WIDTH / Math.max(r.width, 1));
    const y = Math.floor((e.clientY - r.top) * HEIGHT / Math.max(r.height, 1));
    return [x, y];
  }
  function buttons(e) {
    let b = 0;
    if (e.buttons & 1) b |= 0x01;
    if (e.buttons & 2) b |= 0x02;
    if (e.buttons & 4) b |= 0x10;
    if (e.shiftKey) b |= 0x04;
    if (e.ctrlKey) b |= 0x08;
    return b;
  }
  function live() {
    return running && !over;
  }
  // The program reads the mouse once a frame: a button let go before a frame
  // has seen it pressed is let go only after that frame.
  let pressedAt = -1, pendingUp = null;
  function mouse(e) {
    if (!live()) return;
    const [x, y] = canvasPoint(e);
    const b = buttons(e);
    if (pendingUp) {
      pendingUp = [x, y, b];
      if ((b & 0x13) === 0) return;
    }
    if (e.type === 'mousedown') pressedAt = state.frames;
    if (e.type === 'mouseup' && state.frames === pressedAt && (b & 0x13) === 0) {
      pendingUp = [x, y, b];
      return;
    }
    pendingUp = null;
    Module._kit_web_mouse(x, y, b);
  }
  function flushMouse() {
    if (pendingUp && live()) Module._kit_web_mouse(pendingUp[0], pendingUp[1], pendingUp[2]);
    pendingUp = null;
  }
  screen.addEventListener('mousemove', mouse);
  screen.addEventListener('mousedown', (e) => {
    screen.focus();
    mouse(e);
    e.preventDefault();
  });
  window.addEventListener('mouseup', mouse);
  screen.addEventListener('contextmenu', (e) => e.preventDefault());

  function key(e, down) {
    if (dialog.open || !(e.code in VK) || browserKeys.has(e.code)) return;
    e.preventDefault();
    if (live()) Module._kit_web_key(VK[e.code], down ? 1 : 0);
  }
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
  // Keys held while the page loses the focus are let go.
  function release() {
    if (live()) Module._kit_web_release_keys();
  }
  window.addEventListener('blur', release);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) release();
  });

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    screen.focus();
  });
  document.getElementById('restart').addEventListener('click', () => location.reload());

  function showEnd(text) {
    if (over) return;
    over = true;
    state.ended = true;
    status.textContent = text;
    document.getElementById('ended-text').textContent = text;
    ended.hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.getElementById('restart').focus();
  }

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
        status.textContent = 'Работает: Escape или красный крест — выход, F1 — справка';
      }
    },
    // The program's work ends here for this frame; it goes on at a later
    // animation frame, at most 60 a second.
    waitFrame(wakeUp) {
      flushMouse();
      const now = performance.now();
      if (page.resumed !== undefined) {
        keep(state.work, now - page.resumed);
        page.resumed = undefined;
      }
      if (state.frames >= state.holdAt) {
        state.held = () => page.waitFrame(wakeUp);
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
        wakeUp();
      };
      requestAnimationFrame(tick);
    },
    messageBox(text, caption, wakeUp) {
      state.messages.push({text: text, caption: caption});
      document.getElementById('message-caption').textContent = caption;
      document.getElementById('message-text').textContent = text;
      Module._kit_web_release_keys();
      dialog.addEventListener('close', function closed() {
        dialog.removeEventListener('close', closed);
        screen.focus();
        page.resumed = performance.now();
        wakeUp();
      });
      dialog.showModal();
    },
    ended() {
      showEnd('Программа завершена.');
    },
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

  // The pictures: packed into the single file as gzip, or fetched beside the page.
  async function unpack(base64) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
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
          const response = await fetch('Pictures/' + name);
          if (response.ok) files[name] = new Uint8Array(await response.arrayBuffer());
        }
      } catch (e) {
        // A picture that cannot be had is missing: the program says so itself.
      }
    }));
    state.pictures = packed ? 'inside' : 'fetched';
    return files;
  }

  const loading = pictures();
  window.Module = {
    page: page,
    noInitialRun: false,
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
      screen.focus();
    },
    onExit(code) {
      showEnd('Программа завершена.');
    },
    onAbort(what) {
      showEnd('Программа остановилась из-за ошибки: ' + what);
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      console.warn(text);
    },
  };
})();
