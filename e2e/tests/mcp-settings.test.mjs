// The settings section "AI access (MCP)" end to end: enabling makes a token
// and shows it with the client configuration, copy buttons mark success,
// port and regenerate are locked while enabled, and a changed port is where
// the bridge answers once enabled again.
import assert from 'node:assert/strict';
import { realpathSync } from 'node:fs';
import { createServer } from 'node:net';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, screenshot, startApp } from '../harness.mjs';

// The engine the harness runs (its default when VELTRA_BIN is not set).
const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build-test/src/host/veltra', import.meta.url));

let app;
let engine;
let browser;
let page;
let origin;

const dialog = () => page.getByRole('dialog');
const section = () => dialog().locator('section.mcp-section');
const bridgeSwitch = () => section().getByRole('switch', { name: /Enable MCP bridge/ });
const portField = () => section().getByRole('spinbutton', { name: 'Port' });
const tokenField = () => section().getByRole('textbox', { name: 'Token' });
const regenerateButton = () => section().getByRole('button', { name: 'Regenerate token' });
const copyTokenButton = () => section().locator('.mcp-token-row').getByRole('button', { name: 'Copy' });
const copyConfigButton = () => section().locator('.mcp-config-head').getByRole('button', { name: 'Copy' });
const configBlock = () => section().locator('pre.mcp-config-block');
const lockedHint = () => section().getByText('Disable the bridge to change the port or regenerate the token.');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function openSettings() {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await section().getByRole('heading', { name: 'AI access (MCP)' }).waitFor();
}

async function configJson() {
  return JSON.parse(await configBlock().textContent());
}

before(async () => {
  app = await startApp();
  ({ engine, browser, page } = app);
  origin = new URL(engine.url).origin;
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
});

after(() => app?.close());

describe('AI access (MCP) settings', () => {
  let token;

  test('shows only the switch while the bridge has never been enabled', async () => {
    await openSettings();
    await section().getByText('Let an AI assistant (Claude Desktop, Cursor…) read and edit your projects and tasks locally.').waitFor();
    assert.equal(await bridgeSwitch().isChecked(), false);
    assert.equal(await portField().count(), 0);
    assert.equal(await tokenField().count(), 0);
  });

  test('enabling makes a token and shows it with the client configuration', async () => {
    await bridgeSwitch().click();
    await lockedHint().waitFor();
    assert.equal(await bridgeSwitch().isChecked(), true);
    await eventually(async () => (await tokenField().inputValue()).length === 32, 'the token');
    token = await tokenField().inputValue();
    assert.match(token, /^[A-Za-z0-9_-]{32}$/);

    await section().getByText('Claude Desktop config (paste into claude_desktop_config.json):').waitFor();
    await eventually(async () => (await configJson()).mcpServers.veltra.env.VELTRA_MCP_TOKEN === token, 'the token in the block');
    const server = (await configJson()).mcpServers.veltra;
    assert.equal(realpathSync(server.command), realpathSync(kBinary));
    assert.deepEqual(server.args, ['mcp']);
    assert.deepEqual(server.env, { VELTRA_MCP_PORT: '8765', VELTRA_MCP_TOKEN: token });
    assert.match(await configBlock().textContent(), /^\{\n {2}"mcpServers": \{\n {4}"veltra": \{/);
  });

  test('port and regenerate are locked while enabled', async () => {
    assert.equal(await portField().isDisabled(), true);
    assert.equal(await regenerateButton().isDisabled(), true);
    assert.equal(await portField().inputValue(), '8765');
  });

  test('copy buttons put the text on the clipboard and show a check mark for a moment', async () => {
    await copyTokenButton().click();
    await eventually(async () => (await copyTokenButton().getAttribute('data-copied')) === 'true', 'the check mark');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), token);
    await eventually(async () => (await copyTokenButton().getAttribute('data-copied')) === null, 'the mark to go', 4000);

    await copyConfigButton().click();
    await eventually(async () => (await copyConfigButton().getAttribute('data-copied')) === 'true', 'the check mark');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await configBlock().textContent());
  });

  test('disabling keeps the token and unlocks port and regenerate', async () => {
    await bridgeSwitch().click();
    await eventually(async () => !(await portField().isDisabled()), 'the port field to unlock');
    assert.equal(await lockedHint().count(), 0);
    assert.equal(await tokenField().inputValue(), token);
    assert.equal(await regenerateButton().isDisabled(), false);

    await regenerateButton().click();
    await eventually(async () => (await tokenField().inputValue()) !== token, 'a new token');
    token = await tokenField().inputValue();
    assert.equal(token.length, 32);
    await eventually(async () => (await configJson()).mcpServers.veltra.env.VELTRA_MCP_TOKEN === token, 'the new token in the block');
  });

  test('a changed port is stored, an empty field stores 8765, and the bridge answers on the new port', async () => {
    await portField().fill('');
    await eventually(async () => (await configJson()).mcpServers.veltra.env.VELTRA_MCP_PORT === '8765', 'the default port');
    await page.keyboard.press('Tab');
    assert.equal(await portField().inputValue(), '8765');

    const port = await freePort();
    await portField().fill(String(port));
    await eventually(async () => (await configJson()).mcpServers.veltra.env.VELTRA_MCP_PORT === String(port), 'the new port in the block');

    await bridgeSwitch().click();
    await lockedHint().waitFor();
    let tools;
    await eventually(async () => {
      const response = await fetch(`http://127.0.0.1:${port}/mcp/tools`, { headers: { Authorization: `Bearer ${token}` } });
      if (response.status !== 200) return false;
      tools = await response.json();
      return true;
    }, 'the bridge on the new port');
    assert.equal(tools.length, 13);
    const refused = await fetch(`http://127.0.0.1:${port}/mcp/tools`, { headers: { Authorization: 'Bearer wrong' } });
    assert.equal(refused.status, 401);

    await screenshot(page, 'mcp-settings');

    await page.reload();
    await openSettings();
    assert.equal(await bridgeSwitch().isChecked(), true);
    await eventually(async () => (await tokenField().inputValue()) === token, 'the token after a reload');
    assert.equal(await portField().inputValue(), String(port));
    await bridgeSwitch().click();
    await eventually(async () => !(await portField().isDisabled()), 'the bridge to stop');
  });

  test('a port another program holds is reported, and the switch stays off', async () => {
    const holder = createServer();
    await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
    const { port } = holder.address();
    try {
      await portField().fill(String(port));
      await eventually(async () => (await configJson()).mcpServers.veltra.env.VELTRA_MCP_PORT === String(port), 'the taken port');
      await bridgeSwitch().click();
      const alert = section().getByRole('alert');
      await alert.waitFor();
      assert.equal(
        await alert.textContent(),
        `The bridge could not start on port ${port}: another program may be using it. Choose another port and enable it again.`,
      );
      await eventually(async () => !(await bridgeSwitch().isChecked()), 'the switch to stay off');
      assert.equal(await portField().isDisabled(), false);
    } finally {
      await new Promise((resolve) => holder.close(resolve));
    }
  });

  test('the section follows the interface language', async () => {
    await dialog().getByRole('button', { name: 'Русский' }).click();
    await dialog().getByRole('heading', { name: 'Доступ для ИИ (MCP)' }).waitFor();
    await section().getByRole('switch', { name: /Включить мост MCP/ }).waitFor();
    await dialog().getByRole('button', { name: 'English' }).click();
  });
});
