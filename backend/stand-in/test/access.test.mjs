// One account's rows and pictures are out of every other account's reach,
// through the official client and through raw HTTP, and a signed-out token
// reaches nothing.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { createHmac } from 'node:crypto';
import { PASSWORD, client, closeClients, key, newUser, project, raw, subscribeSync, task, waitFor } from './helpers.mjs';

const SYNC_TABLES = ['projects', 'tasks', 'folders', 'images', 'kv_settings'];
let a;
let b;
const aRows = {};
const picture = () => `${a.id}/cafe01`;

// A's rows in every table, one picture, all read back to compare later.
async function snapshotOfA() {
  const snapshot = {};
  for (const table of [...SYNC_TABLES, 'push_subscriptions']) {
    const { data, error } = await a.supabase.from(table).select('*');
    assert.equal(error, null);
    snapshot[table] = data;
  }
  const file = await a.supabase.storage.from('images').download(picture());
  snapshot.picture = file.error ? null : [...Buffer.from(await file.data.arrayBuffer())];
  return snapshot;
}

before(async () => {
  a = await newUser('owner');
  b = await newUser('intruder');
  aRows.projects = project(a.id);
  aRows.tasks = task(a.id, { project_id: aRows.projects.id });
  aRows.folders = { id: `f-${a.id}`, user_id: a.id, name: 'Mine', is_open: true, parent_id: null, created_at: 1, updated_at: 2, deleted_at: null };
  aRows.images = { user_id: a.id, hash: 'cafe01', data: null, content_type: 'image/png', size: 2, created_at: 1, updated_at: 2, deleted_at: null };
  aRows.kv_settings = { user_id: a.id, key: 'theme', value: 'dark', created_at: 0, updated_at: 2, deleted_at: null };
  aRows.push_subscriptions = { endpoint: `https://push.example/${a.id}`, p256dh: 'k', auth: 'a', created_at: 1, updated_at: 2 };
  const conflict = { images: 'user_id,hash', kv_settings: 'user_id,key', push_subscriptions: 'endpoint' };
  for (const [table, row] of Object.entries(aRows)) {
    const { error } = await a.supabase.from(table).upsert([row], { onConflict: conflict[table] ?? 'user_id,id' });
    assert.equal(error, null, table);
  }
  const upload = await a.supabase.storage.from('images').upload(picture(), Buffer.from([7, 7]), { contentType: 'image/png', upsert: true });
  assert.equal(upload.error, null);
});

after(closeClients);

describe('another account', () => {
  test('reads none of the rows and none of the pictures, through the official client', async () => {
    for (const table of [...SYNC_TABLES, 'push_subscriptions']) {
      const { data, error } = await b.supabase.from(table).select('*').gt('updated_at', 0);
      assert.equal(error, null, table);
      assert.deepEqual(data, [], table);
    }
    const byKey = await b.supabase.from('projects').select('*').eq('id', aRows.projects.id);
    assert.deepEqual(byKey.data, []);
    assert.ok((await b.supabase.storage.from('images').download(picture())).error);
  });

  test('changes none of them, through the official client', async () => {
    const before = await snapshotOfA();
    const newer = { updated_at: 9_000_000 };
    const attempts = {
      'upsert onto a project id': () => b.supabase.from('projects').upsert([{ ...aRows.projects, ...newer, user_id: b.id, name: 'stolen' }], { onConflict: 'user_id,id' }),
      'upsert as the owner': () => b.supabase.from('tasks').upsert([{ ...aRows.tasks, ...newer, text: 'stolen' }], { onConflict: 'user_id,id' }),
      'tombstone update': () => b.supabase.from('folders').update({ updated_at: 9_000_000, deleted_at: 9_000_000 }).in('id', [aRows.folders.id]),
      'update by key': () => b.supabase.from('kv_settings').update({ value: 'stolen', updated_at: 9_000_000 }).eq('key', 'theme'),
      'delete a subscription': () => b.supabase.from('push_subscriptions').delete().eq('endpoint', aRows.push_subscriptions.endpoint),
      'delete images': () => b.supabase.from('images').delete().eq('hash', 'cafe01'),
      'upload into the folder': () => b.supabase.storage.from('images').upload(picture(), Buffer.from([0]), { contentType: 'image/png', upsert: true }),
      'remove the picture': () => b.supabase.storage.from('images').remove([picture()]),
    };
    for (const [what, attempt] of Object.entries(attempts)) {
      const { data } = await attempt();
      if (Array.isArray(data)) assert.deepEqual(data, [], what);
    }
    assert.deepEqual(await snapshotOfA(), before);
  });

  test('keeps a row of its own under an id the first account uses too', async () => {
    // Sample projects and daily notes have the same ids in every workspace.
    const same = { ...aRows.projects, user_id: b.id, name: 'my own under the same id', updated_at: 9_000_001 };
    assert.equal((await b.supabase.from('projects').upsert([same], { onConflict: 'user_id,id' })).error, null);
    const mine = await b.supabase.from('projects').select('name').eq('id', aRows.projects.id);
    assert.deepEqual(mine.data, [{ name: 'my own under the same id' }]);
    const theirs = await a.supabase.from('projects').select('name').eq('id', aRows.projects.id);
    assert.deepEqual(theirs.data, [{ name: aRows.projects.name }]);
  });

  test('reads and changes nothing through raw HTTP either', async () => {
    const before = await snapshotOfA();
    const token = b.session.access_token;
    for (const table of SYNC_TABLES) {
      const read = await raw(`/rest/v1/${table}?select=*&user_id=eq.${a.id}`, { token });
      assert.equal(read.status, 200, table);
      assert.deepEqual(read.json, [], table);
    }
    const patch = await raw(`/rest/v1/projects?id=eq.${aRows.projects.id}`, {
      method: 'PATCH', token, body: { name: 'stolen', updated_at: 9_000_000 }, headers: { Prefer: 'return=representation' },
    });
    assert.deepEqual(patch.json, []);
    const insert = await raw('/rest/v1/projects', { method: 'POST', token, body: { ...aRows.projects, id: 'planted', user_id: a.id } });
    assert.equal(insert.status, 403);
    const remove = await raw(`/rest/v1/tasks?id=eq.${aRows.tasks.id}`, { method: 'DELETE', token, headers: { Prefer: 'return=representation' } });
    assert.deepEqual(remove.json, []);
    const download = await raw(`/storage/v1/object/images/${picture()}`, { token });
    assert.equal(download.status, 404);
    const upload = await raw(`/storage/v1/object/images/${picture()}`, {
      method: 'POST', token, body: Buffer.from([1]), headers: { 'Content-Type': 'image/png', 'x-upsert': 'true' },
    });
    assert.equal(upload.status, 403);
    assert.deepEqual(await snapshotOfA(), before);
  });

  test('the public key alone, a missing key and a forged token reach nothing', async () => {
    const forged = (() => {
      const part = (v) => Buffer.from(JSON.stringify(v)).toString('base64url');
      const body = `${part({ alg: 'HS256', typ: 'JWT' })}.${part({ sub: a.id, role: 'authenticated', exp: 4_000_000_000 })}`;
      return `${body}.${createHmac('sha256', 'guessed secret').update(body).digest('base64url')}`;
    })();
    const cases = [
      ['public key', { token: key }, 401],
      ['no key', { apikey: null }, 401],
      ['forged token', { token: forged }, 401],
      ['forged key', { apikey: forged }, 401],
    ];
    for (const [what, options, status] of cases) {
      const read = await raw('/rest/v1/projects?select=*', options);
      assert.equal(read.status, status, what);
    }
    const anonymousWrite = await raw('/rest/v1/projects', { method: 'POST', token: key, body: { ...aRows.projects, id: 'anon' } });
    assert.equal(anonymousWrite.status, 401);
  });

  test('receives no realtime change of the owner, even when it asks for the owner id', async () => {
    const own = await subscribeSync(a.supabase, a.id);
    const spying = await subscribeSync(b.supabase, b.id, a.id);
    const mine = await subscribeSync(b.supabase, `${b.id}-own`, b.id);
    await a.supabase.from('tasks').upsert([{ ...aRows.tasks, text: 'moved on', updated_at: 3000 }]);
    await waitFor(() => own.events.length >= 1, 'the owner to hear its change');
    // Changes are delivered in commit order: once B hears its own later
    // change, A's earlier one has been handed out or withheld.
    const { supabase: bClient } = b;
    await bClient.from('tasks').upsert([task(b.id)]);
    await waitFor(() => mine.events.length >= 1, 'B to hear its own change');
    assert.equal(own.events[0].new.text, 'moved on');
    assert.deepEqual(spying.events, []);
  });
});

describe('a signed-out token', () => {
  test('is refused by auth, tables, storage and realtime', async () => {
    const c = await newUser('leaver');
    const token = c.session.access_token;
    await c.supabase.from('projects').upsert([project(c.id)], { onConflict: 'user_id,id' });
    await c.supabase.storage.from('images').upload(`${c.id}/f00d`, Buffer.from([1]), { contentType: 'image/png', upsert: true });
    assert.equal((await c.supabase.auth.signOut()).error, null);

    assert.equal((await raw('/auth/v1/user', { token })).status, 403);
    const refresh = await raw('/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: { refresh_token: c.session.refresh_token } });
    assert.equal(refresh.status, 400);
    const read = await raw('/rest/v1/projects?select=*', { token });
    assert.equal(read.status, 401);
    assert.equal(read.json.code, 'session_not_found');
    const write = await raw('/rest/v1/projects', { method: 'POST', token, body: project(c.id) });
    assert.equal(write.status, 401);
    assert.equal((await raw(`/storage/v1/object/images/${c.id}/f00d`, { token })).status, 404);

    const stale = client(token);
    const { data, error } = await stale.from('projects').select('*');
    assert.equal(data, null);
    assert.match(error.message, /session/);

    // Signed in anew elsewhere, C changes a row twice; the fresh session's
    // channel hears both, the stale token's channel neither (changes are
    // handed out in commit order, so the second marks the first as done).
    await stale.realtime.setAuth(token);
    const heard = await subscribeSync(stale, c.id);
    const fresh = client();
    assert.equal((await fresh.auth.signInWithPassword({ email: c.email, password: PASSWORD })).error, null);
    const live = await subscribeSync(fresh, c.id);
    for (const updatedAt of [5000, 6000]) {
      await fresh.from('projects').upsert([project(c.id, { id: `again-${c.id}`, updated_at: updatedAt })], { onConflict: 'user_id,id' });
    }
    await waitFor(() => live.events.length >= 2, 'the fresh session to hear both changes');
    assert.deepEqual(heard.events, []);
    stale.realtime.disconnect();
  });
});
