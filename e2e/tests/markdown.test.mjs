// Markdown in and out of a text project through its actions menu, and
// pictures pasted and dropped into the editor, end to end in Chromium.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, screenshot, startApp } from '../harness.mjs';

const kProject = 'Notes: A/B';
// A 2×2 red PNG.
const kPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR4nGP4z8DwnwGMgRQAH+4D/dJQfRoAAAAASUVORK5CYII=',
  'base64',
);

let app;
let engine;
let page;
let origin;
let projectId;

const editor = () => page.locator('.text-editor .ProseMirror');
const toast = (text) => page.locator('.toast-message', { hasText: text });

const storedDocument = () => engineRequest(page, 'query.projectContent', { projectId });

async function openMenuItem(name) {
  await page.getByRole('button', { name: 'Project actions' }).click();
  await page.getByRole('menuitem', { name }).click();
}

async function importFile(name, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), openMenuItem('Import from .md')]);
  await chooser.setFiles({ name, mimeType: 'text/markdown', buffer });
}

async function openProject() {
  await page.goto('about:blank');
  await page.goto(`${origin}/#/project/${projectId}`);
  await eventually(async () => (await editor().locator('h1').first().textContent()) === kProject, 'the document');
}

before(async () => {
  app = await startApp();
  ({ engine, page } = app);
  origin = new URL(engine.url).origin;
  projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
  await engineRequest(page, 'document.save', {
    projectId,
    spans: [],
    content: {
      type: 'doc',
      content: [
        { type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: kProject }] },
        { type: 'paragraph', content: [{ type: 'text', text: 'Plain and ' }, { type: 'text', text: 'bold', marks: [{ type: 'bold' }] }] },
        { type: 'paragraph' },
      ],
    },
  });
  await openProject();
});

after(() => app?.close());

describe('Markdown and pictures', () => {
  test('export downloads the project as Markdown under its file name', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), openMenuItem('Export to .md')]);
    assert.equal(download.suggestedFilename(), 'Notes- A-B.md');
    assert.equal(readFileSync(await download.path(), 'utf8'), '# Notes: A/B\n\nPlain and **bold**\n');
  });

  test('import inserts a file with a byte-order mark and front matter at the caret, without either', async () => {
    await editor().locator('p').last().click();
    const file = Buffer.from(
      '\uFEFF---\ntitle: Ignored\n---\n## Imported part\n\nSome *text*.\n\n- [ ] open item\n- [x] done item\n',
      'utf8',
    );
    await importFile('notes.md', file);
    await toast('Imported 3 blocks from Markdown').waitFor();
    await editor().locator('h2', { hasText: 'Imported part' }).waitFor();
    const text = await editor().textContent();
    assert.ok(!text.includes('title: Ignored') && !text.includes('\uFEFF'), text);
    assert.equal(await editor().locator('ul[data-type="taskList"] > li').count(), 2);
    assert.equal(await editor().locator('mark.task-highlight').count(), 0);

    await eventually(async () => JSON.stringify(await storedDocument()).includes('Imported part'), 'the import to be saved');
    const stored = await storedDocument();
    assert.deepEqual(
      stored.content.map((block) => block.type),
      ['heading', 'paragraph', 'heading', 'paragraph', 'taskList', 'paragraph'],
    );
    const snapshot = await engineRequest(page, 'query.snapshot', {});
    assert.equal(snapshot.projects.find((project) => project.id === projectId).tasks.length, 0);
    await screenshot(page, 'markdown-import');
  });

  test('a binary file shows the failure message and leaves the document as it was', async () => {
    const before = await editor().innerHTML();
    const storedBefore = await storedDocument();
    const garbage = Buffer.alloc(4096);
    for (let i = 0; i < garbage.length; i += 1) garbage[i] = (i * 151 + 7) % 256;
    await importFile('garbage.md', garbage);
    await toast('Could not import the Markdown file').waitFor();
    await page.waitForTimeout(400);
    assert.equal(await editor().innerHTML(), before);
    assert.deepEqual(await storedDocument(), storedBefore);
  });

  test('a pasted and a dropped picture show from the image store and survive a reload', async () => {
    await editor().locator('p').first().click();
    await page.keyboard.press('End');
    const inject = (kind) =>
      page.evaluate(
        ({ kind, bytes }) => {
          const data = new DataTransfer();
          data.items.add(new File([new Uint8Array(bytes)], `${kind}.png`, { type: 'image/png' }));
          const target = document.querySelector('.text-editor .ProseMirror');
          if (kind === 'pasted') {
            target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          } else {
            const box = target.querySelector(':scope > p:last-of-type').getBoundingClientRect();
            const at = { clientX: box.left + 4, clientY: box.bottom - 4, dataTransfer: data, bubbles: true, cancelable: true };
            target.dispatchEvent(new DragEvent('dragover', at));
            target.dispatchEvent(new DragEvent('drop', at));
          }
        },
        { kind, bytes: [...kPng] },
      );
    const loadedImages = () =>
      editor()
        .locator('img')
        .evaluateAll((images) => images.filter((image) => image.complete && image.naturalWidth === 2).map((image) => image.alt));

    await inject('pasted');
    await eventually(async () => (await loadedImages()).includes('pasted.png'), 'the pasted picture to show');
    await inject('dropped');
    await eventually(async () => (await loadedImages()).length === 2, 'the dropped picture to show');
    const src = await editor().locator('img').first().getAttribute('src');
    assert.match(src, /^\/images\/[0-9a-f]{64}$/);

    await eventually(
      async () => JSON.stringify(await storedDocument()).split('veltra-image://').length === 3,
      'both references to be saved',
    );
    const images = (await storedDocument()).content.filter((block) => block.type === 'image');
    assert.equal(images.length, 2);
    assert.equal(images[0].attrs.src, images[1].attrs.src, 'one stored picture, two references');
    assert.match(images[0].attrs.src, /^veltra-image:\/\/[0-9a-f]{64}$/);

    await openProject();
    await eventually(async () => (await loadedImages()).length === 2, 'the pictures after a reload');
    assert.equal(await editor().locator('h1').count(), 1);
    await screenshot(page, 'editor-images');
  });
});
