// Closing the desktop window while the user types keeps what the page holds.
// Run inside a virtual display (scripts/test-desktop.sh does):
//   node e2e/desktop-close.mjs <veltra> <data dir>
//
// xdotool types into the open document without a pause long enough for the
// editor's own save (200 ms after the last key); the engine is told to stop
// (SIGTERM, the same path as closing the window) while the keys still come.
// Meanwhile the database is read every 50 ms. What the next start loads must
// be a non-empty part of the typed text, and never less than any save had
// stored before the close: the page's last keys reach the disk through the
// flush on close, not through a save that happened to run first.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);
const [veltra, dataDir] = process.argv.slice(2);
if (!veltra || !dataDir) {
  console.error('usage: node desktop-close.mjs <veltra> <data dir>');
  process.exit(2);
}
const database = `${dataDir}/veltra.db`;
const typed = 'zephyrquill ' + 'marmot kettle lantern orchard pebble quiver ribbon saddle '.repeat(4);

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** The longest start of `typed` that some stored document holds (0 when none). */
async function storedLength() {
  let rows;
  try {
    ({ stdout: rows } = await run('sqlite3', ['-readonly', database, "SELECT content FROM projects WHERE content LIKE '%zephyrquill%';"]));
  } catch {
    return 0; // busy or not created yet: the next read counts
  }
  let best = 0;
  for (let length = typed.length; length > 0 && best === 0; length -= 1) {
    if (rows.includes(typed.slice(0, length))) best = length;
  }
  return best;
}

// The first-start tour would cover the document the test clicks into: the
// workspace starts with both tours done, set through the engine's settings.
for (const setting of ['onboardingBasicDone', 'onboardingAdvancedDone']) {
  await run(veltra, ['settings', 'set', setting, 'true', '--data-dir', dataDir]);
}

const engine = spawn(veltra, ['--data-dir', dataDir], { stdio: ['ignore', 'pipe', 'pipe'] });
let log = '';
engine.stdout.on('data', (chunk) => (log += chunk));
engine.stderr.on('data', (chunk) => (log += chunk));
const exited = new Promise((done) => engine.on('exit', (code, signal) => done({ code, signal })));

function fail(message) {
  console.error(`[desktop-close] ${message}\n--- engine log ---\n${log}`);
  engine.kill('SIGKILL');
  process.exit(1);
}

for (let i = 0; i < 100 && !log.includes('Veltra is running at'); i += 1) await sleep(200);
if (!log.includes('Veltra is running at')) fail('the engine did not start');
// The window loads and draws the first project's document.
await sleep(Number(process.env.VELTRA_DESKTOP_SETTLE ?? 8) * 1000);

// Into the body of the open document (the window sits at the top left).
await run('xdotool', ['mousemove', '745', '268', 'click', '1']);
await sleep(500);
await run('xdotool', ['key', 'End']);
const typist = spawn('xdotool', ['type', '--delay', '40', ` ${typed}`], { stdio: 'ignore' });

let savedBefore = 0;
const started = Date.now();
while (Date.now() - started < 2500) {
  savedBefore = Math.max(savedBefore, await storedLength());
  await sleep(50);
}
engine.kill('SIGTERM');
const { code, signal } = await exited;
typist.kill('SIGKILL');
if (code !== 0) fail(`the engine did not stop cleanly (exit ${code}, signal ${signal})`);

const kept = await storedLength();
console.log(`[desktop-close] typed for 2.5 s; stored before the close: ${savedBefore} characters; after it: ${kept}`);
if (kept === 0) fail('nothing typed before the close was kept');
if (kept < savedBefore) fail(`the close lost keys that were already saved (${savedBefore} > ${kept})`);
console.log('[desktop-close] the keys typed before the close were kept');
