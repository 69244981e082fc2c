// Frames per second and the work of a frame in the page (headless Chromium)
// against the desktop's, at 400, 2000 and 10000 balls; and the single file's
// time from opening to its first frame. A benchmark, not a test:
//   node tests/web/bench.js BUILD_WEB_DIR NATIVE_GAS_RECORD [SECONDS] [BALLS,...]
// (SECONDS: each of the page's three turns at each population; BALLS: the
// populations, 400,2000,10000 unless given). With GAS_CPU_THROTTLE=N in the
// environment, Chromium runs the page N times slower than the machine (a
// low-end school laptop is about 4), and only the page is timed. With
// GAS_PAGE_DRAW=webgl or 2d the page is opened with that drawing
// (`#draw=...`) instead of its default.
//
// The desktop's frame is timed two ways: in the recorder, whose frames follow
// each other without a pause, and in the benchmark FramePaced (gas_bench, in
// the native build beside the recorder), whose frames start 60 times a second
// as the window's and the page's do. A frame after a pause finds less of its
// memory in the caches, so the second is the page's like for like.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, openWithBalls} = require('./browser');

const buildWeb = path.resolve(process.argv[2]);
const nativeRecord = path.resolve(process.argv[3]);
const seconds = Number(process.argv[4] || 6);
const populations = (process.argv[5] || '400,2000,10000').split(',').map(Number);
const throttle = Number(process.env.GAS_CPU_THROTTLE || 1);
const draw = process.env.GAS_PAGE_DRAW ? '#draw=' + process.env.GAS_PAGE_DRAW : '';
const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
// A frame's work in the page as the mean over the frames, as the desktop's
// is (its clock counts in steps of 0.1 ms, and the slower frames, such as
// those that take a sample, belong to the work as much as the others).
const mean = (a) => (a.length ? a.reduce((x, y) => x + y, 0) / a.length : NaN);

// The desktop recorder's frame: the difference of two runs, per frame.
function nativeFrame(balls) {
  const rise = (balls - 400) / 200;
  const script = rise > 0 ? '1-' + rise + ':Right' : '';
  const run = (frames) => {
    const t = process.hrtime.bigint();
    execFileSync(nativeRecord, ['--frames', String(frames), '--input', script], {cwd: path.dirname(nativeRecord)});
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  // Enough frames that the start of a process, which the difference takes
  // out only on average, is a small part of them.
  const a = rise + 20, b = rise + (balls >= 10000 ? 420 : 1020);
  return (run(b) - run(a)) / (b - a);
}

// The desktop's frame at the window's pace (gas_bench's FramePaced), in ms.
function nativePacedFrame(balls) {
  const bench = path.join(path.dirname(nativeRecord), 'bench', 'gas_bench');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gas-bench-'));
  const file = path.join(dir, 'paced.json');
  let run;
  try {
    execFileSync(bench, ['--benchmark_filter=^FramePaced/' + balls + '/', '--benchmark_out=' + file,
                         '--benchmark_out_format=json'], {stdio: 'ignore'});
    run = JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks[0];
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
  if (!run || run.error_occurred || run.time_unit !== 'ms') throw new Error('gas_bench gave no FramePaced/' + balls);
  return run.real_time;
}

async function pageFrame(browser, balls) {
  const page = await openWithBalls(browser, 'file://' + path.join(buildWeb, 'gas-single.html') + draw, balls);
  if (throttle > 1) {
    const session = await page.target().createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', {rate: throttle});
    await new Promise((r) => setTimeout(r, 1500));  // settle at the slower pace
  }
  const start = await page.evaluate(() => [window.gasPage.frames, performance.now(),
                                           ['work', 'program', 'put'].map((k) => window.gasPage[k].length)]);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const end = await page.evaluate((from) => [window.gasPage.frames, performance.now(),
                                             ['work', 'program', 'put'].map((k, i) => window.gasPage[k].slice(from[i]))],
                                  start[2]);
  await page.close();
  const [work, program, put] = end[2].map(mean);
  return {fps: (end[0] - start[0]) * 1000 / (end[1] - start[1]), work, program, put};
}

async function firstFrame(browser) {
  const times = [];
  for (let i = 0; i < 3; i++) {
    const page = await browser.newPage();
    const t = Date.now();
    await page.goto('file://' + path.join(buildWeb, 'gas-single.html'));
    await page.waitForFunction(() => window.gasPage && window.gasPage.frames >= 1, {timeout: 120000, polling: 5});
    times.push(await page.evaluate(() => window.gasPage.firstFrameAt - window.gasPage.openedAt));
    await page.close();
  }
  return median(times);
}

(async () => {
  const browser = await launch();
  if (throttle > 1) {
    console.log('the page with the CPU throttled ' + throttle + ' times' + (draw ? ', ' + draw.slice(1) : ''));
    console.log('balls  page fps  page work ms  (the program  putImageData)');
    for (const balls of populations) {
      const pages = [];
      for (let i = 0; i < 3; i++) pages.push(await pageFrame(browser, balls));
      const p = {};
      for (const k of ['fps', 'work', 'program', 'put']) p[k] = median(pages.map((x) => x[k]));
      console.log(String(balls).padStart(5), p.fps.toFixed(1).padStart(9), p.work.toFixed(2).padStart(13),
                  p.program.toFixed(2).padStart(12), p.put.toFixed(2).padStart(13));
    }
    await browser.close();
    return;
  }
  console.log('balls  page fps  page work ms  (the program  putImageData)  desktop ms  paced  ratio  paced');
  // The page and the desktop in turns, three times each, and the medians
  // compared: this machine's speed drifts by a third within a minute.
  for (const balls of populations) {
    const pages = [], natives = [], paced = [];
    for (let i = 0; i < 3; i++) {
      pages.push(await pageFrame(browser, balls));
      natives.push(nativeFrame(balls));
      paced.push(nativePacedFrame(balls));
    }
    const p = {};
    for (const k of ['fps', 'work', 'program', 'put']) p[k] = median(pages.map((x) => x[k]));
    const n = median(natives), np = median(paced);
    console.log(String(balls).padStart(5), p.fps.toFixed(1).padStart(9), p.work.toFixed(2).padStart(13),
                p.program.toFixed(2).padStart(12), p.put.toFixed(2).padStart(13), n.toFixed(2).padStart(11),
                np.toFixed(2).padStart(6), (p.work / n).toFixed(2).padStart(6), (p.work / np).toFixed(2).padStart(6));
  }
  console.log('single file, opening to first frame: ' + (await firstFrame(browser)).toFixed(0) + ' ms (median of 3)');
  await browser.close();
})();
