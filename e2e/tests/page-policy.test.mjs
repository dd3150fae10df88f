// The page the engine serves runs only the engine's own scripts and reaches
// only its own engine: an injected inline script does not run, a request to
// another origin is blocked before it leaves, no other page may frame it, and
// the interface keeps working under that policy.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engineRequest, eventually, openProject, startApp } from '../harness.mjs';

let app;
let page;
let engineUrl;

before(async () => {
  app = await startApp({
    prepare: (page) =>
      page.addInitScript(() => {
        window.__violations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
          window.__violations.push({ directive: event.effectiveDirective, blocked: event.blockedURI }),
        );
      }),
  });
  page = app.page;
  engineUrl = app.engine.url;
});

after(() => app?.close());

test('every page carries the policy and refuses to be framed', async () => {
  const response = await page.request.get(engineUrl);
  const headers = response.headers();
  assert.equal(headers['x-frame-options'], 'DENY');
  const policy = headers['content-security-policy'];
  assert.match(policy, /default-src 'self'/);
  assert.match(policy, /script-src 'self' 'sha256-[A-Za-z0-9+/=]+';/);
  assert.match(policy, /frame-ancestors 'none'/);
  assert.doesNotMatch(policy, /unsafe-eval/);
});

test('an injected inline script does not run', async () => {
  const ran = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.__injectedRan = true;';
    document.body.append(script);
    return window.__injectedRan === true;
  });
  assert.equal(ran, false);
  await eventually(
    () => page.evaluate(() => window.__violations.some((v) => v.directive === 'script-src-elem' && v.blocked === 'inline')),
    'a script-src violation for the inline script',
  );
});

test('a request to another origin is blocked before it leaves', async () => {
  const outcome = await page.evaluate(() =>
    fetch('https://example.com/collect?token=x').then(
      () => 'sent',
      () => 'blocked',
    ),
  );
  assert.equal(outcome, 'blocked');
  await eventually(
    () =>
      page.evaluate(() =>
        window.__violations.some((v) => v.directive === 'connect-src' && v.blocked.startsWith('https://example.com')),
      ),
    'a connect-src violation for the foreign request',
  );
});

test('the interface still works: projects open, edits reach the engine and survive a reload', async () => {
  await openProject(page, 'Website Redesign');
  const editor = page.locator('.text-editor .ProseMirror');
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Policy check line');
  await eventually(
    async () => (await engineRequest(page, 'query.search', { query: 'Policy check line' })).length > 0,
    'the engine to store the typed line',
  );
  await page.reload();
  await openProject(page, 'Website Redesign');
  assert.match(await page.locator('.text-editor .ProseMirror').textContent(), /Policy check line/);
  const violations = await page.evaluate(() => window.__violations);
  assert.deepEqual(
    violations.filter((v) => v.blocked !== 'inline' && !v.blocked.startsWith('https://example.com')),
    [],
  );
});
