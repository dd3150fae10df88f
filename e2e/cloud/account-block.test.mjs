// The settings' account block in Chromium against the local stand-in of the
// hosted backend (VELTRA_CLOUD_URL / VELTRA_CLOUD_KEY, set by test.sh's cloud
// stage): sign up (the sync line, "Sync now"), sign out, a wrong password in
// the user’s words, sign in, and the session shown again after the engine
// restarts. The page learns every change from the engine's events, and none
// of them carries a token or the password.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { freshDir, openBrowser, projectRow, screenshot, startEngine } from '../harness.mjs';

const skip = !process.env.VELTRA_CLOUD_URL || !process.env.VELTRA_CLOUD_KEY || !process.env.VELTRA_BIN
  ? 'needs VELTRA_BIN and a stand-in (VELTRA_CLOUD_URL, VELTRA_CLOUD_KEY)'
  : false;

const kPassword = `pw-${randomBytes(6).toString('hex')}`;

describe('the account block of the settings', { skip }, () => {
  const dataDir = freshDir('veltra-account-block-');
  let engine;
  let browser;
  let page;
  const frames = [];

  const block = () => page.getByRole('dialog').getByRole('region', { name: 'Account' });
  const emailField = () => block().getByRole('textbox', { name: 'Email' });
  const passwordField = () => block().getByLabel('Password');
  const mainButton = () => block().locator('button[type=submit]');

  async function openSettings() {
    await page.goto(engine.url);
    await projectRow(page, 'Website Redesign').waitFor({ timeout: 20000 });
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await block().waitFor();
  }

  before(async () => {
    engine = await startEngine(dataDir);
    browser = await openBrowser();
    page = browser.page;
    page.on('websocket', (socket) => socket.on('framereceived', ({ payload }) => frames.push(String(payload))));
  });

  after(async () => {
    await browser?.close();
    await engine?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  test('sign up, sign out, a wrong password, sign in, and the session after a restart', async () => {
    const email = `block-${randomBytes(6).toString('hex')}@example.com`;
    await openSettings();
    await block().getByText('Sign in to sync your projects across devices.').waitFor();
    // Nothing to submit until both fields hold something; an address of spaces is nothing.
    assert.equal(await mainButton().textContent(), 'Sign in');
    await emailField().fill('   ');
    await passwordField().fill(kPassword);
    assert.ok(await mainButton().isDisabled());
    await screenshot(page, 'account-signed-out');

    await block().getByRole('button', { name: 'Need an account? Create one' }).click();
    assert.equal(await mainButton().textContent(), 'Create account');
    // Enter in the e-mail field goes on to the password field, where Enter submits.
    await emailField().fill(` ${email} `);
    await emailField().press('Enter');
    await page.keyboard.press('Enter');
    await block().getByText(`Signed in as ${email}`).waitFor();
    // The first run of the device follows the sign-in; the line then says when it ended.
    const syncLine = block().locator('.account-sync-status');
    await page.waitForFunction(() => /^Up to date · synced \d\d:\d\d$/.test(document.querySelector('.account-sync-status')?.textContent ?? ''), null, { timeout: 30000 });
    const syncNow = block().getByRole('button', { name: 'Sync now' });
    await syncNow.click();
    await page.waitForFunction(() => /^Up to date · synced/.test(document.querySelector('.account-sync-status')?.textContent ?? ''), null, { timeout: 30000 });
    assert.match(await syncLine.textContent(), /^Up to date · synced \d\d:\d\d$/);
    await screenshot(page, 'account-signed-in');

    await block().getByRole('button', { name: 'Sign out' }).click();
    await emailField().waitFor();
    assert.equal(await mainButton().textContent(), 'Sign in');

    await emailField().fill(email);
    await passwordField().fill('wrong-password');
    await passwordField().press('Enter');
    const error = block().getByRole('alert');
    await error.waitFor();
    assert.equal(await error.textContent(), 'Wrong email or password.');
    // The form keeps what was typed; typing again clears the error.
    assert.equal(await emailField().inputValue(), email);
    await screenshot(page, 'account-wrong-password');
    await passwordField().fill(kPassword);
    await error.waitFor({ state: 'detached' });
    await mainButton().click();
    await block().getByText(`Signed in as ${email}`).waitFor();

    // A new engine on the same data directory restores the session.
    await engine.stop();
    engine = await startEngine(dataDir);
    await openSettings();
    await block().getByText(`Signed in as ${email}`).waitFor();

    const accountEvents = frames.filter((frame) => frame.includes('"event":"account"'));
    assert.ok(accountEvents.some((frame) => frame.includes('"status":"authenticating"')), 'the busy state was sent');
    for (const frame of frames) {
      assert.doesNotMatch(frame, /eyJ|accessToken|refreshToken/);
      assert.ok(!frame.includes(kPassword), 'no frame carries the password');
    }
  });
});
