// The sidebar and the narrow window's drawers by keyboard: the tree is one Tab
// stop moved by the arrow keys, Home and End; long names keep one line; a new
// project takes the focus into its document; Escape closes a drawer and the
// focus goes into a drawer as it opens and back to its button as it closes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, projectRow, screenshot, startApp } from '../harness.mjs';

let app;
let page;
let origin;

const tree = () => page.getByRole('tree');
const tabStops = () => tree().locator('[role="treeitem"][tabindex="0"]');

/** The visible name of the focused tree row, or null when the focus is elsewhere. */
function focusedRow() {
  return page.evaluate(() => {
    const row = document.activeElement?.closest('[role="treeitem"]');
    return row ? row.querySelector('.tree-name').textContent : null;
  });
}

async function rowNames() {
  return tree().locator('[role="treeitem"] .tree-name').allTextContents();
}

async function press(key, expected) {
  await page.keyboard.press(key);
  await eventually(async () => (await focusedRow()) === expected, `${key} to reach ${expected}`);
}

before(async () => {
  app = await startApp();
  page = app.page;
  origin = new URL(app.engine.url).origin;
  // Alpha (closed) holds Beta and the project Inner; Beta holds Deep.
  const alpha = await engineRequest(page, 'addFolder', { name: 'Alpha', parentId: null });
  const beta = await engineRequest(page, 'addFolder', { name: 'Beta', parentId: alpha });
  for (const [name, folderId] of [
    ['Inner', alpha],
    ['Deep', beta],
  ]) {
    const id = await engineRequest(page, 'addProject', { name, kind: 'text' });
    await engineRequest(page, 'moveProjectToFolder', { projectId: id, folderId });
  }
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  for (const folder of snapshot.folders) {
    if (folder.isOpen) await engineRequest(page, 'toggleFolder', { folderId: folder.id });
  }
  await page.goto(`${origin}/#/dashboard`);
  await eventually(async () => (await rowNames())[0] === 'Alpha', 'Alpha at the top of the tree');
});

after(() => app?.close());

describe('the sidebar tree by keyboard', () => {
  test('is one Tab stop, and the arrows, Home and End move through the rows', async () => {
    assert.equal(await tree().getAttribute('aria-label'), 'Projects');
    assert.equal(await tabStops().count(), 1);
    await page.getByRole('button', { name: 'Search', exact: true }).focus();
    await page.keyboard.press('Tab');
    assert.equal(await focusedRow(), 'Alpha');

    const names = await rowNames();
    await press('ArrowDown', names[1]);
    await press('ArrowUp', 'Alpha');
    await press('End', names[names.length - 1]);
    await press('Home', 'Alpha');
    assert.equal(await tabStops().count(), 1);
    assert.equal(await focusedRow(), await tabStops().first().locator('.tree-name').textContent(), 'the Tab stop follows the focus');

    // One Tab leaves the tree.
    await page.keyboard.press('Tab');
    assert.equal(await focusedRow(), null);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedRow(), 'Alpha');
  });

  test('Right opens a folder and enters it, Left goes to the parent and closes it', async () => {
    const alpha = tree().locator('[role="treeitem"]', { hasText: 'Alpha' });
    assert.equal(await alpha.getAttribute('aria-expanded'), 'false');
    await page.keyboard.press('ArrowRight');
    await eventually(async () => (await alpha.getAttribute('aria-expanded')) === 'true', 'Alpha to open');
    assert.equal(await focusedRow(), 'Alpha');
    await press('ArrowRight', 'Beta');
    assert.equal(await tree().locator('[role="treeitem"]', { hasText: 'Beta' }).getAttribute('aria-level'), '2');
    await press('ArrowDown', 'Inner');
    await press('ArrowLeft', 'Alpha');
    await page.keyboard.press('ArrowLeft');
    await eventually(async () => (await alpha.getAttribute('aria-expanded')) === 'false', 'Alpha to close');
    assert.equal(await tree().locator('[role="treeitem"]', { hasText: 'Inner' }).count(), 0);
  });

  test('Enter on a project row opens it', async () => {
    await press('ArrowDown', (await rowNames())[1]);
    const name = await focusedRow();
    await page.keyboard.press('Enter');
    await eventually(async () => (await page.locator('main h1').first().textContent()) === name, `the document of ${name}`);
  });
});

describe('long names and new projects', () => {
  // 300 characters that end in a letter (a name is stored trimmed).
  const kLong = `Quarterly planning ${'and a very long tail of words '.repeat(10)}`.slice(0, 299).trimEnd().padEnd(300, 'x');

  test('a project made with the dialog takes the focus into its document', async () => {
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill(kLong);
    await dialog.getByRole('button', { name: 'Create' }).click();
    await eventually(async () => (await page.locator('main h1').first().textContent()) === kLong, 'the new document');
    await eventually(
      async () => page.evaluate(() => document.activeElement?.closest('.text-editor .ProseMirror') !== null),
      'the focus in the document',
    );
    await page.keyboard.type('First line');
    await eventually(async () => (await page.locator('.text-editor .ProseMirror p').last().textContent()) === 'First line', 'the typed line');
  });

  test('a 300-character name keeps its row to one line, cut with an ellipsis, whole in the tooltip', async () => {
    const row = projectRow(page, 'Quarterly planning');
    const name = row.locator('.tree-name');
    assert.equal(await name.getAttribute('title'), kLong);
    const look = await name.evaluate((element) => ({
      overflow: getComputedStyle(element).textOverflow,
      cut: element.scrollWidth > element.clientWidth,
    }));
    assert.deepEqual(look, { overflow: 'ellipsis', cut: true });
    const height = (await row.boundingBox()).height;
    const other = (await projectRow(page, 'Website Redesign').boundingBox()).height;
    assert.equal(height, other);
    await screenshot(page, 'sidebar-long-name');
  });
});

describe('narrow window drawers', () => {
  const drawer = () => page.locator('aside.sidebar.drawer');
  const taskDrawer = () => page.locator('aside.task-drawer');
  const focusInside = (locator) => locator.evaluate((element) => element.contains(document.activeElement));

  before(async () => {
    await page.setViewportSize({ width: 700, height: 800 });
  });

  test('the navigation drawer takes the focus, closes on Escape and gives the focus back', async () => {
    const menuButton = page.getByRole('button', { name: 'Open menu' });
    await menuButton.click();
    await eventually(async () => (await drawer().getAttribute('class')).includes('open'), 'the drawer to open');
    await eventually(() => focusInside(drawer()), 'the focus in the drawer');
    await page.waitForTimeout(400); // the slide-in, for the picture
    await screenshot(page, 'narrow-navigation-drawer');

    // A menu inside the drawer takes Escape first.
    await projectRow(page, 'Website Redesign').click({ button: 'right' });
    await page.getByRole('menu').waitFor();
    await page.keyboard.press('Escape');
    await eventually(async () => (await page.getByRole('menu').count()) === 0, 'the menu to close');
    assert.ok((await drawer().getAttribute('class')).includes('open'), 'the drawer stays');

    await page.keyboard.press('Escape');
    await eventually(async () => !(await drawer().getAttribute('class')).includes('open'), 'the drawer to close');
    await eventually(() => menuButton.evaluate((element) => element === document.activeElement), 'the focus on the menu button');
  });

  test('the task drawer takes the focus, closes on Escape and gives the focus back', async () => {
    await page.goto(`${origin}/#/project/proj-ws`);
    const fab = page.locator('button.tasks-fab');
    await fab.waitFor();
    await fab.click();
    await eventually(async () => (await taskDrawer().getAttribute('class')).includes('open'), 'the task drawer to open');
    await eventually(() => focusInside(taskDrawer()), 'the focus in the task drawer');
    await page.waitForTimeout(400);
    await screenshot(page, 'narrow-task-drawer');
    await page.keyboard.press('Escape');
    await eventually(async () => !(await taskDrawer().getAttribute('class')).includes('open'), 'the task drawer to close');
    await eventually(() => fab.evaluate((element) => element === document.activeElement), 'the focus on the tasks button');
  });
});
