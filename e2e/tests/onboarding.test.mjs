// The guided tours end to end: the first start, Skip, replay from the
// settings, every step of both tours with the buttons and the keys, the pin
// step that moves on by itself, and a step whose target is not on screen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, projectRow, screenshot, startApp } from '../harness.mjs';

const en = JSON.parse(readFileSync(new URL('../../i18n/en.json', import.meta.url), 'utf8'));
const title = (id) => en.onboarding.steps[id].title;
const kBasic = ['welcome', 'pin', 'statuses', 'properties', 'projects', 'views', 'dashboard'];
const kAdvanced = ['slash', 'mentions', 'smartlink', 'search', 'canvas', 'power'];

let app;
let page;
let origin;

const card = () => page.locator('.tour-card');
const button = (name) => card().getByRole('button', { name, exact: true });

async function settings() {
  return (await engineRequest(page, 'query.snapshot', {})).settings;
}

async function showsStep(id) {
  await eventually(async () => (await card().locator('h2').textContent({ timeout: 500 })) === title(id), `the step "${title(id)}"`, 5000);
  assert.equal(await card().locator('p').textContent(), en.onboarding.steps[id].body);
}

/** The step shown, its dots (the current one marked) and which buttons it offers. */
async function checkCard(id, index, count) {
  await showsStep(id);
  const dots = await card().locator('.tour-dots span').evaluateAll((spans) => spans.map((span) => span.classList.contains('current')));
  assert.deepEqual(dots, Array.from({ length: count }, (_, dot) => dot === index), `dots of ${id}`);
  assert.equal(await button('Skip').count(), 1);
  assert.equal(await button('Back').count(), index > 0 ? 1 : 0, `Back on ${id}`);
  assert.equal(await button(index === count - 1 ? 'Done' : 'Next').count(), 1, `Next or Done on ${id}`);
}

/** The screen boxes of the highlight, the card and the shown target, or null for what is not there. */
function boxes(target) {
  return page.evaluate((target) => {
    const box = (element) => {
      if (!element) return null;
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    const shown = [...document.querySelectorAll(`[data-tour="${target}"]`)].find((element) => !element.closest('[inert]'));
    return {
      spotlight: box(document.querySelector('.tour-spotlight')),
      card: box(document.querySelector('.tour-card')),
      target: box(shown),
      window: { width: innerWidth, height: innerHeight },
      dimmed: document.querySelector('.tour-dim') !== null,
    };
  }, target);
}

/**
 * The highlight surrounds the visible part of the target, at most 6 px larger
 * on each side; at an edge of the window it stays 2 px inside, for its outline.
 */
async function highlights(target) {
  await eventually(async () => {
    const { spotlight, target: box, window } = await boxes(target);
    if (!spotlight || !box) return false;
    const visible = { left: Math.max(0, box.left), top: Math.max(0, box.top), right: Math.min(window.width, box.right), bottom: Math.min(window.height, box.bottom) };
    const grown = [visible.left - spotlight.left, visible.top - spotlight.top, spotlight.right - visible.right, spotlight.bottom - visible.bottom];
    const atEdge = [visible.left <= 0, visible.top <= 0, visible.right >= window.width, visible.bottom >= window.height];
    return grown.every((by, side) => by <= 6.5 && by >= (atEdge[side] ? -2.5 : -0.5));
  }, `the highlight around ${target}`, 5000);
}

async function centred() {
  await eventually(async () => {
    const { spotlight, card: box, window, dimmed } = await boxes('none');
    const middle = (box.left + box.right) / 2;
    const height = (box.top + box.bottom) / 2;
    return dimmed && spotlight === null && Math.abs(middle - window.width / 2) < 2 && Math.abs(height - window.height / 2) < 2;
  }, 'a card in the middle of the dimmed window', 5000);
}

/** A screenshot once the card has finished popping in. */
async function shot(name) {
  if (!process.env.VELTRA_E2E_SHOTS) return;
  await page.waitForTimeout(250);
  await screenshot(page, name);
}

async function openSettings() {
  const menu = page.locator('.menu-button');
  if (await menu.isVisible()) await menu.click();
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  return page.getByRole('dialog', { name: 'Settings' });
}

async function replay(tourButton) {
  const dialog = await openSettings();
  await dialog.getByRole('button', { name: tourButton, exact: true }).click();
  await eventually(async () => (await page.getByRole('dialog', { name: 'Settings' }).count()) === 0, 'the settings to close', 5000);
}

async function openWebsiteRedesign() {
  await page.evaluate(() => (window.location.hash = '#/project/proj-ws'));
  await eventually(async () => (await page.locator('main h1').first().textContent()) === 'Website Redesign', 'the document');
}

async function reload() {
  await page.goto('about:blank');
  await page.goto(`${origin}/#/project/proj-ws`);
  await projectRow(page, 'Website Redesign').waitFor();
  await page.locator('[data-tour="editor"]').waitFor();
}

before(async () => {
  app = await startApp({ freshTour: true });
  page = app.page;
  origin = new URL(app.engine.url).origin;
});

after(() => app?.close());

describe('onboarding tour', () => {
  test('a fresh workspace shows the basic tour once, and after Skip not on the next load', async () => {
    await checkCard('welcome', 0, kBasic.length);
    await centred();
    assert.deepEqual(
      [(await settings()).onboardingBasicDone, (await settings()).onboardingAdvancedDone],
      [false, false],
    );
    // The sample of the first card repeats its sweep and check every 2.6 s.
    const art = await page.evaluate(() => {
      const text = document.querySelector('.tour-art-text');
      const sweep = getComputedStyle(text, '::before');
      const check = getComputedStyle(document.querySelector('.tour-art-check'));
      return { text: text.textContent, sweep: [sweep.animationDuration, sweep.animationIterationCount], check: [check.animationDuration, check.animationIterationCount] };
    });
    assert.deepEqual(art, { text: 'Ship the draft on Friday', sweep: ['2.6s', 'infinite'], check: ['2.6s', 'infinite'] });
    await shot('tour-wide-light-welcome');

    await button('Skip').click();
    assert.equal(await page.locator('.tour-overlay').count(), 0);
    await eventually(async () => (await settings()).onboardingBasicDone === true, 'the basic tour marked done');
    assert.equal((await settings()).onboardingAdvancedDone, false, 'skipping one tour leaves the other');

    await reload();
    await page.waitForTimeout(400);
    assert.equal(await page.locator('.tour-overlay').count(), 0, 'no tour on the next load');
  });

  test('"Quick tour" in the settings walks every basic step with the buttons and the keys', async () => {
    await openWebsiteRedesign();
    await replay('Quick tour');
    await checkCard('welcome', 0, kBasic.length);

    await page.keyboard.press('ArrowRight');
    await checkCard('pin', 1, kBasic.length);
    await highlights('editor');
    await shot('tour-wide-light-pin');
    await page.keyboard.press('ArrowLeft');
    await checkCard('welcome', 0, kBasic.length);
    await button('Next').click();
    await checkCard('pin', 1, kBasic.length);
    await button('Back').click();
    await checkCard('welcome', 0, kBasic.length);
    await page.keyboard.press('Enter');
    await checkCard('pin', 1, kBasic.length);

    await button('Next').click();
    await checkCard('statuses', 2, kBasic.length);
    await highlights('task-panel');
    await page.keyboard.press('ArrowRight');
    await checkCard('properties', 3, kBasic.length);
    await highlights('task-panel');
    await shot('tour-wide-light-properties');

    await button('Next').click();
    await checkCard('projects', 4, kBasic.length);
    await highlights('new-project');
    // Room below the button: the card stands 14 px under it, its left edge on the button's.
    // The card settles where the rule puts it once the target has been scrolled into place and measured again.
    let placed;
    let target;
    await eventually(async () => {
      ({ card: placed, target } = await boxes('new-project'));
      return Math.abs(placed.top - (target.bottom + 14)) <= 1 && Math.abs(placed.left - Math.max(8, target.left)) <= 1;
    }, 'the card 14 px under the New project button, its left edge on the button’s', 3000).catch(() => {
      assert.fail(`card at ${placed.left},${placed.top}; button bottom ${target.bottom}, left ${target.left}`);
    });

    await page.keyboard.press('ArrowRight');
    await checkCard('views', 5, kBasic.length);
    await highlights('all-tasks');
    // The page around the highlight stays usable.
    await page.locator('[data-tour="all-tasks"]').click();
    await eventually(async () => (await settings()).activeView === 'allTasks', 'the All Tasks view');
    await checkCard('views', 5, kBasic.length);

    await button('Next').click();
    await checkCard('dashboard', 6, kBasic.length);
    await highlights('dashboard');
    await button('Done').click();
    assert.equal(await page.locator('.tour-overlay').count(), 0);
  });

  test('pinning a task during the pin step moves on without Next', async () => {
    await openWebsiteRedesign();
    const before = (await engineRequest(page, 'query.snapshot', {})).projects.find((project) => project.id === 'proj-ws').tasks.length;
    await replay('Quick tour');
    await button('Next').click();
    await checkCard('pin', 1, kBasic.length);

    const phrase = ' Ship the draft on Friday';
    await page.locator('.text-editor .ProseMirror p').first().click();
    await page.keyboard.press('End');
    await page.keyboard.type(phrase);
    for (let i = 1; i < phrase.length; i += 1) await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Control+Shift+T');

    await checkCard('statuses', 2, kBasic.length);
    const tasks = (await engineRequest(page, 'query.snapshot', {})).projects.find((project) => project.id === 'proj-ws').tasks;
    assert.equal(tasks.length, before + 1);
    assert.ok(tasks.some((task) => task.text === phrase.trim()));
    // The keys typed into the editor stay the editor's.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Escape');
    await checkCard('statuses', 2, kBasic.length);
    await button('Skip').click();
    assert.equal(await page.locator('.tour-overlay').count(), 0);
  });

  test('"Advanced tour" walks every step; Enter on the last one closes it and marks it done', async () => {
    await engineRequest(page, 'setTheme', { theme: 'dark' });
    await openWebsiteRedesign();
    assert.equal((await settings()).onboardingAdvancedDone, false);
    await replay('Advanced tour');
    const targets = { slash: 'editor', mentions: 'editor', search: 'search' };
    for (const [index, id] of kAdvanced.entries()) {
      await checkCard(id, index, kAdvanced.length);
      if (targets[id]) await highlights(targets[id]);
      else await centred();
      if (id === 'search') await shot('tour-wide-dark-search');
      if (id === 'smartlink') await shot('tour-wide-dark-slide');
      if (index < kAdvanced.length - 1) await page.keyboard.press(index % 2 ? 'ArrowRight' : 'Enter');
    }
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('.tour-overlay').count(), 0);
    await eventually(async () => (await settings()).onboardingAdvancedDone === true, 'the advanced tour marked done');
  });

  test('in a narrow window a target that is not on screen makes a centred card', async () => {
    await page.setViewportSize({ width: 420, height: 760 });
    await engineRequest(page, 'setTheme', { theme: 'light' });
    await openWebsiteRedesign();
    await replay('Quick tour');
    await checkCard('welcome', 0, kBasic.length);
    const { card: welcome } = await boxes('none');
    assert.ok(welcome.right - welcome.left <= 340 && welcome.left >= 8, 'the card fits the narrow window');
    await shot('tour-narrow-light-welcome');

    await button('Next').click();
    await checkCard('pin', 1, kBasic.length);
    await highlights('editor');
    await shot('tour-narrow-light-pin');

    // The task panel and the sidebar sit in closed drawers here.
    await button('Next').click();
    await checkCard('statuses', 2, kBasic.length);
    await centred();
    await engineRequest(page, 'setTheme', { theme: 'dark' });
    await shot('tour-narrow-dark-statuses');
    await button('Next').click();
    await button('Next').click();
    await checkCard('projects', 4, kBasic.length);
    await centred();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.tour-overlay').count(), 0, 'Escape skips');
    await page.setViewportSize({ width: 1280, height: 832 });
  });
});
