// Input-to-paint delay while typing into a 10,000-line document (reports,
// never fails):
//   node bench-editor.mjs            (VELTRA_BIN / VELTRA_UI_DIR as for the tests)
// LINES sets the document's length, KEYS the keystrokes typed. Each key's
// delay runs from the keydown event's time stamp to the first frame after
// it was handled (requestAnimationFrame, then a task, which runs once the
// frame is presented). Typing comes in bursts at 25 keys a second with
// pauses that let the editor's 200 ms save go out, so saves fall among them.
import { rmSync } from 'node:fs';
import { openBrowser, startEngine } from './harness.mjs';

const lines = Number(process.env.LINES ?? 10000);
const keys = Number(process.env.KEYS ?? 300);
const burst = 30;
const engine = await startEngine();
const browser = await openBrowser();
const { page } = browser;

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

try {
  await page.goto(engine.url);
  await page.locator('.tree-row.project-row').first().waitFor({ timeout: 30000 });
  const projectId = await page.evaluate(async (lineCount) => {
    const token = sessionStorage.getItem('veltra:sessionToken');
    const socket = new WebSocket(`ws://${location.host}/ipc?token=${encodeURIComponent(token)}`);
    await new Promise((r) => socket.addEventListener('open', r));
    let nextId = 0;
    const request = (op, args) =>
      new Promise((resolve, reject) => {
        const id = ++nextId;
        const onMessage = (event) => {
          const message = JSON.parse(event.data);
          if (message.id !== id) return;
          socket.removeEventListener('message', onMessage);
          if (message.ok) resolve(message.result);
          else reject(new Error(message.error));
        };
        socket.addEventListener('message', onMessage);
        socket.send(JSON.stringify({ id, op, args }));
      });
    const id = await request('addProject', { name: 'Long document', kind: 'text' });
    const content = [{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: 'Long document' }] }];
    const spans = [];
    for (let line = 0; line < lineCount; line += 1) {
      const inline = [{ type: 'text', text: `Line ${line} of the long document with a few more words on it. ` }];
      if (line % 20 === 0) {
        const taskId = `bench-task-${line}`;
        const markId = `bench-mark-${line}`;
        inline.push({ type: 'text', text: `Task ${line}`, marks: [{ type: 'taskHighlight', attrs: { taskId, markId } }] });
        spans.push({ taskId, markId, text: `Task ${line}` });
      }
      content.push({ type: 'paragraph', content: inline });
    }
    for (const span of spans) await request('addTask', { projectId: id, taskId: span.taskId, text: span.text, markId: span.markId });
    await request('document.save', { projectId: id, content: { type: 'doc', content }, spans });
    socket.close();
    return id;
  }, lines);

  const opened = Date.now();
  await page.goto('about:blank');
  await page.goto(`${new URL(engine.url).origin}/#/project/${projectId}`);
  await page.waitForFunction((n) => document.querySelectorAll('.text-editor .ProseMirror > p').length >= n, lines, {
    timeout: 180000,
    polling: 100,
  });
  console.log(`open a ${lines}-line document until every line is in the editor: ${Date.now() - opened} ms`);

  // The caret goes to a line in the middle of the document, the way a link to
  // the task on that line takes it there: after the task's text.
  const middleTask = Math.floor(lines / 2 / 20) * 20;
  await page.evaluate(([project, line]) => {
    location.hash = `#/project/${project}/task/bench-task-${line}`;
  }, [projectId, middleTask]);
  // Long enough for the smooth scroll there to end.
  await page.waitForTimeout(2500);

  await page.evaluate(() => {
    window.__delays = [];
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: false });
    window.addEventListener(
      'keydown',
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => window.__delays.push(performance.now() - start), 0));
      },
      true,
    );
  });

  const text = 'the quick brown fox jumps over the lazy dog ';
  for (let typed = 0; typed < keys; typed += burst) {
    const chunk = Array.from({ length: Math.min(burst, keys - typed) }, (_, i) => text[(typed + i) % text.length]).join('');
    await page.keyboard.type(chunk, { delay: 40 });
    await page.waitForTimeout(400);
  }
  await page.waitForTimeout(1000);
  const { delays, longTasks } = await page.evaluate(() => ({ delays: window.__delays, longTasks: window.__longTasks }));
  const sorted = [...delays].sort((a, b) => a - b);
  const mean = delays.reduce((sum, value) => sum + value, 0) / delays.length;
  console.log(
    `typing ${delays.length} keys into line ${middleTask}: input-to-paint median ${percentile(sorted, 50).toFixed(1)} ms, ` +
      `mean ${mean.toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms, max ${sorted[sorted.length - 1].toFixed(1)} ms`,
  );
  console.log(
    `long tasks (> 50 ms) while typing: ${longTasks.length}` +
      (longTasks.length ? `, longest ${Math.max(...longTasks).toFixed(0)} ms` : ''),
  );
  const saved = await page.evaluate(() => document.querySelector('.text-editor .ProseMirror').textContent.includes('lazy dog'));
  console.log(`typed text in the editor: ${saved}`);
} finally {
  await browser.close();
  await engine.stop();
  rmSync(engine.dataDir, { recursive: true, force: true });
}
