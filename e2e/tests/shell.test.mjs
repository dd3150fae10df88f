// The application shell end to end: sidebar dialogs, drag and drop, folder
// deletion, routes, language switching and the narrow-window drawer, against
// a real `veltra serve`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, projectRow, startApp } from '../harness.mjs';

const ru = JSON.parse(readFileSync(new URL('../../i18n/ru.json', import.meta.url), 'utf8'));

let app;
let engine;
let page;
let origin;

const folderRow = (name) => page.locator('.tree-row.folder-row', { hasText: name });
const mainTitle = () => page.locator('main h1').first();

async function dragRowOnto(source, target) {
  const from = await source.boundingBox();
  const to = await target.boundingBox();
  assert.ok(from && to, 'both rows are on screen');
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 8, from.y + from.height / 2 + 8, { steps: 4 });
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 12 });
  await page.mouse.up();
}

async function openMenuItem(row, item) {
  await row.click({ button: 'right' });
  await page.getByRole('menuitem', { name: item }).click();
}

async function freshLoad(fragment = '') {
  await page.goto('about:blank');
  await page.goto(`${origin}/${fragment}`);
  await projectRow(page, 'Website Redesign').waitFor();
}

before(async () => {
  app = await startApp();
  ({ engine, page } = app);
  origin = new URL(engine.url).origin;
});

after(() => app?.close());

describe('sidebar', () => {
  test('shows the seven seed projects and keeps the token out of the address', async () => {
    assert.equal(await page.locator('.tree-row.project-row').count(), 7);
    assert.ok(!page.url().includes('token='));
  });

  test('creates, drags, renames and deletes, and a reload shows it all as left', async () => {
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const newProject = page.getByRole('dialog', { name: 'New Project' });
    await newProject.getByLabel('Project name').fill('Launch Plan');
    await newProject.getByRole('button', { name: 'Create' }).click();
    await projectRow(page, 'Launch Plan').waitFor();
    await eventually(async () => (await projectRow(page, 'Launch Plan').getAttribute('aria-current')) === 'page', 'the new project to open');
    assert.match(page.url(), /#\/project\/[^/]+$/);

    await page.getByRole('button', { name: 'New folder', exact: true }).click();
    const newFolder = page.getByRole('dialog', { name: 'New Folder' });
    await newFolder.getByLabel('Folder name').fill('Marketing');
    await newFolder.getByRole('button', { name: 'Create' }).click();
    await folderRow('Marketing').waitFor();

    await dragRowOnto(projectRow(page, 'Launch Plan'), folderRow('Marketing'));
    const folderId = await folderRow('Marketing').getAttribute('data-folder-id');
    await eventually(async () => (await projectRow(page, 'Launch Plan').getAttribute('data-folder-id-of')) === folderId, 'the project to sit in the folder');
    assert.equal(await projectRow(page, 'Launch Plan').getAttribute('aria-level'), '2');
    await eventually(async () => (await folderRow('Marketing').textContent()).includes('(1)'), 'the folder to count one project');

    await openMenuItem(projectRow(page, 'Launch Plan'), /Rename/);
    const renameProject = page.getByRole('dialog', { name: 'Rename Project' });
    await renameProject.getByLabel('Project name').fill('Launch Plan 2025');
    await renameProject.getByRole('button', { name: 'Save' }).click();
    await projectRow(page, 'Launch Plan 2025').waitFor();

    await openMenuItem(folderRow('Marketing'), /Rename/);
    const renameFolder = page.getByRole('dialog', { name: 'Rename Folder' });
    await renameFolder.getByLabel('Folder name').fill('Marketing HQ');
    await renameFolder.getByRole('button', { name: 'Save' }).click();
    await folderRow('Marketing HQ').waitFor();

    await openMenuItem(folderRow('Marketing HQ'), /Delete/);
    const deleteFolder = page.getByRole('dialog', { name: 'Delete folder “Marketing HQ”?' });
    await deleteFolder.getByText('This folder contains 1 project. Choose what to do with the contents:').waitFor();
    await deleteFolder.getByRole('button', { name: 'Delete folder, keep projects' }).click();
    await eventually(async () => (await folderRow('Marketing HQ').count()) === 0, 'the folder to leave the tree');
    await projectRow(page, 'Launch Plan 2025').waitFor();
    assert.equal(await projectRow(page, 'Launch Plan 2025').getAttribute('data-folder-id-of'), '');

    await page.reload();
    await projectRow(page, 'Launch Plan 2025').waitFor();
    assert.equal(await folderRow('Marketing HQ').count(), 0);
    assert.equal(await page.locator('.tree-row.project-row').count(), 8);
    assert.equal(await page.locator('.tree-row.folder-row').count(), 0);
    assert.equal(await projectRow(page, 'Launch Plan 2025').getAttribute('data-folder-id-of'), '');
    await page.getByRole('button', { name: /Trash\s*1/ }).waitFor();
  });
});

describe('folders inside folders', () => {
  test('a folder drags into another but never into its own subfolder, and its menu lists only folders outside it', async () => {
    const outer = await engineRequest(page, 'addFolder', { name: 'Outer', parentId: null });
    const inner = await engineRequest(page, 'addFolder', { name: 'Inner', parentId: outer });
    await engineRequest(page, 'addFolder', { name: 'Loose', parentId: null });
    await folderRow('Loose').waitFor();
    await folderRow('Inner').waitFor();

    // Onto its own subfolder: nothing moves.
    await dragRowOnto(folderRow('Outer'), folderRow('Inner'));
    await page.waitForTimeout(300);
    assert.equal(await folderRow('Outer').getAttribute('aria-level'), '1');

    // "Move to folder…" of Outer offers Root and Loose, never Outer or Inner.
    await openMenuItem(folderRow('Outer'), /Move to folder/);
    await page.getByRole('menuitem', { name: 'Loose', exact: true }).waitFor();
    const offered = await page.locator('.context-menu [role="menuitem"]').allTextContents();
    assert.ok(!offered.some((text) => text.trim() === 'Inner' || text.trim() === 'Outer'), offered.join(' | '));
    await page.keyboard.press('Escape');

    // Loose dragged into the middle of Outer becomes its subfolder.
    await dragRowOnto(folderRow('Loose'), folderRow('Outer'));
    await eventually(async () => (await folderRow('Loose').getAttribute('aria-level')) === '2', 'Loose to sit in Outer');

    // Inner's menu moves it to the root.
    await openMenuItem(folderRow('Inner'), /Move to folder/);
    await page.getByRole('menuitem', { name: /Root/ }).click();
    await eventually(async () => (await folderRow('Inner').getAttribute('aria-level')) === '1', 'Inner at the root');
    assert.equal(await engineRequest(page, 'query.checkFolderMove', { folderId: outer, parentId: inner }), null);

    for (const folderId of [outer, inner]) await engineRequest(page, 'deleteFolder', { folderId, mode: 'cascade' });
    await eventually(async () => (await page.locator('.tree-row.folder-row').count()) === 0, 'the folders to leave the tree');
  });
});

describe('routes', () => {
  test('the dashboard and project routes select the view', async () => {
    await freshLoad('#/dashboard');
    await eventually(async () => (await page.locator('main .dash-overview').count()) === 1, 'the dashboard');
    await page.evaluate(() => {
      window.location.hash = '#/project/proj-ws';
    });
    await eventually(async () => (await projectRow(page, 'Website Redesign').getAttribute('aria-current')) === 'page', 'the project');
    assert.equal(await page.locator('.tree-row[aria-current=page]').count(), 1);
    assert.equal(await projectRow(page, 'Website Redesign').locator('.progress-ring').count(), 1);
  });

  test('a project created while another is open becomes the open one, address included', async () => {
    await freshLoad('#/project/proj-ws');
    await eventually(async () => (await projectRow(page, 'Website Redesign').getAttribute('aria-current')) === 'page', 'the seed project');
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill('Roadmap');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await eventually(async () => (await projectRow(page, 'Roadmap').getAttribute('aria-current')) === 'page', 'the new project to open');
    const id = await projectRow(page, 'Roadmap').getAttribute('data-project-id');
    await eventually(async () => page.url().endsWith(`#/project/${id}`), 'the address to name the new project');
    // The rows follow the new active project in one render; read again until it came.
    await eventually(
      async () => (await projectRow(page, 'Website Redesign').getAttribute('aria-current')) === null,
      'the earlier project to be no longer current',
    );

    // Leave the tree as the later tests expect it.
    await openMenuItem(projectRow(page, 'Roadmap'), /Delete/);
    await eventually(async () => (await projectRow(page, 'Roadmap').count()) === 0, 'the project to go to the trash');
  });

  test('a route to a trashed project ends on the dashboard', async () => {
    await openMenuItem(projectRow(page, 'API Integration'), /Delete/);
    await eventually(async () => (await projectRow(page, 'API Integration').count()) === 0, 'the project to go to the trash');
    await freshLoad('#/project/proj-api');
    await eventually(async () => page.url().endsWith('#/dashboard'), 'the address to become #/dashboard');
    await eventually(async () => (await page.locator('main .dash-overview').count()) === 1, 'the dashboard');
  });

  test('a daily route creates the note, shows it and keeps it out of the tree', async () => {
    await freshLoad('#/daily/2025-01-31');
    await page.locator('.daily-bar').waitFor();
    assert.equal(await page.locator('[data-project-id="daily-2025-01-31"]').count(), 0);
    await page.getByRole('button', { name: 'Next day' }).click();
    await eventually(async () => page.url().endsWith('#/daily/2025-02-01'), 'the next day');
    await page.locator('.daily-bar').waitFor();
    assert.equal(await page.locator('.tree-row.project-row').count(), 7);

    const toggle = page.locator('.daily-bar [aria-expanded]');
    await toggle.click();
    const picker = page.locator('.month-picker');
    await picker.getByText('February 2025').waitFor();
    await toggle.click();
    await eventually(async () => (await picker.count()) === 0, 'the toggle to close the picker');
    await toggle.click();
    await picker.getByRole('button', { name: '›' }).click();
    await picker.getByText('March 2025').waitFor();
    await picker.getByRole('button', { name: '10', exact: true }).click();
    await eventually(async () => page.url().endsWith('#/daily/2025-03-10'), 'the chosen day');
    assert.equal(await picker.count(), 0);
  });
});

describe('language and layout', () => {
  test('switching to Russian and back changes every text and is remembered', async () => {
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    const settings = page.getByRole('dialog', { name: 'Settings', exact: true });
    await settings.getByRole('button', { name: 'Русский' }).click();
    await page.getByRole('button', { name: ru.nav.dashboard }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
    assert.equal(await page.evaluate(() => localStorage.getItem('veltra:lang')), 'ru');
    const zones = page.getByRole('dialog', { name: ru.settings.title }).locator('select option');
    await eventually(async () => (await zones.count()) > 1, 'the zone list');
    assert.equal(await page.locator('select option', { hasText: `(${ru.settings.deviceSuffix.replace(/[()]/g, '')})` }).count(), 1);

    await page.keyboard.press('Escape');
    await page.reload();
    await page.getByRole('button', { name: ru.nav.dashboard }).waitFor();

    await page.getByRole('button', { name: ru.nav.settings }).click();
    await page.getByRole('dialog', { name: ru.settings.title }).getByRole('button', { name: 'English' }).click();
    await page.getByRole('button', { name: 'Dashboard' }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    await page.keyboard.press('Escape');
    assert.equal(await page.getByRole('dialog').count(), 0);
  });

  test('below 768 px the sidebar becomes a drawer behind a menu button', async () => {
    await page.setViewportSize({ width: 767, height: 800 });
    const menuButton = page.getByRole('button', { name: 'Open menu' });
    await menuButton.waitFor();
    const drawer = page.locator('aside.sidebar.drawer');
    assert.equal(await drawer.evaluate((element) => element.getBoundingClientRect().right <= 0), true);
    await menuButton.click();
    await eventually(async () => (await drawer.evaluate((element) => element.getBoundingClientRect().left)) === 0, 'the drawer to slide in');
    await page.locator('.drawer-backdrop.open').click({ position: { x: 600, y: 400 } });
    await eventually(async () => (await drawer.evaluate((element) => element.getBoundingClientRect().right)) <= 0, 'the drawer to close');

    await page.setViewportSize({ width: 768, height: 800 });
    await eventually(async () => (await menuButton.count()) === 0, 'the menu button to go');
    const fixed = page.locator('aside.sidebar:not(.drawer)');
    await fixed.waitFor();
    assert.equal(Math.round((await fixed.boundingBox()).width), 261);
    await page.setViewportSize({ width: 1280, height: 832 });
  });
});
