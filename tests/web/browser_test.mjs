// The browser build played in headless Chromium (Debian's, driven by puppeteer-core) in a phone
// viewport with touch, as a table of cases. Each case gets a fresh browser profile.
//
// Environment: VANTOR_WEB_DIR (the built page's folder; unset: the test is skipped),
// VANTOR_WEB_NODE_MODULES (puppeteer-core), VANTOR_SERVER (the vantor-server program),
// VANTOR_SOURCE_DIR. VANTOR_SKIP_WEB=1 skips.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { fail, launch, launchBird, sleep, start } from './game_page.mjs';

const SKIP = 77;
const env = process.env;
if (env.VANTOR_SKIP_WEB === '1' || !env.VANTOR_WEB_DIR) {
  console.log('web_browser: skipped (no web build; ./test builds one unless VANTOR_SKIP_WEB=1)');
  process.exit(SKIP);
}
const source = env.VANTOR_SOURCE_DIR;
const title = '7A3F1';  // content/settings/deployment.json
const cases = [
  {
    name: 'the page loads Level1 with no error line',
    run: async ({ open }) => {
      const game = await open('?scene=Level1');
      const report = await game.report();
      if (report.scene.name !== 'Level1') fail(`the scene is ${report.scene.name}`);
      // A second of play, so that errors of the first frames have shown; the game goes on.
      await game.until('frames after the first', (r) => r.frames > report.frames + 10);
      await sleep(1000);
      const errors = await game.errors();
      if (errors.length) fail(`error lines:\n${errors.join('\n')}`);
    },
  },
  {
    name: 'a touch drag on the bird launches it and the score rises',
    run: async ({ open }) => {
      const game = await open('?scene=Level1');
      const report = await launchBird(game, source);
      if (report.scoreValue <= 0) fail(`score ${report.scoreValue}`);
    },
  },
  {
    // Level18 throws debris about; the desktop solver stored the solution and its score.
    name: 'a stored solution replayed headless clears its level with the score it has on the desktop',
    run: async ({ open }) => {
      const solution = JSON.parse(readFileSync(join(source, 'content/solutions/Level18.json'), 'utf8'));
      const game = await open(`?scene=Level18&headless&seed=${solution.seed}&seconds=60&quit-on-scene=Level19` +
                              '&input=content/solutions/Level18.json');
      const report = await game.ended();
      if (report.scene.name !== 'Level19' || report.prefs.levelAt !== 21)
        fail(`the run ended in ${report.scene.name} with levelAt ${report.prefs.levelAt}`);
      if (report.scoreValue !== solution.score) fail(`score ${report.scoreValue}, on the desktop ${solution.score}`);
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
    name: "a tap on the menu's page button opens the studio's page in a new tab",
    run: async ({ open, browser }) => {
      const page = JSON.parse(readFileSync(join(source, 'content/settings/deployment.json'), 'utf8')).socialPageUrl;
      const game = await open('?scene=Menu');
      await game.until('the menu', (r) => r.scene.name === 'Menu');
      const opened = new Promise((resolve) => {
        browser.on('targetcreated', (target) => {
          if (target.url().startsWith(page)) resolve(target.url());
        });
      });
      // "Our page" sits in the design's bottom right corner.
      await game.tap(await game.designToPage([1750, 1020]));
      const url = await Promise.race([opened, sleep(10000).then(() => null)]);
      if (url === null) fail(`no tab opened ${page}; log:\n${(await game.log()).slice(-8).join('\n')}`);
    },
  },
  {
    name: 'two page loads keep the device id and the stored progress',
    run: async ({ open }) => {
      const first = await open('?scene=Level1');
      const played = await launchBird(first, source);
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
      const server = startServer(scratch, origin);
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
  {
    name: 'a link naming a server on another host does not redirect the logins',
    run: async ({ open, origin, scratch }) => {
      const server = startServer(scratch, '*');
      try {
        const [, address] = await server.matched;
        const elsewhere = address.replace('127.0.0.1', 'localhost');  // the same server under another name
        const game = await open(`?scene=Level1&backend=${encodeURIComponent(elsewhere)}`);
        await game.until('a played second', (r) => r.frames > 60);
        const warned = game.console.some((line) => line.includes(`backend=${elsewhere} ignored`));
        if (!warned) fail('no warning about the ignored server');
        if (server.output.some((line) => /\/v1\//.test(line))) fail(`the server was called:\n${server.output.join('\n')}`);
        if (!(await game.log()).some((line) => line.includes('Successfull login'))) fail('the embedded backend did not log in');
      } finally {
        server.child.kill('SIGTERM');
      }
    },
  },
];

// A vantor-server with the game's title on a free port, answering pages of `origin`.
function startServer(scratch, origin) {
  const db = join(scratch, 'backend.db');
  execFileSync(env.VANTOR_SERVER, ['--db', db, 'title', 'create', title]);
  return start(env.VANTOR_SERVER, ['--db', db, '--listen', '127.0.0.1:0', '--allow-origin', origin],
               /listening on (http:\/\/\S+)/);
}

const session = await launch({ webDir: env.VANTOR_WEB_DIR, sourceDir: source, nodeModules: env.VANTOR_WEB_NODE_MODULES });
let failed = 0;
try {
  for (const c of cases) {
    const context = await session.browser.createBrowserContext();
    const scratch = mkdtempSync(join(tmpdir(), `vantor-web-${process.pid}-`));
    const open = (query) => session.open(context, query);
    const t0 = Date.now();
    try {
      await c.run({ open, origin: session.origin, scratch, browser: session.browser });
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
  await session.close();
}
process.exit(failed ? 1 : 0);
