// Mass edit end to end, from its three entry points: a project's sidebar
// menu (every task done), a folder's menu (only when its subtree holds tasks;
// a priority for all of them) and the editor's selection toolbar over two
// task spans (one due date for both, then the editor lets go of the focus).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { editorTextBox, engineRequest, eventually, openProject, projectRow, screenshot, startApp } from '../harness.mjs';

let app;
let page;

const menu = () => page.locator('.context-menu');
const menuItems = () => menu().getByRole('menuitem').allTextContents();
const popover = () => page.locator('.task-popover.mass-edit');
const folderRow = (name) => page.locator('.tree-row.folder-row', { hasText: name });
const toolbar = () => page.locator('.selection-toolbar');

async function projectByName(name) {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  const project = snapshot.projects.find((candidate) => candidate.name === name);
  assert.ok(project, `the project "${name}"`);
  return project;
}

const taskField = async (name, field) => (await projectByName(name)).tasks.map((task) => task[field]);

before(async () => {
  app = await startApp();
  ({ page } = app);
});

after(() => app?.close());

describe('mass edit', () => {
  test('a project’s menu offers it for all its tasks and sets every one to done', async () => {
    const name = 'Website Redesign';
    const before = await taskField(name, 'status');
    assert.ok(before.length > 1 && before.some((status) => status !== 'done'), 'the seed project has open tasks');

    await projectRow(page, name).click({ button: 'right' });
    await menu().waitFor();
    const items = await menuItems();
    assert.equal(items[items.length - 1], `Mass edit (${before.length})`, 'the last item of the menu');
    await menu().getByRole('menuitem', { name: `Mass edit (${before.length})` }).click();
    assert.equal(await menu().count(), 0, 'the menu gives way to the popover');
    assert.equal(await popover().locator('.props-title').textContent(), `Editing ${before.length} tasks`);

    // Escape and a press outside both close it without a change.
    await page.keyboard.press('Escape');
    await eventually(async () => (await popover().count()) === 0, 'Escape to close the popover');
    await projectRow(page, name).click({ button: 'right' });
    await menu().getByRole('menuitem', { name: /^Mass edit/ }).click();
    await popover().waitFor();
    await page.mouse.click(640, 20);
    await eventually(async () => (await popover().count()) === 0, 'a press outside to close the popover');
    assert.deepEqual(await taskField(name, 'status'), before, 'closing changed nothing');

    await projectRow(page, name).click({ button: 'right' });
    await menu().getByRole('menuitem', { name: /^Mass edit/ }).click();
    await popover().getByRole('button', { name: 'Done', exact: true }).click();
    await eventually(async () => (await taskField(name, 'status')).every((status) => status === 'done'), 'every task to be done');
    assert.equal(await popover().count(), 0, 'a choice closes the popover');
  });

  test('a project without tasks has no mass edit item', async () => {
    const id = await engineRequest(page, 'addProject', { name: 'Blank Plan', kind: 'text' });
    assert.equal((await projectByName('Blank Plan')).id, id);
    await projectRow(page, 'Blank Plan').click({ button: 'right' });
    await menu().waitFor();
    assert.ok(!(await menuItems()).some((item) => item.startsWith('Mass edit')), 'no mass edit item');
    await page.keyboard.press('Escape');
  });

  test('a folder offers it only when its subtree holds tasks, and it covers every project below', async () => {
    const top = await engineRequest(page, 'addFolder', { name: 'Client Work', parentId: null });
    const inner = await engineRequest(page, 'addFolder', { name: 'Mobile Team', parentId: top });
    const empty = await engineRequest(page, 'addFolder', { name: 'Quiet Corner', parentId: null });
    const covered = ['API Integration', 'Mobile App MVP'];
    await engineRequest(page, 'moveProjectToFolder', { projectId: (await projectByName(covered[0])).id, folderId: top });
    await engineRequest(page, 'moveProjectToFolder', { projectId: (await projectByName(covered[1])).id, folderId: inner });
    await engineRequest(page, 'moveProjectToFolder', { projectId: (await projectByName('Blank Plan')).id, folderId: empty });
    const outside = await taskField('Data Dashboard', 'priority');

    await folderRow('Quiet Corner').click({ button: 'right' });
    await menu().waitFor();
    assert.ok(!(await menuItems()).some((item) => item.startsWith('Mass edit')), 'a subtree without tasks has no item');
    await page.keyboard.press('Escape');

    const count = (await taskField(covered[0], 'id')).length + (await taskField(covered[1], 'id')).length;
    // The page learns of the moves from the engine's state events: until the
    // last one arrives the menu may count the folder's tasks as they were.
    let items = [];
    await eventually(async () => {
      await folderRow('Client Work').click({ button: 'right' });
      await menu().waitFor();
      items = await menuItems();
      if (items[items.length - 1] === `Mass edit (${count})`) return true;
      await page.keyboard.press('Escape');
      await menu().waitFor({ state: 'detached' });
      return false;
    }, 'the folder menu to count its tasks').catch((error) => {
      assert.equal(items[items.length - 1], `Mass edit (${count})`, `the item counts the tasks of the subfolder too (${error.message})`);
    });
    await menu().getByRole('menuitem', { name: `Mass edit (${count})` }).click();
    await screenshot(page, 'mass-edit-folder');
    await popover().getByRole('button', { name: 'High', exact: true }).click();
    for (const name of covered) {
      await eventually(async () => (await taskField(name, 'priority')).every((priority) => priority === 'high'), `every task of ${name} to be high`);
    }
    assert.deepEqual(await taskField('Data Dashboard', 'priority'), outside, 'projects outside the folder keep theirs');
  });

  test('a selection over two task spans edits both from the toolbar; the editor then lets go', async () => {
    const name = 'Data Dashboard';
    await openProject(page, name);
    const [first, second] = ['Build real-time chart components', 'Implement CSV/PDF export'];
    const [from, to] = [await editorTextBox(page, first), await editorTextBox(page, second)];
    assert.ok(from && to, 'both task texts are in the document');
    await page.mouse.move(from.left + 1, (from.top + from.bottom) / 2);
    await page.mouse.down();
    await page.mouse.move(to.left + 5, (to.top + to.bottom) / 2, { steps: 4 });
    await page.mouse.move(to.right - 0.5, (to.top + to.bottom) / 2, { steps: 2 });
    await page.mouse.up();
    await toolbar().waitFor();

    const button = toolbar().getByRole('button', { name: 'Mass edit (2)', exact: true });
    await button.waitFor();
    assert.equal(await button.getAttribute('title'), 'Mass edit 2 tasks');
    const labels = await toolbar().locator('button').evaluateAll((all) => all.map((b) => b.textContent.trim()));
    assert.equal(labels.indexOf('Mass edit (2)'), labels.findIndex((label) => label.includes('Pin as Task')) + 1, 'right after Pin as Task');

    await button.click();
    await popover().waitFor();
    assert.equal(await popover().locator('.props-title').textContent(), 'Editing 2 tasks');
    const box = await popover().boundingBox();
    assert.ok(box.width >= 240, 'at least 240 px wide');
    await screenshot(page, 'mass-edit-toolbar');
    await engineRequest(page, 'setTheme', { theme: 'dark' });
    await eventually(() => page.evaluate(() => document.documentElement.classList.contains('dark')), 'the dark theme');
    await screenshot(page, 'mass-edit-toolbar-dark');
    await engineRequest(page, 'setTheme', { theme: 'light' });
    assert.equal(await popover().count(), 1, 'a theme change leaves the popover open');

    await popover().getByRole('button', { name: 'Set date…' }).click();
    const calendar = page.locator('.task-popover.date-picker');
    await calendar.waitFor();
    assert.equal(await calendar.locator('.date-picker-clear').count(), 0, 'no clear button');
    // A press outside both while the calendar is open closes only the calendar.
    const shown = await calendar.boundingBox();
    const aside = Math.max(box.x + box.width, shown.x + shown.width) + 40;
    assert.ok(aside < 1280, 'room beside the popovers');
    await page.mouse.click(aside, box.y + box.height - 10);
    await eventually(async () => (await calendar.count()) === 0, 'the calendar to close');
    assert.equal(await popover().count(), 1, 'the popover stays');

    await popover().getByRole('button', { name: 'Set date…' }).click();
    const day = calendar.locator('.date-picker-day').nth(14);
    const date = await day.getAttribute('data-date');
    await day.click();
    const tasks = async () => (await projectByName(name)).tasks.filter((task) => task.text === first || task.text === second);
    await eventually(async () => (await tasks()).every((task) => task.dueDate !== null), 'both tasks to get a due date');
    const dues = (await tasks()).map((task) => task.dueDate);
    assert.equal(dues.length, 2);
    assert.equal(dues[0], dues[1], 'the same due date for both');
    assert.ok((await tasks()).every((task) => !task.dueHasTime), 'a date without a time of day');
    const expected = dues[0];
    // The last millisecond of the picked day in the workspace zone: the next one is the next day.
    const zone = (await engineRequest(page, 'query.snapshot', {})).settings.timezone || undefined;
    const days = await page.evaluate(
      ({ at, zone }) => [at, at + 1].map((ms) => new Intl.DateTimeFormat('en-CA', { timeZone: zone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(ms)),
      { at: expected, zone },
    );
    assert.equal(days[0], date, 'on the picked day');
    assert.notEqual(days[1], date, 'at its very end');
    const others = (await projectByName(name)).tasks.filter((task) => task.text !== first && task.text !== second);
    assert.ok(others.every((task) => task.dueDate !== expected), 'tasks outside the selection keep their dates');

    await eventually(async () => (await popover().count()) === 0, 'the popover to close');
    await eventually(
      () => page.evaluate(() => !document.querySelector('.text-editor .ProseMirror').contains(document.activeElement)),
      'the editor to lose the focus',
    );
    // The selection collapsed to its end: right after the second task's text.
    const caret = await page.evaluate((second) => {
      const { state } = document.querySelector('.text-editor .ProseMirror').editor;
      const { empty, from } = state.selection;
      return { empty, before: state.doc.textBetween(Math.max(0, from - second.length), from) };
    }, second);
    assert.deepEqual(caret, { empty: true, before: second });
    assert.equal(await toolbar().count(), 0, 'no toolbar once the editor let go');
  });
});
