// The colour dialog end to end: the settings' Tasks section opens it for the
// workspace, the project actions menu for one project; a changed status colour
// shows at once in every page (the task panel's check, the editor's marks),
// a project's own colour only while that project is shown, and a reset brings
// the built-in colour back.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, screenshot, startApp } from '../harness.mjs';

const kRed = 'rgb(255, 0, 0)';
const kBlue = 'rgb(0, 0, 255)';
const kBuiltInDone = 'rgb(34, 197, 94)';

let app;
let page;
let otherPage;

const dialogNamed = (target, name) => target.getByRole('dialog', { name, exact: true });
const colorRow = (dialog, key) => dialog.locator(`[data-color-row="${key}"]`);

/** The background of the first ticked check in the task panel. */
const checkedBackground = (target) =>
  target.locator('.task-check.checked').first().evaluate((node) => getComputedStyle(node).backgroundColor);
const rootVariable = (target, name) =>
  target.evaluate((name) => document.documentElement.style.getPropertyValue(name), name);
const storedColors = async () => (await engineRequest(page, 'query.snapshot', {})).settings.colors;
const projectColors = async (name) =>
  (await engineRequest(page, 'query.snapshot', {})).projects.find((project) => project.name === name).statusColors ?? null;

async function openGlobalColors() {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = dialogNamed(page, 'Settings');
  await settings.getByRole('button', { name: 'Colors', exact: true }).click();
  const dialog = dialogNamed(page, 'Colors');
  await dialog.waitFor();
  return dialog;
}

/** A screenshot once the dialogs' opening animations have run. */
async function settledScreenshot(name) {
  await page.evaluate(() =>
    Promise.allSettled(
      [...document.querySelectorAll('.modal-backdrop, .modal-card')].flatMap((node) => node.getAnimations().map((animation) => animation.finished)),
    ),
  );
  await screenshot(page, name);
}

async function closeDialogs() {
  while ((await page.getByRole('dialog').count()) > 0) await page.keyboard.press('Escape');
}

before(async () => {
  app = await startApp();
  ({ page } = app);
  await engineRequest(page, 'setTheme', { theme: 'light' });
  await openProject(page, 'Website Redesign');
  otherPage = await app.browser.context.newPage();
  await otherPage.goto(app.engine.url);
  await openProject(otherPage, 'Website Redesign');
  await eventually(async () => (await checkedBackground(otherPage)) === kBuiltInDone, 'the built-in done colour');
});

after(() => app?.close());

describe('settings: Tasks section', () => {
  test('the section switch stores the setting and the Colors button opens the workspace colours', async () => {
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    const settings = dialogNamed(page, 'Settings');
    const section = settings.getByRole('region', { name: 'Tasks' });
    await section.getByText('Display the nearest heading (the document section) under each task in lists.').waitFor();
    await section.getByText('Customize task status, priority and overdue colors.').waitFor();
    const toggle = section.getByRole('switch', { name: /Show task section/ });
    assert.equal(await toggle.isChecked(), false);
    await toggle.click();
    await eventually(async () => (await engineRequest(page, 'query.snapshot', {})).settings.showTaskContext === true, 'the setting on');
    assert.equal(await toggle.isChecked(), true);
    await toggle.click();
    await eventually(async () => (await engineRequest(page, 'query.snapshot', {})).settings.showTaskContext === false, 'the setting off');

    await section.getByRole('button', { name: 'Colors', exact: true }).click();
    const dialog = dialogNamed(page, 'Colors');
    const groups = await dialog.locator('.color-group').evaluateAll((nodes) =>
      nodes.map((node) => [
        node.querySelector('h3').textContent,
        [...node.querySelectorAll('.color-row')].map((row) => `${row.querySelector('.color-row-label').textContent}=${row.querySelector('.color-row-value').textContent}`),
      ]),
    );
    assert.deepEqual(groups, [
      ['Status fill', ['Not started=Default', 'In progress=Default', 'Done=Default']],
      ['Priority', ['High=Default', 'Medium=Default', 'Low=Default']],
      ['Overdue', ['Overdue task=Default']],
    ]);
    assert.equal(await colorRow(dialog, 'done').getByRole('button', { name: /Reset to default/ }).isDisabled(), true);
    await settledScreenshot('colour-dialog-light');

    // Escape closes the colour dialog only; the settings stay open under it.
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await settings.isVisible(), true);
    await closeDialogs();
  });
});

describe('workspace colours', () => {
  test('a new Done colour shows at once in this page and in another one, and is stored', async () => {
    const dialog = await openGlobalColors();
    await colorRow(dialog, 'done').locator('input[type="color"]').fill('#ff0000');
    await eventually(async () => (await colorRow(dialog, 'done').locator('.color-row-value').textContent()) === '#FF0000', 'the stored value shown');
    await eventually(async () => (await checkedBackground(page)) === kRed, 'the task panel check in this page');
    assert.equal(await rootVariable(page, '--task-mark-done'), '#ff000038');
    await eventually(async () => (await checkedBackground(otherPage)) === kRed, 'the task panel check in the other page');
    assert.equal(await rootVariable(otherPage, '--task-mark-done'), '#ff000038');
    assert.equal((await storedColors()).status.done, '#ff0000');
    const swatch = await colorRow(dialog, 'done').locator('.color-swatch').evaluate((node) => getComputedStyle(node).backgroundColor);
    assert.equal(swatch, kRed);
  });

  test('Reset to default stores null and brings the built-in colour back everywhere', async () => {
    const dialog = dialogNamed(page, 'Colors');
    await colorRow(dialog, 'done').getByRole('button', { name: /Reset to default/ }).click();
    await eventually(async () => (await colorRow(dialog, 'done').locator('.color-row-value').textContent()) === 'Default', 'Default shown');
    await eventually(async () => (await checkedBackground(otherPage)) === kBuiltInDone, 'the built-in colour in the other page');
    // The check fades to its new colour (a short transition).
    await eventually(async () => (await checkedBackground(page)) === kBuiltInDone, 'the built-in colour in this page');
    assert.equal(await rootVariable(page, '--status-done'), '');
    assert.equal((await storedColors()).status.done, null);
    assert.equal(await colorRow(dialog, 'done').getByRole('button', { name: /Reset to default/ }).isDisabled(), true);
  });

  test('priority and overdue colours are stored as their own members', async () => {
    const dialog = dialogNamed(page, 'Colors');
    await colorRow(dialog, 'high').locator('input[type="color"]').fill('#aa00aa');
    await colorRow(dialog, 'overdue').locator('input[type="color"]').fill('#00aaaa');
    await eventually(async () => (await storedColors()).overdue === '#00aaaa', 'the overdue colour stored');
    const colors = await storedColors();
    assert.deepEqual(colors.priority, { low: null, medium: null, high: '#aa00aa' });
    assert.equal(await rootVariable(otherPage, '--priority-high'), '#aa00aa');
    assert.equal(await rootVariable(otherPage, '--color-overdue'), '#00aaaa');
    await closeDialogs();
  });
});

describe('project colours', () => {
  test('"Color settings" opens the project scope, showing the workspace colour where the project has none', async () => {
    await engineRequest(page, 'setColors', { partial: { status: { done: '#ff0000' } } });
    await eventually(async () => (await checkedBackground(page)) === kRed, 'the workspace colour');
    await page.getByRole('button', { name: 'Project actions' }).click();
    await page.getByRole('menuitem', { name: 'Color settings' }).click();
    const dialog = dialogNamed(page, 'Project colors');
    await dialog.getByText('These fill colors override the global settings for this project.').waitFor();
    assert.deepEqual(await dialog.locator('.color-group h3').allTextContents(), ['Status fill']);
    assert.equal(await colorRow(dialog, 'done').locator('.color-row-value').textContent(), 'Default');
    const swatch = await colorRow(dialog, 'done').locator('.color-swatch').evaluate((node) => getComputedStyle(node).backgroundColor);
    assert.equal(swatch, kRed);
    await settledScreenshot('colour-dialog-project-light');
  });

  test("the project's own colour shows only while that project is shown", async () => {
    const dialog = dialogNamed(page, 'Project colors');
    await colorRow(dialog, 'done').locator('input[type="color"]').fill('#0000ff');
    await eventually(async () => (await checkedBackground(page)) === kBlue, 'the project colour in this page');
    await eventually(async () => (await checkedBackground(otherPage)) === kBlue, 'the project colour in the other page');
    assert.deepEqual(await projectColors('Website Redesign'), { done: '#0000ff' });
    assert.equal((await storedColors()).status.done, '#ff0000');
    await closeDialogs();

    await page.evaluate(() => {
      window.location.hash = '#/all-tasks';
    });
    await eventually(async () => (await rootVariable(page, '--status-done')) === '#ff0000', 'the workspace colour outside the project');
    await openProject(page, 'Website Redesign');
    await eventually(async () => (await rootVariable(page, '--status-done')) === '#0000ff', 'the project colour again');

    await page.getByRole('button', { name: 'Project actions' }).click();
    await page.getByRole('menuitem', { name: 'Color settings' }).click();
    await colorRow(dialogNamed(page, 'Project colors'), 'done').getByRole('button', { name: /Reset to default/ }).click();
    await eventually(async () => (await projectColors('Website Redesign')) === null, 'the project colour removed');
    await eventually(async () => (await checkedBackground(page)) === kRed, 'the workspace colour back in the project');
    await closeDialogs();
  });
});

describe('in Russian', () => {
  test('the section and the dialog speak the interface language', async () => {
    await engineRequest(page, 'setLanguage', { language: 'ru' });
    await page.getByRole('button', { name: 'Настройки', exact: true }).click();
    const section = dialogNamed(page, 'Настройки').getByRole('region', { name: 'Задачи' });
    await section.getByRole('switch', { name: /Показывать раздел задачи/ }).waitFor();
    await section.getByRole('button', { name: 'Цвета', exact: true }).click();
    const dialog = dialogNamed(page, 'Цвета');
    assert.deepEqual(await dialog.locator('.color-group h3').allTextContents(), ['Заливка статусов', 'Приоритет', 'Просрочка']);
    assert.equal(await colorRow(dialog, 'done').locator('.color-row-label').textContent(), 'Готово');
    assert.equal(await colorRow(dialog, 'in_progress').locator('.color-row-value').textContent(), 'По умолчанию');
    await closeDialogs();
  });
});
