// A document long enough that the editor lays out only the blocks around the
// viewport and the caret: whatever the reader scrolls to is drawn, the
// document's ends are reached from the keyboard, edits anywhere are saved,
// jumps from links and the palette land on visible text, and a selection over
// hidden lines is deleted whole.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, screenshot, startApp } from '../harness.mjs';

const kProject = 'Long notes';
const kLines = 3000;
const kTaskLine = 2900;
const kHeadingLine = 1500;

let app;
let page;
let origin;
let projectId;
let taskId;

const editor = () => page.locator('.text-editor .ProseMirror');
const storedBlocks = async () => (await engineRequest(page, 'query.projectContent', { projectId })).content;
const blockText = (block) => (block.content ?? []).map((inline) => inline.text ?? '').join('');

function lineText(line) {
  return `Line ${line} of the long notes, with enough words to look like prose.`;
}

/** What the page shows: laid-out lines, the block at the middle of the view, the scroll geometry. */
function readView() {
  return page.evaluate(() => {
    const root = document.querySelector('.text-editor .ProseMirror');
    const scroller = window.scrollerOf(root);
    const view = scroller.getBoundingClientRect();
    const x = root.getBoundingClientRect().left + 40;
    // Probes a little above and below the middle too, in case it falls between two blocks.
    let block = null;
    for (const dy of [0, 6, -6, 12, -12, 24, -24]) {
      block = document.elementFromPoint(x, view.top + view.height / 2 + dy)?.closest('.ProseMirror > *') ?? null;
      if (block) break;
    }
    return {
      laidOut: [...root.children].filter((child) => child.matches('p') && child.checkVisibility()).length,
      middleText: block?.textContent ?? null,
      middleIsSpacer: block?.classList.contains('vw-gap') ?? false,
      scrollHeight: scroller.scrollHeight,
      clientHeight: scroller.clientHeight,
    };
  });
}

function scrollTo(fraction) {
  return page.evaluate((fraction) => {
    const root = document.querySelector('.text-editor .ProseMirror');
    const scroller = window.scrollerOf(root);
    scroller.scrollTop = fraction * (scroller.scrollHeight - scroller.clientHeight);
  }, fraction);
}

/** Whether the first element matching `selector` lies inside the scrolled view. */
function inView(selector) {
  return page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element) return false;
    const scroller = window.scrollerOf(element);
    const box = element.getBoundingClientRect();
    const view = scroller.getBoundingClientRect();
    return box.height > 0 && box.top >= view.top && box.bottom <= view.bottom;
  }, selector);
}

/** Whether the caret is inside a block of this tag and inside the scrolled view. */
function caretInView(tag) {
  return page.evaluate((tag) => {
    const selection = window.getSelection();
    if (!selection.rangeCount || selection.anchorNode?.parentElement?.closest('.ProseMirror > *')?.tagName !== tag) return false;
    const caret = selection.getRangeAt(0).getBoundingClientRect();
    const scroller = window.scrollerOf(selection.anchorNode.parentElement);
    const view = scroller.getBoundingClientRect();
    return caret.height > 0 && caret.top >= view.top && caret.bottom <= view.bottom;
  }, tag);
}

/** Waits until the view has not scrolled for a few frames (a smooth scroll has ended). */
async function scrollSettled() {
  let last = null;
  await eventually(async () => {
    const top = await page.evaluate(() => window.scrollerOf(document.querySelector('.text-editor')).scrollTop);
    const settled = top === last;
    last = top;
    return settled;
  }, 'the scrolling to end');
}

const lineNumber = (text) => Number(/^Line (\d+) /.exec(text ?? '')?.[1] ?? NaN);

before(async () => {
  // The element that scrolls the editor, for the checks made inside the page.
  const prepare = (page) =>
    page.addInitScript(() => {
      window.scrollerOf = (element) => {
        let node = element.parentElement;
        while (node && !['auto', 'scroll'].includes(getComputedStyle(node).overflowY)) node = node.parentElement;
        return node;
      };
    });
  app = await startApp({ prepare });
  page = app.page;
  origin = new URL(app.engine.url).origin;
  projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
  taskId = 'long-notes-task';
  const markId = 'long-notes-mark';
  const content = [{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: kProject }] }];
  for (let line = 0; line < kLines; line += 1) {
    if (line === kHeadingLine) content.push({ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: 'Halfway mark' }] });
    const inline = [{ type: 'text', text: lineText(line) }];
    if (line === kTaskLine) inline.push({ type: 'text', text: ' Call the printer', marks: [{ type: 'taskHighlight', attrs: { taskId, markId } }] });
    content.push({ type: 'paragraph', content: inline });
  }
  await engineRequest(page, 'addTask', { projectId, taskId, text: 'Call the printer', markId });
  await engineRequest(page, 'document.save', { projectId, content: { type: 'doc', content }, spans: [{ taskId, markId, text: 'Call the printer' }] });
  await page.goto('about:blank');
  await page.goto(`${origin}/#/project/${projectId}`);
  await eventually(async () => (await editor().locator(':scope > p').count()) === kLines, 'every line in the editor');
});

after(() => app?.close());

describe('a long document', () => {
  test('lays out only the lines near the caret, at the end, yet scrolls as tall as the whole', async () => {
    await eventually(async () => lineNumber((await readView()).middleText) > kLines - 100, 'the end of the document in view');
    const view = await readView();
    assert.ok(view.laidOut > 0 && view.laidOut < kLines / 4, `laid out ${view.laidOut} of ${kLines} lines`);
    assert.ok(view.scrollHeight > kLines * 20, `scroll height ${view.scrollHeight}`);
    await screenshot(page, 'long-document-end');
  });

  test('shows the lines wherever the reader scrolls to', async () => {
    for (const fraction of [0.1, 0.53, 0.27, 0.8]) {
      await scrollTo(fraction);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const view = await readView();
      assert.equal(view.middleIsSpacer, false, `a spacer in the middle at ${fraction}`);
      const line = lineNumber(view.middleText);
      assert.ok(Math.abs(line - fraction * kLines) < kLines * 0.1, `"${view.middleText}" in the middle at ${fraction}`);
    }
    await screenshot(page, 'long-document-middle');
  });

  test('a new line made with Enter in the middle shows at once and is saved in its place', async () => {
    await scrollTo(0.5);
    const target = editor().locator(':scope > p', { hasText: lineText(1480) });
    await eventually(() => target.isVisible(), 'line 1480 drawn');
    await target.click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('A line typed in the middle');
    assert.ok(await editor().locator(':scope > p', { hasText: 'A line typed in the middle' }).isVisible());
    await eventually(async () => {
      const blocks = await storedBlocks();
      const at = blocks.findIndex((block) => blockText(block) === lineText(1480));
      return at > 0 && blockText(blocks[at + 1]) === 'A line typed in the middle';
    }, 'the new line stored after line 1480');
  });

  test('Control+End and Control+Home reach the ends of the document from the middle', async () => {
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' The very end.');
    await eventually(() => inView('.text-editor .ProseMirror > p:last-of-type'), 'the last line in view');
    await eventually(async () => blockText((await storedBlocks()).at(-1)) === `${lineText(kLines - 1)} The very end.`, 'typed at the end');
    await page.keyboard.press('Control+Home');
    await eventually(() => caretInView('H1'), 'the caret in the title, in view');
  });

  test('a link to a task far down shows its text in view', async () => {
    await page.evaluate(([project, task]) => {
      location.hash = `#/project/${project}/task/${task}`;
    }, [projectId, taskId]);
    await eventually(() => inView(`.text-editor mark[data-task-id="${taskId}"]`), 'the task span in view');
    await scrollSettled();
  });

  test('a heading found with the palette is scrolled to and drawn', async () => {
    await page.keyboard.press('Control+Home');
    await eventually(() => caretInView('H1'), 'back at the title');
    await page.keyboard.press('Control+k');
    const palette = page.getByRole('dialog', { name: 'Search' });
    await palette.getByRole('combobox').fill('halfway mark');
    await eventually(async () => (await palette.locator('.palette-row', { hasText: 'Halfway mark' }).count()) > 0, 'the heading hit');
    await palette.locator('.palette-row', { hasText: 'Halfway mark' }).first().click();
    await eventually(() => inView('.text-editor .ProseMirror > h2'), 'the heading in view');
  });

  test('a selection over hidden lines is deleted whole', async () => {
    await editor().locator(':scope > h2').click();
    await page.keyboard.press('Control+Shift+End');
    await page.keyboard.press('Backspace');
    await eventually(async () => {
      const blocks = await storedBlocks();
      const heading = blocks.findIndex((block) => block.type === 'heading' && block.attrs.level === 2);
      // Only the empty line the editor keeps after a closing heading may follow it.
      return heading === kHeadingLine + 2 && blocks.slice(heading + 1).every((block) => blockText(block) === '');
    }, 'everything after the heading gone');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Short again');
    await eventually(async () => (await storedBlocks()).map(blockText).join('|') === 'Short again', 'the whole document replaced');
    assert.equal(await editor().locator('.vw-gap').count(), 0);
  });
});
