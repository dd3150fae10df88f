// The address decides what is shown: a project an assistant or a folder menu
// creates does not take the user out of the document they are typing in,
// while the new-project dialog goes to the project it made.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { engineRequest, eventually, openProject, projectRow, startApp } from '../harness.mjs';

const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build/src/host/veltra', import.meta.url));
const run = promisify(execFile);

let app;
let page;

const editor = () => page.locator('.text-editor .ProseMirror');
const mainTitle = () => page.locator('main h1').first();

before(async () => {
  app = await startApp();
  ({ page } = app);
});

after(() => app?.close());

/** Opens "Website Redesign", puts the caret at the end and types `text`; returns the address. */
async function typeInOpenDocument(text) {
  await openProject(page, 'Website Redesign');
  await editor().click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(text);
  return page.evaluate(() => location.hash);
}

async function stillTypingIn(hash, typed, more) {
  await page.keyboard.type(more);
  await eventually(async () => (await editor().textContent()).includes(typed + more), 'the typing to go on in the same document');
  assert.equal(await page.evaluate(() => location.hash), hash);
  assert.equal(await mainTitle().textContent(), 'Website Redesign');
  assert.ok(await editor().evaluate((element) => element.contains(document.activeElement)), 'the editor keeps the focus');
}

describe('the address follows the user, not the engine', () => {
  test('a project an assistant creates does not move the user', async () => {
    const hash = await typeInOpenDocument('Typing along');
    const { stdout } = await run(kBinary, [
      'tool',
      'create_project',
      JSON.stringify({ name: 'Assistant Plan', markdown: '# Assistant Plan\n\nMade elsewhere.' }),
      '--data-dir',
      app.engine.dataDir,
    ]);
    assert.equal(JSON.parse(stdout).ok, true);
    await projectRow(page, 'Assistant Plan').waitFor();
    await stillTypingIn(hash, 'Typing along', ' without a pause');
  });

  test('a project made from a folder menu does not move the user', async () => {
    await engineRequest(page, 'addFolder', { name: 'Inbox', parentId: null });
    const folder = page.locator('.tree-row.folder-row', { hasText: 'Inbox' });
    await folder.waitFor();
    const hash = await typeInOpenDocument('Second note');
    await folder.click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'New project' }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill('Filed Away');
    await dialog.getByRole('button', { name: 'Create' }).click();
    const folderId = await folder.getAttribute('data-folder-id');
    await eventually(
      async () => (await projectRow(page, 'Filed Away').getAttribute('data-folder-id-of')) === folderId,
      'the new project to sit in the folder',
    );
    assert.equal(await page.evaluate(() => location.hash), hash);
    assert.equal(await mainTitle().textContent(), 'Website Redesign');
    await editor().click();
    await page.keyboard.press('Control+End');
    await stillTypingIn(hash, 'Second note', ' goes on');
  });

  test('the new-project dialog goes to the project it made', async () => {
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill('Chosen Here');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await eventually(async () => (await mainTitle().textContent()) === 'Chosen Here', 'the new project on screen');
    const id = await projectRow(page, 'Chosen Here').getAttribute('data-project-id');
    assert.equal(await page.evaluate(() => location.hash), `#/project/${id}`);
  });
});
