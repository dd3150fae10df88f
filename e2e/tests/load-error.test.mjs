// A workspace that cannot be read shows the load-error screen; "Retry" loads
// again once the cause is gone.
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { freshDir, openBrowser, startEngine } from '../harness.mjs';

let engine;
let browser;
const dataDir = freshDir('veltra-e2e-bad-');

before(async () => {
  writeFileSync(join(dataDir, 'veltra.db'), Buffer.alloc(4096, 0x5a));
  engine = await startEngine(dataDir);
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await engine?.stop();
  rmSync(dataDir, { recursive: true, force: true });
});

test('the load-error screen offers Retry, which loads the workspace once it can', async () => {
  const { page } = browser;
  await page.goto(engine.url);
  await page.getByRole('heading', { name: 'Couldn’t load your data' }).waitFor({ timeout: 20000 });
  await page
    .getByText(
      'The local database couldn’t be opened. This can happen in private-browsing mode, when storage is full, or while another tab is upgrading it. Your data isn’t lost — close other tabs and try again.',
    )
    .waitFor();
  assert.equal(await page.locator('.tree-row').count(), 0);

  rmSync(join(dataDir, 'veltra.db'));
  await page.getByRole('button', { name: 'Retry' }).click();
  await page.locator('.tree-row.project-row', { hasText: 'Website Redesign' }).waitFor({ timeout: 20000 });
});
