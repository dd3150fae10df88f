// Saves of a long document send only the changed top-level blocks once the
// engine holds the editor's last save; after a script of edits (typing,
// Enter, joining lines, deleting a selection over many lines, pasting, undo,
// edits at both ends) the stored document is what the editor holds, that is
// what a save of the whole document would have stored. A block save that the
// engine cannot apply (its document changed meanwhile) falls back to the
// whole document.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import { engineRequest, eventually, startApp } from '../harness.mjs';

const kProject = 'Block saves';
const kLines = 400;

let app;
let page;
let projectId;
const saves = [];

const editor = () => page.locator('.text-editor .ProseMirror');
const lineText = (line) => `Line ${line} of the block saves, long enough to be prose.`;

/** Every document save the page sends: its op and the frame's size in bytes. */
function watchSaves(page) {
  page.on('websocket', (socket) => {
    socket.on('framesent', ({ payload }) => {
      const text = String(payload);
      const op = /^\{"id":\d+,"op":"(document\.save(?:Blocks)?)"/.exec(text)?.[1];
      if (op) saves.push({ op, bytes: Buffer.byteLength(text) });
    });
  });
}

/** The editor's document as a whole save would send it. */
const editorDocument = () => page.evaluate(() => document.querySelector('.text-editor .ProseMirror').editor.getJSON());
const storedDocument = () => engineRequest(page, 'query.projectContent', { projectId });

/** Waits until the stored document is the editor's, then for no save to follow for a while. */
async function settled() {
  await eventually(async () => {
    const count = saves.length;
    const same = isDeepStrictEqual(await storedDocument(), await editorDocument());
    await page.waitForTimeout(400);
    return same && saves.length === count;
  }, 'the stored document to be the editor’s');
  assert.deepEqual(await storedDocument(), await editorDocument());
}

/** Puts the caret at the end of the laid-out line holding `text`. */
async function caretAfter(text) {
  await editor().locator('p', { hasText: text }).first().click();
  await page.keyboard.press('End');
}

before(async () => {
  app = await startApp({ prepare: watchSaves });
  page = app.page;
  projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
  const content = [{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: kProject }] }];
  for (let line = 0; line < kLines; line += 1) content.push({ type: 'paragraph', content: [{ type: 'text', text: lineText(line) }] });
  await engineRequest(page, 'updateProjectContent', { projectId, content: { type: 'doc', content } });
  await page.evaluate((id) => (window.location.hash = `#/project/${id}`), projectId);
  await eventually(async () => (await editor().locator(':scope > p').count()) === kLines, 'every line in the editor');
});

after(() => app?.close());

describe('saving changed blocks', () => {
  test('after the first whole save only changed blocks are sent, and the stored document follows the editor', async () => {
    await caretAfter(lineText(2));
    await page.keyboard.type(' first');
    await settled();
    assert.equal(saves.at(-1).op, 'document.save', 'the first save after opening is whole');
    const whole = saves.at(-1).bytes;

    saves.length = 0;
    await caretAfter(lineText(3));
    await page.keyboard.type(' one changed line');
    await settled();
    assert.ok(saves.length > 0 && saves.every((save) => save.op === 'document.saveBlocks'), JSON.stringify(saves));
    assert.ok(saves.at(-1).bytes * 20 < whole, `a block save of ${saves.at(-1).bytes} bytes against ${whole}`);

    // A script of edits, each settled so every one is saved on top of the last.
    await caretAfter(lineText(10));
    await page.keyboard.press('Enter');
    await page.keyboard.type('a new line after ten');
    await settled();
    await caretAfter(lineText(20));
    await page.keyboard.press('Home');
    await page.keyboard.press('Backspace'); // joins line 20 to line 19
    await settled();
    await caretAfter(lineText(30));
    await page.keyboard.down('Shift');
    for (let i = 0; i < 12; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Delete');
    await settled();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'pasted one\n\npasted two\n\npasted three');
      document.querySelector('.text-editor .ProseMirror').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await settled();
    await page.keyboard.press('Control+z');
    await settled();
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('End');
    await page.keyboard.type(' renamed');
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' the end');
    await settled();
    assert.ok(saves.filter((save) => save.op === 'document.saveBlocks').length >= 6, JSON.stringify(saves));
    assert.match(JSON.stringify(await storedDocument()), /Block saves renamed/);
  });

  test('when the stored document changed underneath, the page saves the whole document', async () => {
    // Another connection stores its save (as another page would): the editor's base is gone.
    const opened = await engineRequest(page, 'document.open', { projectId, clientId: 'elsewhere' });
    await engineRequest(page, 'document.save', { projectId, version: opened.version, content: await editorDocument(), spans: [] });
    saves.length = 0;
    await caretAfter(lineText(50));
    await page.keyboard.type(' after the other save');
    await settled();
    assert.deepEqual(
      saves.map((save) => save.op),
      ['document.saveBlocks', 'document.save'],
      'refused, then whole',
    );
  });
});
