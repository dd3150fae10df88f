// Task mentions end to end: the "@" picker inserts a chip for a task of another
// project; the chip follows the task's text at once, turns broken when the
// task's span is deleted and live again on undo. The task keys change status,
// priority and due date of the task under the caret, each with its toast.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, projectRow, screenshot, startApp, typeNewParagraph } from '../harness.mjs';

const kTaskText = 'Create order checkout process';
const kRenamed = 'Checkout flow rework';

let app;
let page;
let taskId;

const editor = () => page.locator('.text-editor .ProseMirror');
const chips = () => page.locator('.text-editor .task-mention');
const picker = () => page.locator('.mention-picker');
const shot = (name) => screenshot(page, name);

async function findTask(id) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  for (const project of snapshot.projects) {
    const task = project.tasks.find((candidate) => candidate.id === id);
    if (task) return { project, task };
  }
  return null;
}

before(async () => {
  app = await startApp();
  page = app.page;
  const found = (await engineRequest(page, 'query.snapshot', {})).projects
    .flatMap((project) => project.tasks)
    .find((task) => task.text === kTaskText);
  assert.ok(found, 'the seed task exists');
  taskId = found.id;
});

after(() => app?.close());

describe('task mentions', () => {
  test('"@" opens the picker, and choosing inserts a live chip and a space', async () => {
    await openProject(page, 'Website Redesign');
    await typeNewParagraph(page, 'Waiting for @check');
    await picker().waitFor();
    const rows = picker().locator('.mention-picker-row');
    await eventually(async () => (await rows.count()) === 1, 'one candidate for "check"');
    assert.equal(await rows.first().locator('.mention-picker-label').textContent(), kTaskText);
    assert.equal(await rows.first().locator('.mention-picker-project').textContent(), 'Mobile App MVP');
    assert.equal(await rows.first().getAttribute('aria-selected'), 'true');
    await shot('mention-picker');

    await page.keyboard.type('zzz');
    await eventually(async () => (await picker().locator('.mention-picker-empty').textContent()) === 'No tasks found', 'the empty list');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Backspace');
    await eventually(async () => (await rows.count()) === 1, 'the candidate again');
    await page.keyboard.press('Enter');

    await eventually(async () => (await chips().count()) === 1, 'the chip');
    await picker().waitFor({ state: 'detached' });
    const chip = chips().first();
    assert.equal(await chip.textContent(), `@${kTaskText}`);
    assert.equal(await chip.getAttribute('data-task-id'), taskId);
    assert.equal(await chip.getAttribute('data-broken'), null);
    // The caret sits after the space that follows the chip.
    await page.keyboard.type('today');
    assert.equal(await editor().locator('p').last().textContent(), `Waiting for @${kTaskText} today`);

    // "@" right after a word does not open the picker.
    await page.keyboard.type(' mail@example');
    await page.waitForTimeout(200);
    assert.equal(await picker().count(), 0);
  });

  test('renaming the task changes the chip at once', async () => {
    const { project } = await findTask(taskId);
    await engineRequest(page, 'updateTaskDetails', { projectId: project.id, taskId, patch: { text: kRenamed } });
    await eventually(async () => (await chips().first().textContent()) === `@${kRenamed}`, 'the renamed chip');
    await engineRequest(page, 'updateTaskDetails', { projectId: project.id, taskId, patch: { status: 'done' } });
    await eventually(async () => (await chips().first().getAttribute('class')).includes('is-done'), 'the done chip');
    const decoration = await chips()
      .first()
      .locator('.task-mention-label')
      .evaluate((element) => getComputedStyle(element).textDecorationLine);
    assert.equal(decoration, 'line-through');
    await engineRequest(page, 'updateTaskDetails', { projectId: project.id, taskId, patch: { status: 'not_started' } });
  });

  test('deleting the span breaks every chip of the task; undo makes them live again', async () => {
    await openProject(page, 'Mobile App MVP');
    await typeNewParagraph(page, 'Blocked by @rework');
    await picker().locator('.mention-picker-row').first().waitFor();
    await page.keyboard.press('Enter');
    await eventually(async () => (await chips().count()) === 1, 'the chip in the task’s own project');
    assert.equal(await chips().first().textContent(), `@${kRenamed}`);

    const mark = page.locator(`.text-editor mark[data-task-id="${taskId}"]`);
    await mark.click();
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+End');
    await page.waitForTimeout(600);
    await page.keyboard.press('Backspace');
    await eventually(async () => (await findTask(taskId)) === null, 'the task to be deleted');
    await eventually(async () => (await chips().first().getAttribute('data-broken')) !== null, 'the broken chip');
    assert.equal(await chips().first().getAttribute('title'), 'Task deleted');
    assert.equal(await chips().first().textContent(), `@${kRenamed}`);
    await shot('mention-chip-broken');

    await page.keyboard.press('Control+z');
    await eventually(async () => (await findTask(taskId)) !== null, 'undo to bring the task back');
    await eventually(async () => (await chips().first().getAttribute('data-broken')) === null, 'the live chip');
    assert.equal(await chips().first().getAttribute('title'), null);

    await openProject(page, 'Website Redesign');
    await eventually(async () => (await chips().count()) === 1, 'the chip after reopening');
    assert.equal(await chips().first().getAttribute('data-broken'), null);
    await shot('mention-chip-live');
  });

  test('a click on a live chip opens the task in its project', async () => {
    await chips().first().click();
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Mobile App MVP', 'the task’s project');
    assert.match(page.url(), new RegExp(`#/project/proj-ma/task/${taskId}$`));
  });
});

describe('task keys', () => {
  const toastWith = (text) => page.locator('.toast', { hasText: text });

  test('status, priority and due date of the task under the caret, each with a toast', async () => {
    await openProject(page, 'Mobile App MVP');
    const mark = page.locator(`.text-editor mark[data-task-id="${taskId}"]`);
    await mark.click();
    const before = (await findTask(taskId)).task;

    await page.keyboard.press('Control+Shift+S');
    await eventually(async () => (await findTask(taskId)).task.status === 'in_progress', 'the next status');
    await toastWith('Status: In progress').waitFor();

    await page.keyboard.press('Control+Shift+3');
    await eventually(async () => (await findTask(taskId)).task.priority === 'high', 'high priority');
    await toastWith('Priority: High').waitFor();
    await page.keyboard.press('Control+Shift+1');
    await eventually(async () => (await findTask(taskId)).task.priority === 'low', 'low priority');

    const today = await engineRequest(page, 'query.today', {});
    const dotted = (iso) => iso.split('-').reverse().join('.');
    await page.keyboard.press('Control+Shift+D');
    await eventually(async () => (await findTask(taskId)).task.dueDate !== before.dueDate, 'a due date');
    await toastWith(`Due: ${dotted(today)}`).waitFor();
    const due = (await findTask(taskId)).task;
    assert.equal(due.dueHasTime ?? false, false);
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Control+Shift+D');
    await eventually(async () => (await findTask(taskId)).task.dueDate === null, 'the due date cleared');
    await toastWith('Due date cleared').waitFor();
  });
});
