// The project task panel end to end: the seed tasks with the done/all chip,
// completing, the status and date pickers, the filter popover and its reset,
// the editor's span click marking the active row, and the properties panel's
// "Mentioned in" list.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, screenshot, startApp } from '../harness.mjs';

const kProject = 'Website Redesign';
const kNotes = 'Mention Notes';

let app;
let page;

const panel = () => page.locator('aside.task-panel');
const rows = () => panel().locator('.task-row');
const row = (text) => panel().locator('.task-row', { hasText: text });
const rowTexts = () => panel().locator('.task-row-text').allTextContents();
const chip = () => panel().locator('.task-panel-chip').textContent();

async function seedTask(text) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  const project = snapshot.projects.find((candidate) => candidate.name === kProject);
  const task = project.tasks.find((candidate) => candidate.text === text);
  assert.ok(task, `the seed task "${text}"`);
  return { projectId: project.id, task };
}

before(async () => {
  app = await startApp();
  ({ page } = app);
  await openProject(page, kProject);
});

after(() => app?.close());

describe('project task panel', () => {
  test('lists the project’s tasks in stored order with the done/all chip', async () => {
    await eventually(async () => (await rows().count()) === 4, 'four rows');
    assert.deepEqual(await rowTexts(), [
      'Audit current site accessibility',
      'Design new navigation structure',
      'Build responsive grid system',
      'Migrate content to new CMS',
    ]);
    assert.equal(await chip(), '1/4');
    assert.equal(await row('Audit current').locator('.task-check').getAttribute('title'), 'Mark incomplete');
    await screenshot(page, 'task-panel');
  });

  test('the check button completes a task', async () => {
    const text = 'Design new navigation structure';
    await row(text).getByRole('button', { name: 'Mark complete' }).click();
    await eventually(async () => (await seedTask(text)).task.status === 'done', 'the task to be done');
    await eventually(async () => (await chip()) === '2/4', 'the chip to count it');
    assert.match((await row(text).getAttribute('class')) ?? '', /\bdone\b/);
  });

  test('the status badge’s picker changes the status', async () => {
    const text = 'Build responsive grid system';
    await row(text).locator('.task-badge.status').click();
    const picker = page.locator('.option-picker');
    await picker.getByRole('option', { name: 'In progress' }).click();
    await eventually(async () => (await seedTask(text)).task.status === 'in_progress', 'the status to change');
    assert.equal(await picker.count(), 0, 'the picker closes');
    assert.equal(await row(text).locator('.task-badge.status').textContent(), 'In progress');
  });

  test('the date picker sets a date-only due date shown as a relative label', async () => {
    const text = 'Migrate content to new CMS';
    const today = await engineRequest(page, 'query.today', {});
    const tomorrow = await engineRequest(page, 'query.addDaysToIsoDate', { date: today, days: 1 });
    await row(text).locator('.task-badge.due').click();
    const picker = page.locator('.date-picker');
    assert.equal(await picker.locator('.date-picker-day.today').getAttribute('data-date'), today);
    if ((await picker.locator(`[data-date="${tomorrow}"]`).count()) === 0) await picker.getByRole('button', { name: '›' }).click();
    await picker.locator(`[data-date="${tomorrow}"]`).click();
    await eventually(async () => (await seedTask(text)).task.dueDate !== null, 'the due date to be stored');
    const { task } = await seedTask(text);
    assert.notEqual(task.dueHasTime, true);
    // The end of tomorrow: between one and two days from now.
    const ahead = task.dueDate - Date.now();
    assert.ok(ahead > 86_400_000 && ahead <= 2 * 86_400_000, `due ${ahead} ms ahead`);
    await eventually(async () => /^Due in 1d \d+h$/.test((await row(text).locator('.task-badge.due').textContent()) ?? ''), 'the relative label');
  });

  test('the status filter hides rows and the reset button brings them back', async () => {
    await panel().getByRole('button', { name: 'Filter and sort' }).click();
    const popover = page.locator('.filter-popover');
    await popover.getByRole('menuitemcheckbox', { name: 'Done' }).click();
    await eventually(async () => (await rows().count()) === 2, 'only the done rows');
    assert.deepEqual(await rowTexts(), ['Audit current site accessibility', 'Design new navigation structure']);
    await popover.getByRole('menuitemradio', { name: 'Due date' }).click();
    await page.keyboard.press('Escape');
    assert.equal(await popover.count(), 0, 'Escape closes the popover');
    await panel().getByRole('button', { name: 'Reset filters and sort' }).click();
    await eventually(async () => (await rows().count()) === 4, 'all rows again');
    assert.equal(await panel().getByRole('button', { name: 'Reset filters and sort' }).count(), 0, 'the reset button hides');
  });

  test('a click on a task span in the editor marks its row active', async () => {
    const text = 'Build responsive grid system';
    assert.equal(await panel().locator('.task-row.active').count(), 0);
    await page.locator('.text-editor mark.task-highlight', { hasText: text }).click();
    await eventually(async () => (await panel().locator('.task-row.active .task-row-text').textContent()) === text, 'the active row');
  });

  test('the properties panel lists the projects that mention the task', async () => {
    const text = 'Migrate content to new CMS';
    const { task } = await seedTask(text);
    const notesId = await engineRequest(page, 'addProject', { name: kNotes, kind: 'text' });
    await engineRequest(page, 'updateProjectContent', {
      projectId: notesId,
      content: {
        type: 'doc',
        content: [{ type: 'paragraph', content: [{ type: 'text', text: 'See ' }, { type: 'taskMention', attrs: { taskId: task.id, label: text } }] }],
      },
    });
    // Adding a project opens it: come back to the tasks.
    await openProject(page, kProject);
    await row(text).hover();
    await row(text).getByRole('button', { name: 'Task settings' }).click();
    const props = page.locator('.task-props');
    await props.waitFor();
    await eventually(async () => (await props.locator('.props-backlink-name').allTextContents()).includes(kNotes), 'the mentioning project');
    assert.equal(await props.getByRole('switch', { name: 'Exact time' }).getAttribute('aria-checked'), 'false');
    await screenshot(page, 'task-panel-properties');
    await props.getByRole('button', { name: 'Close' }).click();
    assert.equal(await props.count(), 0);
  });
});
