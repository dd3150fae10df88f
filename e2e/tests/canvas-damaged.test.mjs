// A canvas whose stored text is damaged: it opens as the empty board with a
// message, the damaged text stays in the database while the user only looks,
// and the first change writes a sound board in its place.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { channelRequests } from '../channel.mjs';
import { eventually, freshDir, openBrowser, projectRow, startEngine } from '../harness.mjs';

const kDamaged = '{"nodes": [{"id": "n1", "type": "note"';
const dataDir = freshDir('veltra-e2e-damaged-');
const database = join(dataDir, 'veltra.db');
let engine;
let browser;

after(async () => {
  await browser?.close();
  await engine?.stop();
  rmSync(dataDir, { recursive: true, force: true });
});

function storedCanvas(projectId) {
  return execFileSync('sqlite3', [database, `SELECT canvas FROM projects WHERE id = '${projectId}'`], { encoding: 'utf8' }).replace(/\n$/, '');
}

test('a damaged stored canvas opens empty with a message and is kept until the user changes the board', async () => {
  engine = await startEngine(dataDir);
  const [projectId] = await channelRequests(engine.url, [{ op: 'addProject', args: { name: 'Broken board', kind: 'canvas' } }]);
  assert.match(projectId, /^[\w-]+$/);
  await channelRequests(engine.url, [{ op: 'flushPendingWrites' }]);
  await engine.stop();
  execFileSync('sqlite3', [database, `UPDATE projects SET canvas = '${kDamaged}' WHERE id = '${projectId}'`]);

  engine = await startEngine(dataDir);
  browser = await openBrowser();
  const { page } = browser;
  await page.goto(engine.url);
  await projectRow(page, 'Broken board').click();
  await page.getByText('This canvas could not be read, so it opens empty. Nothing is saved until you change it.').waitFor();
  assert.equal(await page.locator('.react-flow__node').count(), 0);

  // Looking, moving away and coming back writes nothing.
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.location.hash = '#/dashboard';
  });
  await projectRow(page, 'Broken board').click();
  await page.locator('.canvas-page').waitFor();
  await channelRequests(engine.url, [{ op: 'flushPendingWrites' }]);
  assert.equal(storedCanvas(projectId), kDamaged);

  await page.getByRole('button', { name: 'Note', exact: true }).click();
  await page.locator('.react-flow__node-note').waitFor();
  await eventually(() => {
    try {
      const canvas = JSON.parse(storedCanvas(projectId));
      return canvas.nodes.length === 1 && canvas.nodes[0].type === 'note';
    } catch {
      return false;
    }
  }, 'a sound board with the new note in the database');
});
