// The subset of the service's REST API (PostgREST) that the program uses,
// over tables of the public schema: select with filters, order, limit and
// offset; insert and upsert (Prefer resolution, on_conflict); update; delete.
// Every statement runs as the request's role, so row-level security decides.
import { asRequest } from './db.mjs';
import { databaseError, requestClaims } from './access.mjs';
import { HttpError, readJson, send } from './http.mjs';

const IDENTIFIER = /^[A-Za-z_][A-Za-z0-9_]*$/;
const RESERVED = new Set(['select', 'order', 'limit', 'offset', 'on_conflict', 'columns', 'apikey']);
const COMPARISONS = { eq: '=', neq: '<>', gt: '>', gte: '>=', lt: '<', lte: '<=', like: 'like', ilike: 'ilike' };

const badRequest = (message, code = 'PGRST100') => new HttpError(400, { code, message, details: null, hint: null });

function ident(name) {
  if (!IDENTIFIER.test(name)) throw badRequest(`"${name}" is not a column or table name`);
  return `"${name}"`;
}

// The items of an in.(...) list; items may be double-quoted with \ escapes.
export function parseList(text) {
  if (!text.startsWith('(') || !text.endsWith(')')) throw badRequest(`"${text}" is not a list`);
  const body = text.slice(1, -1);
  const items = [];
  let current = '';
  let quoted = false;
  let wasQuoted = false;
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (quoted) {
      if (c === '\\' && i + 1 < body.length) current += body[++i];
      else if (c === '"') quoted = false;
      else current += c;
    } else if (c === '"') {
      quoted = true;
      wasQuoted = true;
    } else if (c === ',') {
      items.push(current);
      current = '';
      wasQuoted = false;
    } else {
      current += c;
    }
  }
  if (body.length > 0 || wasQuoted) items.push(current);
  return items;
}

// WHERE clause of the filter parameters; values travel as parameters.
export function buildFilters(query, params) {
  const clauses = [];
  for (const [column, raw] of query) {
    if (RESERVED.has(column)) continue;
    if (column === 'or' || column === 'and' || column === 'not') throw badRequest(`logic filter "${column}" is not supported`);
    let rest = raw;
    let negate = false;
    if (rest.startsWith('not.')) {
      negate = true;
      rest = rest.slice(4);
    }
    const dot = rest.indexOf('.');
    if (dot < 0) throw badRequest(`"${raw}" is not a filter`, 'PGRST100');
    const op = rest.slice(0, dot);
    const value = rest.slice(dot + 1);
    let clause;
    if (op in COMPARISONS) {
      params.push(op === 'like' || op === 'ilike' ? value.replaceAll('*', '%') : value);
      clause = `${ident(column)} ${COMPARISONS[op]} $${params.length}`;
    } else if (op === 'in') {
      params.push(parseList(value));
      clause = `${ident(column)} = any($${params.length})`;
    } else if (op === 'is') {
      const literal = { null: 'null', true: 'true', false: 'false', unknown: 'unknown' }[value.toLowerCase()];
      if (!literal) throw badRequest(`"${value}" is not null, true, false or unknown`);
      clause = `${ident(column)} is ${literal}`;
    } else {
      throw badRequest(`operator "${op}" is not supported`);
    }
    clauses.push(negate ? `not (${clause})` : clause);
  }
  return clauses.length ? ` where ${clauses.join(' and ')}` : '';
}

export function buildSelectList(select) {
  if (!select || select === '*') return '*';
  return select
    .split(',')
    .map((item) => {
      const [alias, column] = item.includes(':') ? item.split(':') : [null, item];
      if (column === '*') return '*';
      return alias ? `${ident(column)} as ${ident(alias)}` : ident(column);
    })
    .join(', ');
}

export function buildOrder(order) {
  if (!order) return '';
  const terms = order.split(',').map((term) => {
    const [column, ...modifiers] = term.split('.');
    const words = modifiers.map((m) => {
      const word = { asc: 'asc', desc: 'desc', nullsfirst: 'nulls first', nullslast: 'nulls last' }[m];
      if (!word) throw badRequest(`"${m}" is not an order modifier`);
      return word;
    });
    return [ident(column), ...words].join(' ');
  });
  return ` order by ${terms.join(', ')}`;
}

function nonNegative(value, name) {
  if (value === null) return '';
  if (!/^\d+$/.test(value)) throw badRequest(`${name} must be a whole number`);
  return ` ${name} ${value}`;
}

function preferences(request) {
  const prefer = {};
  for (const item of String(request.headers.prefer ?? '').split(',')) {
    const [key, value] = item.trim().split('=');
    if (key) prefer[key] = value ?? '';
  }
  return prefer;
}

function parseColumns(columns) {
  return columns.split(',').map((c) => c.trim().replace(/^"(.*)"$/, '$1'));
}

async function primaryKey(client, table) {
  const { rows } = await client.query(
    `select a.attname from pg_index i
       join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
      where i.indrelid = $1::regclass and i.indisprimary`,
    [`public.${ident(table)}`],
  );
  return rows.map((r) => r.attname);
}

export function createRest({ pools, secret }) {
  // Handles /rest/v1/<table>.
  return async function handleRest(request, response, path, query) {
    const claims = requestClaims(request, query, secret);
    const table = path;
    if (!IDENTIFIER.test(table)) throw new HttpError(404, { code: 'PGRST125', message: 'Invalid path', details: null, hint: null });
    for (const profile of ['accept-profile', 'content-profile']) {
      const schema = request.headers[profile];
      if (schema && schema !== 'public') {
        throw new HttpError(406, { code: 'PGRST106', message: `The schema must be one of the following: public`, details: null, hint: null });
      }
    }
    const prefer = preferences(request);
    const body = ['POST', 'PATCH'].includes(request.method) ? await readJson(request) : undefined;
    const single = String(request.headers.accept ?? '').includes('application/vnd.pgrst.object+json');
    const target = `public.${ident(table)}`;
    const returning = ` returning *`;
    const wrap = (sql) =>
      `with result as (${sql}) select coalesce(json_agg(r), '[]'::json)::text as body, count(*)::int as n from (select ${buildSelectList(query.get('select'))} from result) r`;

    let status;
    let text;
    let rowCount;
    try {
      ({ status, text, rowCount } = await asRequest(
        pools.data,
        claims,
        async (client) => {
          const params = [];
          let sql;
          switch (request.method) {
            case 'GET':
            case 'HEAD': {
              const where = buildFilters(query, params);
              sql = `select * from ${target}${where}${buildOrder(query.get('order'))}${nonNegative(query.get('limit'), 'limit')}${nonNegative(query.get('offset'), 'offset')}`;
              status = 200;
              break;
            }
            case 'POST': {
              const rows = Array.isArray(body) ? body : [body];
              if (rows.some((row) => typeof row !== 'object' || row === null || Array.isArray(row))) {
                throw badRequest('The body must be a JSON object or an array of objects', 'PGRST102');
              }
              const columns = query.get('columns') ? parseColumns(query.get('columns')) : [...new Set(rows.flatMap(Object.keys))];
              const list = columns.map(ident).join(', ');
              params.push(JSON.stringify(rows));
              sql = `insert into ${target} as t (${list}) select ${list} from json_populate_recordset(null::${target}, $1::json)`;
              if (prefer.resolution === 'merge-duplicates' || prefer.resolution === 'ignore-duplicates') {
                const conflict = query.get('on_conflict') ? parseColumns(query.get('on_conflict')) : await primaryKey(client, table);
                sql += ` on conflict (${conflict.map(ident).join(', ')})`;
                const updates = columns.filter((c) => !conflict.includes(c));
                sql +=
                  prefer.resolution === 'ignore-duplicates' || updates.length === 0
                    ? ' do nothing'
                    : ` do update set ${updates.map((c) => `${ident(c)} = excluded.${ident(c)}`).join(', ')}`;
              }
              sql += returning;
              status = 201;
              break;
            }
            case 'PATCH': {
              if (typeof body !== 'object' || body === null || Array.isArray(body)) throw badRequest('The body must be a JSON object', 'PGRST102');
              const columns = Object.keys(body);
              if (columns.length === 0) throw badRequest('Nothing to update', 'PGRST102');
              params.push(JSON.stringify(body));
              const list = columns.map(ident).join(', ');
              sql = `update ${target} set (${list}) = (select ${list} from json_populate_record(null::${target}, $1::json))`;
              sql += buildFilters(query, params) + returning;
              status = 200;
              break;
            }
            case 'DELETE':
              sql = `delete from ${target}${buildFilters(query, params)}${returning}`;
              status = 200;
              break;
            default:
              throw new HttpError(405, { code: 'PGRST117', message: `Unsupported HTTP method: ${request.method}`, details: null, hint: null });
          }
          const { rows } = await client.query(wrap(sql), params);
          return { status, text: rows[0].body, rowCount: rows[0].n };
        },
        { preRequest: true },
      ));
    } catch (error) {
      throw databaseError(error, claims);
    }

    const isRead = request.method === 'GET' || request.method === 'HEAD';
    const headers = { 'Content-Range': rowCount > 0 ? `0-${rowCount - 1}/*` : '*/0' };
    if (prefer.count === 'exact') headers['Content-Range'] = headers['Content-Range'].replace(/\/.*$/, `/${rowCount}`);
    if (!isRead && prefer.return !== 'representation') {
      return send(response, request.method === 'POST' ? 201 : 204, undefined, headers);
    }
    if (single) {
      if (rowCount !== 1) {
        throw new HttpError(406, {
          code: 'PGRST116',
          message: 'JSON object requested, multiple (or no) rows returned',
          details: `The result contains ${rowCount} rows`,
          hint: null,
        });
      }
      text = JSON.stringify(JSON.parse(text)[0]);
    }
    if (request.method === 'HEAD') return send(response, status, undefined, headers);
    return send(response, status, text, { ...headers, 'Content-Type': 'application/json; charset=utf-8' });
  };
}
