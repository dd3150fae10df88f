// More of the frame end to end: nesting folders by drag and drop, refusing a
// drop into a descendant, ordering projects, "Complete all", panel limits,
// theme memory and the time-zone choice.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually, projectRow, startApp } from '../harness.mjs';

let app;
let engine;
let page;

const folderRow = (name) => page.locator('.tree-row.folder-row', { hasText: name });
const rowNames = () => page.locator('.tree-row').evaluateAll((rows) => rows.map((row) => row.textContent.trim()));

async function dragTo(source, target, fraction) {
  const from = await source.boundingBox();
  const to = await target.boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 6, from.y + from.height / 2 + 6, { steps: 3 });
  await page.mouse.move(to.x + to.width / 2, to.y + to.height * fraction, { steps: 12 });
  await page.mouse.up();
}

async function newFolder(name) {
  await page.getByRole('button', { name: 'New folder', exact: true }).click();
  await page.getByRole('dialog', { name: 'New Folder' }).getByLabel('Folder name').fill(name);
  await page.keyboard.press('Enter');
  await folderRow(name).waitFor();
}

before(async () => {
  app = await startApp();
  ({ engine, page } = app);
});

after(() => app?.close());

test('a folder dropped on the middle of another nests, and never into its own descendant', async () => {
  await newFolder('Alpha');
  await newFolder('Beta');
  await dragTo(folderRow('Beta'), folderRow('Alpha'), 0.5);
  const alphaId = await folderRow('Alpha').getAttribute('data-folder-id');
  const parentOfBeta = () => folderRow('Beta').getAttribute('data-parent-id');
  await eventually(async () => (await parentOfBeta()) === alphaId, 'Beta inside Alpha');

  const before = await rowNames();
  await dragTo(folderRow('Alpha'), folderRow('Beta'), 0.5);
  await page.waitForTimeout(500);
  assert.deepEqual(await rowNames(), before);

  await page.reload();
  await folderRow('Beta').waitFor();
  assert.equal(await parentOfBeta(), alphaId);
  assert.equal(await folderRow('Beta').getAttribute('aria-level'), '2');
});

test('a project dropped on the upper half of another lands just before it', async () => {
  await dragTo(projectRow(page, 'User Research Portal'), projectRow(page, 'Mobile App MVP'), 0.2);
  await eventually(async () => {
    const names = (await rowNames()).filter((name) => /Website|Mobile|User Research/.test(name));
    return names[0].startsWith('Website') && names[1].startsWith('User Research') && names[2].startsWith('Mobile');
  }, 'the new order');
  await page.reload();
  await projectRow(page, 'User Research Portal').waitFor();
  const names = (await rowNames()).filter((name) => /Website|Mobile|User Research/.test(name));
  assert.ok(names[1].startsWith('User Research'), names.join(' | '));
});

test('"Complete all" fills the project ring in green', async () => {
  await projectRow(page, 'API Integration').click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Complete all' }).click();
  const ring = projectRow(page, 'API Integration').locator('.progress-ring');
  await eventually(async () => (await ring.getAttribute('aria-label')) === '3 / 3 · 100%', 'a full ring');
  assert.equal(await ring.locator('circle').nth(1).getAttribute('stroke'), '#22c55e');
});

test('the sidebar keeps between 160 and 420 px while resized', async () => {
  const sidebar = page.locator('aside.sidebar');
  const handle = page.locator('aside.sidebar .resize-handle');
  const box = await handle.boundingBox();
  await page.mouse.move(box.x + 2, box.y + 300);
  await page.mouse.down();
  await page.mouse.move(box.x - 400, box.y + 300, { steps: 5 });
  await page.mouse.up();
  assert.equal(Math.round((await sidebar.boundingBox()).width), 160);
  const narrowBox = await handle.boundingBox();
  await page.mouse.move(narrowBox.x + 2, narrowBox.y + 300);
  await page.mouse.down();
  await page.mouse.move(narrowBox.x + 700, narrowBox.y + 300, { steps: 5 });
  await page.mouse.up();
  assert.equal(Math.round((await sidebar.boundingBox()).width), 420);
  await page.reload();
  await projectRow(page, 'Website Redesign').waitFor();
  assert.equal(Math.round((await page.locator('aside.sidebar').boundingBox()).width), 261);
});

test('the theme is applied and remembered for the next start; the zone choice is stored', async () => {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings', exact: true });
  await settings.getByRole('button', { name: 'Dark' }).click();
  await eventually(async () => page.evaluate(() => document.documentElement.classList.contains('dark')), 'the dark scheme');
  assert.equal(await page.evaluate(() => localStorage.getItem('veltra:theme')), 'dark');

  const zone = settings.locator('select');
  await eventually(async () => (await zone.locator('option').count()) > 1, 'the zone list');
  await zone.selectOption('Asia/Tokyo');
  await page.keyboard.press('Escape');

  await page.reload();
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
  await projectRow(page, 'Website Redesign').waitFor();
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await eventually(async () => (await page.getByRole('dialog', { name: 'Settings', exact: true }).locator('select').inputValue()) === 'Asia/Tokyo', 'the stored zone');
  await page.getByRole('dialog', { name: 'Settings', exact: true }).getByRole('button', { name: 'Light' }).click();
  await eventually(async () => page.evaluate(() => document.documentElement.classList.contains('light')), 'the light scheme');
  await page.keyboard.press('Escape');
});

test('a subfolder five levels deep is created only after a confirmation', async () => {
  await newFolder('Level 0');
  for (let level = 1; level <= 4; level += 1) {
    await folderRow(`Level ${level - 1}`).click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'New subfolder' }).click();
    const dialog = page.getByRole('dialog', { name: `New folder in “Level ${level - 1}”` });
    await dialog.getByLabel('Folder name').fill(`Level ${level}`);
    await dialog.getByRole('button', { name: 'Create' }).click();
    await folderRow(`Level ${level}`).waitFor();
  }
  const questions = [];
  const answer = (accept) => (dialog) => {
    questions.push(dialog.message());
    return accept ? dialog.accept() : dialog.dismiss();
  };

  page.once('dialog', answer(false));
  await folderRow('Level 4').click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'New subfolder' }).click();
  await eventually(async () => questions.length === 1, 'the depth question');
  await page.waitForTimeout(300);
  assert.equal(await page.getByRole('dialog').count(), 0);

  page.once('dialog', answer(true));
  await folderRow('Level 4').click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'New subfolder' }).click();
  await page.getByRole('dialog', { name: 'New folder in “Level 4”' }).waitFor();
  assert.deepEqual(questions, [
    'This will create a folder at depth 5 or deeper, which can be hard to navigate. Continue?',
    'This will create a folder at depth 5 or deeper, which can be hard to navigate. Continue?',
  ]);
  await page.keyboard.press('Escape');
});

test('engine toasts show at the bottom centre and go away with their × button', async () => {
  // A second connection plays the part of any engine-side producer of toasts.
  await page.evaluate(async () => {
    const token = sessionStorage.getItem('veltra:sessionToken');
    const socket = new WebSocket(`ws://${location.host}/ipc?token=${encodeURIComponent(token)}`);
    await new Promise((resolve) => socket.addEventListener('open', resolve));
    socket.send(JSON.stringify({ id: 1, op: 'showToast', args: { message: 'Something to know', tone: 'info' } }));
    await new Promise((resolve) => socket.addEventListener('message', (event) => JSON.parse(event.data).id === 1 && resolve()));
    socket.close();
  });
  const toast = page.locator('.toast', { hasText: 'Something to know' });
  await toast.waitFor();
  const box = await toast.boundingBox();
  const viewport = page.viewportSize();
  assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) < 2, 'centred');
  assert.ok(viewport.height - (box.y + box.height) < 40, 'at the bottom');
  await toast.getByRole('button', { name: 'Dismiss' }).click();
  await eventually(async () => (await toast.count()) === 0, 'the toast to go');
});
