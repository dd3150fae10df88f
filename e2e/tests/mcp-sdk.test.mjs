// `veltra mcp` driven by the official TypeScript MCP client against a running
// `veltra serve` whose bridge was enabled from the command line: the catalog,
// a task created, updated, listed and deleted, the open editor showing the
// new task at once, and clear errors for a wrong token or a stopped bridge.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { eventually, openBrowser, startEngine } from '../harness.mjs';

// The engine the harness runs (its default when VELTRA_BIN is not set).
const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build-test/src/host/veltra', import.meta.url));

const run = promisify(execFile);
const kProjectId = 'proj-ws';
const kTaskText = 'Book the usability lab for Thursday';

let engine;
let browser;
let page;
let port;
let token;
let client;

const editor = () => page.locator('.text-editor .ProseMirror');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port: free } = server.address();
      server.close(() => resolve(free));
    });
  });
}

/** `veltra settings set` against the running engine (through its data directory). */
async function setSetting(name, value) {
  const { stdout } = await run(kBinary, ['settings', 'set', name, JSON.stringify(value), '--data-dir', engine.dataDir]);
  return stdout;
}

async function connectClient(env) {
  const transport = new StdioClientTransport({
    command: kBinary,
    args: ['mcp'],
    env: { PATH: process.env.PATH ?? '/usr/bin:/bin', ...env },
    stderr: 'pipe',
  });
  const mcp = new Client({ name: 'veltra-e2e', version: '1.0.0' });
  await mcp.connect(transport);
  return mcp;
}

/** Calls a tool and returns its parsed `ToolResult` with the MCP error flag. */
async function callTool(name, args) {
  const reply = await client.callTool({ name, arguments: args });
  assert.equal(reply.content.length, 1);
  assert.equal(reply.content[0].type, 'text');
  return { isError: reply.isError === true, envelope: JSON.parse(reply.content[0].text) };
}

before(async () => {
  engine = await startEngine();
  port = await freePort();
  token = randomBytes(24).toString('base64url');
  await setSetting('mcp', { enabled: true, port, token });
  await eventually(async () => {
    const response = await fetch(`http://127.0.0.1:${port}/mcp/tools`, { headers: { Authorization: `Bearer ${token}` } });
    return response.status === 200;
  }, 'the bridge to listen');

  browser = await openBrowser();
  page = browser.page;
  await page.goto(engine.url);
  await page.locator('.tree-row.project-row', { hasText: 'Website Redesign' }).waitFor({ timeout: 20000 });
  await page.evaluate((id) => (window.location.hash = `#/project/${id}`), kProjectId);
  await editor().waitFor();

  client = await connectClient({ VELTRA_MCP_PORT: String(port), VELTRA_MCP_TOKEN: token });
});

after(async () => {
  await client?.close();
  await browser?.close();
  await engine?.stop();
  if (engine) rmSync(engine.dataDir, { recursive: true, force: true });
});

describe('veltra mcp with the TypeScript MCP client', () => {
  test('names the server and lists the thirteen tools in catalog order', async () => {
    assert.equal(client.getServerVersion()?.name, 'veltra');
    const { tools } = await client.listTools();
    assert.deepEqual(
      tools.map((tool) => tool.name),
      ['list_projects', 'get_project', 'search', 'create_project', 'update_project_content', 'rename_project', 'delete_project',
        'list_tasks', 'create_task', 'update_task', 'delete_task', 'create_folder', 'move_project'],
    );
    const createTask = tools.find((tool) => tool.name === 'create_task');
    assert.deepEqual(createTask.inputSchema.required, ['projectId', 'text']);
    await client.ping();
  });

  test('creates, updates, lists and deletes a task, and the open editor shows it at once', async () => {
    const created = await callTool('create_task', { projectId: kProjectId, text: kTaskText, priority: 'high' });
    assert.equal(created.isError, false);
    assert.equal(created.envelope.ok, true);
    const task = created.envelope.result;
    assert.equal(task.text, kTaskText);
    assert.equal(task.priority, 'high');
    assert.equal(task.status, 'not_started');

    await editor().locator('mark.task-highlight', { hasText: kTaskText }).waitFor({ timeout: 5000 });

    // Search follows the workspace between calls: the new task is found at once.
    const beforeUpdate = await callTool('search', { query: 'usability lab' });
    assert.ok(beforeUpdate.envelope.result.some((hit) => hit.kind === 'task' && hit.taskId === task.id));

    const updated = await callTool('update_task', {
      projectId: kProjectId,
      taskId: task.id,
      status: 'done',
      dueDate: '2030-01-15',
    });
    assert.equal(updated.isError, false);
    assert.equal(updated.envelope.result.status, 'done');
    assert.equal(updated.envelope.result.dueDate, '2030-01-15');
    assert.match(updated.envelope.result.completedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    const listed = await callTool('list_tasks', { projectId: kProjectId });
    const found = listed.envelope.result.find((candidate) => candidate.id === task.id);
    assert.deepEqual({ status: found.status, priority: found.priority, dueDate: found.dueDate }, {
      status: 'done',
      priority: 'high',
      dueDate: '2030-01-15',
    });

    const deleted = await callTool('delete_task', { projectId: kProjectId, taskId: task.id });
    assert.deepEqual(deleted.envelope, { ok: true, result: { id: task.id, deleted: true } });
    const after = await callTool('list_tasks', { projectId: kProjectId });
    assert.equal(after.envelope.result.some((candidate) => candidate.id === task.id), false);
    const searched = await callTool('search', { query: 'usability lab' });
    assert.equal(searched.envelope.result.some((hit) => hit.kind === 'task' && hit.taskId === task.id), false);
  });

  test('a tool failure comes back flagged as an error with its message', async () => {
    const refused = await callTool('create_task', { projectId: kProjectId, text: 'x', priority: 'urgent' });
    assert.equal(refused.isError, true);
    assert.deepEqual(refused.envelope, { ok: false, error: 'field priority must be one of: low, medium, high' });
    const missing = await callTool('get_project', { projectId: 'no-such-project' });
    assert.equal(missing.isError, true);
    assert.equal(missing.envelope.error, 'project not found: no-such-project');
  });

  test('a wrong token and a stopped bridge give clear errors', async () => {
    // The bridge must prove it knows the token before `veltra mcp` sends it, so a
    // wrong token reads as a bridge that could not prove it, and nothing is sent.
    const wrong = await connectClient({ VELTRA_MCP_PORT: String(port), VELTRA_MCP_TOKEN: 'not-the-token' });
    try {
      await assert.rejects(wrong.listTools(), /did not prove that it knows the token/);
    } finally {
      await wrong.close();
    }

    await setSetting('mcp', { enabled: false });
    await eventually(async () => {
      try {
        await fetch(`http://127.0.0.1:${port}/mcp/tools`);
        return false;
      } catch {
        return true;
      }
    }, 'the bridge to stop');
    await assert.rejects(client.listTools(), /not reachable/);
  });
});
