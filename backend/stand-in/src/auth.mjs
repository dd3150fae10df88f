// The subset of the service's auth API (GoTrue) that the program uses: sign
// up, sign in with a password, refresh, sign out and the current user.
// Errors answer as that service does: {code, error_code, msg}.
import { randomBytes, scrypt as scryptCallback, timingSafeEqual } from 'node:crypto';
import { promisify } from 'node:util';
import { HttpError, readJson, requestToken, send } from './http.mjs';
import { signJwt, verifyJwt } from './jwt.mjs';

const scrypt = promisify(scryptCallback);
const MIN_PASSWORD_LENGTH = 6;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

const authError = (status, errorCode, msg) => new HttpError(status, { code: status, error_code: errorCode, msg });

async function hashPassword(password) {
  const salt = randomBytes(16);
  const key = await scrypt(password, salt, 32);
  return `scrypt$${salt.toString('base64')}$${key.toString('base64')}`;
}

async function passwordMatches(password, stored) {
  const [scheme, salt, key] = stored.split('$');
  if (scheme !== 'scrypt') return false;
  const expected = Buffer.from(key, 'base64');
  const actual = await scrypt(password, Buffer.from(salt, 'base64'), expected.length);
  return timingSafeEqual(actual, expected);
}

function userJson(row) {
  const iso = (t) => (t ? new Date(t).toISOString() : null);
  return {
    id: row.id,
    aud: 'authenticated',
    role: 'authenticated',
    email: row.email,
    email_confirmed_at: iso(row.email_confirmed_at),
    confirmed_at: iso(row.email_confirmed_at),
    phone: '',
    app_metadata: { provider: 'email', providers: ['email'] },
    user_metadata: row.raw_user_meta_data ?? {},
    identities: [],
    created_at: iso(row.created_at),
    updated_at: iso(row.updated_at),
    is_anonymous: false,
  };
}

function credentials(body) {
  const email = typeof body?.email === 'string' ? body.email.trim().toLowerCase() : '';
  const password = typeof body?.password === 'string' ? body.password : '';
  return { email, password };
}

export function createAuth({ pools, secret, issuer, tokenLifetimeSeconds }) {
  const { admin } = pools;

  async function issueSession(user, sessionId) {
    const refreshToken = randomBytes(24).toString('base64url');
    await admin.query('insert into auth.refresh_tokens (token, session_id) values ($1, $2)', [refreshToken, sessionId]);
    const now = Math.floor(Date.now() / 1000);
    const expiresAt = now + tokenLifetimeSeconds;
    const accessToken = signJwt(
      {
        aud: 'authenticated',
        iss: issuer,
        sub: user.id,
        email: user.email,
        phone: '',
        role: 'authenticated',
        aal: 'aal1',
        amr: [{ method: 'password', timestamp: now }],
        session_id: sessionId,
        is_anonymous: false,
        app_metadata: { provider: 'email', providers: ['email'] },
        user_metadata: user.raw_user_meta_data ?? {},
        iat: now,
        exp: expiresAt,
      },
      secret,
    );
    return {
      access_token: accessToken,
      token_type: 'bearer',
      expires_in: tokenLifetimeSeconds,
      expires_at: expiresAt,
      refresh_token: refreshToken,
      user: userJson(user),
    };
  }

  async function newSession(user) {
    const { rows } = await admin.query('insert into auth.sessions (user_id) values ($1) returning id', [user.id]);
    return issueSession(user, rows[0].id);
  }

  async function signUp(body) {
    const { email, password } = credentials(body);
    if (!EMAIL.test(email)) throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
    if (password.length === 0) throw authError(422, 'validation_failed', 'Signup requires a valid password');
    if (password.length < MIN_PASSWORD_LENGTH) {
      throw new HttpError(422, {
        code: 422,
        error_code: 'weak_password',
        msg: `Password should be at least ${MIN_PASSWORD_LENGTH} characters.`,
        weak_password: { reasons: ['length'] },
      });
    }
    const metadata = body?.data && typeof body.data === 'object' ? body.data : {};
    const { rows } = await admin.query(
      `insert into auth.users (email, encrypted_password, email_confirmed_at, raw_user_meta_data)
       values ($1, $2, now(), $3) on conflict (email) do nothing returning *`,
      [email, await hashPassword(password), metadata],
    );
    if (rows.length === 0) throw authError(422, 'user_already_exists', 'User already registered');
    return newSession(rows[0]);
  }

  async function signInWithPassword(body) {
    const { email, password } = credentials(body);
    const { rows } = await admin.query('select * from auth.users where email = $1', [email]);
    if (rows.length === 0 || !(await passwordMatches(password, rows[0].encrypted_password))) {
      throw authError(400, 'invalid_credentials', 'Invalid login credentials');
    }
    return newSession(rows[0]);
  }

  // Refresh tokens are single-use: each refresh revokes the one it used.
  async function refresh(body) {
    const token = typeof body?.refresh_token === 'string' ? body.refresh_token : '';
    const client = await admin.connect();
    let found;
    try {
      await client.query('begin');
      const { rows } = await client.query(
        `select r.revoked, r.session_id, u.*
           from auth.refresh_tokens r
           join auth.sessions s on s.id = r.session_id
           join auth.users u on u.id = s.user_id
          where r.token = $1 for update of r`,
        [token],
      );
      if (rows.length === 0) throw authError(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
      if (rows[0].revoked) throw authError(400, 'refresh_token_already_used', 'Invalid Refresh Token: Already Used');
      await client.query('update auth.refresh_tokens set revoked = true where token = $1', [token]);
      await client.query('commit');
      found = rows[0];
    } catch (error) {
      await client.query('rollback').catch(() => {});
      throw error;
    } finally {
      client.release();
    }
    return issueSession(found, found.session_id);
  }

  // The claims of a signed user token whose session still exists.
  async function sessionClaims(token) {
    const claims = verifyJwt(token, secret);
    if (!claims || claims.role !== 'authenticated' || typeof claims.sub !== 'string') {
      throw authError(403, 'bad_jwt', 'invalid JWT: unable to parse or verify signature, token is expired or has invalid claims');
    }
    const { rows } = await admin.query('select 1 from auth.sessions where id = $1 and user_id = $2', [
      claims.session_id,
      claims.sub,
    ]);
    if (rows.length === 0) throw authError(403, 'session_not_found', 'Session from session_id claim in JWT does not exist');
    return claims;
  }

  async function logout(request, scope) {
    const claims = await sessionClaims(requestToken(request));
    if (scope === 'local') {
      await admin.query('delete from auth.sessions where id = $1', [claims.session_id]);
    } else if (scope === 'others') {
      await admin.query('delete from auth.sessions where user_id = $1 and id <> $2', [claims.sub, claims.session_id]);
    } else {
      await admin.query('delete from auth.sessions where user_id = $1', [claims.sub]);
    }
  }

  async function currentUser(request) {
    const claims = await sessionClaims(requestToken(request));
    const { rows } = await admin.query('select * from auth.users where id = $1', [claims.sub]);
    if (rows.length === 0) throw authError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
    return userJson(rows[0]);
  }

  async function isLiveSession(authorization) {
    const token = /^Bearer\s+(\S+)$/i.exec(authorization)?.[1];
    if (!token) return false;
    return sessionClaims(token).then(() => true, () => false);
  }

  // Handles /auth/v1/<path>.
  async function handleAuth(request, response, path, query) {
    const route = `${request.method} ${path}`;
    if (route === 'GET health') return send(response, 200, { name: 'GoTrue', description: 'stand-in' });
    if (route === 'POST signup') return send(response, 200, await signUp(await readJson(request)));
    if (route === 'POST token') {
      const grant = query.get('grant_type');
      if (grant === 'password') return send(response, 200, await signInWithPassword(await readJson(request)));
      if (grant === 'refresh_token') return send(response, 200, await refresh(await readJson(request)));
      throw authError(400, 'validation_failed', 'unsupported_grant_type');
    }
    if (route === 'POST logout') {
      await logout(request, query.get('scope') ?? 'global');
      return send(response, 204);
    }
    if (route === 'GET user') return send(response, 200, await currentUser(request));
    throw authError(404, 'not_found', 'Not found');
  }

  return { handleAuth, isLiveSession };
}
