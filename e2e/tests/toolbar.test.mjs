// The selection toolbar, sentence selection and line selection as a user
// meets them: a word selected with the mouse gets the toolbar after the
// button is released; its buttons format, colour, turn a line into a heading,
// link, pin a task and open the picture chooser; Mod-Shift-E grows the selection to
// the sentence; a click left of the text selects a line, a double click the block.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { editorTextBox, engineRequest, eventually, projectRow, screenshot, startApp } from '../harness.mjs';

const kProject = 'Toolbar Flow';
const kSentences = 'Alpha beta gamma. Delta epsilon zeta! Eta theta.';
const kHeadingLine = 'Quarterly goals';
const kPinLine = 'Remember to call the bank today';
const kLongLine = Array.from({ length: 12 }, (_, i) => `Line filler number ${i + 1} keeps this paragraph wrapping.`).join(' ');
// A 1 × 1 transparent PNG.
const kPixel = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);

let app;
let page;

const editor = () => page.locator('.text-editor .ProseMirror');
const toolbar = () => page.locator('.selection-toolbar');
const toolbarButton = (name) => toolbar().getByRole('button', { name, exact: true });
const selectedText = () => page.evaluate(() => window.getSelection().toString());

const wordBox = (word) => editorTextBox(page, word);

/** Drags over `word` with the mouse; checks that no toolbar shows while the button is held. */
async function dragOver(word) {
  const box = await wordBox(word);
  assert.ok(box, `"${word}" is in the document`);
  const y = (box.top + box.bottom) / 2;
  await page.mouse.move(box.left + 1, y);
  await page.mouse.down();
  await page.mouse.move((box.left + box.right) / 2, y, { steps: 3 });
  await page.mouse.move(box.right - 0.5, y, { steps: 3 });
  assert.equal(await toolbar().count(), 0, 'no toolbar while the button is held');
  await page.mouse.up();
  await eventually(async () => (await selectedText()) === word, `"${word}" to be selected`);
  await toolbar().waitFor();
  return box;
}

async function projectState() {
  const snapshot = await engineRequest(page, 'query.snapshot', {});
  const project = snapshot.projects.find((candidate) => candidate.name === kProject);
  assert.ok(project, 'the project exists');
  return project;
}

before(async () => {
  app = await startApp();
  page = app.page;
  await page.getByRole('button', { name: 'New project', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'New Project' });
  await dialog.getByLabel('Project name').fill(kProject);
  await dialog.getByRole('button', { name: 'Create' }).click();
  await eventually(async () => (await projectRow(page, kProject).getAttribute('aria-current')) === 'page', 'the new project to open');
  await eventually(async () => (await page.locator('main h1').first().textContent()) === kProject, 'the new document');
  await editor().locator('p').last().click();
  for (const line of [kSentences, kHeadingLine, kPinLine]) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  await page.keyboard.type(kLongLine);
});

after(() => app?.close());

describe('selection toolbar', () => {
  test('shows after the mouse button is released, at the end where it was released; Bold makes the word bold', async () => {
    const word = await dragOver('beta');
    const bar = await toolbar().boundingBox();
    assert.ok(bar.y + bar.height <= word.top, 'the toolbar sits above the selection');
    assert.ok(bar.x <= word.right && word.right <= bar.x + bar.width, 'over the end where the button was released');
    const main = await page.locator('main').boundingBox();
    assert.ok(bar.x >= main.x && bar.x + bar.width <= main.x + main.width, 'kept over the document area');
    await screenshot(page, 'toolbar-light');

    await toolbarButton('Bold (⌘B)').click();
    await eventually(async () => (await editor().locator('strong').allTextContents()).join() === 'beta', 'the word to turn bold');
    assert.equal(await toolbarButton('Bold (⌘B)').getAttribute('aria-pressed'), 'true');
    assert.equal(await selectedText(), 'beta', 'the selection stays');

    // A click elsewhere in the text collapses the selection and hides the toolbar.
    const other = await wordBox('Eta');
    await page.mouse.click(other.left + 2, (other.top + other.bottom) / 2);
    await eventually(async () => (await toolbar().count()) === 0, 'the toolbar to hide');
  });

  test('a colour swatch colours the selection; the picker holds four swatches to a row', async () => {
    await dragOver('gamma');
    await toolbarButton('Text color').click();
    const picker = toolbar().getByRole('dialog', { name: 'Text color' });
    await picker.waitFor();
    const rows = picker.locator('.selection-toolbar-swatch-row');
    assert.deepEqual(await rows.evaluateAll((all) => all.map((row) => row.children.length)), [4, 4, 3]);
    await screenshot(page, 'toolbar-text-colours-light');
    await picker.getByRole('button', { name: 'Red', exact: true }).click();
    await eventually(
      async () => (await editor().locator('span[style*="color"]').allTextContents()).join() === 'gamma',
      'the word to turn red',
    );
    assert.equal(await editor().locator('span[style*="color"]').evaluate((span) => getComputedStyle(span).color), 'rgb(239, 68, 68)');
    assert.equal(await picker.count(), 0, 'choosing closes the picker');

    await toolbarButton('Highlight color').click();
    const backgrounds = toolbar().getByRole('dialog', { name: 'Highlight color' });
    assert.deepEqual(
      await backgrounds.locator('.selection-toolbar-swatch-row').evaluateAll((all) => all.map((row) => row.children.length)),
      [4, 4, 1],
    );
    await backgrounds.getByRole('button', { name: 'Yellow', exact: true }).click();
    await eventually(async () => (await editor().locator('mark[data-color="#fef08a"]').allTextContents()).join() === 'gamma', 'the yellow background');

    // The dark theme: the same picker, for the screenshot.
    await page.evaluate(() => document.documentElement.classList.replace('light', 'dark'));
    await toolbarButton('Text color').click();
    await screenshot(page, 'toolbar-text-colours-dark');
    await page.keyboard.press('Escape');
    await eventually(async () => (await toolbar().getByRole('dialog').count()) === 0, 'Escape to close the picker');
    await screenshot(page, 'toolbar-dark');
    await page.evaluate(() => document.documentElement.classList.replace('dark', 'light'));
  });

  test('H2 turns the line into a heading and back', async () => {
    await dragOver('goals');
    await toolbarButton('Heading 2').click();
    await eventually(async () => (await editor().locator('h2').allTextContents()).join() === kHeadingLine, 'the heading');
    assert.equal(await toolbarButton('Heading 2').getAttribute('aria-pressed'), 'true');
    await toolbarButton('Heading 2').click();
    await eventually(async () => (await editor().locator('h2').count()) === 0, 'the heading to turn back');
    assert.equal(await editor().locator('p', { hasText: kHeadingLine }).count(), 1);
  });

  test('Pin as Task makes a task of the selected words', async () => {
    await dragOver('call the bank');
    await toolbar().getByRole('button', { name: '📌 Pin as Task' }).click();
    const mark = editor().locator('mark.task-highlight');
    await eventually(async () => (await mark.count()) === 1, 'the task mark');
    assert.equal(await mark.textContent(), 'call the bank');
    const taskId = await mark.getAttribute('data-task-id');
    await eventually(async () => (await projectState()).tasks.length === 1, 'the task record');
    const [task] = (await projectState()).tasks;
    assert.deepEqual([task.id, task.text, task.status], [taskId, 'call the bank', 'not_started']);
    await eventually(async () => (await toolbar().count()) === 0, 'the toolbar to hide with the collapsed selection');
  });

  test('Link opens the link dialog for the selection', async () => {
    await dragOver('Delta');
    await toolbarButton('Link (⌘⇧K)').click();
    const dialog = page.locator('.link-dialog');
    await dialog.waitFor();
    await dialog.locator('input').fill('example.com');
    await page.keyboard.press('Enter');
    await eventually(
      async () => (await editor().locator('a[href="https://example.com"]').allTextContents()).join() === 'Delta',
      'the word to be linked',
    );
  });

  test('Insert image opens the file chooser and the picture lands in the document', async () => {
    await dragOver('theta');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), toolbarButton('Insert image').click()]);
    assert.ok(chooser.isMultiple());
    await chooser.setFiles({ name: 'pixel.png', mimeType: 'image/png', buffer: kPixel });
    await eventually(async () => (await editor().locator('img[alt="pixel.png"]').count()) === 1, 'the picture');
  });
});

describe('sentence selection', () => {
  test('Mod-Shift-E grows a caret to its sentence, then leaves the key alone', async () => {
    // Records whether the editor took each press of E (it then cancels the default action).
    await page.evaluate(() => {
      window.ePresses = [];
      window.addEventListener('keydown', (event) => {
        if (event.code === 'KeyE') window.ePresses.push(event.defaultPrevented);
      });
    });
    const word = await wordBox('epsilon');
    await page.mouse.click(word.left + 3, (word.top + word.bottom) / 2);
    await page.keyboard.press('Control+Shift+E');
    await eventually(async () => (await selectedText()) === 'Delta epsilon zeta!', 'the sentence to be selected');
    await toolbar().waitFor();
    await page.keyboard.press('Control+Shift+E');
    assert.equal(await selectedText(), 'Delta epsilon zeta!');
    assert.deepEqual(await page.evaluate(() => window.ePresses), [true, false], 'the second press is left to the system');
    // A selection over two sentences grows at both ends.
    const start = await wordBox('beta');
    const end = await wordBox('epsilon');
    await page.mouse.click(start.left + 2, (start.top + start.bottom) / 2);
    await page.keyboard.down('Shift');
    await page.mouse.click(end.left + 2, (end.top + end.bottom) / 2);
    await page.keyboard.up('Shift');
    const partial = await selectedText();
    assert.ok(partial.includes('gamma. Delta') && !partial.startsWith('Alpha') && !partial.includes('zeta'), partial);
    await page.keyboard.press('Control+Shift+E');
    await eventually(async () => (await selectedText()) === 'Alpha beta gamma. Delta epsilon zeta!', 'two sentences');
  });
});

describe('line selection from the gutter', () => {
  /** The visual lines of the long paragraph: each line's text and vertical middle. */
  function lines() {
    return page.evaluate(() => {
      const paragraph = [...document.querySelectorAll('.text-editor .ProseMirror p')].find((p) => p.textContent.startsWith('Line filler'));
      const text = paragraph.firstChild;
      const out = [];
      for (let i = 0; i < text.data.length; i += 1) {
        const range = document.createRange();
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        const rect = range.getClientRects()[0];
        if (!rect) continue;
        const last = out[out.length - 1];
        if (last && Math.abs(last.top - rect.top) < 3) last.text += text.data[i];
        else out.push({ top: rect.top, middle: (rect.top + rect.bottom) / 2, text: text.data[i] });
      }
      return { lines: out, left: paragraph.getBoundingClientRect().left };
    });
  }

  test('a click left of the text selects the visual line at that height; a double click the whole block', async () => {
    const { lines: visual, left } = await lines();
    assert.ok(visual.length >= 3, 'the paragraph wraps onto several lines');
    await page.mouse.click(left - 24, visual[1].middle);
    await eventually(async () => (await selectedText()).trim() === visual[1].text.trim(), 'the second line to be selected');
    await page.mouse.click(left - 10, visual[2].middle + 4);
    await eventually(async () => (await selectedText()).trim() === visual[2].text.trim(), 'the third line to be selected');
    await toolbar().waitFor();
    await page.mouse.dblclick(left - 24, visual[1].middle);
    await eventually(async () => (await selectedText()) === kLongLine, 'the whole block to be selected');
    // The end of a drag in the strip is no click on a line.
    await page.mouse.move(left - 24, visual[0].middle);
    await page.mouse.down();
    await page.mouse.move(left - 24, visual[2].middle, { steps: 5 });
    await page.mouse.up();
    assert.equal(await selectedText(), kLongLine);
  });
});

describe('selection toolbar in a table', () => {
  test('goes below the selection, clear of the table toolbar above the table', async () => {
    await editor().locator('p').last().click();
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('/table');
    await page.keyboard.press('Enter');
    await editor().locator('table').waitFor();
    await page.keyboard.type('Cell words here');
    const word = await dragOver('words');
    const bar = await toolbar().boundingBox();
    assert.ok(bar.y >= word.bottom, 'the toolbar sits below the selection');
    const tableBar = await page.getByRole('toolbar', { name: 'Table tools' }).boundingBox();
    assert.ok(tableBar.y + tableBar.height <= bar.y, 'the two toolbars do not overlap');
    await screenshot(page, 'toolbar-in-table');
  });
});
