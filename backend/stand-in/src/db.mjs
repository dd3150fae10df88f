// Connections to the stand-in's PostgreSQL. Data requests run through the
// `authenticator` login role, which owns nothing and may only switch to the
// request roles; the administrative pool (auth service, migrations,
// notifications) uses the cluster's superuser.
import pg from 'pg';

// bigint columns hold milliseconds, well inside JavaScript's exact range.
pg.types.setTypeParser(pg.types.builtins.INT8, (value) => Number(value));

export function createPools(socketDir) {
  const common = { host: socketDir, database: 'postgres', max: 8, idleTimeoutMillis: 10_000 };
  return {
    admin: new pg.Pool({ ...common, user: 'postgres', max: 4 }),
    data: new pg.Pool({ ...common, user: 'authenticator' }),
    listenerConfig: { ...common, user: 'postgres' },
  };
}

// Runs fn(client) in one transaction as the request's role with its JWT
// claims set, the way the service runs a request: row-level security sees
// auth.uid() and decides what the statements reach.
// With preRequest, the function the authenticator role names in
// pgrst.db_pre_request runs first, as the REST service does.
export async function asRequest(pool, claims, fn, { preRequest = false } = {}) {
  const role = claims?.role === 'authenticated' ? 'authenticated' : 'anon';
  const client = await pool.connect();
  try {
    await client.query('begin');
    await client.query(`set local role ${role}`);
    const { rows } = await client.query(
      `select set_config('request.jwt.claims', $1, true), set_config('request.jwt.claim.sub', $2, true),
              current_setting('pgrst.db_pre_request', true) as pre_request`,
      [JSON.stringify(claims ?? {}), claims?.sub ?? ''],
    );
    const hook = rows[0].pre_request;
    if (preRequest && hook) {
      if (!/^[a-z_][a-z0-9_]*\.[a-z_][a-z0-9_]*$/.test(hook)) throw new Error(`bad pgrst.db_pre_request: ${hook}`);
      await client.query(`select ${hook}()`);
    }
    const result = await fn(client);
    await client.query('commit');
    return result;
  } catch (error) {
    await client.query('rollback').catch(() => {});
    throw error;
  } finally {
    client.release();
  }
}
