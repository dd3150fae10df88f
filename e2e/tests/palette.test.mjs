// The command palette end to end: Mod-K and the sidebar button open it, recent
// projects for an empty query, grouped hits in order, keys, and opening a task,
// a heading (the editor scrolls to it) and a folder.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, startApp } from '../harness.mjs';

let app;
let page;
const ids = {};

const palette = () => page.getByRole('dialog', { name: 'Search' });
const input = () => palette().getByRole('combobox');
const rows = () => palette().locator('.palette-row');
const groupHeadings = () => palette().locator('.palette-group-heading').allTextContents();
const selectedLabel = () => palette().locator('.palette-row[aria-selected="true"] .palette-label').textContent();

const text = (value, marks) => ({ type: 'text', text: value, ...(marks ? { marks } : {}) });
const paragraph = (...content) => ({ type: 'paragraph', content });
const heading = (level, value) => ({ type: 'heading', attrs: { level }, content: [text(value)] });

async function openPalette() {
  await page.keyboard.press('Control+k');
  await palette().waitFor();
}

async function typeQuery(query) {
  await input().fill(query);
  await eventually(async () => (await rows().count()) > 0 && !(await palette().locator('.palette-empty').count()), `hits for ${query}`);
}

// Every query.search for a typed query the page sends on its own channel,
// with how many of those were unanswered when it went out (the empty query
// sent on opening, to prepare the entries, is not one of them).
const searches = [];

function watchSearches(page) {
  page.on('websocket', (socket) => {
    const unanswered = new Set();
    socket.on('framesent', ({ payload }) => {
      const message = JSON.parse(String(payload));
      if (message.op !== 'query.search' || message.args.query === '') return;
      searches.push({ query: message.args.query, unanswered: unanswered.size });
      unanswered.add(message.id);
    });
    socket.on('framereceived', ({ payload }) => {
      const text = String(payload);
      if (!text.startsWith('{"id"')) return;
      unanswered.delete(JSON.parse(text).id);
    });
  });
}

before(async () => {
  app = await startApp({ prepare: watchSearches });
  page = app.page;

  // A long document with a heading far from both its start and its end.
  ids.atlas = await engineRequest(page, 'addProject', { name: 'Zephyr Atlas', kind: 'text' });
  ids.quokka = await engineRequest(page, 'addProject', { name: 'Quokka notes', kind: 'text' });
  ids.folder = await engineRequest(page, 'addFolder', { name: 'Zephyr folder', parentId: null });
  // Bodies and tasks are written while no editor is open, so none reconciles them away.
  await page.locator('.tree-row.project-row', { hasText: 'Quokka notes' }).waitFor();
  await page.evaluate(() => (window.location.hash = '#/dashboard'));
  await page.locator('.text-editor').waitFor({ state: 'detached' });
  ids.task = 'task-zephyr-checklist';
  await engineRequest(page, 'addTask', { projectId: ids.atlas, taskId: ids.task, text: 'Zephyr checklist', markId: 'mark-zephyr' });
  const filler = Array.from({ length: 80 }, (_, i) => paragraph(text(`Line ${i} of the atlas body.`)));
  await engineRequest(page, 'updateProjectContent', {
    projectId: ids.atlas,
    content: {
      type: 'doc',
      content: [
        heading(1, 'Zephyr Atlas'),
        paragraph(text('Zephyr checklist', [{ type: 'taskHighlight', attrs: { taskId: ids.task, markId: 'mark-zephyr' } }])),
        { type: 'heading', attrs: { level: 2 } },
        ...filler,
        heading(2, 'Appendix of winds'),
        paragraph(text('The end.')),
        // Text after the heading, so the document's end is not where the heading is.
        ...filler.map((block, i) => paragraph(text(`Trailing line ${i}.`))),
      ],
    },
  });
  await page.waitForTimeout(20); // distinct update times for the recent list
  await engineRequest(page, 'updateProjectContent', {
    projectId: ids.quokka,
    content: { type: 'doc', content: [paragraph(text('Remember the zephyr from the west.'))] },
  });
  await engineRequest(page, 'toggleFolder', { folderId: ids.folder });
});

after(() => app?.close());

describe('command palette', () => {
  test('Mod-K opens it on the recent projects, newest first; a blank query keeps them', async () => {
    await openPalette();
    assert.equal(await input().getAttribute('placeholder'), 'Search projects, tasks, headings…');
    assert.ok(await input().evaluate((element) => element === document.activeElement), 'the field has the focus');
    assert.deepEqual(await groupHeadings(), ['Recent']);
    const labels = await palette().locator('.palette-label').allTextContents();
    assert.equal(labels.length, 7);
    // The last edits were Quokka's body, then Zephyr Atlas's body.
    assert.deepEqual(labels.slice(0, 2), ['Quokka notes', 'Zephyr Atlas']);
    assert.equal(await palette().locator('.palette-label mark').count(), 0);
    assert.equal(await selectedLabel(), 'Quokka notes');

    await input().fill('   ');
    assert.deepEqual(await groupHeadings(), ['Recent']);
    assert.match(await palette().locator('.palette-footer').textContent(), /Navigate.*Open.*Close/);

    await page.keyboard.press('Escape');
    await palette().waitFor({ state: 'detached' });
  });

  test('typing shows the groups in order with emphasis; a project named by the query hides its own text hit', async () => {
    await page.getByRole('button', { name: 'Search', exact: true }).click();
    await palette().waitFor();
    await typeQuery('zephyr');
    assert.deepEqual(await groupHeadings(), ['Projects', 'Headings', 'Tasks', 'In documents', 'Folders']);
    const kinds = await rows().evaluateAll((elements) => elements.map((element) => element.dataset.kind));
    assert.deepEqual(kinds, ['project', 'heading', 'task', 'text', 'folder']);
    assert.equal(await rows().nth(0).locator('mark').textContent(), 'Zephyr');
    // Quokka's text matches on its own; Zephyr Atlas's text is not repeated.
    const textRow = palette().locator('.palette-row[data-kind="text"]');
    assert.equal(await textRow.locator('.palette-subtitle').textContent(), 'Quokka notes');
    assert.equal(await textRow.locator('mark').textContent(), 'zephyr');

    await input().fill('appendix');
    await eventually(async () => (await groupHeadings()).join() === 'Headings', 'the heading group');
    await page.keyboard.press('Escape');
  });

  test('arrow keys wrap around, typing resets the selection, the pointer selects', async () => {
    const selectedKind = () => palette().locator('.palette-row[aria-selected="true"]').getAttribute('data-kind');
    await openPalette();
    await typeQuery('zephyr');
    assert.equal(await selectedKind(), 'project');
    await page.keyboard.press('ArrowUp');
    assert.equal(await selectedKind(), 'folder');
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedKind(), 'project');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedLabel(), 'Zephyr checklist');
    await rows().nth(3).hover();
    assert.equal(await selectedKind(), 'text');
    await page.keyboard.type(' folder');
    await eventually(async () => (await rows().count()) === 1 && (await selectedKind()) === 'folder', 'one row, selected');
    await input().fill('zephyr');
    await eventually(async () => (await rows().count()) === 5, 'all five rows again');
    assert.equal(await selectedKind(), 'project');
    await page.keyboard.press('Escape');
    await palette().waitFor({ state: 'detached' });
  });

  test('typing quickly keeps one search in flight and shows the last query', async () => {
    await openPalette();
    searches.length = 0;
    await page.keyboard.type('zephyr atlas');
    await eventually(async () => (await groupHeadings()).join() === 'Projects,Headings', 'the hits of the whole query');
    assert.equal(await rows().nth(0).locator('.palette-label').textContent(), 'Zephyr Atlas');
    const typed = [...searches];
    assert.ok(typed.length > 0 && typed.length <= 'zephyr atlas'.length, JSON.stringify(typed));
    assert.deepEqual(typed.filter((search) => search.unanswered > 0), [], 'a search sent while another was unanswered');
    assert.equal(typed.at(-1).query, 'zephyr atlas');
    await page.keyboard.press('Escape');
    await palette().waitFor({ state: 'detached' });
  });

  test('Enter on a task opens its project at the task route', async () => {
    await page.evaluate(() => (window.location.hash = '#/dashboard'));
    await openPalette();
    await typeQuery('checklist');
    assert.equal(await selectedLabel(), 'Zephyr checklist');
    await page.keyboard.press('Enter');
    await palette().waitFor({ state: 'detached' });
    await eventually(async () => new URL(page.url()).hash === `#/project/${ids.atlas}/task/${ids.task}`, 'the task route');
    await page.locator(`.text-editor[data-editor-project="${ids.atlas}"] mark[data-task-id="${ids.task}"]`).waitFor();
  });

  test('a heading hit opens the project scrolled to that heading', async () => {
    await page.evaluate(() => (window.location.hash = '#/dashboard'));
    await page.locator('.text-editor').waitFor({ state: 'detached' });
    await openPalette();
    await typeQuery('appendix');
    await page.keyboard.press('Enter');
    await eventually(async () => new URL(page.url()).hash === `#/project/${ids.atlas}`, 'the project route');
    const target = page.locator('.text-editor h2', { hasText: 'Appendix of winds' });
    await target.waitFor();
    await eventually(
      () =>
        target.evaluate((element) => {
          let scroller = element.parentElement;
          while (scroller && !['auto', 'scroll'].includes(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
          const box = element.getBoundingClientRect();
          const view = scroller.getBoundingClientRect();
          return scroller.scrollTop > 0 && box.top >= view.top && box.bottom <= view.bottom;
        }),
      'the heading in view',
    );
  });

  test('a heading of the project already open is jumped to as well', async () => {
    await page.evaluate(() => {
      let node = document.querySelector('.text-editor')?.parentElement ?? null;
      while (node && !['auto', 'scroll'].includes(getComputedStyle(node).overflowY)) node = node.parentElement;
      node?.scrollTo({ top: 0 });
    });
    const target = page.locator('.text-editor h2', { hasText: 'Appendix of winds' });
    await eventually(async () => (await target.evaluate((element) => element.getBoundingClientRect().top)) > 832, 'the heading out of view');
    await openPalette();
    await typeQuery('appendix');
    await page.keyboard.press('Enter');
    await eventually(
      () =>
        target.evaluate((element) => {
          const box = element.getBoundingClientRect();
          return box.top >= 0 && box.bottom <= window.innerHeight;
        }),
      'the heading in view again',
    );
  });

  test('a folder hit opens the folder in the sidebar without navigating', async () => {
    const folderRow = page.locator(`.tree-row.folder-row[data-folder-id="${ids.folder}"]`);
    await eventually(async () => (await folderRow.getAttribute('aria-expanded')) === 'false', 'the folder closed');
    const before = page.url();
    await openPalette();
    await typeQuery('zephyr folder');
    await page.keyboard.press('Enter');
    await palette().waitFor({ state: 'detached' });
    await eventually(async () => (await folderRow.getAttribute('aria-expanded')) === 'true', 'the folder open');
    assert.equal(page.url(), before);
  });

  test('a click on the backdrop closes it', async () => {
    await openPalette();
    await page.mouse.click(10, 10);
    await palette().waitFor({ state: 'detached' });
  });
});
