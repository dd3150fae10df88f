// Without a backend key the run has no cloud account: the engine says so on
// connect, and the settings show no account block (Language follows Appearance).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../harness.mjs';

let app;
const accountEvents = [];

before(async () => {
  app = await startApp({
    engine: { env: { VELTRA_CLOUD_URL: '', VELTRA_CLOUD_KEY: '' } },
    prepare: (page) => {
      page.on('websocket', (socket) =>
        socket.on('framereceived', ({ payload }) => {
          const text = String(payload);
          if (text.includes('"event":"account"')) accountEvents.push(JSON.parse(text));
        }),
      );
    },
  });
});

after(() => app?.close());

test('no account block without a backend key', async () => {
  const { page } = app;
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('heading', { name: 'Language' }).waitFor();
  assert.deepEqual(
    accountEvents.map((event) => event.account.configured),
    [false],
    'the engine told the page once that there is no account',
  );
  assert.equal(await dialog.getByRole('heading', { name: 'Account' }).count(), 0);
  assert.equal(await dialog.getByRole('textbox', { name: 'Email' }).count(), 0);
  const headings = await dialog.locator('section h3').allTextContents();
  assert.deepEqual(headings.slice(0, 2), ['Appearance', 'Language']);
});
