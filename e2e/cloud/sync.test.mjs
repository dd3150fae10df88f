// Two engines on two data directories, signed in to one account on the
// local stand-in of the hosted backend, end up with the same workspace:
// a project and its task made on one appear on the other, an edit on the
// other comes back, a project put in the trash arrives in the trash, the
// newer of two renames wins on both, a change travels by itself (the push
// after a pause, the realtime channel), and `veltra sync now` answers for a
// signed-in workspace and refuses a signed-out one.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { channelRequests } from '../channel.mjs';
import { freshDir, startEngine } from '../harness.mjs';

const kBinary = process.env.VELTRA_BIN;
const kUrl = process.env.VELTRA_CLOUD_URL;
const kKey = process.env.VELTRA_CLOUD_KEY;
const skip = !kUrl || !kKey || !kBinary ? 'needs VELTRA_BIN and a stand-in (VELTRA_CLOUD_URL, VELTRA_CLOUD_KEY)' : false;

const email = `sync-${randomBytes(6).toString('hex')}@example.com`;
const password = 'two-devices-password';
const engines = [];

async function ask(engine, op, args = {}) {
  const [result] = await channelRequests(engine.url, [{ op, args }], 60000);
  return result;
}

const syncNow = (engine) => ask(engine, 'sync.now');
const snapshotOf = (engine) => ask(engine, 'query.snapshot');
const projectNamed = async (engine, name) => (await snapshotOf(engine)).projects.find((project) => project.name === name);

describe('sync between two devices', { skip }, () => {
  let first;
  let second;

  before(async () => {
    first = await startEngine(freshDir('veltra-sync-a-'));
    second = await startEngine(freshDir('veltra-sync-b-'));
    engines.push(first, second);
    const signedUp = await ask(first, 'account.signUp', { email, password });
    assert.equal(signedUp.status, 'signed-in');
    const signedIn = await ask(second, 'account.signIn', { email, password });
    assert.equal(signedIn.status, 'signed-in');
    // Each device's first run sends its own seed projects; both then hold both sets.
    await syncNow(first);
    await syncNow(second);
    await syncNow(first);
  });

  after(async () => {
    for (const engine of engines) {
      await engine.stop();
      rmSync(engine.dataDir, { recursive: true, force: true });
    }
  });

  test('a project and its task made on one device appear on the other, and an edit there comes back', async () => {
    const projectId = await ask(first, 'addProject', { name: 'Shared Plan', kind: 'text' });
    const taskId = await ask(first, 'addTask', { projectId, taskId: 'task-shared-1', text: 'Book the venue', markId: 'mark-shared-1' });
    assert.equal((await syncNow(first)).status, 'idle');
    assert.equal((await syncNow(second)).status, 'idle');

    const arrived = await projectNamed(second, 'Shared Plan');
    assert.ok(arrived, 'the project reached the second device');
    assert.equal(arrived.id, projectId);
    assert.deepEqual(arrived.tasks.map((task) => [task.id, task.text]), [[taskId, 'Book the venue']]);

    await ask(second, 'updateTaskDetails', { projectId, taskId, patch: { status: 'done', priority: 'high' } });
    await syncNow(second);
    await syncNow(first);
    const back = (await projectNamed(first, 'Shared Plan')).tasks.find((task) => task.id === taskId);
    assert.equal(back.status, 'done');
    assert.equal(back.priority, 'high');
  });

  test('a project put in the trash on one device is in the trash on the other', async () => {
    const projectId = await ask(first, 'addProject', { name: 'Short-lived', kind: 'text' });
    // The project open on a device stays open there while another device trashes it.
    await ask(first, 'setActiveProject', { projectId: null });
    await syncNow(first);
    await syncNow(second);
    assert.ok(await projectNamed(second, 'Short-lived'));

    await ask(second, 'deleteProject', { projectId });
    await syncNow(second);
    await syncNow(first);
    const snapshot = await snapshotOf(first);
    assert.ok(!snapshot.projects.some((project) => project.id === projectId), 'no longer live');
    assert.ok(snapshot.trashedProjects.some((project) => project.id === projectId), 'in the trash');
  });

  test('of two renames, the later one wins on both devices', async () => {
    const projectId = await ask(first, 'addProject', { name: 'Draft name', kind: 'text' });
    await syncNow(first);
    await syncNow(second);
    await ask(first, 'renameProject', { projectId, name: 'Name from the first' });
    await new Promise((resolve) => setTimeout(resolve, 20));
    await ask(second, 'renameProject', { projectId, name: 'Name from the second' });
    // The older change is pushed first and the newer one after it; then both pull.
    await syncNow(first);
    await syncNow(second);
    await syncNow(first);
    for (const engine of [first, second]) {
      const project = (await snapshotOf(engine)).projects.find((candidate) => candidate.id === projectId);
      assert.equal(project.name, 'Name from the second');
    }
  });

  test('a change leaves by itself and the other device hears of it, with nobody asking', async () => {
    const projectId = (await projectNamed(first, 'Shared Plan')).id;
    await ask(first, 'renameProject', { projectId, name: 'Renamed while nobody looked' });
    // The push follows the change after a short pause, the realtime channel
    // tells the second device, and its run pulls the row.
    const deadline = Date.now() + 30000;
    let name;
    while (Date.now() < deadline) {
      name = (await snapshotOf(second)).projects.find((project) => project.id === projectId)?.name;
      if (name === 'Renamed while nobody looked') break;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    assert.equal(name, 'Renamed while nobody looked');
  });

  test('the command line syncs through the running engine, and refuses without an account', async () => {
    const run = spawnSync(kBinary, ['sync', 'now', '--data-dir', first.dataDir], { encoding: 'utf8', timeout: 60000 });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stdout, 'Synced\n');

    const alone = freshDir('veltra-sync-alone-');
    const refused = spawnSync(kBinary, ['sync', 'now', '--data-dir', alone], { encoding: 'utf8', timeout: 60000 });
    rmSync(alone, { recursive: true, force: true });
    assert.notEqual(refused.status, 0);
    assert.match(refused.stderr, /not signed in/);
  });
});
