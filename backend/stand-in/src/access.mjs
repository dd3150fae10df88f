// Who a data request speaks for. The API key (a signed anon token) must come
// with every request, as the service's gateway demands; the bearer token, when
// present, names the user. Nothing here decides what a user may reach: that
// is row-level security's work inside PostgreSQL.
import { HttpError } from './http.mjs';
import { verifyJwt } from './jwt.mjs';

const REQUEST_ROLES = new Set(['anon', 'authenticated']);

export function requestClaims(request, query, secret) {
  const apikey = request.headers.apikey ?? query.get('apikey');
  if (!apikey) {
    throw new HttpError(401, { message: 'No API key found in request', hint: 'No `apikey` request header or url param was found.' });
  }
  if (!verifyJwt(apikey, secret)) {
    throw new HttpError(401, { message: 'Invalid API key', hint: 'Double check your API key.' });
  }
  const header = request.headers.authorization;
  const token = header === undefined ? apikey : /^Bearer\s+(\S+)$/i.exec(header)?.[1];
  const claims = token ? verifyJwt(token, secret) : null;
  if (!claims || !REQUEST_ROLES.has(claims.role)) {
    throw new HttpError(401, { code: 'PGRST301', message: 'JWT expired or invalid', details: null, hint: null }, {
      'WWW-Authenticate': 'Bearer error="invalid_token"',
    });
  }
  return claims;
}

// A PostgreSQL error as the REST service answers it.
export function databaseError(error, claims) {
  if (error instanceof HttpError) return error;
  if (error.code === 'PGRST') {
    // raise sqlstate 'PGRST': the message is the body, the detail the status.
    try {
      const body = JSON.parse(error.message);
      const { status, headers } = JSON.parse(error.detail ?? '{}');
      return new HttpError(status ?? 400, body, headers ?? {});
    } catch {
      return new HttpError(500, { code: 'PGRST121', message: 'Could not parse RAISE PGRST', details: null, hint: null });
    }
  }
  const body = { code: error.code ?? null, message: error.message, details: error.detail ?? null, hint: error.hint ?? null };
  const sqlClass = String(error.code ?? '').slice(0, 2);
  let status = 500;
  if (error.code === '42501') status = claims?.role === 'authenticated' ? 403 : 401;
  else if (error.code === '42P01') status = 404;
  else if (error.code === '23505' || error.code === '23503') status = 409;
  else if (['22', '23', '42', 'P0'].includes(sqlClass)) status = 400;
  return new HttpError(status, body);
}
