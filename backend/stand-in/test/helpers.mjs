// What the tests share: the running stand-in (from the environment that
// scripts/cloud-stand-in.sh prints), clients of the official JavaScript
// client, fresh accounts, raw HTTP and waiting for realtime events.
import { randomUUID } from 'node:crypto';
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';

export const url = process.env.VELTRA_CLOUD_URL;
export const key = process.env.VELTRA_CLOUD_KEY;
if (!url || !key) {
  throw new Error('VELTRA_CLOUD_URL and VELTRA_CLOUD_KEY must name a running stand-in (scripts/cloud-stand-in.sh start DIR)');
}

export const PASSWORD = 'correct horse 1';

const opened = new Set();

export function client(accessToken) {
  const supabase = createClient(url, key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket },
    ...(accessToken ? { global: { headers: { Authorization: `Bearer ${accessToken}` } } } : {}),
  });
  opened.add(supabase);
  return supabase;
}

// Closes every client's realtime socket: one left open (a test that failed
// half-way) would keep the test process alive with its heartbeats.
export async function closeClients() {
  for (const supabase of opened) {
    // Disconnecting (removeAllChannels too) leaves a 10 s timer in the
    // client: only for sockets in use.
    if (supabase.getChannels().length === 0 && !supabase.realtime.isConnected()) continue;
    await supabase.removeAllChannels().catch(() => {});
  }
  opened.clear();
}

export const uniqueEmail = (name = 'user') => `${name}-${randomUUID()}@example.com`;

// A new account, signed in on its own client.
export async function newUser(name) {
  const supabase = client();
  const email = uniqueEmail(name);
  const { data, error } = await supabase.auth.signUp({ email, password: PASSWORD });
  if (error) throw error;
  return { supabase, email, user: data.user, session: data.session, id: data.user.id };
}

// Raw HTTP against the stand-in; the body is parsed when it is JSON.
export async function raw(path, { method = 'GET', token, apikey = key, body, headers = {} } = {}) {
  const response = await fetch(`${url}${path}`, {
    method,
    headers: {
      ...(apikey ? { apikey } : {}),
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
      ...(body !== undefined && !Buffer.isBuffer(body) ? { 'Content-Type': 'application/json' } : {}),
      ...headers,
    },
    body: body === undefined ? undefined : Buffer.isBuffer(body) ? body : JSON.stringify(body),
  });
  const text = await response.text();
  let json;
  try {
    json = text ? JSON.parse(text) : undefined;
  } catch {
    json = undefined;
  }
  return { status: response.status, json, text };
}

export const id = (prefix) => `${prefix}-${randomUUID().slice(0, 8)}`;

export const project = (userId, fields = {}) => ({
  id: id('p'),
  user_id: userId,
  name: 'Plan',
  content: { type: 'doc', content: [] },
  canvas: null,
  kind: 'text',
  folder_id: null,
  text_color: null,
  fill_color: null,
  status_colors: null,
  date_key: null,
  created_at: 1000,
  updated_at: 2000,
  deleted_at: null,
  ...fields,
});

export const task = (userId, fields = {}) => ({
  id: id('t'),
  user_id: userId,
  project_id: 'p-1',
  text: 'Write it',
  mark_id: 'm-1',
  status: 'not_started',
  priority: 'medium',
  due_date: null,
  due_has_time: null,
  created_at: 1000,
  completed_at: null,
  updated_at: 2000,
  deleted_at: null,
  ...fields,
});

// Subscribes the way the program does: one channel, every event of the five
// sync tables filtered to the user. Resolves once SUBSCRIBED, with the events
// received so far in `events`.
export async function subscribeSync(supabase, userId, filterUserId = userId) {
  const events = [];
  let channel = supabase.channel(`sync:${userId}`);
  for (const table of ['projects', 'tasks', 'folders', 'images', 'kv_settings']) {
    channel = channel.on('postgres_changes', { event: '*', schema: 'public', table, filter: `user_id=eq.${filterUserId}` }, (payload) =>
      events.push(payload),
    );
  }
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('not SUBSCRIBED within 10 s')), 10_000);
    channel.subscribe((state, error) => {
      if (state === 'SUBSCRIBED') {
        clearTimeout(timer);
        resolve();
      } else if (state === 'CHANNEL_ERROR' || state === 'TIMED_OUT') {
        clearTimeout(timer);
        reject(error ?? new Error(state));
      }
    });
  });
  return { channel, events };
}

export async function waitFor(predicate, what, timeoutMs = 10_000) {
  const started = Date.now();
  while (!predicate()) {
    if (Date.now() - started > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
