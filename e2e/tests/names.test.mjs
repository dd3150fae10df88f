// What a new user trips over with names: a rename from the sidebar survives
// typing in the document, and a mention's stored label follows the task's text
// (exports and broken chips included). And a load asks for nothing the engine
// does not have.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, projectRow, startApp, typeNewParagraph } from '../harness.mjs';

let app;
let page;
let origin;
const failedRequests = [];
const consoleErrors = [];

const editor = () => page.locator('.text-editor .ProseMirror');
const chips = () => page.locator('.text-editor .task-mention');

async function snapshot() {
  return engineRequest(page, 'query.snapshot', {});
}

async function findTask(taskId) {
  for (const project of (await snapshot()).projects) {
    const task = project.tasks.find((candidate) => candidate.id === taskId);
    if (task) return { project, task };
  }
  return null;
}

/** Every `label` of the mentions of `taskId` in the stored document of `projectId`. */
async function storedLabels(projectId, taskId) {
  const labels = [];
  const visit = (node) => {
    if (node.type === 'taskMention' && node.attrs?.taskId === taskId) labels.push(node.attrs.label);
    for (const child of node.content ?? []) visit(child);
  };
  visit(await engineRequest(page, 'query.projectContent', { projectId }));
  return labels;
}

async function renameFromSidebar(from, to) {
  await projectRow(page, from).click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Rename' }).click();
  const dialog = page.getByRole('dialog', { name: 'Rename Project' });
  await dialog.getByLabel('Project name').fill(to);
  await dialog.getByRole('button', { name: 'Save' }).click();
  await projectRow(page, to).waitFor();
}

before(async () => {
  app = await startApp({
    prepare: (page) => {
      page.on('response', (response) => {
        if (response.status() >= 400) failedRequests.push(`${response.status()} ${response.url()}`);
      });
      page.on('console', (message) => {
        if (message.type() === 'error') consoleErrors.push(message.text());
      });
    },
  });
  page = app.page;
  origin = new URL(app.engine.url).origin;
});

after(() => app?.close());

describe('loading', () => {
  test('asks for nothing that is missing and logs no error', async () => {
    await page.reload();
    await projectRow(page, 'Website Redesign').waitFor();
    await page.waitForLoadState('networkidle');
    assert.deepEqual(failedRequests, []);
    assert.deepEqual(consoleErrors, []);
  });
});

describe('the title heading and the project name', () => {
  test('a rename from the sidebar survives typing in the document', async () => {
    await renameFromSidebar('Data Dashboard', 'Analytics Hub');
    await projectRow(page, 'Analytics Hub').click();
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Data Dashboard', 'the unchanged heading');
    await typeNewParagraph(page, 'x');
    // Longer than the title rule's delay and the save's.
    await page.waitForTimeout(1000);
    const project = (await snapshot()).projects.find((candidate) => candidate.id === 'proj-dd');
    assert.equal(project.name, 'Analytics Hub');
    assert.equal(await projectRow(page, 'Data Dashboard').count(), 0);
  });

  test('editing the heading still renames the project', async () => {
    await editor().locator('h1').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' 2');
    await projectRow(page, 'Data Dashboard 2').waitFor();
    assert.equal(await projectRow(page, 'Analytics Hub').count(), 0);
  });
});

describe('mention labels', () => {
  const kOld = 'Create order checkout process';
  const kNew = 'Checkout flow rework';
  let taskId;

  test('the stored label and the export follow the task’s new text', async () => {
    taskId = (await snapshot()).projects.flatMap((project) => project.tasks).find((task) => task.text === kOld).id;
    await openProject(page, 'Website Redesign');
    await typeNewParagraph(page, 'Waiting for @order');
    await page.locator('.mention-picker .mention-picker-row').first().waitFor();
    await page.keyboard.press('Enter');
    await eventually(async () => (await storedLabels('proj-ws', taskId)).join() === kOld, 'the stored mention');

    await engineRequest(page, 'updateTaskDetails', { projectId: 'proj-ma', taskId, patch: { text: kNew } });
    await eventually(async () => (await chips().first().textContent()) === `@${kNew}`, 'the chip with the new text');
    await eventually(async () => (await storedLabels('proj-ws', taskId)).join() === kNew, 'the stored label with the new text');
    // Typing in the open document keeps the new label.
    await page.keyboard.type(' soon');
    await page.waitForTimeout(800);
    assert.deepEqual(await storedLabels('proj-ws', taskId), [kNew]);
    const { text } = await engineRequest(page, 'markdown.export', { projectId: 'proj-ws' });
    assert.ok(text.includes(`@${kNew}`), text);
    assert.ok(!text.includes(`@${kOld}`), text);
  });

  test('a mention in a document that is not open follows too, and a broken chip shows the last text', async () => {
    const kLast = 'Checkout flow, final';
    await openProject(page, 'Mobile App MVP');
    await engineRequest(page, 'updateTaskDetails', { projectId: 'proj-ma', taskId, patch: { text: kLast } });
    await eventually(async () => (await storedLabels('proj-ws', taskId)).join() === kLast, 'the label in the closed document');

    const mark = page.locator(`.text-editor mark[data-task-id="${taskId}"]`);
    await mark.click();
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+End');
    await page.keyboard.press('Backspace');
    await eventually(async () => (await findTask(taskId)) === null, 'the task to be deleted');

    await openProject(page, 'Website Redesign');
    await eventually(async () => (await chips().first().getAttribute('data-broken')) !== null, 'the broken chip');
    assert.equal(await chips().first().textContent(), `@${kLast}`);
    const { text } = await engineRequest(page, 'markdown.export', { projectId: 'proj-ws' });
    assert.ok(text.includes(`@${kLast}`), text);
  });
});
