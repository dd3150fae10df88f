// Closing loses no edit: a browser tab on `veltra serve` types and closes at
// once, the engine is stopped and started again, and the text is there.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, describe, test } from 'node:test';
import { engineRequest, eventually, openBrowser, openProject, projectRow, startEngine } from '../harness.mjs';

const kTyped = ' typed right before closing';
const cleanups = [];

after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
});

describe('durability', () => {
  test('text typed in a tab that closes at once survives stopping and restarting the engine', async () => {
    const engine = await startEngine();
    cleanups.push(async () => {
      await engine.stop();
      rmSync(engine.dataDir, { recursive: true, force: true });
    });
    const browser = await openBrowser();
    cleanups.push(() => browser.close());
    const { page } = browser;
    await page.goto(engine.url);
    await projectRow(page, 'Website Redesign').waitFor({ timeout: 20000 });
    await openProject(page, 'Website Redesign');

    await page.locator('.text-editor .ProseMirror p').first().click();
    await page.keyboard.press('End');
    await page.keyboard.insertText(kTyped);
    // Well inside the editor's 200 ms save delay. With its unload handlers to
    // run, close() returns before the tab is gone: the engine is stopped once
    // the tab has closed, as when a user closes a tab and then quits.
    const closed = page.waitForEvent('close');
    await page.close({ runBeforeUnload: true });
    await closed;
    await engine.stop();
    assert.match(engine.log(), /\[host\] stopped/);

    const again = await startEngine(engine.dataDir);
    cleanups.push(() => again.stop());
    const check = await browser.context.newPage();
    await check.goto(again.url);
    await projectRow(check, 'Website Redesign').waitFor({ timeout: 20000 });
    await eventually(async () => {
      const content = await engineRequest(check, 'query.projectContent', { projectId: 'proj-ws' });
      return JSON.stringify(content).includes(kTyped.trim());
    }, 'the typed text after the restart', 5000);
  });
});
