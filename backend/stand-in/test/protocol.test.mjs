// The stand-in speaks the service's protocols as the official JavaScript
// client expects them: auth, REST, storage, realtime and functions.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { PASSWORD, client, closeClients, key, newUser, project, raw, subscribeSync, task, uniqueEmail, waitFor } from './helpers.mjs';

after(closeClients);

describe('auth', () => {
  test('sign up returns a session for the new user; sign in and the current user follow', async () => {
    const supabase = client();
    const email = uniqueEmail('signup');
    const signedUp = await supabase.auth.signUp({ email, password: PASSWORD });
    assert.equal(signedUp.error, null);
    assert.equal(signedUp.data.user.email, email);
    assert.ok(signedUp.data.session.access_token);

    const other = client();
    const signedIn = await other.auth.signInWithPassword({ email: email.toUpperCase(), password: PASSWORD });
    assert.equal(signedIn.error, null);
    assert.equal(signedIn.data.user.id, signedUp.data.user.id);
    const { data } = await other.auth.getUser();
    assert.equal(data.user.email, email);
  });

  test('errors carry the service messages the program maps', async () => {
    const { email } = await newUser('taken');
    const cases = [
      [() => client().auth.signUp({ email, password: PASSWORD }), /already registered/i],
      [() => client().auth.signUp({ email: uniqueEmail('weak'), password: '12345' }), /password should be at least 6 characters/i],
      [() => client().auth.signInWithPassword({ email, password: 'wrong password' }), /invalid login credentials/i],
      [() => client().auth.signInWithPassword({ email: uniqueEmail('nobody'), password: PASSWORD }), /invalid login credentials/i],
    ];
    for (const [call, message] of cases) {
      const { data, error } = await call();
      assert.match(error?.message ?? '', message);
      assert.equal(data.session, null);
    }
  });

  test('a refresh gives new tokens and uses up the refresh token', async () => {
    const { supabase, session } = await newUser('refresh');
    const { data, error } = await supabase.auth.refreshSession({ refresh_token: session.refresh_token });
    assert.equal(error, null);
    assert.notEqual(data.session.refresh_token, session.refresh_token);
    assert.equal(data.user.id, session.user.id);
    const again = await raw('/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: { refresh_token: session.refresh_token } });
    assert.equal(again.status, 400);
    const bogus = await raw('/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: { refresh_token: 'nothing' } });
    assert.equal(bogus.status, 400);
  });
});

describe('tables', () => {
  test('select since a time, oldest first, and the select list', async () => {
    const { supabase, id } = await newUser('select');
    const rows = [3000, 1000, 2000].map((t) => project(id, { updated_at: t, name: `at ${t}` }));
    assert.equal((await supabase.from('projects').upsert(rows, { onConflict: 'user_id,id' })).error, null);
    const { data, error } = await supabase.from('projects').select('*').gt('updated_at', 1000).order('updated_at', { ascending: true });
    assert.equal(error, null);
    assert.deepEqual(data.map((r) => r.updated_at), [2000, 3000]);
    assert.deepEqual(data[0].content, { type: 'doc', content: [] });
    const names = await supabase.from('projects').select('name').eq('id', rows[0].id).single();
    assert.deepEqual(names.data, { name: 'at 3000' });
  });

  test('upserts on each conflict target replace the row; a push subscription takes the signed-in user', async () => {
    const { supabase, id } = await newUser('upsert');
    const cases = [
      ['projects', 'user_id,id', project(id), { name: 'Renamed' }],
      ['tasks', 'user_id,id', task(id), { status: 'done', completed_at: 2500 }],
      ['folders', 'user_id,id', { id: `f-${id}`, user_id: id, name: 'Work', is_open: true, parent_id: null, created_at: 1, updated_at: 2, deleted_at: null }, { is_open: false }],
      ['images', 'user_id,hash', { user_id: id, hash: 'abc', data: null, content_type: 'image/png', size: 3, created_at: 1, updated_at: 2, deleted_at: null }, { size: 4 }],
      ['kv_settings', 'user_id,key', { user_id: id, key: 'theme', value: 'dark', created_at: 0, updated_at: 2, deleted_at: null }, { value: { mode: 'light' } }],
      ['push_subscriptions', 'endpoint', { endpoint: `https://push.example/${id}`, p256dh: 'k', auth: 'a', created_at: 1, updated_at: 2 }, { auth: 'b' }],
    ];
    for (const [table, onConflict, row, change] of cases) {
      assert.equal((await supabase.from(table).upsert([row], { onConflict })).error, null, table);
      const changed = { ...row, ...change, updated_at: row.updated_at + 1 };
      const { data, error } = await supabase.from(table).upsert([changed], { onConflict }).select();
      assert.equal(error, null, table);
      assert.equal(data.length, 1, table);
      for (const [column, value] of Object.entries(change)) assert.deepEqual(data[0][column], value, `${table}.${column}`);
      assert.equal(data[0].user_id, id, table);
    }
    const endpoint = cases[5][2].endpoint;
    assert.equal((await supabase.from('push_subscriptions').delete().eq('endpoint', endpoint)).error, null);
    assert.equal((await supabase.from('push_subscriptions').select('*')).data.length, 0);
  });

  test('an upsert or update applies only with a newer updated_at', async () => {
    const { supabase, id } = await newUser('newer');
    const row = project(id, { name: 'stored', updated_at: 5000 });
    await supabase.from('projects').upsert([row], { onConflict: 'user_id,id' });
    const attempts = [
      [4000, 'older', 'stored'],
      [5000, 'same time', 'stored'],
      [6000, 'newer', 'newer'],
    ];
    for (const [updatedAt, name, expected] of attempts) {
      const { error } = await supabase.from('projects').upsert([{ ...row, name, updated_at: updatedAt }], { onConflict: 'user_id,id' });
      assert.equal(error, null);
      const { data } = await supabase.from('projects').select('name, updated_at').eq('id', row.id).single();
      assert.equal(data.name, expected, `push at ${updatedAt}`);
    }
    // The delete of a sync: a tombstone update on a list of ids.
    const now = 7000;
    const tombstone = await supabase.from('projects').update({ updated_at: now, deleted_at: now }).in('id', [row.id, 'never-pushed']).select('id');
    assert.deepEqual(tombstone.data, [{ id: row.id }]);
    const stale = await supabase.from('projects').update({ updated_at: 6500, deleted_at: null }).in('id', [row.id]).select('id');
    assert.deepEqual(stale.data, []);
  });

  test('bad requests answer with a message', async () => {
    const { supabase, id } = await newUser('bad');
    const cases = [
      () => supabase.from('no_such_table').select('*'),
      () => supabase.from('projects').select('no_such_column'),
      () => supabase.from('tasks').upsert([task(id, { status: 'sideways' })]),
      () => supabase.from('projects').upsert([{ id: 'x', user_id: id }]),
    ];
    for (const call of cases) {
      const { error } = await call();
      assert.ok(error?.message, 'an error with a message');
    }
  });
});

describe('storage', () => {
  test('upload, replace, download and remove a picture in the own folder', async () => {
    const { supabase, id } = await newUser('storage');
    const bucket = supabase.storage.from('images');
    const path = `${id}/0123abcd`;
    const first = await bucket.upload(path, Buffer.from([1, 2, 3]), { contentType: 'image/png', upsert: true });
    assert.equal(first.error, null);
    assert.equal(first.data.fullPath, `images/${path}`);
    const replaced = await bucket.upload(path, new Blob([Buffer.from([9, 8])], { type: 'image/webp' }), { upsert: true });
    assert.equal(replaced.error, null);
    const downloaded = await bucket.download(path);
    assert.equal(downloaded.error, null);
    assert.deepEqual([...Buffer.from(await downloaded.data.arrayBuffer())], [9, 8]);
    assert.equal(downloaded.data.type, 'image/webp');
    const duplicate = await bucket.upload(path, Buffer.from([0]), { contentType: 'image/png' });
    assert.ok(duplicate.error, 'an upload without upsert does not replace');
    const removed = await bucket.remove([path]);
    assert.equal(removed.error, null);
    assert.deepEqual(removed.data.map((o) => o.name), [path]);
    assert.ok((await bucket.download(path)).error, 'gone after remove');
  });
});

describe('realtime', () => {
  test('a change of an own row arrives on the sync channel, an access-token update keeps it', async () => {
    const { supabase, id, session } = await newUser('realtime');
    const { events } = await subscribeSync(supabase, id);
    const row = task(id);
    await supabase.from('tasks').upsert([row]);
    await waitFor(() => events.length >= 1, 'the insert event');
    assert.equal(events[0].eventType, 'INSERT');
    assert.equal(events[0].table, 'tasks');
    assert.equal(events[0].new.id, row.id);
    assert.equal(events[0].new.updated_at, 2000);

    const refreshed = await supabase.auth.refreshSession({ refresh_token: session.refresh_token });
    await supabase.realtime.setAuth(refreshed.data.session.access_token);
    await supabase.from('tasks').upsert([{ ...row, text: 'Changed', updated_at: 3000 }]);
    await waitFor(() => events.length >= 2, 'the update event');
    assert.equal(events[1].eventType, 'UPDATE');
    assert.equal(events[1].new.text, 'Changed');
  });

  test('a join with a table outside the publication is refused', async () => {
    const supabase = client();
    const states = [];
    supabase
      .channel('bad')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'push_subscriptions' }, () => {})
      .subscribe((state) => states.push(state));
    await waitFor(() => states.includes('CHANNEL_ERROR'), 'CHANNEL_ERROR');
  });
});

describe('functions', () => {
  test('fetch-share answers a refused link, a link off the allow-list, and requires a session', async () => {
    const { supabase } = await newUser('share');
    const claude = await supabase.functions.invoke('fetch-share', { body: { url: 'https://claude.ai/share/abc' } });
    assert.deepEqual(claude.data, { error: 'forbidden' });
    const elsewhere = await supabase.functions.invoke('fetch-share', { body: { url: 'http://127.0.0.1:1/share/x' } });
    assert.deepEqual(elsewhere.data, { error: 'url not allowed' });
    const anonymous = await raw('/functions/v1/fetch-share', { method: 'POST', token: key, body: { url: 'https://chatgpt.com/share/x' } });
    assert.equal(anonymous.status, 401);
  });
});
