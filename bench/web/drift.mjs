// How far the browser build's simulation drifts from the desktop's: every stored level solution
// (content/solutions/LevelN.json) replayed headless by the native program and by the web build
// in Debian's headless Chromium, with the same seed, compared twice:
//   - one second after the first release: the largest distance between the same object's
//     positions in the two runs (the bird in flight, the blocks it has reached);
//   - at the end: whether each run cleared the level, its score and the game time of the end.
//
//   node bench/web/drift.mjs NATIVE_VANTOR [LEVEL...]   (default: every stored solution)
// Environment as scripts/web.sh leaves it: VANTOR_WEB_DIR, VANTOR_WEB_NODE_MODULES; run through
// bench/web/drift, which builds first. Exits 1 when a solution clears its level in one build and
// not in the other.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch } from '../../tests/web/game_page.mjs';

const [nativeProgram, ...named] = process.argv.slice(2);
if (!nativeProgram) {
  console.error('usage: node bench/web/drift.mjs NATIVE_VANTOR [LEVEL...]');
  process.exit(2);
}
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '../..');
const scenes = JSON.parse(readFileSync(join(sourceDir, 'content/scenes/build.json'), 'utf8')).scenes;
const levels = named.length ? named
  : readdirSync(join(sourceDir, 'content/solutions')).filter((f) => /^Level\d+\.json$/.test(f))
    .map((f) => f.replace('.json', '')).sort((a, b) => Number(a.slice(5)) - Number(b.slice(5)));

const kLongest = 60;  // seconds of game time a replay may take at most

// The options of one replay, the same for both builds.
function replay(level, seconds) {
  const solution = JSON.parse(readFileSync(join(sourceDir, `content/solutions/${level}.json`), 'utf8'));
  const index = scenes.indexOf(level);
  const options = { scene: level, input: `content/solutions/${level}.json`, seed: String(solution.seed ?? 1) };
  if (seconds === undefined) Object.assign(options, { seconds: String(kLongest), 'quit-on-scene': String(index + 1) });
  else options.seconds = String(seconds);
  return { options, index, solution };
}

function nativeRun(options) {
  const dir = mkdtempSync(join(tmpdir(), 'vantor-drift-'));
  try {
    const args = ['--headless', '--data-dir', join(dir, 'data'), '--report', join(dir, 'report.json'),
                  '--log-level', 'error'];
    for (const [name, value] of Object.entries(options))
      args.push(`--${name}`, name === 'input' ? join(sourceDir, value) : value);
    execFileSync(nativeProgram, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    return JSON.parse(readFileSync(join(dir, 'report.json'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function webRun(session, options) {
  const context = await session.browser.createBrowserContext();  // a fresh profile: no stored data
  try {
    const query = `?headless&log-level=error&${new URLSearchParams(options)}`;
    return await (await session.open(context, query)).ended();
  } finally {
    await context.close();
  }
}

// Positions of the objects both runs hold, matched by name and order of appearance.
function largestDistance(a, b) {
  const byName = (report) => {
    const map = new Map();
    for (const o of report.objects) {
      const list = map.get(o.name) ?? [];
      list.push(o.position);
      map.set(o.name, list);
    }
    return map;
  };
  const pa = byName(a), pb = byName(b);
  let worst = 0, name = '', compared = 0;
  for (const [key, list] of pa) {
    const other = pb.get(key) ?? [];
    for (let i = 0; i < Math.min(list.length, other.length); i++, compared++) {
      const d = Math.hypot(list[i][0] - other[i][0], list[i][1] - other[i][1]);
      if (d > worst) [worst, name] = [d, key];
    }
  }
  return { worst, name, compared };
}

const cleared = (report, index) => report.prefs?.levelAt === index + 1;

const session = await launch({ webDir: process.env.VANTOR_WEB_DIR, sourceDir,
                               nodeModules: process.env.VANTOR_WEB_NODE_MODULES });
let disagree = 0, identical = 0;
try {
  console.log('level    objects drift@1s  (object)            native: clear score   time   web: clear score   time');
  for (const level of levels) {
    const { options, index, solution } = replay(level);
    const firstUp = solution.events.find((e) => e.pointer === 'up')?.t ?? 0;
    const mid = replay(level, (firstUp + 1).toFixed(4)).options;
    const drift = largestDistance(nativeRun(mid), await webRun(session, mid));
    const native = nativeRun(options), web = await webRun(session, options);
    const same = cleared(native, index) === cleared(web, index);
    if (!same) disagree++;
    if (native.scoreValue === web.scoreValue && native.frames === web.frames) identical++;
    const end = (r) => `${cleared(r, index) ? 'yes' : 'NO '}   ${String(r.scoreValue).padStart(6)} ` +
                       `${r.time.toFixed(2).padStart(6)}`;
    console.log(`${level.padEnd(8)} ${String(drift.compared).padStart(7)} ${drift.worst.toExponential(2).padStart(9)}  ` +
                `${`(${drift.name})`.padEnd(20)} ${end(native)}   ${end(web)}${same ? '' : '   <- differs'}`);
  }
} finally {
  await session.close();
}
console.log(`${levels.length} levels: ${identical} end on the same frame with the same score, ` +
            `${disagree} clear in one build and not the other`);
process.exit(disagree ? 1 : 0);
