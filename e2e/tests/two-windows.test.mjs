// Two tabs on one project: what one types shows in the other within a moment,
// typing in both at once keeps both texts (shown and stored), a task made in
// one appears in the other, and a tab opened later shows it all.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, startApp } from '../harness.mjs';

const kProject = 'Two Windows';
/** "Within a moment": no reload, no action in the receiving tab. */
const kMomentMs = 5000;

let app;
let pageA;
let pageB;
let projectId;
let address;

const paragraphs = (page) => page.locator('.text-editor .ProseMirror > p');
const documentText = (page) => page.locator('.text-editor .ProseMirror').innerText();

async function openInNewTab() {
  const page = await app.browser.context.newPage();
  page.on('pageerror', (error) => console.error('[page error B]', error.message));
  await page.goto(address);
  await eventually(async () => (await page.locator('main h1').first().textContent()) === kProject, 'the document in the new tab');
  return page;
}

async function storedText() {
  const content = await engineRequest(pageA, 'query.projectContent', { projectId });
  return JSON.stringify(content);
}

/** Puts the caret at the end of the first paragraph after the title. */
async function caretInFirstParagraph(page) {
  await paragraphs(page).first().click();
  await page.keyboard.press('End');
}

before(async () => {
  app = await startApp();
  pageA = app.page;
  projectId = await engineRequest(pageA, 'addProject', { name: kProject });
  const origin = new URL(app.engine.url).origin;
  address = `${origin}/?token=${new URL(app.engine.url).searchParams.get('token')}#/project/${projectId}`;
  await pageA.goto(address);
  await eventually(async () => (await pageA.locator('main h1').first().textContent()) === kProject, 'the document in tab A');
  pageB = await openInNewTab();
});

after(() => app?.close());

describe('two windows on one document', () => {
  test('what tab A types shows in tab B without a reload', async () => {
    await caretInFirstParagraph(pageA);
    await pageA.keyboard.type('From tab A');
    await eventually(async () => (await documentText(pageB)).includes('From tab A'), 'tab A text in tab B', kMomentMs);
    await eventually(async () => (await storedText()).includes('From tab A'), 'tab A text stored');
  });

  test('typing in both tabs at once keeps both texts, shown and stored', async () => {
    // One paragraph, two places in it: A at its end, B at its start. (Two
    // carets at one place interleave their keys, as in any shared editor.)
    await caretInFirstParagraph(pageA);
    await paragraphs(pageB).first().click();
    await pageB.keyboard.press('Home');
    await Promise.all([
      pageA.keyboard.type(' alpha from A', { delay: 15 }),
      pageB.keyboard.type('beta from B ', { delay: 15 }),
    ]);
    for (const [name, page] of [
      ['A', pageA],
      ['B', pageB],
    ]) {
      await eventually(
        async () => {
          const text = await documentText(page);
          return text.includes('alpha from A') && text.includes('beta from B') && text.includes('From tab A');
        },
        `both texts in tab ${name}`,
        kMomentMs,
      );
    }
    assert.equal(await documentText(pageA), await documentText(pageB), 'both tabs show the same document');
    await eventually(async () => {
      const stored = await storedText();
      return stored.includes('alpha from A') && stored.includes('beta from B') && stored.includes('From tab A');
    }, 'both texts stored');
  });

  test('a task pinned in tab A appears marked in tab B', async () => {
    await paragraphs(pageA).first().click();
    await pageA.keyboard.press('End');
    await pageA.keyboard.press('Enter');
    await pageA.keyboard.type('Shared task line');
    await pageA.keyboard.press('Shift+Home');
    await pageA.keyboard.press('Control+Shift+T');
    const marked = pageB.locator('.text-editor mark.task-highlight', { hasText: 'Shared task line' });
    await eventually(async () => (await marked.count()) === 1, 'the task span in tab B', kMomentMs);
    await eventually(async () => {
      const snapshot = await engineRequest(pageA, 'query.snapshot', {});
      const project = snapshot.projects.find((candidate) => candidate.id === projectId);
      return project.tasks.length === 1 && project.tasks[0].text === 'Shared task line';
    }, 'one task record');
    // Tab B's idle editor neither deleted nor doubled it.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const snapshot = await engineRequest(pageA, 'query.snapshot', {});
    assert.equal(snapshot.projects.find((candidate) => candidate.id === projectId).tasks.length, 1);
  });

  test('tab B closed and opened again shows everything typed', async () => {
    const shown = await documentText(pageA);
    await pageB.close();
    await caretInFirstParagraph(pageA);
    await pageA.keyboard.type(' and more');
    pageB = await openInNewTab();
    await eventually(async () => (await documentText(pageB)).includes('From tab A alpha') || (await documentText(pageB)).includes('and more'), 'the text in the reopened tab', kMomentMs);
    await eventually(async () => (await documentText(pageB)) === (await documentText(pageA)), 'the same document in both tabs', kMomentMs);
    assert.ok((await documentText(pageB)).includes(shown.split('\n')[1] ?? ''), 'earlier text kept');
    assert.ok((await documentText(pageB)).includes('and more'));
  });

  test('the title renamed in tab A is renamed once, and tab B keeps it', async () => {
    const renames = [];
    await pageA.locator('main h1').first().click();
    await pageA.keyboard.press('End');
    await pageA.keyboard.type(' Plan');
    await eventually(async () => (await pageB.locator('main h1').first().textContent()) === `${kProject} Plan`, 'the title in tab B', kMomentMs);
    await eventually(async () => {
      const snapshot = await engineRequest(pageA, 'query.snapshot', {});
      renames.push(snapshot.projects.find((candidate) => candidate.id === projectId).name);
      return renames.at(-1) === `${kProject} Plan`;
    }, 'the project renamed');
    // B types elsewhere afterwards: no rename from B's view of the title.
    await caretInFirstParagraph(pageB);
    await pageB.keyboard.type('!');
    await new Promise((resolve) => setTimeout(resolve, 800));
    const snapshot = await engineRequest(pageA, 'query.snapshot', {});
    assert.equal(snapshot.projects.find((candidate) => candidate.id === projectId).name, `${kProject} Plan`);
  });
});
