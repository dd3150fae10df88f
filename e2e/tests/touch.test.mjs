// On a touch screen a long press on a sidebar row opens its context menu.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually, startApp } from '../harness.mjs';

let app;
let browser;

before(async () => {
  app = await startApp({ browser: { hasTouch: true } });
  browser = app.browser;
});

after(() => app?.close());

test('a long press on a project row opens its menu, and a short tap does not', async () => {
  const { page, context } = browser;
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('.tree-row.project-row', { hasText: 'Data Dashboard' }).boundingBox();
  const point = { x: Math.round(box.x + 40), y: Math.round(box.y + box.height / 2) };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

  await touch('touchStart', [point]);
  await page.waitForTimeout(150);
  await touch('touchEnd', []);
  await page.waitForTimeout(700);
  assert.equal(await page.getByRole('menu').count(), 0);

  await touch('touchStart', [point]);
  await page.waitForTimeout(700);
  await eventually(async () => (await page.getByRole('menu').count()) === 1, 'the context menu');
  await touch('touchEnd', []);
  await page.getByRole('menuitem', { name: 'Complete all' }).waitFor();
});
