// What a visit of the page costs: the bytes a server sends (the files as
// they are, without a compression of the server's own) and the time from
// opening to the first frame, over http (gas.html beside its files) at the
// first visit, at the next one and with the server stopped, and from disk
// (the single file). A benchmark, not a test:
//   node tests/web/first_visit.js BUILD_WEB_DIR [TURNS]
// The server sends the page's strict policy; GAS_NO_POLICY=1 in the
// environment leaves it out (a build before the policy runs only so), and
// GAS_RATE=MBITS sends at most that many megabits a second (a school's
// network shared by a class, say), else as fast as the machine does.
// Each turn is a browser of its own, with nothing cached; the figures are the
// medians of the turns (3 unless given).
'use strict';
const fs = require('fs');
const path = require('path');
const {launch, serve} = require('./browser');

const dir = path.resolve(process.argv[2]);
const turns = Number(process.argv[3] || 3);
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; manifest-src 'self'; " +
               "worker-src 'self'; connect-src 'self'";
const median = (a) => {
  const s = a.filter((x) => x !== null).sort((x, y) => x - y);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const settle = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens `url` and gives the time to its first frame (ms from the start of the
// navigation), or null when none comes within a minute.
async function firstFrame(page, url) {
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.gasPage && window.gasPage.frames >= 1, {timeout: 60000, polling: 10});
    return await page.evaluate(() => window.gasPage.firstFrameAt);
  } catch (e) {
    return null;
  }
}

async function overHttp() {
  const visits = {first: [], next: [], offline: []};
  for (let t = 0; t < turns; t++) {
    const browser = await launch();
    const {server, sent, url} = await serve(dir, process.env.GAS_NO_POLICY ? {} : {'Content-Security-Policy': POLICY},
                                            0, Number(process.env.GAS_RATE || 0) * 1e6 / 8);
    try {
      const page = await browser.newPage();
      const bytes = () => sent.splice(0).reduce((sum, [, n]) => sum + n, 0);
      for (const visit of ['first', 'next', 'offline']) {
        if (visit === 'offline') {
          server.close();
          server.closeAllConnections();
        }
        const ms = await firstFrame(page, url + 'gas.html');
        // What comes after the first frame (the worker's files, the icons) belongs to the visit too.
        await settle(2000);
        visits[visit].push({ms, bytes: bytes()});
      }
    } finally {
      server.close();
      await browser.close();
    }
  }
  return visits;
}

async function fromDisk() {
  const times = [];
  for (let t = 0; t < turns; t++) {
    const browser = await launch();
    try {
      times.push(await firstFrame(await browser.newPage(), 'file://' + path.join(dir, 'gas-single.html')));
    } finally {
      await browser.close();
    }
  }
  return times;
}

(async () => {
  const http = await overHttp();
  const show = (ms) => (ms === null ? 'no frame' : ms.toFixed(0) + ' ms');
  console.log('visit                 bytes sent   first frame');
  for (const [visit, runs] of Object.entries(http)) {
    console.log(('http, ' + visit).padEnd(20) + String(median(runs.map((r) => r.bytes))).padStart(13) +
                show(median(runs.map((r) => r.ms))).padStart(14));
  }
  const single = fs.statSync(path.join(dir, 'gas-single.html')).size;
  console.log('single file'.padEnd(20) + String(single).padStart(13) + show(median(await fromDisk())).padStart(14));
})().catch((e) => {
  console.log(e);
  process.exit(1);
});
