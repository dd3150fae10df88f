// The service's realtime socket (Phoenix channels over WebSocket), for the
// postgres_changes feature: join with a configuration and an access token,
// heartbeats, access-token updates, leave. Row changes arrive as PostgreSQL
// notifications carrying only a row's key; each subscriber's copy of the row
// is read as that subscriber, so the table's select policy decides who
// receives it. Deletes carry only the key and user_id (the row is gone) and go
// to subscribers whose own id is that user_id.
import pg from 'pg';
import { WebSocketServer } from 'ws';
import { asRequest } from './db.mjs';
import { verifyJwt } from './jwt.mjs';

const PATH = '/realtime/v1/websocket';
const NOTIFY_CHANNEL = 'stand_in_changes';
const REQUEST_ROLES = new Set(['anon', 'authenticated']);
const FILTER = /^([A-Za-z_][A-Za-z0-9_]*)=(eq|neq|lt|lte|gt|gte|in)\.(.*)$/;

const codecs = {
  '1.0.0': {
    decode: (text) => {
      const { join_ref, ref, topic, event, payload } = JSON.parse(text);
      return { join_ref, ref, topic, event, payload };
    },
    encode: (m) => JSON.stringify({ join_ref: m.join_ref, ref: m.ref, topic: m.topic, event: m.event, payload: m.payload }),
  },
  '2.0.0': {
    decode: (text) => {
      const [join_ref, ref, topic, event, payload] = JSON.parse(text);
      return { join_ref, ref, topic, event, payload };
    },
    encode: (m) => JSON.stringify([m.join_ref ?? null, m.ref ?? null, m.topic, m.event, m.payload]),
  },
};

// Whether a row's value satisfies a subscription filter such as user_id=eq.<id>.
export function filterMatches(filter, record) {
  if (!filter) return true;
  const [, column, op, value] = FILTER.exec(filter) ?? [];
  if (!column || !(column in record)) return false;
  const actual = record[column];
  const text = actual === null ? 'null' : typeof actual === 'object' ? JSON.stringify(actual) : String(actual);
  const numeric = typeof actual === 'number';
  const compare = (a, b) => (numeric ? Number(a) - Number(b) : a < b ? -1 : a > b ? 1 : 0);
  switch (op) {
    case 'eq': return text === value;
    case 'neq': return text !== value;
    case 'lt': return compare(text, value) < 0;
    case 'lte': return compare(text, value) <= 0;
    case 'gt': return compare(text, value) > 0;
    case 'gte': return compare(text, value) >= 0;
    case 'in': return value.replace(/^\(|\)$/g, '').split(',').map((v) => v.trim().replace(/^"(.*)"$/, '$1')).includes(text);
    default: return false;
  }
}

const matchesValue = (wanted, actual) => wanted === '*' || wanted === actual;

export function createRealtime({ pools, secret, server, log }) {
  const wss = new WebSocketServer({ noServer: true, maxPayload: 1024 * 1024 });
  const sockets = new Set();
  let published = new Set();
  let nextBindingId = 1;
  let listener = null;
  let delivery = Promise.resolve();
  const columnCache = new Map();

  server.on('upgrade', (request, socket, head) => {
    const url = new URL(request.url, 'http://stand-in');
    const vsn = url.searchParams.get('vsn') ?? '1.0.0';
    const apikey = url.searchParams.get('apikey') ?? request.headers.apikey;
    if (url.pathname !== PATH || !codecs[vsn] || !verifyJwt(apikey, secret)) {
      socket.end('HTTP/1.1 403 Forbidden\r\nConnection: close\r\n\r\n');
      return;
    }
    wss.handleUpgrade(request, socket, head, (ws) => accept(ws, codecs[vsn]));
  });

  function accept(ws, codec) {
    const connection = { ws, codec, channels: new Map() };
    sockets.add(connection);
    ws.on('close', () => sockets.delete(connection));
    ws.on('error', () => ws.terminate());
    ws.on('message', (data, isBinary) => {
      if (isBinary) return;
      let message;
      try {
        message = codec.decode(data.toString('utf8'));
      } catch {
        return;
      }
      handle(connection, message);
    });
  }

  function push(connection, message) {
    if (connection.ws.readyState === connection.ws.OPEN) connection.ws.send(connection.codec.encode(message));
  }

  const reply = (connection, message, status, response) =>
    push(connection, { join_ref: message.join_ref, ref: message.ref, topic: message.topic, event: 'phx_reply', payload: { status, response } });

  const system = (connection, topic, joinRef, status, extension, text) =>
    push(connection, {
      join_ref: joinRef,
      ref: null,
      topic,
      event: 'system',
      payload: { channel: topic.replace(/^realtime:/, ''), extension, message: text, status },
    });

  function closeChannel(connection, topic, reason) {
    const channel = connection.channels.get(topic);
    if (!channel) return;
    connection.channels.delete(topic);
    if (reason) system(connection, topic, channel.joinRef, 'error', 'system', reason);
    push(connection, { join_ref: channel.joinRef, ref: null, topic, event: 'phx_close', payload: {} });
  }

  function tokenClaims(token) {
    const claims = verifyJwt(token, secret);
    return claims && REQUEST_ROLES.has(claims.role) ? claims : null;
  }

  function join(connection, message) {
    const payload = message.payload ?? {};
    const token = payload.access_token ?? null;
    const claims = token ? tokenClaims(token) : { role: 'anon' };
    if (!claims) return reply(connection, message, 'error', { reason: 'Invalid JWT: the access token is expired or not signed by this service' });
    const requested = payload.config?.postgres_changes ?? [];
    const bindings = [];
    for (const change of requested) {
      const { event, schema, table, filter } = change ?? {};
      const known = table === '*' || published.has(`${schema}.${table}`);
      const validFilter = filter === undefined || filter === null || filter === '' || FILTER.test(filter);
      if (!['*', 'INSERT', 'UPDATE', 'DELETE'].includes(String(event).toUpperCase()) || !known || !validFilter) {
        return reply(connection, message, 'error', {
          reason: `Unable to subscribe to changes with given parameters: ${JSON.stringify(change)}`,
        });
      }
      bindings.push({ ...change, id: nextBindingId++ });
    }
    connection.channels.set(message.topic, { joinRef: message.join_ref, claims, bindings });
    reply(connection, message, 'ok', { postgres_changes: bindings });
    if (bindings.length) system(connection, message.topic, message.join_ref, 'ok', 'postgres_changes', 'Subscribed to PostgreSQL');
  }

  function handle(connection, message) {
    if (message.topic === 'phoenix' && message.event === 'heartbeat') return reply(connection, message, 'ok', {});
    switch (message.event) {
      case 'phx_join':
        return join(connection, message);
      case 'phx_leave':
        reply(connection, message, 'ok', {});
        return closeChannel(connection, message.topic, null);
      case 'access_token': {
        const channel = connection.channels.get(message.topic);
        if (!channel) return;
        const claims = tokenClaims(message.payload?.access_token);
        if (!claims) return closeChannel(connection, message.topic, 'Invalid JWT: the access token is expired or not signed by this service');
        channel.claims = claims;
        return reply(connection, message, 'ok', {});
      }
      default:
        if (message.ref) reply(connection, message, 'ok', {});
    }
  }

  async function columnsOf(schema, table) {
    const key = `${schema}.${table}`;
    if (!columnCache.has(key)) {
      const { rows } = await pools.admin.query(
        `select a.attname as name, t.typname as type from pg_attribute a join pg_type t on t.oid = a.atttypid
          where a.attrelid = $1::regclass and a.attnum > 0 and not a.attisdropped order by a.attnum`,
        [`"${schema}"."${table}"`],
      );
      columnCache.set(key, rows);
    }
    return columnCache.get(key);
  }

  // The subscriber's view of the changed row, or null when its policies hide it.
  async function rowAsSubscriber(claims, change) {
    const keys = Object.entries(change.keys);
    const where = keys.map(([column], i) => `"${column}"::text = $${i + 1}`).join(' and ');
    const sql = `select row_to_json(t)::text as row from "${change.schema}"."${change.table}" t where ${where}`;
    const values = keys.map(([, value]) => (typeof value === 'string' ? value : JSON.stringify(value)));
    const rows = await asRequest(pools.data, claims, async (client) => (await client.query(sql, values)).rows);
    return rows.length ? JSON.parse(rows[0].row) : null;
  }

  async function deliver(change) {
    const columns = await columnsOf(change.schema, change.table);
    const nowSeconds = Math.floor(Date.now() / 1000);
    for (const connection of sockets) {
      for (const [topic, channel] of connection.channels) {
        if (typeof channel.claims.exp === 'number' && channel.claims.exp <= nowSeconds) {
          closeChannel(connection, topic, 'Token has expired');
          continue;
        }
        const candidates = channel.bindings.filter(
          (b) =>
            matchesValue(b.schema, change.schema) &&
            matchesValue(b.table, change.table) &&
            (b.event === '*' || String(b.event).toUpperCase() === change.type),
        );
        if (candidates.length === 0) continue;
        let record = {};
        let oldRecord = {};
        if (change.type === 'DELETE') {
          if (change.keys.user_id === undefined || change.keys.user_id !== channel.claims.sub) continue;
          oldRecord = change.keys;
        } else {
          record = await rowAsSubscriber(channel.claims, change).catch(() => null);
          if (!record) continue;
          if (change.type === 'UPDATE') oldRecord = change.keys;
        }
        const visible = change.type === 'DELETE' ? oldRecord : record;
        const ids = candidates.filter((b) => filterMatches(b.filter, visible)).map((b) => b.id);
        if (ids.length === 0) continue;
        push(connection, {
          join_ref: channel.joinRef,
          ref: null,
          topic,
          event: 'postgres_changes',
          payload: {
            ids,
            data: {
              schema: change.schema,
              table: change.table,
              commit_timestamp: change.commit_timestamp,
              type: change.type,
              columns,
              record,
              old_record: oldRecord,
              errors: null,
            },
          },
        });
      }
    }
  }

  async function start() {
    const { rows } = await pools.admin.query(
      "select schemaname, tablename from pg_publication_tables where pubname = 'supabase_realtime'",
    );
    published = new Set(rows.map((r) => `${r.schemaname}.${r.tablename}`));
    listener = new pg.Client(pools.listenerConfig);
    await listener.connect();
    listener.on('notification', ({ channel, payload }) => {
      if (channel !== NOTIFY_CHANNEL) return;
      let change;
      try {
        change = JSON.parse(payload);
      } catch {
        return;
      }
      // One change at a time, in commit order.
      delivery = delivery.then(() => deliver(change)).catch((error) => log(`[realtime] delivery failed: ${error.message}`));
    });
    listener.on('error', (error) => log(`[realtime] listener: ${error.message}`));
    await listener.query(`listen ${NOTIFY_CHANNEL}`);
  }

  async function stop() {
    for (const connection of sockets) connection.ws.close(1001, 'server stopping');
    await delivery;
    await listener?.end().catch(() => {});
    wss.close();
  }

  return { start, stop };
}
