// Figures for the All Tasks view on a big workspace, in Chromium (reports,
// never fails): the time from clicking a mode to its rows drawn, from a key in
// the search box to the filtered rows drawn, and from completing a row to the
// row gone, each with the longest animation frame while it ran.
//   DATABASE=$VELTRA_BENCH_DIR/workspace-10000p-100000t-500b-s1.sqlite \
//     VELTRA_BIN=<veltra> node bench-views.mjs
// DATABASE is a workspace the benchmarks generated; it is copied, never changed.
import { copyFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { freshDir, openBrowser, startEngine } from './harness.mjs';

const database = process.env.DATABASE;
if (!database) {
  console.error('DATABASE names a generated workspace (see docs/performance.md)');
  process.exit(2);
}
const dataDir = freshDir('veltra-bench-views-');
copyFileSync(database, join(dataDir, 'veltra.db'));
const engine = await startEngine(dataDir);
const browser = await openBrowser({ width: 1400, height: 900 });
const { page } = browser;

// Every animation frame's length since the page loaded, read back per step.
await page.addInitScript(() => {
  window.__frames = [];
  let last = performance.now();
  const tick = (now) => {
    window.__frames.push([last, now - last]);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});

const modes = {
  Default: '.view-list-row',
  Kanban: '.view-kanban-card',
  Timeline: '.view-timeline-body',
  Buckets: '.view-bucket-row',
  Focus: '.view-focus-card',
  Table: '.view-table-wrap tr[data-task-id]',
  Cards: '.view-card',
};

/** Runs `act` and waits for `done`; the wall time and the longest frame in between. */
async function timed(act, done) {
  const start = await page.evaluate(() => performance.now());
  await act();
  await done();
  // One more frame so the last one is counted whole.
  const end = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))));
  const longest = await page.evaluate(
    ([from, to]) => Math.max(0, ...window.__frames.filter(([at]) => at >= from && at <= to).map(([, length]) => length)),
    [start, end],
  );
  return { ms: Math.round(end - start), longestFrame: Math.round(longest) };
}

const report = (label, { ms, longestFrame }) => console.log(`${label.padEnd(44)} ${String(ms).padStart(6)} ms   longest frame ${longestFrame} ms`);

try {
  const loaded = Date.now();
  await page.goto(engine.url);
  await page.locator('.project-row').first().waitFor({ timeout: 180000 });
  console.log(`page load until the sidebar is drawn: ${Date.now() - loaded} ms`);

  report(
    'open All Tasks until its rows are drawn',
    await timed(
      () => page.evaluate(() => (location.hash = '#/all-tasks')),
      () => page.locator('.view-list-row, .view-kanban-card, .view-focus-card, .view-card, .view-bucket-row').first().waitFor({ timeout: 120000 }),
    ),
  );
  for (const [mode, rows] of Object.entries(modes)) {
    report(
      `mode ${mode}`,
      await timed(
        () => page.getByRole('button', { name: mode, exact: true }).click(),
        () => page.locator(rows).first().waitFor({ timeout: 120000 }),
      ),
    );
  }
  await page.getByRole('button', { name: 'Default', exact: true }).click();
  await page.locator('.view-list-row').first().waitFor();

  // Typing "review" a key at a time; each key waits for the counter to change.
  const search = page.getByRole('textbox', { name: /search/i }).first();
  await search.click();
  for (const key of 'review') {
    const before = await page.locator('.view-counter').textContent();
    report(
      `search key "${key}"`,
      await timed(
        () => page.keyboard.type(key),
        () => page.waitForFunction((text) => document.querySelector('.view-counter')?.textContent !== text, before, { timeout: 60000, polling: 'raf' }),
      ),
    );
  }
  await search.fill('');
  await page.locator('.view-list-row').first().waitFor();

  const first = page.locator('.view-list-row').first();
  const id = await first.getAttribute('data-task-id');
  report(
    'complete a row until it has left',
    await timed(
      () => first.locator('.view-check').click(),
      () => page.locator(`.view-list-row[data-task-id="${id}"]`).waitFor({ state: 'detached', timeout: 60000 }),
    ),
  );
} finally {
  await browser.close();
  await engine.stop();
  rmSync(dataDir, { recursive: true, force: true });
}
