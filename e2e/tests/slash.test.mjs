// The editor's "/" menu, colour break and link dialog end to end: a heading
// from a query, "No commands", the colour submenu that opens by itself, the
// turn-into submenu that never toggles a list off, the toggle and to-do hints,
// an uncoloured line after Enter at the end of red text, links with and
// without a scheme (and their removal), clicks on links to a route and to the
// web, and a picture from the file chooser stored as a reference.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, openProject, screenshot, startApp } from '../harness.mjs';

const kProject = 'Slash Tools';
const kRed = 'rgb(239, 68, 68)';
// A 1 × 1 PNG.
const kPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

let app;
let page;
let projectId;

const editor = () => page.locator('.text-editor .ProseMirror');
const menu = () => page.locator('.slash-menu');
const rows = () => menu().locator('.slash-menu-row');
const dialog = () => page.locator('.link-dialog');
const storedDocument = () => engineRequest(page, 'query.projectContent', { projectId });

/** The caret on a new empty line at the end of the document. */
async function newLine() {
  await editor().focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
}

async function rowIds() {
  return rows().evaluateAll((elements) => elements.map((element) => element.getAttribute('data-command')));
}

async function highlighted() {
  return menu().locator('.slash-menu-row[aria-selected="true"]').getAttribute('data-command');
}

/** Stored top-level blocks of `type` whose text includes `text`. */
async function storedBlocks(predicate) {
  const document = await storedDocument();
  return (document.content ?? []).filter(predicate);
}

const textOf = (node) => (node.text ?? '') + (node.content ?? []).map(textOf).join('');

before(async () => {
  app = await startApp();
  page = app.page;
  projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
  await openProject(page, kProject);
});

after(() => app?.close());

describe('slash menu', () => {
  test('"/" lists every command; "h2" and Enter make a heading 2', async () => {
    await newLine();
    await page.keyboard.type('/');
    await menu().waitFor();
    const all = await rowIds();
    assert.deepEqual(all.slice(0, 4), ['text', 'heading1', 'heading2', 'heading3']);
    assert.equal(all.length, 19);
    assert.equal(all.at(-1), 'image');
    assert.equal(await highlighted(), 'text');
    // Up from the first row wraps to the last, Down from there back to the first.
    await page.keyboard.press('ArrowUp');
    assert.equal(await highlighted(), 'image');
    await page.keyboard.press('ArrowDown');
    assert.equal(await highlighted(), 'text');
    assert.equal(await menu().locator('.slash-menu-footer').textContent(), 'Close menuesc');
    const box = await menu().boundingBox();
    assert.equal(Math.round(box.width), 264);
    assert.ok(box.height <= 320, `the menu is at most 320 px tall (${box.height})`);
    await screenshot(page, 'slash-menu');

    await page.keyboard.type('h2');
    await eventually(async () => JSON.stringify(await rowIds()) === '["heading2"]', 'only Heading 2 left');
    await page.keyboard.press('Enter');
    await menu().waitFor({ state: 'detached' });
    await page.keyboard.type('Section two');
    assert.equal(await editor().locator('h2').last().textContent(), 'Section two');
  });

  test('a query without a match shows "No commands"; Escape closes and keeps the text', async () => {
    await newLine();
    await page.keyboard.type('/zzqx');
    await eventually(async () => (await menu().locator('.slash-menu-empty').textContent()) === 'No commands', 'the empty list');
    await page.keyboard.press('Escape');
    await menu().waitFor({ state: 'detached' });
    assert.equal(await editor().locator('p').last().textContent(), '/zzqx');
  });

  test('"col" opens the colour submenu by itself; a red text entry colours the whole block', async () => {
    await newLine();
    await page.keyboard.type('Warning sign /col');
    await eventually(async () => (await menu().locator('.slash-menu-header').textContent()) === 'Color', 'the colour submenu');
    const entries = await rowIds();
    assert.equal(entries.length, 20);
    assert.deepEqual([entries[0], entries[1], entries[11], entries[19]], ['text-default', 'text-red', 'background-default', 'background-gray']);
    assert.equal(await rows().nth(11).locator('.slash-menu-title').textContent(), 'Default background');
    assert.equal(await menu().locator('.slash-menu-footer').textContent(), 'Back⌫');
    // Printable keys are swallowed inside a submenu; Backspace goes back to the list.
    await page.keyboard.type('x');
    assert.equal(await editor().locator('p').last().textContent(), 'Warning sign /col');
    await page.keyboard.press('Backspace');
    await eventually(async () => JSON.stringify(await rowIds()) === '["color"]', 'back in the main list');
    assert.equal(await editor().locator('p').last().textContent(), 'Warning sign /col');
    await page.keyboard.press('Enter');
    await eventually(async () => (await rowIds()).length === 20, 'the submenu again');
    await page.keyboard.press('ArrowDown');
    assert.equal(await highlighted(), 'text-red');
    await page.keyboard.press('Enter');
    await menu().waitFor({ state: 'detached' });

    const paragraph = editor().locator('p').last();
    assert.equal(await paragraph.textContent(), 'Warning sign ');
    assert.equal(await paragraph.locator('span').evaluate((span) => getComputedStyle(span).color), kRed);
    assert.equal(await paragraph.locator('span').textContent(), 'Warning sign ');
  });

  test('Enter at the end of red text starts an uncoloured line; typing inside red text stays red', async () => {
    // The caret is back where it was: at the end of the red text.
    await page.keyboard.type('now');
    await page.keyboard.press('Enter');
    await page.keyboard.type('plain line');
    const plain = editor().locator('p').last();
    assert.equal(await plain.textContent(), 'plain line');
    assert.equal(await plain.locator('span').count(), 0);
    assert.equal(await editor().locator('p', { hasText: 'Warning sign now' }).locator('span').textContent(), 'Warning sign now');
    // Typed into the middle, text takes the red of its neighbours.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Home');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowRight');
    await page.keyboard.type('X');
    assert.equal(await editor().locator('p', { hasText: 'WarXning sign now' }).locator('span').textContent(), 'WarXning sign now');
    await eventually(async () => {
      const [red] = await storedBlocks((block) => textOf(block) === 'WarXning sign now');
      const [line] = await storedBlocks((block) => textOf(block) === 'plain line');
      return red?.content?.[0]?.marks?.[0]?.attrs?.color === '#ef4444' && line && !line.content[0].marks;
    }, 'the stored red block and plain line');
  });

  test('a colour chosen in an empty block applies to what is typed next', async () => {
    await newLine();
    await page.keyboard.type('/colour');
    await eventually(async () => (await menu().locator('.slash-menu-header').textContent()) === 'Color', 'the colour submenu');
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('ArrowDown');
    assert.equal(await highlighted(), 'text-blue');
    await page.keyboard.press('Enter');
    await menu().waitFor({ state: 'detached' });
    await page.keyboard.type('blue words');
    const span = editor().locator('p').last().locator('span');
    assert.equal(await span.textContent(), 'blue words');
    assert.equal(await span.evaluate((element) => getComputedStyle(element).color), 'rgb(59, 130, 246)');
  });

  test('Turn into › Bulleted list keeps a bullet list; the main entry toggles it off', async () => {
    await newLine();
    await page.keyboard.type('- item one /turn');
    await eventually(async () => JSON.stringify(await rowIds()) === '["turnInto"]', 'only Turn into left');
    // Turn into never opens by itself.
    assert.equal(await menu().locator('.slash-menu-header').isHidden(), true);
    await page.keyboard.press('Enter');
    await eventually(async () => (await rowIds()).length === 11, 'the turn-into submenu');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowDown');
    assert.equal(await highlighted(), 'bulletList');
    await page.keyboard.press('Enter');
    await menu().waitFor({ state: 'detached' });
    assert.equal(await editor().locator('ul li', { hasText: 'item one' }).count(), 1);

    await page.keyboard.type('/bullet');
    await eventually(async () => JSON.stringify(await rowIds()) === '["bulletList"]', 'only Bulleted list left');
    await page.keyboard.press('Enter');
    await menu().waitFor({ state: 'detached' });
    assert.equal(await editor().locator('ul li', { hasText: 'item one' }).count(), 0);
    assert.equal(await editor().locator(':scope > p', { hasText: 'item one' }).count(), 1);
  });
});

describe('placeholders', () => {
  test('an empty toggle summary hints "Toggle" and an empty to-do "To-do", until text is typed', async () => {
    await newLine();
    await page.keyboard.type('/toggle');
    await eventually(async () => JSON.stringify(await rowIds()) === '["toggle"]', 'only Toggle left');
    await page.keyboard.press('Enter');
    const summary = editor().locator('summary').last();
    await eventually(async () => (await summary.getAttribute('data-placeholder')) === 'Toggle', 'the toggle hint');
    // The caret sits in the summary.
    await page.keyboard.type('More');
    assert.equal(await summary.textContent(), 'More');
    assert.equal(await summary.getAttribute('data-placeholder'), null);

    await newLine();
    await page.keyboard.type('/todo');
    await eventually(async () => JSON.stringify(await rowIds()) === '["taskList"]', 'only To-do list left');
    await page.keyboard.press('Enter');
    const item = editor().locator('ul[data-type="taskList"] li p').last();
    await eventually(async () => (await item.getAttribute('data-placeholder')) === 'To-do', 'the to-do hint');
    await page.keyboard.type('Buy milk');
    assert.equal(await item.getAttribute('data-placeholder'), null);
  });
});

describe('link dialog', () => {
  test('an address without a scheme gets https://; the link can be edited and removed', async () => {
    await newLine();
    await page.keyboard.type('Visit site');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Control+Shift+K');
    await dialog().waitFor();
    assert.equal(await dialog().locator('input').inputValue(), '');
    assert.equal(await dialog().getByRole('button', { name: 'Remove link' }).count(), 0);
    await dialog().locator('input').fill('example.com');
    await screenshot(page, 'link-dialog');
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'detached' });
    const link = editor().locator('p', { hasText: 'Visit' }).locator('a');
    assert.equal(await link.textContent(), 'site');
    assert.equal(await link.getAttribute('href'), 'https://example.com');

    // A caret inside the link opens it pre-filled, with "Remove link".
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Control+Shift+K');
    await dialog().waitFor();
    assert.equal(await dialog().locator('input').inputValue(), 'https://example.com');
    await dialog().getByRole('button', { name: 'Remove link' }).click();
    await dialog().waitFor({ state: 'detached' });
    assert.equal(await editor().locator('p', { hasText: 'Visit' }).locator('a').count(), 0);
    assert.equal(await editor().locator('p', { hasText: 'Visit' }).textContent(), 'Visit site');
  });

  test('"/link" inserts the address as linked text; an upper-case mailto stays as typed', async () => {
    await newLine();
    await page.keyboard.type('Write to /link');
    await eventually(async () => JSON.stringify(await rowIds()) === '["link"]', 'only Link left');
    await page.keyboard.press('Enter');
    await dialog().waitFor();
    // A blank address is ignored.
    await dialog().getByRole('button', { name: 'Apply (Enter)' }).click();
    assert.equal(await dialog().isVisible(), true);
    await page.keyboard.type('MAILTO:x@y.z');
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'detached' });
    const link = editor().locator('p', { hasText: 'Write to' }).locator('a');
    assert.equal(await link.getAttribute('href'), 'MAILTO:x@y.z');
    assert.equal(await link.textContent(), 'MAILTO:x@y.z');
    // Typing on does not extend the link.
    await page.keyboard.type(' today');
    assert.equal(await link.textContent(), 'MAILTO:x@y.z');
    await eventually(async () => {
      const [block] = await storedBlocks((candidate) => textOf(candidate).startsWith('Write to'));
      const linked = block?.content?.find((node) => node.marks?.some((mark) => mark.type === 'link'));
      return linked?.text === 'MAILTO:x@y.z' && linked.marks[0].attrs.href === 'MAILTO:x@y.z';
    }, 'the stored mail link');
  });
});

describe('following links', () => {
  /** A new line "<text> <word>" with `word` linked to `href` through the dialog. */
  async function linkedWord(text, word, href) {
    await newLine();
    await page.keyboard.type(`${text} ${word}`);
    for (let i = 0; i < word.length; i += 1) await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Control+Shift+K');
    await dialog().locator('input').fill(href);
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'detached' });
    return editor().locator('a', { hasText: word });
  }

  test('a link to a route of the program navigates inside it', async () => {
    const origin = new URL(app.engine.url).origin;
    const link = await linkedWord('See all', 'tasks', `${origin}/#/all-tasks`);
    await link.click();
    await eventually(async () => page.url().endsWith('#/all-tasks'), 'the All Tasks route');
    // The address changes first; the view follows on the next render.
    await eventually(async () => (await page.locator('.text-editor').count()) === 0, 'the editor to close');
    await openProject(page, kProject);
  });

  test('a web link opens a new window and leaves the program where it is', async () => {
    const link = await linkedWord('Read the', 'manual', 'https://example.com/manual');
    const address = page.url();
    const opened = page.context().waitForEvent('page');
    await link.click();
    const popup = await opened;
    assert.equal(page.url(), address);
    await popup.close();
  });
});

describe('image command', () => {
  test('"/image" opens the file chooser; the picture is stored as a reference', async () => {
    // Waiting starts early: the browser intercepts the chooser only once asked to.
    const chooser = page.waitForEvent('filechooser');
    await newLine();
    await page.keyboard.type('/image');
    await eventually(async () => JSON.stringify(await rowIds()) === '["image"]', 'only Image left');
    await page.keyboard.press('Enter');
    await (await chooser).setFiles({ name: 'dot.png', mimeType: 'image/png', buffer: kPng });
    await editor().locator('img').first().waitFor();
    await eventually(async () => {
      const images = await storedBlocks((block) => block.type === 'image');
      return images.length === 1 && /^veltra-image:\/\/[0-9a-f]{64}$/.test(images[0].attrs.src) && images[0].attrs.alt === 'dot.png';
    }, 'the stored picture reference');
  });
});
