// Starts a real `veltra serve` on a free loopback port with its own data
// directory, and Debian's Chromium with a fresh profile.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { channelRequests } from './channel.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** The program under test. */
export function veltraBinary() {
  return process.env.VELTRA_BIN ?? join(root, 'build-test/src/host/veltra');
}

export function freshDir(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

/**
 * Loads the workspace of the engine at `url` and marks both guided tours done,
 * so that no page opened on it starts the first-start tour over what a test
 * looks at. A workspace that cannot load is left alone (its page shows the
 * load error).
 */
export async function markToursDone(url) {
  const [, snapshot] = await channelRequests(url, [{ op: 'hydrate' }, { op: 'query.snapshot' }]);
  if (!snapshot.hydrated) return;
  await channelRequests(url, [
    { op: 'setOnboardingDone', args: { tour: 'basic' } },
    { op: 'setOnboardingDone', args: { tour: 'advanced' } },
  ]);
}

/**
 * Runs the engine until `stop`; resolves once it printed its address and, unless
 * `freshTour` asks for a workspace that still has its tours to show, once both
 * tours are marked done. `binary` runs another copy of the program; `env` adds
 * to its environment.
 */
export async function startEngine(dataDir = freshDir('veltra-e2e-data-'), { freshTour = false, binary = veltraBinary(), env = {} } = {}) {
  const args = ['serve', '--port', '0', '--data-dir', dataDir];
  // VELTRA_UI_DIR serves the interface from disk instead of the compiled-in copy.
  if (process.env.VELTRA_UI_DIR) args.push('--ui-dir', process.env.VELTRA_UI_DIR);
  const child = spawn(binary, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, LANG: 'en_US.UTF-8', LANGUAGE: 'en', LC_ALL: 'en_US.UTF-8', TZ: 'Europe/Berlin', ...env },
  });
  let log = '';
  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`veltra did not print its address:\n${log}`)), 20000);
    const onData = (chunk) => {
      log += chunk.toString();
      const match = /Veltra is running at (http:\/\/\S+)/.exec(log);
      if (match) {
        clearTimeout(timer);
        resolveUrl(match[1]);
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', (chunk) => {
      log += chunk.toString();
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`veltra exited with ${code}:\n${log}`));
    });
  });
  child.removeAllListeners('exit');
  const stop = () =>
    new Promise((done) => {
      if (child.exitCode !== null) return done();
      child.once('exit', () => done());
      child.kill('SIGTERM');
      setTimeout(() => child.kill('SIGKILL'), 5000).unref();
    });
  if (!freshTour) {
    try {
      await markToursDone(url);
    } catch (error) {
      await stop();
      throw new Error(`could not mark the tours done: ${error.message}\n${log}`);
    }
  }
  return { url, dataDir, stop, log: () => log };
}

/** A browser context with a fresh profile; close it with `close`. */
export async function openBrowser({ width = 1280, height = 832, hasTouch = false, locale = 'en-US' } = {}) {
  const profile = freshDir('veltra-e2e-profile-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width, height },
    hasTouch,
    locale,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => console.error('[page error]', error.message));
  return {
    context,
    page,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Waits until `check` returns true (polling), failing with `what` after a timeout. */
export async function eventually(check, what, timeoutMs = 20000) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeoutMs) {
    try {
      if (await check()) return;
    } catch (error) {
      last = error;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
}

/** The sidebar row of the project called `name`. */
export function projectRow(page, name) {
  return page.locator('.tree-row.project-row', { hasText: name });
}

/** Opens a project from the sidebar and waits until its document shows its title. */
export async function openProject(page, name) {
  await projectRow(page, name).click();
  await eventually(async () => (await page.locator('main h1').first().textContent()) === name, `the document of ${name}`);
}

/** Types `text` into a new last paragraph of the open document; the caret stays at its end. */
export async function typeNewParagraph(page, text) {
  await page.locator('.text-editor .ProseMirror p').last().click();
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  await page.keyboard.type(text);
}

/** The screen box of the first occurrence of `text` inside one text node of the editor, or null. */
export function editorTextBox(page, text) {
  return page.evaluate((text) => {
    const walker = document.createTreeWalker(document.querySelector('.text-editor .ProseMirror'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(text);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + text.length);
      const { left, right, top, bottom } = range.getBoundingClientRect();
      return { left, right, top, bottom };
    }
    return null;
  }, text);
}

/** One request over a channel connection of its own, made from inside the page. */
export function engineRequest(page, op, args = {}) {
  return page.evaluate(
    ({ op, args }) =>
      new Promise((resolve, reject) => {
        const socket = new WebSocket(`${location.origin.replace(/^http/, 'ws')}/ipc`);
        socket.onerror = () => reject(new Error('channel error'));
        socket.onopen = () => socket.send(JSON.stringify({ id: 1, op, args }));
        socket.onmessage = (event) => {
          const message = JSON.parse(event.data);
          if (message.id !== 1) return;
          socket.close();
          if (message.ok) resolve(message.result);
          else reject(new Error(message.error));
        };
      }),
    { op, args },
  );
}

/**
 * Starts an engine on a fresh data directory and opens its interface in a
 * fresh browser, resolved once the seeded sidebar shows. `prepare` runs on the
 * page before it loads (permissions, init scripts); `freshTour` keeps the
 * first-start tour (see `startEngine`); `engine` holds more options of
 * `startEngine`.
 */
export async function startApp({ browser: browserOptions = {}, prepare, freshTour = false, engine: engineOptions = {} } = {}) {
  const engine = await startEngine(undefined, { freshTour, ...engineOptions });
  const browser = await openBrowser(browserOptions);
  const { page } = browser;
  if (prepare) await prepare(page);
  await page.goto(engine.url);
  await projectRow(page, 'Website Redesign').waitFor({ timeout: 20000 });
  const close = async () => {
    await browser.close();
    await engine.stop();
    rmSync(engine.dataDir, { recursive: true, force: true });
  };
  return { engine, browser, page, close };
}

/** Saves a screenshot under $VELTRA_E2E_SHOTS when it is set; does nothing otherwise. */
export async function screenshot(page, name) {
  const dir = process.env.VELTRA_E2E_SHOTS;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `${name}.png`) });
}

/**
 * With $VELTRA_E2E_SHOTS set, a screenshot at a narrow and at a wide window
 * (`<name>-narrow`, `<name>-wide`), the window's size restored after; nothing
 * otherwise, so the suite pays no time for them.
 */
export async function screenshotNarrowAndWide(page, name) {
  if (!process.env.VELTRA_E2E_SHOTS) return;
  const size = page.viewportSize();
  for (const [label, width, height] of [['narrow', 800, 700], ['wide', 1600, 1000]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(250);
    await screenshot(page, `${name}-${label}`);
  }
  await page.setViewportSize(size);
}
