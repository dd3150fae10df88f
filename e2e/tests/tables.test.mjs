// Table tools and image resizing end to end: the toolbar over a table adds a
// row, fills and borders cells, merges, fits and deletes the table; a picture
// dragged by a corner handle keeps its shape. Every change is read back from
// the document the engine stored.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, screenshot, startApp } from '../harness.mjs';

const kProject = 'Table Tools';

let app;
let page;
let projectId;

const editor = () => page.locator('.text-editor .ProseMirror');
const toolbar = () => page.getByRole('toolbar', { name: 'Table tools' });
const toolButton = (name) => toolbar().getByRole('button', { name, exact: true });
const cell = (text) => editor().locator('td', { hasText: text });
const storedDocument = () => engineRequest(page, 'query.projectContent', { projectId });

const paragraph = (text) => ({ type: 'paragraph', content: [{ type: 'text', text }] });
const tableCell = (text) => ({ type: 'tableCell', content: [paragraph(text)] });
const tableOf = (rows) => ({ type: 'table', content: rows.map((row) => ({ type: 'tableRow', content: row.map(tableCell) })) });

/** The stored table's cells as rows of attribute objects, keyed by the cell's text. */
async function storedCells() {
  const table = (await storedDocument()).content.find((block) => block.type === 'table');
  if (!table) return null;
  const cells = {};
  for (const row of table.content)
    for (const entry of row.content) cells[entry.content.map((block) => block.content?.[0]?.text ?? '').join('')] = entry.attrs;
  return { rows: table.content.length, cells };
}

async function storedImage() {
  return (await storedDocument()).content.find((block) => block.type === 'image');
}

/** Puts the caret at the end of the cell's text. */
async function caretIn(text) {
  await cell(text).locator('p').click();
  await page.keyboard.press('End');
}

async function openMenu(name) {
  await toolButton(name).click();
  await page.getByRole('menu').waitFor();
}

before(async () => {
  app = await startApp();
  page = app.page;
  projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
  // A 240 × 120 gradient drawn in the page, kept in the engine's image store.
  const dataUrl = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 240;
    canvas.height = 120;
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, 240, 120);
    gradient.addColorStop(0, '#7c3aed');
    gradient.addColorStop(1, '#38bdf8');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 240, 120);
    return canvas.toDataURL('image/png');
  });
  const { src } = await engineRequest(page, 'image.save', { dataUrl });
  await engineRequest(page, 'document.save', {
    projectId,
    spans: [],
    content: {
      type: 'doc',
      content: [
        { type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: kProject }] },
        paragraph('Before the table'),
        tableOf([
          ['a1', 'b1', 'c1'],
          ['a2', 'b2', 'c2'],
          ['a3', 'b3', 'c3'],
        ]),
        paragraph('Between the table and the picture'),
        { type: 'image', attrs: { src, alt: 'gradient', width: 240, height: 120 } },
        { type: 'paragraph' },
      ],
    },
  });
  // A fresh page load: the document was stored behind the open page's back.
  await page.goto('about:blank');
  await page.goto(`${new URL(app.engine.url).origin}/#/project/${projectId}`);
  await eventually(async () => (await editor().locator('h1').first().textContent()) === kProject, 'the document');
});

after(async () => {
  await app?.close();
});

describe('table toolbar', () => {
  test('shows only while the caret is in a table', async () => {
    await editor().locator('p', { hasText: 'Before the table' }).click();
    assert.equal(await toolbar().count(), 0);
    await caretIn('b2');
    await toolbar().waitFor();
    const [bar, table] = await Promise.all([toolbar().boundingBox(), editor().locator('table').boundingBox()]);
    assert.ok(bar.y + bar.height <= table.y, 'the toolbar sits above the table');
    assert.deepEqual(
      await toolbar().getByRole('button').allTextContents(),
      ['+ Col', '− Col', '+ Row', '− Row', 'Color', 'Border', 'Merge', 'Fit', 'Delete'],
    );
    await editor().locator('p', { hasText: 'Between the table' }).click();
    await eventually(async () => (await toolbar().count()) === 0, 'the toolbar to go');
  });

  test('+ Row adds a row below the caret and the engine stores it', async () => {
    await caretIn('b2');
    await toolButton('+ Row').click();
    await eventually(async () => (await editor().locator('tr').count()) === 4, 'a fourth row');
    assert.equal(await editor().locator('tr').nth(2).locator('td').first().textContent(), '');
    assert.equal(await editor().locator('tr').nth(3).locator('td').first().textContent(), 'a3');
    await eventually(async () => (await storedCells())?.rows === 4, 'the stored table to have four rows');
  });

  test('Color fills the caret cell, and No fill removes it', async () => {
    await caretIn('b2');
    await openMenu('Color');
    await page.getByRole('menuitem', { name: 'Yellow' }).click();
    await eventually(async () => (await cell('b2').getAttribute('style'))?.includes('background-color'), 'the fill');
    await eventually(async () => (await storedCells()).cells.b2.backgroundColor === '#fef08a', 'the stored fill');
    assert.equal((await storedCells()).cells.a2.backgroundColor, null, 'other cells stay unfilled');

    await caretIn('c1');
    await openMenu('Color');
    await page.getByRole('menuitem', { name: 'Blue' }).click();
    await eventually(async () => (await storedCells()).cells.c1.backgroundColor === '#bfdbfe', 'the second fill');
    await openMenu('Color');
    await page.getByRole('menuitem', { name: 'No fill' }).click();
    await eventually(async () => (await storedCells()).cells.c1.backgroundColor === null, 'the fill removed');
  });

  test('Border Thick in outline mode sets the cell sides and the facing sides of its neighbours', async () => {
    await caretIn('b2');
    await openMenu('Border');
    const menu = page.getByRole('menu');
    assert.equal(await menu.getByRole('button', { name: 'Each cell' }).count(), 0, 'each cell needs a cell range');
    await screenshot(page, 'table-border-menu');
    await menu.getByRole('menuitem', { name: 'Thick' }).click();

    await eventually(async () => (await cell('b2').getAttribute('data-bt')) === 'thick', 'the drawn border');
    assert.equal(await cell('a2').getAttribute('data-br'), 'thick');
    await eventually(async () => (await storedCells()).cells.b2.borderLeft === 'thick', 'the stored border');
    const { cells } = await storedCells();
    const sides = (attrs) => [attrs.borderTop, attrs.borderRight, attrs.borderBottom, attrs.borderLeft];
    assert.deepEqual(sides(cells.b2), ['thick', 'thick', 'thick', 'thick']);
    assert.deepEqual(sides(cells.b1), [null, null, 'thick', null]);
    assert.deepEqual(sides(cells.a2), [null, 'thick', null, null]);
    assert.deepEqual(sides(cells.c2), [null, null, null, 'thick']);
    // The row added under b2 is its lower neighbour now.
    const below = (await storedDocument()).content.find((block) => block.type === 'table').content[2].content[1];
    assert.deepEqual(sides(below.attrs), ['thick', null, null, null]);
    assert.deepEqual(sides(cells.c1), [null, null, null, null]);
  });

  test('a cell range takes Each cell borders, merges and unmerges', async () => {
    await caretIn('a1');
    await cell('b2').click({ modifiers: ['Shift'] });
    await eventually(async () => (await editor().locator('td.selectedCell').count()) === 4, 'a 2×2 cell range');
    await openMenu('Border');
    assert.equal(await page.getByRole('button', { name: 'Outline' }).getAttribute('aria-pressed'), 'true');
    await page.getByRole('button', { name: 'Each cell' }).click();
    assert.equal(await page.getByRole('button', { name: 'Each cell' }).getAttribute('aria-pressed'), 'true');
    await page.getByRole('menuitem', { name: 'Dashed' }).click();
    await eventually(async () => (await storedCells()).cells.a1.borderRight === 'dashed', 'the stored dashed borders');
    const { cells } = await storedCells();
    for (const name of ['a1', 'b1', 'a2', 'b2'])
      assert.deepEqual([cells[name].borderTop, cells[name].borderRight, cells[name].borderBottom, cells[name].borderLeft], ['dashed', 'dashed', 'dashed', 'dashed'], name);
    assert.equal(cells.c1.borderLeft, 'dashed');
    assert.equal(cells.c2.borderLeft, 'dashed');

    await eventually(async () => (await editor().locator('td.selectedCell').count()) === 4, 'the range kept');
    await toolButton('Merge').click();
    await eventually(async () => (await editor().locator('td[colspan="2"][rowspan="2"]').count()) === 1, 'one merged cell');
    await editor().locator('td[colspan="2"]').locator('p').first().click();
    await toolButton('Unmerge').click();
    await eventually(async () => (await editor().locator('td[colspan="2"]').count()) === 0, 'the cell split again');
    await eventually(async () => (await storedDocument()).content.find((b) => b.type === 'table').content[0].content.length === 3, 'three stored cells in the first row');
  });

  test('Fit spreads the columns over the table width by grid column', async () => {
    await caretIn('c1');
    await toolButton('Fit').click();
    await eventually(async () => (await storedCells()).cells.c1.colwidth !== null, 'the stored widths');
    const table = (await storedDocument()).content.find((block) => block.type === 'table');
    const inner = await editor()
      .locator('.tableWrapper')
      .evaluate((wrapper) => {
        const style = getComputedStyle(wrapper);
        return wrapper.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      });
    for (const row of table.content) {
      const widths = row.content.flatMap((entry) => entry.attrs.colwidth);
      assert.equal(widths.length, 3);
      assert.ok(widths.every((width) => Number.isInteger(width) && width >= 24));
      assert.equal(widths.reduce((sum, width) => sum + width, 0), Math.max(72, Math.round(inner) - 2));
    }
  });

  test('Delete removes the table from the stored document', async () => {
    await caretIn('b3');
    await toolButton('Delete').click();
    await eventually(async () => (await editor().locator('table').count()) === 0, 'the table to go');
    await eventually(async () => (await storedCells()) === null, 'the stored table to go');
    assert.equal(await toolbar().count(), 0);
  });
});

describe('image resizing', () => {
  test('a selected picture shows eight handles; a corner drag stores whole pixels in its shape', async () => {
    const frame = editor().locator('.editor-image-frame');
    const handles = editor().locator('.editor-image-handle');
    assert.equal(await handles.first().isVisible(), false);
    await frame.locator('img').click();
    await eventually(async () => (await handles.evaluateAll((all) => all.filter((h) => h.offsetWidth === 9).length)) === 8, 'eight handles');
    await screenshot(page, 'image-handles');

    const before = await frame.locator('img').boundingBox();
    assert.equal(Math.round(before.width), 240);
    const corner = await editor().locator('.editor-image-handle.se').boundingBox();
    const x = corner.x + corner.width / 2;
    const y = corner.y + corner.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 40, y + 5, { steps: 4 });
    await page.mouse.move(x + 90, y + 10, { steps: 4 });
    await page.mouse.up();

    await eventually(async () => (await storedImage()).attrs.width === 330, 'the stored width');
    const { attrs } = await storedImage();
    assert.deepEqual([attrs.width, attrs.height], [330, 165]);
    const after = await frame.locator('img').boundingBox();
    assert.deepEqual([Math.round(after.width), Math.round(after.height)], [330, 165]);

    // Pulled far towards the centre, the corner stops at the narrowest size.
    const next = await editor().locator('.editor-image-handle.se').boundingBox();
    await page.mouse.move(next.x + 4, next.y + 4);
    await page.mouse.down();
    await page.mouse.move(next.x - 600, next.y - 20, { steps: 6 });
    await page.mouse.up();
    await eventually(async () => (await storedImage()).attrs.width === 80, 'the narrowest width');
    assert.equal((await storedImage()).attrs.height, 40);
  });
});
