// Headless Chromium (Debian's) driven by puppeteer-core: shared by the page's
// checks and its benchmark.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
           '--window-size=1920,1080'],
    defaultViewport: {width: 1920, height: 1080 + 40},
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A static server of one folder on 127.0.0.1, on a free port (or `port`), with `headers`
// on every answer. It sends each file as it is (no compression of its own),
// all answers together at most `rate` bytes a second where one is given, and
// counts what it sent: `sent`, a list of [path, bytes].
function serve(root, headers = {}, port = 0, rate = 0) {
  let free = 0;  // when the paced line is free again (ms)
  const send = (res, data) => {
    if (!rate) return res.end(data);
    const CHUNK = 16384;
    for (let at = 0; at < data.length; at += CHUNK) {
      const part = data.subarray(at, at + CHUNK), last = at + CHUNK >= data.length;
      free = Math.max(free, Date.now()) + 1000 * part.length / rate;
      setTimeout(() => (last ? res.end(part) : res.write(part)), free - Date.now());
    }
  };
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                 '.bmp': 'image/bmp', '.gz': 'application/gzip', '.png': 'image/png', '.svg': 'image/svg+xml',
                 '.webmanifest': 'application/manifest+json'};
  const sent = [];
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, headers);
        res.end();
        return;
      }
      res.writeHead(200, {...headers, 'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      send(res, data);
      sent.push([name, data.length]);
    });
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => resolve({server, sent, url: 'http://127.0.0.1:' + server.address().port + '/'}));
  });
}

// Opens the page held after its first frame, raises the population to `balls`
// (200 a frame while Right is held), lets it run and settle; returns the page.
async function openWithBalls(browser, url, balls) {
  const page = await browser.newPage();
  await page.goto(url + (url.includes('#') ? '&' : '#') + 'hold=1');
  await page.waitForFunction(() => window.gasPage && window.gasPage.held, {timeout: 120000});
  const rise = (balls - 400) / 200;
  await page.focus('#screen');
  if (rise > 0) {
    await page.keyboard.down('ArrowRight');
    await page.evaluate((n) => window.gasPage.runTo(n), 1 + rise);
    await page.waitForFunction((n) => window.gasPage.frames >= n && window.gasPage.held, {timeout: 120000}, 1 + rise);
    await page.keyboard.up('ArrowRight');
  }
  await page.evaluate(() => window.gasPage.runTo(Infinity));
  await new Promise((r) => setTimeout(r, 1500));  // settle
  return page;
}

module.exports = {launch, serve, openWithBalls};
