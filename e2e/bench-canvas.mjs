// Figures for a canvas of 1,000 nodes and 1,500 edges (reports, never fails):
//   node bench-canvas.mjs            (VELTRA_BIN / VELTRA_UI_DIR as for the tests; NODES=N)
import { engineRequest, startApp } from './harness.mjs';

const count = Number(process.env.NODES ?? 1000);
const app = await startApp();
const { page } = app;
try {
  const columns = Math.ceil(Math.sqrt(count));
  const nodes = Array.from({ length: count }, (_, i) => ({
    id: `n${i}`,
    type: 'note',
    position: { x: (i % columns) * 220, y: Math.floor(i / columns) * 130 },
    width: 180,
    height: 90,
    data: { text: `Note ${i}`, color: '#fde68a' },
  }));
  const edges = Array.from({ length: Math.round(count * 1.5) }, (_, i) => ({ id: `e${i}`, source: `n${i % count}`, target: `n${(i * 7 + 1) % count}` }));
  const projectId = await engineRequest(page, 'addProject', { name: 'Big board', kind: 'canvas' });
  await engineRequest(page, 'updateProjectCanvas', { projectId, canvas: { nodes, edges, viewport: { x: 20, y: 80, zoom: 1 } } });

  // A fresh page, so the board is read from what was just stored.
  await page.goto('about:blank');
  const start = Date.now();
  await page.goto(`${new URL(app.engine.url).origin}/#/project/${projectId}`);
  await page.locator('.react-flow__node[data-id="n0"] .canvas-note-text').waitFor({ timeout: 120000 });
  console.log(`page load until the first notes are drawn: ${Date.now() - start} ms (${await page.locator('.react-flow__node').count()} of ${count} nodes in view drawn)`);

  const box = await page.locator('.react-flow__node[data-id="n0"]').boundingBox();
  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const tick = (now) => {
      window.__frames.push(now - last);
      last = now;
      if (window.__frames.length < 100000) window.__frameLoop = requestAnimationFrame(tick);
    };
    window.__frameLoop = requestAnimationFrame(tick);
  });
  await page.mouse.move(box.x + 40, box.y + 40);
  await page.mouse.down();
  for (let step = 1; step <= 60; step += 1) {
    await page.mouse.move(box.x + 40 + step * 5, box.y + 40 + step * 3);
  }
  await page.mouse.up();
  const frames = await page.evaluate(() => {
    cancelAnimationFrame(window.__frameLoop);
    return window.__frames.slice(1);
  });
  frames.sort((a, b) => a - b);
  const at = (q) => Math.round(frames[Math.min(frames.length - 1, Math.floor(q * frames.length))]);
  console.log(`dragging a node: ${frames.length} frames, median ${at(0.5)} ms, p95 ${at(0.95)} ms, longest ${Math.round(frames.at(-1))} ms`);
} finally {
  await app.close();
}
