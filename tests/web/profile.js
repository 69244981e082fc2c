// Where the page's time goes: a CPU profile (Chrome's sampling profiler over
// the DevTools protocol) of the running page at a given population, its self
// time summed per function. A measuring tool, not a test:
//   node tests/web/profile.js PAGE.html [BALLS] [SECONDS] [TOP]
// For the WebAssembly functions' names, link a copy of the single file with
// --profiling-funcs: the last command of `ninja -C build-web -t commands
// gas-single.js` with `--profiling-funcs -o /tmp/p/gas-single.js` in place of
// its -o, then `python3 web/make_page.py --out /tmp/p/gas-single.html --inline
// /tmp/p/gas-single.js --pictures build-web/Pictures`.
'use strict';
const path = require('path');
const {launch, openWithBalls} = require('./browser');

const pageFile = path.resolve(process.argv[2]);
const balls = Number(process.argv[3] || 400);
const seconds = Number(process.argv[4] || 5);
const top = Number(process.argv[5] || 30);

(async () => {
  const browser = await launch();
  const page = await openWithBalls(browser, 'file://' + pageFile, balls);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 100});
  const f0 = await page.evaluate(() => window.gasPage.frames);
  await cdp.send('Profiler.start');
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const {profile} = await cdp.send('Profiler.stop');
  const f1 = await page.evaluate(() => window.gasPage.frames);
  await browser.close();

  // Self time per node from the samples and their time deltas.
  const self = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const id = profile.samples[i];
    self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i] || 0));
  }
  const byName = new Map();
  let total = 0;
  for (const node of profile.nodes) {
    const us = self.get(node.id) || 0;
    total += us;
    const cf = node.callFrame;
    const name = (cf.functionName || '(anonymous)') + (cf.url ? ' ' + path.basename(cf.url).slice(0, 30) : '');
    byName.set(name, (byName.get(name) || 0) + us);
  }
  const frames = f1 - f0;
  console.log(`${balls} balls: ${frames} frames in ${seconds} s; per frame, self time in ms (idle included):`);
  const rows = [...byName].sort((a, b) => b[1] - a[1]).slice(0, top);
  for (const [name, us] of rows)
    console.log((us / 1000 / frames).toFixed(3).padStart(8) + '  ' + (100 * us / total).toFixed(1).padStart(5) + '%  ' +
                name);
})();
