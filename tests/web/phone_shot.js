// The page on a phone held upright (390 × 844 CSS pixels, touch, twice as
// many device pixels), as the README shows it: 2400 balls, the partition
// pushed up and the analysis shown, all by fingers on the panel, 300 frames.
//   node tests/web/phone_shot.js BUILD_WEB_DIR OUT.png
'use strict';
const path = require('path');
const {launch} = require('./browser');

(async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2});
    await page.goto('file://' + path.resolve(process.argv[2], 'gas-single.html') + '?lang=en#hold=1');
    const heldAt = (n) => page.waitForFunction((n) => window.gasPage.frames >= n && window.gasPage.held,
                                               {timeout: 60000}, n);
    await heldAt(1);
    const cdp = await page.target().createCDPSession();
    // A finger on the button of `key` from the frame the page is held at to frame `until`.
    const hold = async (key, until) => {
      const at = await page.$eval('#panel [data-key="' + key + '"]', (e) => {
        const r = e.getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
      });
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 1}]});
      await page.evaluate((n) => window.gasPage.runTo(n), until);
      await heldAt(until);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    };
    await hold('Right', 11);
    await hold('PageUp', 23);
    await hold('F2', 24);
    await page.evaluate(() => window.gasPage.runTo(300));
    await heldAt(300);
    // Let go, so that the status line is what a user sees.
    await page.evaluate(() => window.gasPage.runTo(Infinity));
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.screenshot({path: process.argv[3]});
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.log(e);
  process.exit(1);
});
