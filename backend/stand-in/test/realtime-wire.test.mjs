// The realtime socket as a client without the JavaScript library speaks it:
// protocol 1.0.0 (JSON objects), join, heartbeat, a change, token updates,
// leave. These are the messages the documentation promises.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import WebSocket from 'ws';
import { closeClients, key, newUser, task, url, waitFor } from './helpers.mjs';

let user;
let socket;
const received = [];
let ref = 0;

function send(topic, event, payload, joinRef = '1') {
  const message = { topic, event, payload, ref: String(++ref), join_ref: joinRef };
  socket.send(JSON.stringify(message));
  return message.ref;
}

const replyTo = (messageRef) => received.find((m) => m.event === 'phx_reply' && m.ref === messageRef);

before(async () => {
  user = await newUser('wire');
  socket = new WebSocket(`${url.replace('http', 'ws')}/realtime/v1/websocket?apikey=${key}&vsn=1.0.0`);
  socket.on('message', (data) => received.push(JSON.parse(data.toString())));
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
});

after(async () => {
  socket?.close();
  await closeClients();
});

test('a socket without a valid key is refused at the upgrade', async () => {
  const refused = new WebSocket(`${url.replace('http', 'ws')}/realtime/v1/websocket?apikey=nonsense&vsn=1.0.0`);
  const status = await new Promise((resolve) => refused.once('unexpected-response', (_, response) => resolve(response.statusCode)));
  assert.equal(status, 403);
});

test('join, heartbeat, a change, a token update and leave in protocol 1.0.0', async () => {
  const topic = `realtime:sync:${user.id}`;
  const binding = { event: '*', schema: 'public', table: 'tasks', filter: `user_id=eq.${user.id}` };
  const join = send(topic, 'phx_join', { config: { postgres_changes: [binding] }, access_token: user.session.access_token });
  await waitFor(() => replyTo(join), 'the join reply');
  const joined = replyTo(join);
  assert.equal(joined.payload.status, 'ok');
  assert.deepEqual(joined.payload.response.postgres_changes, [{ ...binding, id: joined.payload.response.postgres_changes[0].id }]);

  const beat = send('phoenix', 'heartbeat', {}, null);
  await waitFor(() => replyTo(beat), 'the heartbeat reply');
  assert.equal(replyTo(beat).payload.status, 'ok');

  const row = task(user.id);
  await user.supabase.from('tasks').upsert([row]);
  await waitFor(() => received.some((m) => m.event === 'postgres_changes'), 'the change');
  const change = received.find((m) => m.event === 'postgres_changes');
  assert.equal(change.topic, topic);
  assert.deepEqual(change.payload.ids, [joined.payload.response.postgres_changes[0].id]);
  assert.equal(change.payload.data.type, 'INSERT');
  assert.equal(change.payload.data.record.id, row.id);
  assert.ok(change.payload.data.columns.some((c) => c.name === 'updated_at' && c.type === 'int8'));

  const refreshed = await user.supabase.auth.refreshSession({ refresh_token: user.session.refresh_token });
  const update = send(topic, 'access_token', { access_token: refreshed.data.session.access_token });
  await waitFor(() => replyTo(update), 'the token update reply');
  assert.equal(replyTo(update).payload.status, 'ok');

  send(topic, 'access_token', { access_token: 'not a token' });
  await waitFor(() => received.some((m) => m.event === 'phx_close' && m.topic === topic), 'the channel to close');
  assert.ok(received.some((m) => m.event === 'system' && m.payload.status === 'error'));

  const rejoin = send(topic, 'phx_join', { config: { postgres_changes: [binding] }, access_token: 'not a token' }, '2');
  await waitFor(() => replyTo(rejoin), 'the refused join');
  assert.equal(replyTo(rejoin).payload.status, 'error');

  const again = send(topic, 'phx_join', { config: { postgres_changes: [binding] }, access_token: refreshed.data.session.access_token }, '3');
  await waitFor(() => replyTo(again), 'the new join');
  const leave = send(topic, 'phx_leave', {}, '3');
  await waitFor(() => replyTo(leave) && received.filter((m) => m.event === 'phx_close').length === 2, 'leave and close');
});
