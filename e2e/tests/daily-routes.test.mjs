// Daily-note addresses: one naming no real day (or a year the calendar does
// not hold) leads to the dashboard, as other unknown routes do, and creates
// nothing; a real leap day opens its note.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, startApp } from '../harness.mjs';

let app;
let page;
let origin;

async function snapshot() {
  return engineRequest(page, 'query.snapshot', {});
}

before(async () => {
  app = await startApp();
  page = app.page;
  origin = new URL(app.engine.url).origin;
});

after(() => app?.close());

describe('daily routes', () => {
  const impossible = ['2026-02-30', '2026-13-01', '2026-00-10', '2026-04-31', '0000-01-01'];

  test('an address naming no real day leads to the dashboard and creates nothing', async () => {
    const before = (await snapshot()).projects.length;
    for (const date of impossible) {
      // Start from a daily note so that nothing of it may linger.
      await page.goto(`${origin}/#/daily/2026-03-02`);
      await eventually(async () => (await page.locator('main h1').first().textContent()) === 'March 2, 2026', 'the note of March 2');
      await page.goto(`${origin}/#/daily/${date}`);
      await eventually(async () => new URL(page.url()).hash === '#/dashboard', `the dashboard after ${date}`);
      await eventually(async () => (await page.locator('.text-editor').count()) === 0, `no editor after ${date}`);
    }
    const projects = (await snapshot()).projects;
    assert.equal(projects.length, before + 1, 'only the note of March 2 was made');
    assert.deepEqual(
      projects.filter((project) => project.dateKey).map((project) => project.dateKey),
      ['2026-03-02'],
    );
  });

  test('a real leap day still opens its note', async () => {
    await page.goto(`${origin}/#/daily/2028-02-29`);
    await eventually(async () => (await page.locator('main h1').first().textContent()) === 'February 29, 2028', 'the leap-day note');
  });
});
