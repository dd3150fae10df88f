// Task text through the clipboard: a copy pastes as plain text and leaves one
// task; a cut moves the task, with its status and due date, to the project the
// text is pasted into, under a new id; a second paste of the same cut is plain.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, projectRow, startApp, typeNewParagraph } from '../harness.mjs';

let app;
let page;

const editor = () => page.locator('.text-editor .ProseMirror');
const marksOf = (taskId) => page.locator(`.text-editor mark[data-task-id="${taskId}"]`);
const allMarks = () => page.locator('.text-editor mark.task-highlight');

async function tasksOf(projectId) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  return snapshot.projects.find((project) => project.id === projectId).tasks;
}

/** Selects the whole line that holds the task's span. */
async function selectTaskLine(taskId) {
  await marksOf(taskId).first().click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
}

before(async () => {
  app = await startApp();
  page = app.page;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
});

after(() => app?.close());

describe('task text through the clipboard', () => {
  test('copy and paste inside a project gives plain text and still one task', async () => {
    await openProject(page, 'API Integration');
    const before = await tasksOf('proj-api');
    await selectTaskLine('api-t2');
    await page.keyboard.press('Control+c');
    await typeNewParagraph(page, 'Copied: ');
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
    await engineRequest(page, 'updateTaskDetails', {
      projectId: 'proj-api',
      taskId: 'api-t1',
      patch: { dueDate: due, priority: 'high' },
    });
    const original = (await tasksOf('proj-api')).find((task) => task.id === 'api-t1');
    assert.equal(original.status, 'done');

    await selectTaskLine('api-t1');
    await page.keyboard.press('Control+x');
    await eventually(async () => !(await tasksOf('proj-api')).some((task) => task.id === 'api-t1'), 'the cut task to leave');

    await openProject(page, 'Data Dashboard');
    const marksBefore = await allMarks().count();
    await typeNewParagraph(page, 'Moved: ');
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
    await typeNewParagraph(page, 'Again: ');
    await page.keyboard.press('Control+v');
    const again = editor().locator('p').last();
    await eventually(async () => (await again.textContent()) === `Again: ${original.text}`, 'the second paste');
    await page.waitForTimeout(500);
    assert.equal(await again.locator('mark').count(), 0);
    assert.equal((await tasksOf('proj-dd')).length, count);
  });
});
