// "Import AI chats" in Settings → Data: a ChatGPT export chosen as a file,
// the chats offered, two imported into a new folder and the last one opened;
// unrecognised text and a Claude link get their messages and change nothing.
// Then `veltra import chats` on the command line.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, freshDir, projectRow, screenshot, startApp } from '../harness.mjs';

const kFixtures = fileURLToPath(new URL('../../tests/fixtures/chats/', import.meta.url));
const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build-test/src/host/veltra', import.meta.url));

let app;
let page;

async function openChatImport() {
  if (!(await page.getByRole('heading', { name: 'Settings' }).isVisible())) {
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
  }
  await page.getByRole('button', { name: 'Import AI chats', exact: true }).click();
  return page.getByRole('dialog', { name: 'Import AI chats' });
}

describe('chat import dialog', () => {
  before(async () => {
    app = await startApp();
    page = app.page;
  });
  after(async () => {
    await app?.close();
  });

  test('the help dialog explains the exports', async () => {
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await page.getByRole('button', { name: 'How to import AI chats' }).click();
    const help = page.getByRole('dialog', { name: 'How to import AI chats' });
    await help.getByRole('heading', { name: 'Share links' }).waitFor();
    assert.match(await help.textContent(), /conversations\.json/);
    await help.getByRole('button', { name: 'Close' }).click();
    await help.waitFor({ state: 'detached' });
  });

  test('text that is no chat, and a Claude link, are refused with their messages', async () => {
    const dialog = await openChatImport();
    const text = dialog.getByRole('textbox');
    const next = dialog.getByRole('button', { name: 'Next' });
    assert.equal(await next.isDisabled(), true);
    for (const [input, message] of [
      ['{"title": "neither"}', 'Could not recognize the content.'],
      ['https://claude.ai/share/abc', "Claude share links can't be imported"],
    ]) {
      await text.fill(input);
      await next.click();
      await dialog.getByRole('alert').filter({ hasText: message }).waitFor();
    }
    await text.fill('x');
    assert.equal(await dialog.getByRole('alert').count(), 0, 'editing clears the error');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await projectRow(page, 'ChatGPT chats').count(), 0);
  });

  test('an export file becomes projects in a new folder and the last one opens', async () => {
    const dialog = await openChatImport();
    await screenshot(page, 'chat-import-input');
    const chooser = page.waitForEvent('filechooser');
    await dialog.getByRole('button', { name: 'Choose file…' }).click();
    await (await chooser).setFiles(join(kFixtures, 'chatgpt-export.json'));

    await dialog.getByText('Found 2 chat(s).').waitFor();
    await dialog.getByText('New folder “ChatGPT chats”').waitFor();
    const rows = dialog.locator('.chat-import-row');
    assert.equal(await rows.count(), 2);
    assert.match(await rows.nth(0).textContent(), /Trip to Kazan\s*3/);
    await screenshot(page, 'chat-import-configure');

    await dialog.getByRole('button', { name: 'Deselect all' }).click();
    assert.equal(await dialog.getByRole('button', { name: 'Import 0' }).isDisabled(), true);
    await dialog.getByRole('button', { name: 'Select all' }).click();
    await dialog.getByRole('button', { name: 'Import 2' }).click();
    await dialog.waitFor({ state: 'detached' });

    await page.getByText('Imported 2 chat(s)').waitFor();
    await page.locator('.tree-row', { hasText: 'ChatGPT chats' }).first().waitFor();
    // The last chat is open: its title heading, then the speakers' sections.
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'ChatGPT chat', 'the last chat open');
    assert.match(page.url(), /#\/project\//);
    const headings = await page.locator('main .ProseMirror h2').allTextContents();
    assert.deepEqual(headings, ['You', 'ChatGPT']);

    await projectRow(page, 'Trip to Kazan').click();
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Trip to Kazan', 'the first chat');
    await page.locator('main .ProseMirror').getByText('🖼 [image 1024×768]', { exact: false }).waitFor();
  });
});

describe('veltra import chats', () => {
  const dataDir = freshDir('veltra-e2e-chats-');
  after(() => rmSync(dataDir, { recursive: true, force: true }));

  const veltra = (args) => {
    const run = spawnSync(kBinary, [...args, '--data-dir', dataDir], {
      encoding: 'utf8',
      env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: 'en_US.UTF-8' },
      timeout: 120000,
    });
    return { code: run.status, stdout: run.stdout, stderr: run.stderr };
  };

  test('imports an export and says what it made; refuses what is no chat', () => {
    const made = veltra(['import', 'chats', join(kFixtures, 'claude-export.json')]);
    assert.equal(made.code, 0, made.stderr);
    assert.match(made.stdout, /^Imported 2 chats into the folder "Claude chats":\n {2}\S+ {2}Recipe ideas\n {2}\S+ {2}Claude chat\n$/);

    const junk = join(dataDir, 'junk.json');
    writeFileSync(junk, '{"title": "neither"}');
    const refused = veltra(['import', 'chats', junk]);
    assert.equal(refused.code, 1);
    assert.match(refused.stderr, /Could not recognize the content/);

    const link = veltra(['import', 'chats', 'https://claude.ai/share/abc']);
    assert.equal(link.code, 1);
    assert.match(link.stderr, /The service refused the request \(403\)/);

    const missing = veltra(['import', 'chats', join(dataDir, 'missing.json')]);
    assert.equal(missing.code, 1);
    assert.match(missing.stderr, /cannot read/);
  });
});
