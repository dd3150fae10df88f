// The project task panel end to end: the seed tasks with the done/all chip,
// completing, the status and date pickers, the filter popover and its reset,
// the editor's span click marking the active row, the section heading lines,
// and the properties panel's "Mentioned in" list, in-place editing, hand
// ordering and "Default", deleting, moving to another project and converting
// into one.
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
const marks = () => page.locator('.text-editor mark.task-highlight');
const chip = () => panel().locator('.task-panel-chip').textContent();

async function project(name) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  return snapshot.projects.find((candidate) => candidate.name === name);
}

const storedTexts = async () => (await project(kProject)).tasks.map((task) => task.text);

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

  test('with the task section setting on, rows show their heading and follow its edits', async () => {
    const section = (text) => row(text).locator('.task-row-section');
    assert.equal(await panel().locator('.task-row-section').count(), 0, 'no section lines while the setting is off');
    await engineRequest(page, 'setShowTaskContext', { show: true });
    await eventually(async () => (await section('Build responsive grid system').textContent()) === 'Milestones', 'the section line');
    assert.equal(await section('Build responsive grid system').getAttribute('title'), 'Section: Milestones');
    assert.equal(await panel().locator('.task-row-section').count(), 4);

    await page.locator('.text-editor :is(h1, h2, h3)', { hasText: 'Milestones' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' 2026');
    await eventually(async () => (await section('Migrate content to new CMS').textContent()) === 'Milestones 2026', 'the renamed section');

    await engineRequest(page, 'setShowTaskContext', { show: false });
    await eventually(async () => (await panel().locator('.task-row-section').count()) === 0, 'the lines gone with the setting');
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
    await screenshot(page, 'task-panel-properties');
    const exact = props.getByRole('switch', { name: 'Exact time' });
    assert.equal(await exact.getAttribute('aria-checked'), 'false');
    const endOfDay = task.dueDate;
    await exact.click();
    await eventually(async () => (await seedTask(text)).task.dueHasTime === true, 'exact time on');
    await eventually(async () => (await props.locator('.props-time').textContent()) === '09:00', 'the due time at 09:00');
    await props.locator('.props-time').click();
    await page.locator('.time-picker').getByRole('listbox', { name: 'hours' }).getByRole('option', { name: '14' }).click();
    await eventually(async () => (await props.locator('.props-time').textContent()) === '14:00', 'the due time at 14:00');
    assert.equal(await page.locator('.time-picker').count(), 1, 'the time picker stays open');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.time-picker').count(), 0, 'Escape closes the time picker first');
    await exact.click();
    await eventually(async () => (await seedTask(text)).task.dueDate === endOfDay, 'the end of the same day again');
    assert.equal((await seedTask(text)).task.dueHasTime, false);
    await props.getByRole('button', { name: 'Close' }).click();
    assert.equal(await props.count(), 0);
  });

  test('a double click edits the text; Enter saves it to the task and its span', async () => {
    const before = 'Build responsive grid system';
    const after = 'Build the responsive grid';
    await row(before).locator('.task-row-text').dblclick();
    const field = panel().locator('.task-row-input');
    await field.waitFor();
    await field.press('Enter');
    assert.equal(await field.count(), 0, 'Enter on an unchanged text closes the field');
    assert.ok((await storedTexts()).includes(before), 'an unchanged text is not saved');
    await row(before).locator('.task-row-text').dblclick();
    await field.fill(`  ${after}  `);
    await field.press('Enter');
    await eventually(async () => (await storedTexts()).includes(after), 'the new text stored');
    await eventually(async () => (await marks().allTextContents()).includes(after), 'the span rewritten');
    await row(after).locator('.task-row-text').dblclick();
    await field.fill('Discarded');
    await field.press('Escape');
    assert.equal(await field.count(), 0);
    assert.ok((await storedTexts()).includes(after), 'Escape keeps the text');
  });

  test('dragging a row reorders the tasks; Default restores the document order', async () => {
    const documentOrder = await storedTexts();
    const from = await row('Migrate content').boundingBox();
    const to = await row('Audit current').boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    for (let step = 1; step <= 8; step += 1) {
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 + ((to.y + 8 - from.y - from.height / 2) * step) / 8);
    }
    assert.equal(await panel().locator('.task-row.drop-above').count(), 1, 'the landing line above the hovered row');
    await page.mouse.up();
    await eventually(async () => (await storedTexts())[0] === 'Migrate content to new CMS', 'the dragged task first');
    assert.deepEqual((await storedTexts()).slice(1), documentOrder.filter((text) => text !== 'Migrate content to new CMS'));
    await panel().getByRole('button', { name: 'Default' }).click();
    await eventually(async () => JSON.stringify(await storedTexts()) === JSON.stringify(documentOrder), 'the document order back');
  });

  test('sorting by due date hides the grips and disables dragging', async () => {
    await panel().getByRole('button', { name: 'Filter and sort' }).click();
    await page.locator('.filter-popover').getByRole('menuitemradio', { name: 'Due date' }).click();
    await page.keyboard.press('Escape');
    assert.equal(await panel().locator('.task-row-grip').count(), 0);
    // The engine answers the new order.
    await eventually(async () => (await rowTexts())[0] === 'Migrate content to new CMS', 'the only dated task first');
    await panel().getByRole('button', { name: 'Default' }).click();
    await eventually(async () => (await panel().locator('.task-row-grip').count()) === 4, 'grips back');
  });

  test('deleting asks first, then unmarks the span and the task goes', async () => {
    const text = 'Audit current site accessibility';
    const spans = await marks().count();
    await row(text).hover();
    await row(text).getByRole('button', { name: 'Delete task' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete task?' });
    assert.equal(await dialog.locator('.modal-message').textContent(), `“${text}” will be permanently removed from the project.`);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await eventually(async () => (await marks().count()) === spans - 1, 'the span unmarked');
    await eventually(async () => !(await storedTexts()).includes(text), 'the task removed');
    assert.ok((await page.locator('.text-editor li', { hasText: text }).count()) === 1, 'the text stays in the document');
  });

  test('Move to project… takes the task and its text to the chosen project', async () => {
    const text = 'Design new navigation structure';
    await row(text).click({ button: 'right' });
    await page.locator('.task-menu').getByRole('menuitem', { name: 'Move to project…' }).click();
    await page.locator('.task-menu').getByRole('menuitem', { name: /Mobile App MVP/ }).click();
    await eventually(async () => (await project('Mobile App MVP')).tasks.some((task) => task.text === text), 'the task in the target');
    assert.ok(!(await storedTexts()).includes(text), 'the task left the source');
    await eventually(async () => (await page.locator('.text-editor li', { hasText: text }).count()) === 0, 'the text left the document');
    const content = await engineRequest(page, 'query.projectContent', { projectId: (await project('Mobile App MVP')).id });
    assert.ok(JSON.stringify(content).includes(text), 'the text appended to the target document');
  });

  test('Convert to project makes a project of the task and opens it', async () => {
    const text = 'Migrate content to new CMS';
    await row(text).click({ button: 'right' });
    await page.locator('.task-menu').getByRole('menuitem', { name: 'Convert to project' }).click();
    await eventually(async () => (await project(text)) !== undefined, 'the new project');
    const created = await project(text);
    await eventually(async () => page.url().includes(`#/project/${created.id}`), 'the new project opened');
  });

  test('the editor’s toggle hides the panel, a reload keeps it hidden, and it shows it again', async () => {
    await openProject(page, 'Data Dashboard');
    await panel().waitFor();
    await page.getByRole('button', { name: 'Hide task panel' }).click();
    await eventually(async () => (await panel().count()) === 0, 'the panel hidden');
    assert.equal((await engineRequest(page, 'query.snapshot', {})).settings.taskPanelCollapsed, true);
    await page.reload();
    await page.locator('.text-editor').waitFor();
    await page.getByRole('button', { name: 'Show task panel' }).waitFor();
    assert.equal(await panel().count(), 0);
    await page.getByRole('button', { name: 'Show task panel' }).click();
    await panel().waitFor();
    await page.getByRole('button', { name: 'Hide task panel' }).waitFor();
  });

  test('on a narrow window a click on a task span opens the drawer on its row', async () => {
    await openProject(page, 'Data Dashboard');
    await page.setViewportSize({ width: 600, height: 800 });
    const drawer = page.locator('aside.task-drawer');
    await page.locator('.tasks-fab', { hasText: 'Tasks (1/4)' }).waitFor();
    assert.equal(await page.getByRole('button', { name: /task panel$/ }).count(), 0, 'no panel toggle on a narrow window');
    assert.doesNotMatch((await drawer.getAttribute('class')) ?? '', /\bopen\b/);
    const text = 'Add role-based access control';
    await page.locator('.text-editor mark.task-highlight', { hasText: text }).click();
    await eventually(async () => /\bopen\b/.test((await drawer.getAttribute('class')) ?? ''), 'the drawer open');
    assert.equal(await drawer.locator('.task-row.active .task-row-text').textContent(), text);
    await eventually(async () => (await drawer.boundingBox()).y < 300, 'the drawer slid in');
    await screenshot(page, 'task-panel-drawer');
    await drawer.getByRole('button', { name: 'Close' }).click();
    await eventually(async () => !/\bopen\b/.test((await drawer.getAttribute('class')) ?? ''), 'the drawer closed');
  });
});
