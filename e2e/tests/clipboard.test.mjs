// Task text through the clipboard: a copy pastes as plain text and leaves one
// task; a cut moves the task, with its status and due date, to the project the
// text is pasted into, under a new id; a second paste of the same cut is plain.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { eventually, openBrowser, startEngine } from '../harness.mjs';

let engine;
let browser;
let page;

const projectRow = (name) => page.locator('.tree-row.project-row', { hasText: name });
const editor = () => page.locator('.text-editor .ProseMirror');
const marksOf = (taskId) => page.locator(`.text-editor mark[data-task-id="${taskId}"]`);
const allMarks = () => page.locator('.text-editor mark.task-highlight');

/** One request over a channel connection of its own, made from inside the page. */
function engineRequest(op, args) {
  return page.evaluate(
    ({ op, args }) =>
      new Promise((resolve, reject) => {
        const socket = new WebSocket(`${location.origin.replace(/^http/, 'ws')}/ipc`);
        socket.onerror = () => reject(new Error('channel error'));
        socket.onopen = () => socket.send(JSON.stringify({ id: 1, op, args }));
        socket.onmessage = (event) => {
          const message = JSON.parse(event.data);
          if (message.id !== 1) return;
          socket.close();
          if (message.ok) resolve(message.result);
          else reject(new Error(message.error));
        };
      }),
    { op, args },
  );
}

async function tasksOf(projectId) {
  const snapshot = await engineRequest('query.snapshot', {});
  return snapshot.projects.find((project) => project.id === projectId).tasks;
}

async function openProject(name) {
  await projectRow(name).click();
  await eventually(async () => (await page.locator('main h1').first().textContent()) === name, `the document of ${name}`);
}

/** Selects the whole line that holds the task's span. */
async function selectTaskLine(taskId) {
  await marksOf(taskId).first().click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
}

/** A new last paragraph starting with `text`, the caret at its end. */
async function newLastParagraph(text) {
  await editor().locator('p').last().click();
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  await page.keyboard.type(text);
}

before(async () => {
  engine = await startEngine();
  browser = await openBrowser();
  page = browser.page;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.goto(engine.url);
  await projectRow('API Integration').waitFor({ timeout: 20000 });
});

after(async () => {
  await browser?.close();
  await engine?.stop();
  if (engine) rmSync(engine.dataDir, { recursive: true, force: true });
});

describe('task text through the clipboard', () => {
  test('copy and paste inside a project gives plain text and still one task', async () => {
    await openProject('API Integration');
    const before = await tasksOf('proj-api');
    await selectTaskLine('api-t2');
    await page.keyboard.press('Control+c');
    await newLastParagraph('Copied: ');
    await page.keyboard.press('Control+v');

    const pasted = editor().locator('p').last();
    await eventually(async () => (await pasted.textContent()) === 'Copied: Set up Twilio SMS notifications', 'the pasted text');
    assert.equal(await pasted.locator('mark').count(), 0, 'the pasted text is plain');
    assert.equal(await marksOf('api-t2').count(), 1);
    await page.waitForTimeout(500);
    assert.deepEqual(
      (await tasksOf('proj-api')).map((task) => task.id),
      before.map((task) => task.id),
    );
  });

  test('cut and paste into another project moves the task with a new id and the same status', async () => {
    const due = Date.UTC(2027, 0, 15, 22, 59, 59, 999);
    await engineRequest('updateTaskDetails', {
      projectId: 'proj-api',
      taskId: 'api-t1',
      patch: { dueDate: due, priority: 'high' },
    });
    const original = (await tasksOf('proj-api')).find((task) => task.id === 'api-t1');
    assert.equal(original.status, 'done');

    await selectTaskLine('api-t1');
    await page.keyboard.press('Control+x');
    await eventually(async () => !(await tasksOf('proj-api')).some((task) => task.id === 'api-t1'), 'the cut task to leave');

    await openProject('Data Dashboard');
    const marksBefore = await allMarks().count();
    await newLastParagraph('Moved: ');
    await page.keyboard.press('Control+v');
    await eventually(async () => (await allMarks().count()) === marksBefore + 1, 'the pasted span');
    let moved;
    await eventually(async () => {
      moved = (await tasksOf('proj-dd')).find((task) => task.text === original.text);
      return moved !== undefined;
    }, 'the task in the target project');
    assert.notEqual(moved.id, 'api-t1');
    assert.equal(moved.status, 'done');
    assert.equal(moved.priority, 'high');
    assert.equal(moved.dueDate, due);
    const span = allMarks().last();
    assert.equal(await span.getAttribute('data-task-id'), moved.id);
    assert.equal(await span.textContent(), original.text);
    assert.ok(!(await tasksOf('proj-api')).some((task) => task.text === original.text), 'gone from the source');

    // The same cut pasted again arrives as plain text.
    const count = (await tasksOf('proj-dd')).length;
    await newLastParagraph('Again: ');
    await page.keyboard.press('Control+v');
    const again = editor().locator('p').last();
    await eventually(async () => (await again.textContent()) === `Again: ${original.text}`, 'the second paste');
    await page.waitForTimeout(500);
    assert.equal(await again.locator('mark').count(), 0);
    assert.equal((await tasksOf('proj-dd')).length, count);
  });
});
