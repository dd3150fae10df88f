// Takes screenshots of the running program for a look by eye:
//   node screenshots.mjs [output-dir]
// VELTRA_URL points it at an engine that is already running.
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { eventually, openBrowser, startEngine } from './harness.mjs';

const out = process.argv[2] ?? 'artifacts';
mkdirSync(out, { recursive: true });
const engine = process.env.VELTRA_URL
  ? { url: process.env.VELTRA_URL, dataDir: null, stop: async () => {} }
  : await startEngine();
const browser = await openBrowser();
const { page } = browser;
const shot = (name) => page.screenshot({ path: join(out, `${name}.png`) });
try {
  await page.goto(engine.url);
  await page.locator('.tree-row.project-row', { hasText: 'Website Redesign' }).waitFor({ timeout: 20000 });
  await page.evaluate(() => (window.location.hash = '#/project/proj-ws'));
  await eventually(async () => (await page.locator('.tree-row[aria-current=page]').textContent()).includes('Website Redesign'), 'project');
  await page.waitForTimeout(500);
  await shot('01-sidebar-system');
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('dialog', { name: 'Settings' }).getByRole('button', { name: 'Dark' }).click();
  await page.keyboard.press('Escape');
  await page.waitForTimeout(300);
  await shot('01-sidebar-dark');

  await page.getByRole('button', { name: 'New project', exact: true }).click();
  await page.waitForTimeout(250);
  await shot('02-new-project-dialog');
  await page.keyboard.press('Escape');

  await page.getByRole('button', { name: 'New folder', exact: true }).click();
  await page.getByLabel('Folder name').fill('Clients');
  await page.keyboard.press('Enter');
  await page.locator('.tree-row.folder-row', { hasText: 'Clients' }).click({ button: 'right' });
  await page.waitForTimeout(150);
  await shot('03-folder-menu');
  await page.keyboard.press('Escape');
  await page.locator('.tree-row.project-row', { hasText: 'Mobile App MVP' }).click({ button: 'right' });
  await page.getByRole('menuitem', { name: /Color/ }).click();
  await page.waitForTimeout(150);
  await shot('04-color-menu');
  await page.keyboard.press('Escape');

  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('dialog', { name: 'Settings' }).getByRole('button', { name: 'Light' }).click();
  await page.waitForTimeout(300);
  await shot('05-settings-light');
  await page.getByRole('dialog', { name: 'Settings' }).getByRole('button', { name: 'Русский' }).click();
  await page.keyboard.press('Escape');
  await page.evaluate(() => (window.location.hash = '#/daily/2025-01-31'));
  await page.locator('.daily-bar').waitFor();
  await page.locator('.daily-bar [aria-expanded]').click();
  await page.waitForTimeout(250);
  await shot('06-russian-daily-light');
  await page.keyboard.press('Escape');

  await page.setViewportSize({ width: 700, height: 760 });
  await page.getByRole('button', { name: /меню|menu/i }).click();
  await page.waitForTimeout(400);
  await shot('07-narrow-drawer');
} finally {
  await browser.close();
  await engine.stop();
  if (engine.dataDir) rmSync(engine.dataDir, { recursive: true, force: true });
}
console.log(`screenshots in ${out}`);
