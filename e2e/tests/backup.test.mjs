// Settings → Data in a browser: a backup downloaded, the workspace changed,
// the backup imported back after the "Replace all data?" question, and the
// old workspace shown again; unusable files get their alerts and change
// nothing.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, freshDir, projectRow, screenshot, startApp } from '../harness.mjs';

let app;
let page;
const files = freshDir('veltra-e2e-backup-');

async function openSettings() {
  if (await page.getByRole('heading', { name: 'Settings' }).isVisible()) return;
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('heading', { name: 'Data' }).waitFor();
}

/** Picks `path` through "Import backup…" and resolves with the alert shown, if any. */
async function chooseBackup(path) {
  await openSettings();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import backup…' }).click();
  await (await chooser).setFiles(path);
}

/** Runs `action` and resolves with the text of the alert it shows (dismissed at once). */
async function alertAfter(action) {
  const shown = new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const message = dialog.message();
      await dialog.dismiss();
      resolve(message);
    });
  });
  await action();
  return shown;
}

describe('backups in Settings → Data', () => {
  before(async () => {
    app = await startApp();
    page = app.page;
  });
  after(async () => {
    await app?.close();
    rmSync(files, { recursive: true, force: true });
  });

  test('export, change, import with confirmation: the old workspace is back', async () => {
    await openSettings();
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export backup' }).click();
    const file = await download;
    assert.match(file.suggestedFilename(), /^veltra-backup-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.json$/);
    const path = join(files, file.suggestedFilename());
    await file.saveAs(path);
    const backup = JSON.parse(readFileSync(path, 'utf8'));
    assert.equal(backup.schemaVersion, 1);
    assert.ok(backup.projects.some((project) => project.name === 'Website Redesign'));

    await engineRequest(page, 'addProject', { name: 'Made after the backup' });
    await engineRequest(page, 'renameProject', { projectId: 'proj-ws', name: 'Renamed after the backup' });
    await projectRow(page, 'Made after the backup').waitFor();

    await chooseBackup(path);
    const question = page.getByRole('dialog', { name: 'Replace all data?' });
    await question.waitFor();
    await screenshot(page, 'backup-replace-question');
    // Cancelling changes nothing.
    await question.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    await projectRow(page, 'Made after the backup').waitFor();

    await chooseBackup(path);
    await question.getByRole('button', { name: 'Replace' }).click();
    await projectRow(page, 'Website Redesign').waitFor({ timeout: 20000 });
    await eventually(async () => (await projectRow(page, 'Made after the backup').count()) === 0, 'the later project gone');
    assert.equal(await projectRow(page, 'Renamed after the backup').count(), 0);
  });

  test('an empty or invalid file is refused with its alert and nothing changes', async () => {
    const empty = join(files, 'empty.json');
    writeFileSync(empty, '');
    assert.equal(await alertAfter(() => chooseBackup(empty)), 'Import failed: empty file.');

    const newer = join(files, 'newer.json');
    writeFileSync(newer, JSON.stringify({ projects: [], schemaVersion: 2 }));
    await chooseBackup(newer);
    const message = await alertAfter(() =>
      page.getByRole('dialog', { name: 'Replace all data?' }).getByRole('button', { name: 'Replace' }).click(),
    );
    assert.equal(message, 'Import failed: invalid backup file. See console for details.');
    await projectRow(page, 'Website Redesign').waitFor();
  });
});
