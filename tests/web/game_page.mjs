// Drives the browser build in Debian's headless Chromium through puppeteer-core: the page server,
// the browser, and one game page with its log, report and touch input. Used by the browser test
// (tests/web/browser_test.mjs) and the browser benchmark (bench/web/browser_bench.mjs).
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

// A phone held sideways, at twice the CSS pixel density.
export const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                       isLandscape: true };

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function fail(message) {
  throw new Error(message);
}

// Starts a program and resolves once a line of its output matches `ready`.
export function start(program, args, ready) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const output = [];
  const matched = new Promise((resolve, reject) => {
    const onData = (chunk) => {
      for (const line of chunk.toString().split('\n')) {
        if (!line) continue;
        output.push(line);
        const match = line.match(ready);
        if (match) resolve(match);
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => reject(new Error(`${program} ended (${code}): ${output.join('\n')}`)));
  });
  return { child, output, matched };
}

function chromium() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    fail('chromium is not on PATH (scripts/web-packages.txt installs it)');
  }
}

// One page of the game: its log lines and a view of the running game.
export class Game {
  constructor(page) {
    this.page = page;
    this.pageErrors = [];
    this.console = [];  // every console line of the page, the game's log and the page's own
    page.on('pageerror', (error) => this.pageErrors.push(error.message));
    page.on('console', (message) => this.console.push(message.text()));
  }

  async open(url) {
    await this.page.goto(url, { waitUntil: 'load' });
    await this.page.waitForFunction(() => typeof Module !== 'undefined' && Module.vantorFirstFrameMs > 0,
                                    { timeout: 60000 });
  }

  async report() {
    return JSON.parse(await this.page.evaluate(() => Module.ccall('vantor_report', 'string')));
  }

  async log() {
    return this.page.evaluate(() => Module.vantorLog.slice());
  }

  async errors() {
    const lines = (await this.log()).filter((line) => line.startsWith('[error]'));
    return lines.concat(this.pageErrors);
  }

  // Waits until `test(report)` holds; fails with `what` after `ms`.
  async until(what, test, ms = 30000) {
    const end = Date.now() + ms;
    let report;
    while (Date.now() < end) {
      report = await this.report();
      if (test(report)) return report;
      await sleep(200);
    }
    fail(`${what} did not happen; scene ${report?.scene?.name}, score ${report?.scoreValue}, ` +
         `log:\n${(await this.log()).slice(-15).join('\n')}`);
  }

  // CSS pixels of the page where the design pixel (x right, y down, 1920 x 1080) shows: the
  // canvas fills the page and the design is letterboxed into it.
  async designToPage([x, y]) {
    const { width, height } = await this.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const scale = Math.min(width / 1920, height / 1080);
    return [(width - 1920 * scale) / 2 + x * scale, (height - 1080 * scale) / 2 + y * scale];
  }

  // CSS pixels of a world point, through the main camera of `report`.
  async worldToPage(report, [wx, wy]) {
    const camera = report.objects.find((o) => o.tag === 'MainCamera');
    const size = camera.components.find((c) => c.type === 'Camera').fields.orthographicSize;
    const pixelsPerUnit = 1080 / (2 * size);
    return this.designToPage([960 + (wx - camera.position[0]) * pixelsPerUnit,
                              540 - (wy - camera.position[1]) * pixelsPerUnit]);
  }

  async tap([x, y]) {
    await this.page.touchscreen.tap(x, y);
  }

  // One finger down at `from`, moved to `to` in steps over about half a second, lifted.
  async drag(from, to) {
    const touch = this.page.touchscreen;
    await touch.touchStart(from[0], from[1]);
    for (let k = 1; k <= 15; k++) {
      await touch.touchMove(from[0] + ((to[0] - from[0]) * k) / 15, from[1] + ((to[1] - from[1]) * k) / 15);
      await sleep(30);
    }
    await touch.touchEnd();
  }

  // The report of the last frame once the program has ended (a run with a stop condition);
  // fails after `ms`.
  async ended(ms = 300000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.page.evaluate(() => Module.vantorExitCode !== undefined)) return this.report();
      await sleep(100);
    }
    fail(`the program did not end within ${ms} ms; log:\n${(await this.log()).slice(-15).join('\n')}`);
  }

  async waitForStoredData() {
    await this.page.waitForFunction(() => Module.vantorSyncIdle(), { timeout: 20000 });
  }

  async deviceId() {
    return this.page.evaluate(() => FS.readFile('/data/device-id', { encoding: 'utf8' }).trim());
  }
}

// Drags Level1's bird back and lets go along the first shot of the level's solution
// (content/solutions/Level1.json, which the level solver keeps); resolves with the report once
// the score has risen.
export async function launchBird(game, sourceDir) {
  const solution = JSON.parse(readFileSync(join(sourceDir, 'content/solutions/Level1.json'), 'utf8'));
  const firstUp = solution.events.findIndex((e) => e.pointer === 'up');
  const press = solution.events.find((e) => e.pointer === 'down').world;
  const release = solution.events.slice(0, firstUp).reverse().find((e) => e.pointer === 'move').world;
  const before = await game.until('Level1', (r) => r.scene.name === 'Level1');
  await game.drag(await game.worldToPage(before, press), await game.worldToPage(before, release));
  return game.until('a score', (r) => r.scoreValue > before.scoreValue, 60000);
}

// Serves `webDir` on a free port of 127.0.0.1 and starts the browser; `close` ends both.
export async function launch({ webDir, sourceDir, nodeModules }) {
  const puppeteer = createRequire(join(nodeModules, 'noop.js'))('puppeteer-core');
  const server = start('node', [join(sourceDir, 'scripts/web-serve.mjs'), webDir, '127.0.0.1', '0'],
                       /Serving (http:\/\/[^/]+)\//);
  const [, origin] = await server.matched;
  const root = process.getuid && process.getuid() === 0;  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    args: [...(root ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           // Nothing leaves this machine: every other host name fails to resolve.
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
           '--autoplay-policy=user-gesture-required'],  // as on a phone: sound waits for a touch
  });
  // A game page of `context` at `query` (?scene=Level1...), once its first frame is drawn;
  // `prepare(page)` runs before the page loads.
  const open = async (context, query, prepare = async () => {}) => {
    const page = await context.newPage();
    await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
    await prepare(page);
    const game = new Game(page);
    await game.open(`${origin}/vantor.html${query}`);
    return game;
  };
  const close = async () => {
    await browser.close();
    server.child.kill('SIGTERM');
  };
  return { browser, origin, open, close };
}
