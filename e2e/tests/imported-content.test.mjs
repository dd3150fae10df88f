// Content that came from elsewhere (an import, a backup, another device) is
// drawn safely: a table cell spanning a billion columns opens at once, a
// "colour" that is really more CSS reaches no style, and a callout copies as
// itself, its icon changed through its picker.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, projectRow, startApp } from '../harness.mjs';

let app;
let page;
const outside = [];

const editor = () => page.locator('.text-editor .ProseMirror');

function cell(text, attrs = {}) {
  return {
    type: 'tableCell',
    attrs: { colspan: 1, rowspan: 1, colwidth: null, backgroundColor: null, ...attrs },
    content: [{ type: 'paragraph', content: [{ type: 'text', text }] }],
  };
}

/** A project named `name` holding `blocks` after its title, opened from the sidebar. */
async function openStored(name, blocks) {
  const projectId = await engineRequest(page, 'addProject', { name, kind: 'text' });
  const content = {
    type: 'doc',
    content: [{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: name }] }, ...blocks, { type: 'paragraph' }],
  };
  await engineRequest(page, 'updateProjectContent', { projectId, content });
  await projectRow(page, name).click();
  await eventually(async () => (await page.locator('main h1').first().textContent()) === name, `the document of ${name}`);
  return projectId;
}

before(async () => {
  app = await startApp();
  page = app.page;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  page.on('request', (request) => {
    if (!request.url().startsWith(new URL(app.engine.url).origin)) outside.push(request.url());
  });
});

after(() => app?.close());

describe('imported content', () => {
  test('a stored table with a huge span opens', async () => {
    await openStored('Huge Span', [
      {
        type: 'table',
        content: [
          { type: 'tableRow', content: [cell('wide', { colspan: 1000000000, rowspan: 1000000000 })] },
          { type: 'tableRow', content: [cell('a'), cell('b'), cell('c')] },
        ],
      },
    ]);
    const wide = editor().locator('td', { hasText: 'wide' });
    await wide.waitFor();
    assert.equal(await wide.getAttribute('colspan'), '3');
    assert.equal(await wide.getAttribute('rowspan'), '2');
    assert.ok((await editor().locator('td').count()) <= 8, 'the table has about as many cells as it holds');
    await editor().locator('td', { hasText: 'b' }).click();
    await page.keyboard.type('!');
    await eventually(async () => (await editor().locator('td', { hasText: 'b!' }).count()) === 1, 'typing in the table');
  });

  test('colours that are not colours reach no style', async () => {
    const hostile = 'red;position:fixed;inset:0;background:url(https://colour.example.invalid/x.png)';
    await openStored('Hostile Colours', [
      {
        type: 'paragraph',
        content: [
          { type: 'text', text: 'marked', marks: [{ type: 'highlight', attrs: { color: hostile } }] },
          { type: 'text', text: ' styled', marks: [{ type: 'textStyle', attrs: { color: hostile } }] },
          { type: 'text', text: ' fine', marks: [{ type: 'textStyle', attrs: { color: '#ef4444' } }] },
        ],
      },
      { type: 'table', content: [{ type: 'tableRow', content: [cell('filled', { backgroundColor: hostile })] }] },
    ]);
    await editor().getByText('fine').waitFor();
    const styles = await editor().evaluate((root) =>
      [...root.querySelectorAll('[style]')].map((element) => element.getAttribute('style')),
    );
    assert.ok(
      styles.some((style) => /^color: (#ef4444|rgb\(239, 68, 68\));?$/.test(style)),
      `a real colour is drawn: ${JSON.stringify(styles)}`,
    );
    for (const style of styles) assert.ok(!/position|url\(/.test(style), `no injected style: ${style}`);
    await page.waitForTimeout(300);
    assert.deepEqual(outside.filter((url) => url.includes('colour.example.invalid')), []);
  });

  test('a copied callout pastes as one callout, and its icon is changed from its picker', async () => {
    const projectId = await openStored('Callouts', [
      { type: 'callout', attrs: { emoji: '🔥' }, content: [{ type: 'paragraph', content: [{ type: 'text', text: 'Hot tip' }] }] },
    ]);
    const callouts = () => editor().locator('.editor-callout');
    await callouts().first().waitFor();
    await editor().getByText('Hot tip').click();
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Control+c');
    // The formatting toolbar of the selection may cover the last line: move by keyboard.
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Control+v');
    await eventually(async () => (await callouts().count()) === 2, 'the pasted callout');
    const bodies = await callouts().evaluateAll((elements) =>
      elements.map((element) => [...element.querySelectorAll('.editor-callout-body p')].map((p) => p.textContent)),
    );
    assert.deepEqual(bodies, [['Hot tip'], ['Hot tip']], 'no paragraph holds the icon');

    await callouts().first().getByRole('button', { name: 'Change icon' }).click();
    const picker = page.locator('.editor-callout-icons');
    assert.equal(await picker.locator('button').count(), 8);
    await picker.getByRole('option', { name: '✅' }).click();
    await eventually(async () => (await callouts().first().getAttribute('data-emoji')) === '✅', 'the new icon');
    assert.equal(await picker.count(), 0, 'the picker closes');
    await eventually(async () => {
      const stored = await engineRequest(page, 'query.projectContent', { projectId });
      return stored.content.filter((block) => block.type === 'callout').map((block) => block.attrs.emoji).join() === '✅,🔥';
    }, 'the new icon to be saved');
  });
});
