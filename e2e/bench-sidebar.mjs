// Figures for the sidebar with 10,000 projects (reports, never fails):
//   node bench-sidebar.mjs            (VELTRA_BIN / VELTRA_UI_DIR as for the tests)
import { rmSync } from 'node:fs';
import { openBrowser, startEngine } from './harness.mjs';

const count = Number(process.env.PROJECTS ?? 10000);
const engine = await startEngine();
const browser = await openBrowser();
const { page } = browser;
// The tree draws only the rows near the view; its height stands for all of them.
const rowsDrawn = (n) =>
  page.waitForFunction(
    (min) => document.querySelectorAll('.project-row').length > 0 && (document.querySelector('.sidebar-tree')?.offsetHeight ?? 0) >= min * 30,
    n,
    { timeout: 180000, polling: 50 },
  );
try {
  await page.goto(engine.url);
  await rowsDrawn(7);
  await page.evaluate(async (n) => {
    const token = sessionStorage.getItem('veltra:sessionToken');
    const socket = new WebSocket(`ws://${location.host}/ipc?token=${encodeURIComponent(token)}`);
    await new Promise((r) => socket.addEventListener('open', r));
    const items = Array.from({ length: n }, (_, i) => ({ title: `Project ${i}`, content: { type: 'doc', content: [{ type: 'paragraph' }] } }));
    socket.send(JSON.stringify({ id: 1, op: 'addProjectsWithContent', args: { items, folderName: null } }));
    await new Promise((r) => socket.addEventListener('message', (e) => JSON.parse(e.data).id === 1 && r()));
    window.__bench = socket;
  }, count);
  await rowsDrawn(count + 7);
  await page.evaluate(() => (location.hash = '#/dashboard'));
  await page.waitForTimeout(1500);

  const snapshot = await page.evaluate(async () => {
    const token = sessionStorage.getItem('veltra:sessionToken');
    const start = performance.now();
    const socket = new WebSocket(`ws://${location.host}/ipc?token=${encodeURIComponent(token)}`);
    const data = await new Promise((r) => socket.addEventListener('message', (e) => r(e.data), { once: true }));
    socket.close();
    return { ms: Math.round(performance.now() - start), bytes: data.length };
  });
  console.log(`snapshot on connect: ${snapshot.ms} ms, ${snapshot.bytes} bytes`);

  const start = Date.now();
  await page.reload();
  await rowsDrawn(count + 7);
  console.log(`reload until every row is drawn: ${Date.now() - start} ms`);

  await page.evaluate(() => {
    const token = sessionStorage.getItem('veltra:sessionToken');
    window.__bench = new WebSocket(`ws://${location.host}/ipc?token=${encodeURIComponent(token)}`);
    return new Promise((r) => window.__bench.addEventListener('open', r));
  });
  const rename = await page.evaluate(async () => {
    const start = performance.now();
    let replied = 0;
    window.__bench.addEventListener('message', (e) => {
      if (JSON.parse(e.data).id === 2) replied = performance.now() - start;
    });
    window.__bench.send(JSON.stringify({ id: 2, op: 'renameProject', args: { projectId: 'proj-ma', name: 'Renamed' } }));
    await new Promise((done) => {
      const check = () => (document.querySelector('[data-project-id="proj-ma"]')?.textContent.includes('Renamed') ? done() : requestAnimationFrame(check));
      check();
    });
    return { shown: Math.round(performance.now() - start), replied: Math.round(replied) };
  });
  console.log(`rename until the row shows it: ${rename.shown} ms (engine reply after ${rename.replied} ms)`);
  const open = await page.evaluate(async () => {
    const start = performance.now();
    document.querySelector('[data-project-id="proj-dd"]').click();
    await new Promise((done) => {
      const check = () => (document.querySelector('[data-project-id="proj-dd"]')?.getAttribute('aria-current') === 'page' ? done() : requestAnimationFrame(check));
      check();
    });
    return Math.round(performance.now() - start);
  });
  console.log(`click until the row is active: ${open} ms`);
} finally {
  await browser.close();
  await engine.stop();
  rmSync(engine.dataDir, { recursive: true, force: true });
}
