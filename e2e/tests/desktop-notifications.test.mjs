// A reminder shown by the desktop's notification service, end to end: a
// private session bus with a stand-in notification daemon, `veltra serve`
// on it, a task that falls due, the Notify call with its title and body, and
// a click on it that takes the open page to the task.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { engineRequest, eventually, startApp } from '../harness.mjs';

const daemonScript = fileURLToPath(new URL('../fake-notification-daemon.py', import.meta.url));

/** Spawns `command` and resolves with the child and a line reader once `ready(line)` holds. */
function spawnUntil(command, args, options, ready) {
  const child = spawn(command, args, { stdio: ['pipe', 'pipe', options.quiet ? 'ignore' : 'inherit'], ...options });
  const lines = [];
  const waiting = new Set();
  createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push(line);
    for (const wake of waiting) wake();
  });
  return new Promise((resolve, reject) => {
    const check = () => {
      const line = lines.find(ready);
      if (line === undefined) return;
      waiting.delete(check);
      resolve({ child, lines, line });
    };
    waiting.add(check);
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`${command} exited with ${code}: ${lines.join('\n')}`)));
  });
}

let bus;
let daemon;
let app;

before(async () => {
  bus = await spawnUntil('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { quiet: true }, (line) => line.includes('='));
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.line.trim() };
  daemon = await spawnUntil('/usr/bin/python3', [daemonScript], { env }, (line) => line.includes('"ready"'));
  app = await startApp({ engine: { env: { DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS } } });
});

after(async () => {
  await app?.close();
  daemon?.child.kill();
  bus?.child.kill();
});

test('a reminder reaches the notification daemon, and its click opens the task in the page', async () => {
  const { page } = app;
  const projectId = await engineRequest(page, 'addProject', { name: 'Reminded' });
  await engineRequest(page, 'addTask', { projectId, taskId: 'rem-1', text: 'Renew the passport', markId: 'm-rem-1' });
  await engineRequest(page, 'setNotificationSettings', { partial: { enabled: true, offsets: ['atDue'] } });
  // Due half a minute ago: inside the grace window, so the next scan (at once,
  // on the change) shows it.
  await engineRequest(page, 'updateTaskDetails', {
    projectId,
    taskId: 'rem-1',
    patch: { dueDate: Date.now() - 30_000, dueHasTime: true },
  });
  let notice;
  await eventually(() => {
    notice = daemon.lines.map((line) => JSON.parse(line)).find((entry) => entry.summary === 'Renew the passport');
    return notice !== undefined;
  }, 'the Notify call');
  assert.equal(notice.app, 'Veltra');
  assert.ok(notice.body.length > 0, 'the body says when it is due');
  assert.ok(notice.actions.includes('default'), 'a click on the notification is an action');
  assert.equal(await page.evaluate(() => window.location.hash).then((hash) => hash.includes('rem-1')), false);

  daemon.child.stdin.write(`click ${notice.id}\n`);
  await eventually(
    async () => (await page.evaluate(() => window.location.hash)).includes(encodeURIComponent(projectId)),
    'the page to go to the task',
  );
  // The task address is taken in and may already have become the project's.
  await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Reminded', 'the task\'s project open');
});
