// The browser build's figures in Debian's headless Chromium, in the phone viewport of the browser
// test: download sizes, time to the first frame, and the work of a frame (the game's animation
// frame callback) over Level1 with a launched bird, at the normal CPU speed and slowed four times.
//
//   node bench/web/browser_bench.mjs [SECONDS]    (default 10 s of play per CPU speed)
// Environment as scripts/web.sh leaves it: VANTOR_WEB_DIR, VANTOR_WEB_NODE_MODULES; run through
// bench/web/run, which builds first. Software rendering (SwiftShader): a phone's GPU draws faster.
import { readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch, launchBird, sleep } from '../../tests/web/game_page.mjs';

const seconds = Number(process.argv[2] || 10);
const webDir = process.env.VANTOR_WEB_DIR;
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '../..');
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

console.log('file          size        gzip');
for (const name of ['vantor.wasm', 'vantor.data', 'vantor.js']) {
  const file = join(webDir, name);
  const gzip = gzipSync(readFileSync(file), { level: 9 }).length;
  console.log(`${name.padEnd(13)} ${mb(statSync(file).size).padEnd(11)} ${mb(gzip)}`);
}

const session = await launch({ webDir, sourceDir, nodeModules: process.env.VANTOR_WEB_NODE_MODULES });
try {
  for (const slowdown of [1, 4]) {
    const context = await session.browser.createBrowserContext();
    // Slowed before the load, so that the start is slowed too.
    const game = await session.open(context, '?scene=Level1&measure', async (page) => {
      await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    });
    const start = await game.page.evaluate(() => ({ ready: Module.vantorReadyMs, first: Module.vantorFirstFrameMs }));
    await launchBird(game, sourceDir);
    await game.page.evaluate(() => { Module.vantorFrameWork.length = 0; });
    await sleep(seconds * 1000);
    const work = await game.page.evaluate(() => Module.vantorFrameWork.slice());
    const sorted = [...work].sort((a, b) => a - b);
    const avg = work.reduce((a, b) => a + b, 0) / work.length;
    const p99 = sorted[Math.floor(sorted.length * 0.99)];
    console.log(`CPU x${slowdown}: ${work.length} frames in ${seconds} s; frame work avg ${avg.toFixed(2)} ms, ` +
                `p99 ${p99.toFixed(2)} ms, worst ${sorted[sorted.length - 1].toFixed(2)} ms; ` +
                `runtime ready ${start.ready.toFixed(0)} ms, first frame ${start.first.toFixed(0)} ms after the page opened`);
    await context.close();
  }
} finally {
  await session.close();
}
