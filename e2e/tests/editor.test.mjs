// The text editor end to end: a phrase pinned as a task, deleted, brought back
// by undo with its status, priority and id, and everything kept across a reload.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, projectRow, screenshot, startApp } from '../harness.mjs';

const kProject = 'Editor Flow';
const kSentence = 'Call the plumber about the leak';
const kPhrase = 'the plumber';

let app;
let engine;
let page;
let origin;

const editor = () => page.locator('.text-editor .ProseMirror');
const taskMarks = () => page.locator('.text-editor mark.task-highlight');

async function projectTasks() {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  const project = snapshot.projects.find((candidate) => candidate.name === kProject);
  assert.ok(project, 'the project exists');
  return { projectId: project.id, tasks: project.tasks };
}

/** Selects the phrase inside the sentence's paragraph with the keyboard. */
async function selectPhrase() {
  await editor().locator('p', { hasText: 'Call' }).click();
  await page.keyboard.press('Home');
  for (let i = 0; i < 'Call '.length; i += 1) await page.keyboard.press('ArrowRight');
  for (let i = 0; i < kPhrase.length; i += 1) await page.keyboard.press('Shift+ArrowRight');
}

const panelCount = () => page.locator('.task-panel-chip').textContent({ timeout: 1000 }).catch(() => null);

before(async () => {
  app = await startApp();
  ({ engine, page } = app);
  origin = new URL(engine.url).origin;
});

after(() => app?.close());

describe('text editor', () => {
  test('opens a seed project with its title heading and task spans', async () => {
    await projectRow(page, 'Website Redesign').click();
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Website Redesign', 'the document');
    assert.ok((await taskMarks().count()) > 0, 'seed tasks are marked');
  });

  test('pins a phrase as a task, deletes it, undoes and keeps it all across a reload', async () => {
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill(kProject);
    await dialog.getByRole('button', { name: 'Create' }).click();
    await projectRow(page, kProject).waitFor();
    // Open it from a fresh page: the address names the new project by now.
    await eventually(async () => /#\/project\/(?!proj-ws)/.test(page.url()), 'the address of the new project');
    const address = page.url();
    await page.goto('about:blank');
    await page.goto(address);
    await eventually(async () => (await page.locator('main h1').first().textContent()) === kProject, 'the new document');

    await editor().locator('p').last().click();
    await page.keyboard.type(kSentence);
    await selectPhrase();
    await page.keyboard.press('Control+Shift+T');

    await eventually(async () => (await taskMarks().count()) === 1, 'the phrase to be marked');
    assert.equal(await taskMarks().textContent(), kPhrase);
    const taskId = await taskMarks().getAttribute('data-task-id');
    await eventually(async () => (await panelCount()) === '0/1', 'the task panel to count the task');
    const { projectId, tasks } = await projectTasks();
    assert.deepEqual(
      tasks.map((task) => [task.id, task.text, task.status, task.priority]),
      [[taskId, kPhrase, 'not_started', 'medium']],
    );

    await engineRequest(page, 'updateTaskDetails', { projectId, taskId, patch: { status: 'in_progress', priority: 'high' } });
    await eventually(
      async () => (await page.locator('#veltra-task-completed').textContent()).includes(taskId),
      'the span to take the in-progress colour',
    );

    await selectPhrase();
    await page.keyboard.press('Backspace');
    await eventually(async () => (await taskMarks().count()) === 0, 'the span to go');
    await eventually(async () => (await projectTasks()).tasks.length === 0, 'the task to be deleted');
    await eventually(async () => (await panelCount()) === null, 'the task panel to count no task');

    await page.keyboard.press('Control+z');
    await eventually(async () => (await taskMarks().count()) === 1, 'undo to bring the span back');
    assert.equal(await taskMarks().getAttribute('data-task-id'), taskId);
    await eventually(async () => (await projectTasks()).tasks.length === 1, 'the task to come back');
    const restored = (await projectTasks()).tasks[0];
    assert.deepEqual([restored.id, restored.text, restored.status, restored.priority], [taskId, kPhrase, 'in_progress', 'high']);

    // Let the 200 ms save go out, then start over from the stored state.
    await page.waitForTimeout(600);
    await page.goto('about:blank');
    await page.goto(`${origin}/#/project/${projectId}`);
    await eventually(async () => (await taskMarks().count()) === 1, 'the span after the reload');
    assert.equal(await taskMarks().getAttribute('data-task-id'), taskId);
    assert.equal(await taskMarks().textContent(), kPhrase);
    assert.match(await editor().textContent(), new RegExp(kSentence));
    const reloaded = (await projectTasks()).tasks;
    assert.deepEqual(
      reloaded.map((task) => [task.id, task.status, task.priority]),
      [[taskId, 'in_progress', 'high']],
    );
    await eventually(async () => (await panelCount()) === '0/1', 'the task panel after the reload');

    await screenshot(page, 'editor-task');
  });

  test('Enter inside a span breaks after the whole task, and the title heading renames the project', async () => {
    const mark = taskMarks().first();
    const box = await mark.boundingBox();
    assert.ok(box, 'the span is on screen');
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.press('Enter');
    const paragraphs = editor().locator('p');
    await eventually(async () => (await paragraphs.first().textContent()) === 'Call the plumber', 'the split after the span');
    assert.equal(await paragraphs.nth(1).textContent(), ' about the leak');
    assert.equal(await taskMarks().textContent(), kPhrase);

    await editor().locator('h1').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Renamed');
    await projectRow(page, `${kProject} Renamed`).waitFor();
  });
});
