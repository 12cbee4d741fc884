// The browser build played in headless Chromium (Debian's, driven by puppeteer-core) in a phone
// viewport with touch, as a table of cases. Each case gets a fresh browser profile.
//
// Environment: VANTOR_WEB_DIR (the built page's folder; unset: the test is skipped),
// VANTOR_WEB_NODE_MODULES (puppeteer-core), VANTOR_SERVER (the vantor-server program),
// VANTOR_SOURCE_DIR. VANTOR_SKIP_WEB=1 skips.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const SKIP = 77;
const env = process.env;
if (env.VANTOR_SKIP_WEB === '1' || !env.VANTOR_WEB_DIR) {
  console.log('web_browser: skipped (no web build; ./test builds one unless VANTOR_SKIP_WEB=1)');
  process.exit(SKIP);
}
const puppeteer = createRequire(join(env.VANTOR_WEB_NODE_MODULES, 'noop.js'))('puppeteer-core');
const source = env.VANTOR_SOURCE_DIR;
const title = '7A3F1';  // content/settings/deployment.json
// A phone held sideways, at twice the CSS pixel density.
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(message) {
  throw new Error(message);
}

// Starts a program and resolves once a line of its output matches `ready`.
function start(program, args, ready) {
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
class Game {
  constructor(page) {
    this.page = page;
    this.pageErrors = [];
    page.on('pageerror', (error) => this.pageErrors.push(error.message));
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
  async until(what, test, ms = 20000) {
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

  async waitForStoredData() {
    await this.page.waitForFunction(() => Module.vantorSyncIdle(), { timeout: 20000 });
  }

  async deviceId() {
    return this.page.evaluate(() => FS.readFile('/data/device-id', { encoding: 'utf8' }).trim());
  }
}

// Drags Level1's bird back and lets go; resolves with the report once the score has risen.
async function launchBird(game) {
  const before = await game.until('Level1', (r) => r.scene.name === 'Level1');
  const bird = before.objects.find((o) => o.tag === 'Player' && o.components.some((c) => c.type === 'BirdNew'));
  if (!bird) fail('Level1 has no bird');
  const [x, y] = bird.position;
  await game.drag(await game.worldToPage(before, [x, y]), await game.worldToPage(before, [x - 1.4, y - 0.6]));
  return game.until('a score', (r) => r.scoreValue > before.scoreValue, 30000);
}

const cases = [
  {
    name: 'the page loads Level1 with no error line',
    run: async ({ open }) => {
      const game = await open('?scene=Level1');
      const report = await game.report();
      if (report.scene.name !== 'Level1') fail(`the scene is ${report.scene.name}`);
      await sleep(1000);  // a second of play, so that errors of the first frames have shown
      const errors = await game.errors();
      if (errors.length) fail(`error lines:\n${errors.join('\n')}`);
      if ((await game.report()).frames < 30) fail('the game does not run frames');
    },
  },
  {
    name: 'a touch drag on the bird launches it and the score rises',
    run: async ({ open }) => {
      const game = await open('?scene=Level1');
      const report = await launchBird(game);
      if (report.scoreValue <= 0) fail(`score ${report.scoreValue}`);
    },
  },
  {
    name: "a tap on the game-over panel's levels button leaves for the level selection",
    run: async ({ open }) => {
      const game = await open('?scene=GameOver');
      await game.until('GameOver', (r) => r.scene.name === 'GameOver');
      // The panel sits 20 px above the design's centre, the button 190 px below the panel's.
      await game.tap(await game.designToPage([960 - 180, 540 - 20 + 190]));
      if (existsSync(join(source, 'content/scenes/LevelSelect.json'))) {
        await game.until('the level selection', (r) => r.scene.name === 'LevelSelect');
      } else {
        // Until the level selection is authored, its load is asked for and refused by name.
        const end = Date.now() + 10000;
        while (!(await game.log()).some((line) => line.includes("'LevelSelect'")) && Date.now() < end) await sleep(200);
        if (!(await game.log()).some((line) => line.includes("'LevelSelect'")))
          fail('the tap did not reach the button');
      }
    },
  },
  {
    name: 'two page loads keep the device id and the stored progress',
    run: async ({ open }) => {
      const first = await open('?scene=Level1');
      const played = await launchBird(first);
      // The high score follows the score; once it stands still, the stored data catches up.
      let high = played.prefs.HighScore;
      for (let still = 0; still < 10; ) {
        await sleep(200);
        const now = (await first.report()).prefs.HighScore;
        still = now === high ? still + 1 : 0;
        high = now;
      }
      await first.waitForStoredData();
      const id = await first.deviceId();
      if (!/^[0-9a-f]{64}$/.test(id)) fail(`device id '${id}'`);
      await first.page.close();

      const second = await open('?scene=DevTools');
      const later = await second.report();
      if ((await second.deviceId()) !== id) fail('the device id changed between page loads');
      if (later.prefs.HighScore !== high) fail(`high score ${later.prefs.HighScore} after the reload, ${high} before`);
    },
  },
  {
    name: 'a login through the served page reaches vantor-server',
    run: async ({ open, origin, scratch }) => {
      const db = join(scratch, 'backend.db');
      execFileSync(env.VANTOR_SERVER, ['--db', db, 'title', 'create', title]);
      const server = start(env.VANTOR_SERVER, ['--db', db, '--listen', '127.0.0.1:0', '--allow-origin', origin],
                           /listening on (http:\/\/\S+)/);
      try {
        const [, address] = await server.matched;
        const game = await open(`?scene=Level1&backend=${encodeURIComponent(address)}`);
        const end = Date.now() + 20000;
        const loggedIn = () => server.output.some((line) => /POST \/v1\/login\/custom-id 200/.test(line));
        while (!loggedIn() && Date.now() < end) await sleep(200);
        if (!loggedIn()) fail(`no login reached the server:\n${server.output.join('\n')}`);
        if (!server.output.some((line) => /OPTIONS \/v1\/login\/custom-id 204/.test(line)))
          fail('the browser sent no CORS preflight');
        const seen = async () => (await game.log()).some((line) => line.includes('Successfull login'));
        while (!(await seen()) && Date.now() < end) await sleep(200);
        if (!(await seen())) fail('the game did not hear the login answer');
        const errors = await game.errors();
        if (errors.length) fail(`error lines:\n${errors.join('\n')}`);
      } finally {
        server.child.kill('SIGTERM');
      }
    },
  },
];

const pageServer = start('node', [join(source, 'scripts/web-serve.mjs'), env.VANTOR_WEB_DIR, '127.0.0.1', '0'],
                         /Serving (http:\/\/[^/]+)\//);
const [, origin] = await pageServer.matched;
const root = process.getuid && process.getuid() === 0;
const browser = await puppeteer.launch({
  executablePath: chromium(),
  headless: true,
  args: [...(root ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=no-user-gesture-required'],
});
let failed = 0;
try {
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const scratch = mkdtempSync(join(tmpdir(), `vantor-web-${process.pid}-`));
    const open = async (query) => {
      const page = await context.newPage();
      await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
      const game = new Game(page);
      await game.open(`${origin}/vantor.html${query}`);
      return game;
    };
    const t0 = Date.now();
    try {
      await c.run({ open, origin, scratch });
      console.log(`[ OK ] ${c.name} (${Date.now() - t0} ms)`);
    } catch (error) {
      failed++;
      console.log(`[FAIL] ${c.name} (${Date.now() - t0} ms)\n${error.stack || error}`);
    } finally {
      await context.close();
      rmSync(scratch, { recursive: true, force: true });
    }
  }
} finally {
  await browser.close();
  pageServer.child.kill('SIGTERM');
}
process.exit(failed ? 1 : 0);
