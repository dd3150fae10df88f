// A stored board with every kind of node, as the canvas draws it: live card
// data and frame progress from the engine, the "Removed" placeholder, the
// picture from the image store, one arrowhead per edge colour; in the light
// and the dark theme (screenshots under $VELTRA_E2E_SHOTS).
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, freshDir, screenshot, startApp } from '../harness.mjs';

let app;
let page;
let projectId;
const downloads = freshDir('veltra-e2e-canvas-look-');

/** Saves the export chosen in the menu; a copy goes under $VELTRA_E2E_SHOTS when set. */
async function exportAs(item, copyName) {
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: item }).click()]);
  const file = join(downloads, `${copyName}-${download.suggestedFilename()}`);
  await download.saveAs(file);
  if (process.env.VELTRA_E2E_SHOTS) {
    mkdirSync(process.env.VELTRA_E2E_SHOTS, { recursive: true });
    copyFileSync(file, join(process.env.VELTRA_E2E_SHOTS, `${copyName}${file.slice(file.lastIndexOf('.'))}`));
  }
  return { name: download.suggestedFilename(), bytes: readFileSync(file) };
}

before(async () => {
  app = await startApp();
  page = app.page;
  projectId = await engineRequest(page, 'addProject', { name: 'Every kind', kind: 'canvas' });
  const picture = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 120;
    canvas.height = 80;
    const context = canvas.getContext('2d');
    context.fillStyle = '#2563eb';
    context.fillRect(0, 0, 120, 80);
    context.fillStyle = '#fde68a';
    context.beginPath();
    context.arc(60, 40, 24, 0, Math.PI * 2);
    context.fill();
    return canvas.toDataURL('image/png');
  });
  const { src } = await engineRequest(page, 'image.save', { dataUrl: picture });
  await engineRequest(page, 'updateProjectCanvas', {
    projectId,
    canvas: {
      nodes: [
        { id: 'f1', type: 'frame', position: { x: 0, y: 0 }, width: 560, height: 300, data: { title: 'Launch', color: '#7c3aed' } },
        { id: 't1', type: 'taskCard', position: { x: 20, y: 50 }, width: 240, parentId: 'f1', data: { taskId: 'ws-t1', projectId: 'proj-ws' } },
        { id: 'p1', type: 'projectCard', position: { x: 300, y: 50 }, width: 240, parentId: 'f1', data: { projectId: 'proj-ma' } },
        { id: 'n1', type: 'note', position: { x: 620, y: 20 }, width: 180, height: 90, data: { text: 'Remember the\nlaunch party', color: '#bbf7d0' } },
        { id: 'n2', type: 'note', position: { x: 620, y: 160 }, width: 180, height: 90, data: { text: '', color: '#fde68a' } },
        { id: 'i1', type: 'image', position: { x: 60, y: 360 }, width: 220, height: 145, data: { ref: src } },
        { id: 'gone', type: 'taskCard', position: { x: 340, y: 380 }, width: 240, data: { taskId: 'no-such-task', projectId: 'proj-ws' } },
      ],
      edges: [
        { id: 'e1', source: 't1', target: 'p1', sourceHandle: 'right', targetHandle: 'left', label: 'unblocks' },
        { id: 'e2', source: 'p1', target: 'n1', style: { color: '#dc2626', type: 'bezier' } },
        { id: 'e3', source: 'i1', target: 'gone', style: { dashed: true, type: 'straight' } },
      ],
      viewport: { x: 40, y: 70, zoom: 1 },
      settings: { showProgress: true, background: { variant: 'dots', color: '' }, edge: { color: '#2563eb', width: 'medium' } },
    },
  });
  // A board opened before the canvas above was stored keeps what it read, and a
  // goto that changes only the hash does not load the page again: reload.
  await page.goto(`${new URL(app.engine.url).origin}/#/project/${projectId}`);
  for (let attempt = 1; ; attempt += 1) {
    await page.reload();
    try {
      await page.locator('.react-flow__node').nth(6).waitFor({ timeout: 30000 });
      break;
    } catch (error) {
      if (attempt === 3) throw error;
      console.log(`[canvas-look] the board was not drawn after load ${attempt}; loading again`);
    }
  }
});

after(async () => {
  await app?.close();
  rmSync(downloads, { recursive: true, force: true });
});

describe('a board with every kind of node', () => {
  test('shows the live cards, the frame progress, the placeholder and the picture', async () => {
    const task = page.locator('.react-flow__node[data-id="t1"]');
    await task.getByText('Audit current site accessibility').waitFor();
    assert.equal(await task.locator('.canvas-task.done').count(), 1);
    await page.locator('.react-flow__node[data-id="p1"]').getByText('Mobile App MVP').waitFor();
    // The frame counts its task card (done) and the project card's tasks (one of five done).
    await page.locator('.react-flow__node[data-id="f1"] .canvas-frame-progress', { hasText: '2/6' }).waitFor();
    await page.locator('.react-flow__node[data-id="gone"]').getByText('Removed').waitFor();
    await page.locator('.react-flow__node[data-id="n2"]').getByText('Note').waitFor();
    await eventually(
      async () => page.locator('.react-flow__node[data-id="i1"] img').evaluate((image) => image.complete && image.naturalWidth === 120),
      'the picture loaded',
    );
  });

  test('defines one arrowhead per colour and ends each edge in its colour', async () => {
    for (const id of ['veltra-arrow-end-b1b1b7', 'veltra-arrow-end-2563eb', 'veltra-arrow-end-dc2626'])
      await eventually(async () => (await page.locator(`marker#${id}`).count()) === 1, `the marker ${id}`);
    const ends = await page.locator('.react-flow__edge-path').evaluateAll((paths) => paths.map((path) => path.getAttribute('marker-end')).sort());
    assert.deepEqual(ends, ["url('#veltra-arrow-end-2563eb')", "url('#veltra-arrow-end-2563eb')", "url('#veltra-arrow-end-dc2626')"]);
  });

  test('draws in the light and the dark theme', async () => {
    await engineRequest(page, 'setTheme', { theme: 'light' });
    await eventually(async () => !(await page.evaluate(() => document.documentElement.classList.contains('dark'))), 'the light theme');
    await screenshot(page, 'canvas-every-kind-light');
    await engineRequest(page, 'setTheme', { theme: 'dark' });
    await eventually(async () => page.evaluate(() => document.documentElement.classList.contains('dark')), 'the dark theme');
    await screenshot(page, 'canvas-every-kind-dark');
  });

  test('exports the current view as a PNG of twice its size and the whole board as a PDF', async () => {
    const box = await page.locator('.canvas-page .react-flow').boundingBox();
    const png = await exportAs('PNG · Current view', 'canvas-export-view');
    assert.equal(png.name, 'Every kind.png');
    assert.deepEqual([png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)], [2 * Math.round(box.width), 2 * Math.round(box.height)]);
    const pdf = await exportAs('PDF · Whole canvas', 'canvas-export-whole');
    assert.equal(pdf.name, 'Every kind.pdf');
    assert.equal(pdf.bytes.subarray(0, 5).toString('latin1'), '%PDF-');
  });

  test('aligns two selected notes, writes the whole settings record, and adds a chosen picture', async () => {
    const stored = () => engineRequest(page, 'query.projectCanvas', { projectId });
    await page.locator('.react-flow__node[data-id="n1"]').click();
    await page.locator('.react-flow__node[data-id="n2"]').click({ modifiers: ['Control'] });
    await page.getByRole('button', { name: 'Align right' }).click();
    await eventually(async () => {
      const canvas = await stored();
      const [n1, n2] = ['n1', 'n2'].map((id) => canvas.nodes.find((node) => node.id === id));
      return n1.position.x + n1.width === n2.position.x + n2.width;
    }, 'the notes aligned right');

    await page.getByRole('button', { name: 'Canvas settings' }).click();
    await page.locator('.canvas-settings').getByRole('button', { name: 'Lines' }).click();
    await eventually(async () => {
      const { settings } = await stored();
      return settings.background.variant === 'lines' && settings.edge.width === 'medium' && settings.showProgress === true;
    }, 'the settings record written');
    await page.locator('.canvas-settings').getByRole('button', { name: 'Thick' }).click();
    await eventually(async () => (await page.locator('.react-flow__edge-path').first().evaluate((path) => getComputedStyle(path).strokeWidth)) === '3.5px', 'thick edges');
    await page.keyboard.press('Escape');
    await page.locator('.react-flow__pane').click({ position: { x: 5, y: 300 } });

    const before = (await stored()).nodes.length;
    const picture = Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR4nGNgYPj/n4GBgYGJgYGBgQEAHhgCAbSQjUoAAAAASUVORK5CYII=',
      'base64',
    );
    await page.locator('.canvas-toolbar input[type="file"]').setInputFiles({ name: 'dot.png', mimeType: 'image/png', buffer: picture });
    const canvas = await (async () => {
      let last;
      await eventually(async () => {
        last = await stored();
        return last.nodes.length === before + 1;
      }, 'the picture added');
      return last;
    })();
    const image = canvas.nodes.at(-1);
    assert.equal(image.type, 'image');
    assert.match(image.data.ref, /^veltra-image:\/\/[0-9a-f]{64}$/);
    assert.deepEqual([image.width, image.height], [220, 145]);
  });
});
