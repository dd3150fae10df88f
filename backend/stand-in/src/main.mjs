// The stand-in for the hosted backend: one loopback HTTP server for the auth,
// REST, storage, realtime and functions endpoints over a PostgreSQL cluster
// that scripts/cloud-stand-in.sh starts. Writes <dir>/stand-in.env with the
// two lines VELTRA_CLOUD_URL=… and VELTRA_CLOUD_KEY=… once it listens.
//
//   node src/main.mjs --dir DIR [--socket PGSOCKETDIR] [--port N]
//
// Environment: VELTRA_STAND_IN_PORT (fixed port), VELTRA_STAND_IN_TOKEN_SECONDS
// (access-token lifetime, default 3600), VELTRA_STAND_IN_SHARE_UPSTREAM (a
// local server that answers in place of the ChatGPT share hosts).
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { readFile, rename, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { createAuth } from './auth.mjs';
import { createPools } from './db.mjs';
import { createFunctions } from './functions.mjs';
import { HttpError, send } from './http.mjs';
import { signJwt } from './jwt.mjs';
import { migrate } from './migrate.mjs';
import { createRealtime } from './realtime.mjs';
import { createRest } from './rest.mjs';
import { createStorage } from './storage.mjs';

const BACKEND_DIR = fileURLToPath(new URL('../..', import.meta.url));
const log = (line) => process.stderr.write(`${new Date().toISOString()} ${line}\n`);

const CORS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Methods': 'GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS',
  'Access-Control-Allow-Headers':
    'authorization, apikey, content-type, x-client-info, prefer, x-upsert, accept-profile, content-profile, x-supabase-api-version, range, cache-control, x-metadata',
  'Access-Control-Expose-Headers': 'content-range, x-supabase-api-version',
};

// The secret that signs every token of this data directory, made on first start.
async function dataSecret(dir) {
  const path = join(dir, 'jwt-secret');
  if (!existsSync(path)) await writeFile(path, randomBytes(48).toString('base64url'), { mode: 0o600, flag: 'wx' });
  return (await readFile(path, 'utf8')).trim();
}

// The public key: an anon token with fixed times, so it stays the same for a
// data directory across restarts.
const anonKey = (secret) => signJwt({ iss: 'veltra-stand-in', role: 'anon', iat: 1767225600, exp: 2082758400 }, secret);

async function listen(server, wanted, fallback) {
  for (const port of [wanted, fallback]) {
    try {
      await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
          server.off('error', reject);
          resolve();
        });
      });
      return server.address().port;
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || fallback === null || port === fallback) throw error;
    }
  }
  throw new Error('no port');
}

async function main() {
  const { values } = parseArgs({ options: { dir: { type: 'string' }, socket: { type: 'string' }, port: { type: 'string' } } });
  if (!values.dir) throw new Error('--dir DIR is required');
  const dir = values.dir;
  const secret = await dataSecret(dir);
  const pools = createPools(values.socket ?? join(dir, 'pg-run'));
  await migrate(pools.admin, BACKEND_DIR);

  const server = http.createServer();
  const portFile = join(dir, 'stand-in.port');
  const explicit = values.port ?? process.env.VELTRA_STAND_IN_PORT;
  const remembered = existsSync(portFile) ? Number(await readFile(portFile, 'utf8')) : 0;
  const port = await listen(server, explicit ? Number(explicit) : remembered, explicit ? null : 0);
  const url = `http://127.0.0.1:${port}`;

  const tokenLifetimeSeconds = Number(process.env.VELTRA_STAND_IN_TOKEN_SECONDS ?? 3600);
  const auth = createAuth({ pools, secret, issuer: `${url}/auth/v1`, tokenLifetimeSeconds });
  const handlers = {
    auth: auth.handleAuth,
    rest: createRest({ pools, secret }),
    storage: createStorage({ pools, secret }),
    functions: createFunctions({
      secret,
      isLiveSession: auth.isLiveSession,
      shareUpstream: process.env.VELTRA_STAND_IN_SHARE_UPSTREAM,
    }),
  };
  const realtime = createRealtime({ pools, secret, server, log });
  await realtime.start();

  server.on('request', async (request, response) => {
    for (const [name, value] of Object.entries(CORS)) response.setHeader(name, value);
    if (request.method === 'OPTIONS') return send(response, 204);
    const parsed = new URL(request.url, url);
    const match = /^\/(auth|rest|storage|functions)\/v1\/(.*)$/.exec(parsed.pathname);
    try {
      if (!match) throw new HttpError(404, { message: 'not found' });
      await handlers[match[1]](request, response, match[2], parsed.searchParams);
    } catch (error) {
      if (error instanceof HttpError) return send(response, error.status, error.body, error.headers);
      log(`[http] ${request.method} ${parsed.pathname}: ${error.stack ?? error.message}`);
      send(response, 500, { code: 'internal', message: 'internal error in the stand-in' });
    }
  });

  await writeFile(portFile, String(port));
  const envFile = join(dir, 'stand-in.env');
  await writeFile(`${envFile}.tmp`, `VELTRA_CLOUD_URL=${url}\nVELTRA_CLOUD_KEY=${anonKey(secret)}\n`);
  await rename(`${envFile}.tmp`, envFile);
  log(`[stand-in] listening on ${url}`);

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    log('[stand-in] stopping');
    server.closeIdleConnections?.();
    const closed = new Promise((resolve) => server.close(resolve));
    await realtime.stop();
    server.closeAllConnections?.();
    await closed;
    await Promise.all([pools.admin.end(), pools.data.end()]);
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((error) => {
  log(`[stand-in] failed to start: ${error.stack ?? error.message}`);
  process.exit(1);
});
