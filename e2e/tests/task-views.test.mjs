// The All Tasks view end to end: completing a task from a list row (it stays
// while it fades, then leaves, and the engine has it done), searching finds a
// done task, the no-match message and its reset, the mode kept across a
// reload, dragging a kanban card to Done, dragging a timeline chip to another
// day and to "No date", and focus mode’s keys.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, screenshot, screenshotNarrowAndWide, startApp } from '../harness.mjs';

let app;
let page;

const row = (text) => page.locator('.view-list-row', { hasText: text });
const counter = () => page.locator('.view-counter').textContent();

async function taskByText(text) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  for (const project of snapshot.projects) {
    const task = project.tasks.find((candidate) => candidate.text === text);
    if (task) return { project, task };
  }
  return null;
}

async function openAllTasks() {
  await page.evaluate(() => {
    window.location.hash = '#/all-tasks';
  });
  await page.locator('.all-tasks-view').waitFor();
  await page.locator('.view-counter').waitFor();
}

async function chooseMode(title) {
  if (title === 'Compact') {
    // Honoured when stored, but without a button of its own.
    await engineRequest(page, 'setAllTasksViewSettings', { partial: { viewMode: 'compact' } });
    await page.locator('.view-list-row.compact').first().waitFor();
    return;
  }
  await page.getByRole('button', { name: title, exact: true }).click();
  await eventually(async () => (await page.getByRole('button', { name: title, exact: true }).getAttribute('aria-pressed')) === 'true', `the ${title} mode`);
}

before(async () => {
  app = await startApp();
  ({ page } = app);
  await openAllTasks();
});

after(() => app?.close());

describe('all tasks', () => {
  test('a task completed from a list row stays for the fade, then leaves and is done in the engine', async () => {
    const text = 'Design new navigation structure';
    await row(text).waitFor();
    const before = await counter();
    // The page notes when the click landed, when the row began to fade and when
    // it left, on its own clock: a loaded test machine cannot skew the check.
    await page.evaluate((wanted) => {
      const times = {};
      window.__rowTimes = times;
      const find = () => [...document.querySelectorAll('.view-list-row')].find((element) => element.textContent.includes(wanted));
      document.addEventListener('click', () => (times.clicked ??= performance.now()), { capture: true, once: true });
      new MutationObserver((_, observer) => {
        const element = find();
        if (element && /departing/.test(element.className)) times.departing ??= performance.now();
        if (!element && times.clicked !== undefined) {
          times.left = performance.now();
          observer.disconnect();
        }
      }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
    }, text);
    await row(text).locator('.view-check').click();
    await eventually(async () => (await row(text).count()) === 0, 'the row to leave after the fade');
    const times = await page.evaluate(() => window.__rowTimes);
    assert.ok(times.departing !== undefined, 'the row faded before it left');
    assert.ok(times.left - times.clicked >= 500, `still shown at 500 ms (left after ${Math.round(times.left - times.clicked)} ms)`);
    assert.equal((await taskByText(text)).task.status, 'done');
    assert.notEqual(await counter(), before, 'the counter moved');
    await screenshot(page, 'all-tasks-list-light');
  });

  test('a search shows a done task; clearing it brings the filtered list back', async () => {
    const search = page.getByRole('textbox', { name: 'Search tasks…' });
    await search.fill('accessibility');
    await row('Audit current site accessibility').waitFor();
    assert.match(await row('Audit current site accessibility').getAttribute('class'), /done/);
    await page.getByRole('button', { name: 'Clear search' }).click();
    await eventually(async () => (await row('Audit current site accessibility').count()) === 0, 'the done task to be filtered out again');
    assert.equal(await search.inputValue(), '');
  });

  test('no match shows its message and "Reset filters" brings every row back', async () => {
    const search = page.getByRole('textbox', { name: 'Search tasks…' });
    await search.fill('  zzqx ');
    await page.getByText('No tasks match “zzqx”.').waitFor();
    assert.equal(await page.locator('.view-list-row').count(), 0);
    await page.getByRole('button', { name: 'Reset filters' }).click();
    await row('Build responsive grid system').waitFor();
    assert.equal(await search.inputValue(), '');

    // Without a search: the status filter set to nothing.
    await page.locator('.filter-button', { hasText: 'Status' }).click();
    for (const status of ['Not started', 'In progress']) await page.getByRole('menuitemcheckbox', { name: status }).click();
    await page.keyboard.press('Escape');
    await page.getByText('No tasks match the current filters.').waitFor();
    await page.getByRole('button', { name: 'Reset', exact: true }).click();
    await row('Build responsive grid system').waitFor();
  });

  test('the chosen mode survives a reload', async () => {
    await chooseMode('Kanban');
    await page.locator('.view-kanban-column').first().waitFor();
    assert.equal(await page.locator('.view-kanban-column').count(), 3);
    await page.reload();
    await page.locator('.view-kanban-column').first().waitFor();
    assert.equal(await page.getByRole('button', { name: 'Kanban', exact: true }).getAttribute('aria-pressed'), 'true');
    const settings = (await engineRequest(page, 'query.snapshot', {})).settings.allTasksViewSettings;
    assert.equal(settings.viewMode, 'kanban');
  });

  test('a kanban card dragged onto Done becomes done', async () => {
    // The first card of "Not started": on screen without scrolling, as the Done column is.
    const first = page.locator('.view-kanban-column[data-status="not_started"] .view-kanban-card').first();
    await first.waitFor();
    const text = (await first.locator('.view-kanban-text').textContent()).trim();
    const card = page.locator('.view-kanban-card', { hasText: text });
    const from = await card.boundingBox();
    const target = await page.locator('.view-kanban-column[data-status="done"]').boundingBox();
    await page.mouse.move(from.x + 20, from.y + 20);
    await page.mouse.down();
    await page.mouse.move(from.x + 40, from.y + 30, { steps: 4 });
    await page.mouse.move(target.x + target.width / 2, target.y + 60, { steps: 12 });
    await page.mouse.up();
    await eventually(async () => (await taskByText(text)).task.status === 'done', 'the dropped task to be done');
    await eventually(async () => (await card.count()) === 0, 'the card to leave the board under the default filters');
    await screenshot(page, 'all-tasks-kanban-light');
  });

  test('focus mode moves with the arrow keys and completes with Enter', async () => {
    await chooseMode('Focus');
    await page.locator('.view-focus-card').waitFor();
    const first = await page.locator('.view-focus-text').textContent();
    await page.keyboard.press('ArrowRight');
    await eventually(async () => (await page.locator('.view-focus-text').textContent()) !== first, 'the next task');
    assert.match(await page.locator('.view-focus-progress').textContent(), /^2 of \d+/);
    await page.keyboard.press('ArrowLeft');
    await eventually(async () => (await page.locator('.view-focus-text').textContent()) === first, 'the first task again');
    await page.keyboard.press('Enter');
    await eventually(async () => (await taskByText(first)).task.status === 'done', 'Enter to complete the task');
  });

  test('a timeline chip dragged to another day is due at that day’s end; dragged to "No date" it has none', async () => {
    await engineRequest(page, 'setTimezone', { timezone: 'UTC' });
    const snapshot = await engineRequest(page, 'query.snapshot', {});
    const project = snapshot.projects.find((candidate) => candidate.tasks.some((task) => task.status !== 'done'));
    const task = project.tasks.find((candidate) => candidate.status !== 'done');
    const today = new Date().toISOString().slice(0, 10);
    const dueAtThree = Date.parse(`${today}T15:00:00.000Z`);
    await engineRequest(page, 'updateTaskDetails', { projectId: project.id, taskId: task.id, patch: { dueDate: dueAtThree, dueHasTime: true } });
    await chooseMode('Timeline');

    const chip = page.locator(`.view-chip[data-task-id="${task.id}"]`);
    const column = (id) => page.locator(`[data-column="${id}"]`);
    await column(`col-day-${today}`).locator(`.view-chip[data-task-id="${task.id}"]`).waitFor();
    const dragTo = async (target) => {
      const from = await chip.boundingBox();
      const to = await target.boundingBox();
      await page.mouse.move(from.x + 10, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(from.x + 20, from.y + from.height / 2, { steps: 3 });
      await page.mouse.move(to.x + to.width / 2, to.y + 40, { steps: 12 });
      await page.mouse.up();
    };
    const stored = async () => (await taskByText(task.text)).task;

    // Its own day: nothing changes.
    await dragTo(column(`col-day-${today}`));
    await page.waitForTimeout(300);
    assert.equal((await stored()).dueDate, dueAtThree, 'a drop on its own day keeps the due time');

    const days = await page.locator('[data-column^="col-day-"]').evaluateAll((nodes) => nodes.map((node) => node.getAttribute('data-column')));
    assert.equal(days.length, 7, 'seven day columns');
    assert.equal(days[0], `col-day-${today}`, 'the first day is today');
    const tomorrow = days[1].slice('col-day-'.length);
    await dragTo(column(days[1]));
    await eventually(async () => (await stored()).dueDate === Date.parse(`${tomorrow}T23:59:59.999Z`), 'the task to be due at the end of the next day');
    assert.equal((await stored()).dueHasTime, true, 'the drop leaves the time flag alone');
    await column(days[1]).locator(`.view-chip[data-task-id="${task.id}"]`).waitFor();

    await dragTo(column('col-nodate'));
    await eventually(async () => (await stored()).dueDate === null, 'the task to have no due date');
    await column('col-nodate').locator(`.view-chip[data-task-id="${task.id}"]`).waitFor();
  });

  test('every mode draws in light and dark', async () => {
    // Mixed statuses, priorities and due dates, so every column and bucket has something to draw.
    const day = 24 * 3_600_000;
    const dueIn = [-3, -1, 0.1, 0.4, 1, 2, 4, 8, 15, null];
    const statuses = ['not_started', 'in_progress', 'not_started', 'done'];
    const priorities = ['high', 'medium', 'low'];
    const snapshot = await engineRequest(page, 'query.snapshot', {});
    const tasks = snapshot.projects.flatMap((project) => project.tasks.map((task) => ({ projectId: project.id, task })));
    await Promise.all(
      tasks.map(({ projectId, task }, i) =>
        engineRequest(page, 'updateTaskDetails', {
          projectId,
          taskId: task.id,
          patch: {
            status: statuses[i % statuses.length],
            priority: priorities[i % priorities.length],
            dueDate: dueIn[i % dueIn.length] === null ? null : Date.now() + dueIn[i % dueIn.length] * day,
          },
        }),
      ),
    );
    for (const theme of ['light', 'dark']) {
      await engineRequest(page, 'setTheme', { theme });
      for (const mode of ['Default', 'Compact', 'Kanban', 'Timeline', 'Buckets', 'Focus', 'Table', 'Cards']) {
        await chooseMode(mode);
        await page.waitForTimeout(150);
        await screenshot(page, `all-tasks-${mode.toLowerCase()}-${theme}`);
        await screenshotNarrowAndWide(page, `all-tasks-${mode.toLowerCase()}-${theme}`);
      }
    }
    await page.setViewportSize({ width: 700, height: 800 });
    await chooseMode('Default');
    await screenshot(page, 'all-tasks-default-narrow');
    await page.setViewportSize({ width: 1280, height: 832 });
    await engineRequest(page, 'setTheme', { theme: 'light' });
  });
});
