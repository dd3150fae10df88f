// A page in a browser that prefers Russian, on an engine whose environment is
// English: the page draws in Russian from its first frame, the workspace
// follows it while no language is chosen, and nothing is stored.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { engineRequest, openBrowser, startApp } from '../harness.mjs';

let app;
let second;
after(async () => {
  await second?.close();
  await app?.close();
});

test('a browser preferring ru-RU starts in Russian before anything is drawn', async () => {
  app = await startApp({
    browser: { locale: 'ru-RU' },
    // Records every sidebar label the page ever drew, from the first frame.
    prepare: (page) =>
      page.addInitScript(() => {
        window.__drawnLabels = new Set();
        new MutationObserver(() => {
          for (const node of document.querySelectorAll('nav a, nav button')) window.__drawnLabels.add(node.textContent.trim());
        }).observe(document, { childList: true, subtree: true, characterData: true });
      }),
  });
  const { page } = app;
  await page.getByText('Все задачи').first().waitFor();
  const drawn = await page.evaluate(() => [...window.__drawnLabels]);
  assert.ok(drawn.some((label) => label.includes('Все задачи')), `drawn: ${drawn.join(', ')}`);
  assert.ok(!drawn.some((label) => label.includes('All Tasks')), `English was drawn first: ${drawn.join(', ')}`);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  assert.equal(snapshot.settings.language, 'ru');

  // A second browser preferring English joins: the first page decided.
  second = await openBrowser({ locale: 'en-US' });
  await second.page.goto(app.engine.url);
  await second.page.getByText('Все задачи').first().waitFor();
});
