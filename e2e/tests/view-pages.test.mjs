// The dashboard, decomposition and trash end to end on a workspace of known
// tasks: the figures, decomposing an overdue task into two subtasks, and the
// trash's nesting, restore and emptying with its confirmation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, screenshot, screenshotNarrowAndWide, startApp } from '../harness.mjs';

let app;
let page;
const hour = 3_600_000;
const day = 24 * hour;

async function go(fragment) {
  await page.evaluate((fragment) => {
    window.location.hash = fragment;
  }, fragment);
}

/** The page in light and dark, at the default size and narrow and wide. */
async function shotsInBothThemes(name) {
  await screenshot(page, `${name}-light`);
  await screenshotNarrowAndWide(page, `${name}-light`);
  await engineRequest(page, 'setTheme', { theme: 'dark' });
  await screenshot(page, `${name}-dark`);
  await screenshotNarrowAndWide(page, `${name}-dark`);
  await engineRequest(page, 'setTheme', { theme: 'light' });
}

async function addTask(projectId, id, text, patch) {
  await engineRequest(page, 'addTask', { projectId, taskId: id, text, markId: `m-${id}` });
  if (patch) await engineRequest(page, 'updateTaskDetails', { projectId, taskId: id, patch });
}

before(async () => {
  app = await startApp();
  ({ page } = app);
  // Known tasks only: the seeded projects go, and so does the trash.
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  for (const project of snapshot.projects) await engineRequest(page, 'deleteProject', { projectId: project.id });
  await engineRequest(page, 'emptyTrash', {});
  const now = Date.now();
  const work = await engineRequest(page, 'addProject', { name: 'Known work' });
  await addTask(work, 'late', 'Ship the overdue report', { dueDate: now - 2 * hour, priority: 'high' });
  await addTask(work, 'week', 'Plan the review', { dueDate: now + 3 * day });
  await addTask(work, 'done', 'Finished already', { status: 'done' });
  await addTask(work, 'open', 'Someday idea');
});

after(() => app?.close());

describe('dashboard', () => {
  test('shows the figures, deadlines and project card of the known tasks', async () => {
    await go('#/dashboard');
    const metrics = page.getByRole('region', { name: 'Key metrics' });
    await metrics.waitFor();
    // The page may still show the figures of a moment before the last task
    // was added while its fresh query is on the way.
    const expected = ['3 Active tasks', '1 Done this week', '1 Overdue', '1 Due this week'];
    let tiles = [];
    await eventually(async () => {
      tiles = await metrics.locator('.dash-tile').evaluateAll((nodes) =>
        nodes.map((node) => `${node.querySelector('.dash-tile-value').textContent} ${node.querySelector('.dash-tile-label').textContent}`),
      );
      return JSON.stringify(tiles) === JSON.stringify(expected);
    }, 'the figures of the known tasks', 5000).catch(() => {});
    assert.deepEqual(tiles, expected);
    await page.getByText('1 of 4 tasks done').waitFor();
    const deadlines = page.getByRole('region', { name: 'Upcoming deadlines' }).locator('.dash-deadline');
    assert.equal(await deadlines.count(), 2);
    assert.match(await deadlines.first().getAttribute('aria-label'), /^Task: Ship the overdue report, project: Known work, Overdue · 2h/);
    await page.getByRole('button', { name: 'Project: Known work, 1 of 4 tasks done' }).waitFor();
    await shotsInBothThemes('dashboard');
  });
});

describe('decomposition', () => {
  test('an overdue task becomes a heading and two subtasks after it', async () => {
    await go('#/decompose');
    await page.getByText('OVERDUE · 1').waitFor();
    assert.equal(await page.getByText(/^DUE SOON/).count(), 0, 'nothing is due soon');
    await shotsInBothThemes('decompose');
    await page.locator('.decompose-list-row', { hasText: 'Ship the overdue report' }).getByRole('button', { name: 'Decompose' }).click();
    const dialog = page.getByRole('dialog', { name: 'Decompose task' });
    await dialog.waitFor();
    const fields = dialog.getByPlaceholder('Subtask…');
    await fields.nth(0).fill('  Gather the numbers ');
    await fields.nth(2).fill('Write the summary');
    await screenshot(page, 'decompose-dialog-light');
    await dialog.getByRole('button', { name: 'Decompose', exact: true }).click();
    await page.getByText('2 subtasks created').waitFor();
    const project = (await engineRequest(page, 'query.snapshot', {})).projects.find((candidate) => candidate.name === 'Known work');
    assert.deepEqual(
      project.tasks.map((task) => task.text).slice(-2),
      ['Gather the numbers', 'Write the summary'],
    );
    const document = await engineRequest(page, 'query.projectContent', { projectId: project.id });
    const texts = JSON.stringify(document);
    assert.ok(texts.indexOf('Ship the overdue report') < texts.indexOf('Gather the numbers'), 'the subtasks follow the parent');
  });
});

describe('trash', () => {
  test('nests a folder deleted with its parent, restores it to the root and empties after confirming', async () => {
    const parent = await engineRequest(page, 'addFolder', { name: 'Parent folder', parentId: null });
    const child = await engineRequest(page, 'addFolder', { name: 'Child folder', parentId: parent });
    const inner = await engineRequest(page, 'addProject', { name: 'Inner project' });
    await engineRequest(page, 'moveProjectToFolder', { projectId: inner, folderId: child });
    await engineRequest(page, 'deleteFolder', { folderId: child, mode: 'cascade' });
    await engineRequest(page, 'deleteFolder', { folderId: parent, mode: 'cascade' });

    await go('#/trash');
    const rows = page.locator('.trash-row');
    await eventually(async () => (await rows.count()) === 3, 'three trash rows');
    const drawn = await rows.evaluateAll((nodes) => nodes.map((node) => `${node.querySelector('.trash-row-name').textContent}:${node.style.paddingLeft}`));
    assert.deepEqual(drawn, ['Parent folder:12px', 'Child folder:36px', 'Inner project:60px']);
    assert.match(await rows.first().locator('.trash-row-meta').textContent(), /^folder · contains 2 · deleted just now$/);
    await shotsInBothThemes('trash');

    // The restored folder goes to the root (its parent is still trashed); its
    // project stays in the trash, now at the top since its folder is live.
    await rows.nth(1).getByRole('button', { name: 'Restore' }).click();
    await eventually(async () => (await rows.count()) === 2, 'the child folder to leave the trash');
    const after = await rows.evaluateAll((nodes) => nodes.map((node) => `${node.querySelector('.trash-row-name').textContent}:${node.style.paddingLeft}`));
    assert.deepEqual(after.sort(), ['Inner project:12px', 'Parent folder:12px']);
    const snapshot = await engineRequest(page, 'query.snapshot', {});
    assert.equal(snapshot.folders.find((folder) => folder.id === child)?.parentId ?? null, null, 'restored at the root');

    await page.getByRole('button', { name: 'Empty trash' }).click();
    const confirm = page.getByRole('dialog', { name: 'Empty trash?' });
    await confirm.getByText('All items in the trash will be permanently deleted. This action cannot be undone.').waitFor();
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await rows.count(), 2, 'cancelling keeps the trash');
    await page.getByRole('button', { name: 'Empty trash' }).click();
    await page.getByRole('dialog', { name: 'Empty trash?' }).getByRole('button', { name: 'Delete permanently' }).click();
    await page.getByText('Trash is empty').waitFor();
    assert.equal((await engineRequest(page, 'query.snapshot', {})).trashedFolders.length, 0);
  });
});
