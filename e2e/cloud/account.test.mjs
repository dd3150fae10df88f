// `veltra account …` against the local stand-in of the hosted backend
// (VELTRA_CLOUD_URL / VELTRA_CLOUD_KEY, set by test.sh's cloud stage): sign
// up, sign in with the password on standard input or in VELTRA_PASSWORD,
// status, sign out; the session kept across runs and through a running
// engine; the service's refusals worded for the user; a signed-out token refused.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { freshDir, startEngine } from '../harness.mjs';

const kBinary = process.env.VELTRA_BIN;
const kUrl = process.env.VELTRA_CLOUD_URL;
const kKey = process.env.VELTRA_CLOUD_KEY;
const skip = !kUrl || !kKey || !kBinary ? 'needs VELTRA_BIN and a stand-in (VELTRA_CLOUD_URL, VELTRA_CLOUD_KEY)' : false;
const dirs = [];

function dir() {
  const made = freshDir('veltra-account-');
  dirs.push(made);
  return made;
}

function veltra(args, { input = '', env = {} } = {}) {
  const run = spawnSync(kBinary, args, {
    input,
    encoding: 'utf8',
    env: { ...process.env, VELTRA_PASSWORD: '', LANG: 'en_US.UTF-8', LANGUAGE: 'en', LC_ALL: 'en_US.UTF-8', ...env },
    timeout: 60000,
  });
  return { code: run.status, stdout: run.stdout, stderr: run.stderr };
}

const freshEmail = () => `cli-${randomBytes(6).toString('hex')}@example.com`;

// The access token this device keeps, read straight from its database.
function storedAccessToken(dataDir) {
  const run = spawnSync('sqlite3', [join(dataDir, 'veltra.db'), "SELECT value FROM meta WHERE key = 'cloudSession'"], {
    encoding: 'utf8',
  });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim() ? JSON.parse(run.stdout).accessToken : null;
}

describe('veltra account', { skip }, () => {
  after(() => {
    for (const made of dirs) rmSync(made, { recursive: true, force: true });
  });

  test('sign up, status across runs and through a running engine, sign out, and the old token is refused', async () => {
    const data = dir();
    const email = freshEmail();
    const signedUp = veltra(['account', 'sign-up', `  ${email} `, '--data-dir', data], { input: 'secret-password\n' });
    assert.equal(signedUp.code, 0, signedUp.stderr);
    assert.equal(signedUp.stdout, `Signed in as ${email}\n`);
    // Neither the password nor a token is ever printed.
    assert.doesNotMatch(signedUp.stdout + signedUp.stderr, /secret-password|eyJ/);

    // Each command is a new run over the same data directory: the session was kept.
    const status = veltra(['account', 'status', '--data-dir', data]);
    assert.equal(status.code, 0, status.stderr);
    assert.match(status.stdout, new RegExp(`^Signed in as ${email.replace('.', '\\.')} \\(user [0-9a-f-]{36}\\)\\n`));

    const token = storedAccessToken(data);
    assert.ok(token);
    const asUser = (path) => fetch(`${kUrl}${path}`, { headers: { apikey: kKey, Authorization: `Bearer ${token}` } });
    assert.equal((await asUser('/auth/v1/user')).status, 200);

    // A backup of the workspace does not carry the session.
    const backup = join(data, 'backup.json');
    assert.equal(veltra(['backup', 'export', backup, '--data-dir', data]).code, 0);
    assert.ok(!readFileSync(backup, 'utf8').includes(token));
    // Restoring a backup keeps this device's session.
    const restored = veltra(['backup', 'import', backup, '--yes', '--data-dir', data]);
    assert.equal(restored.code, 0, restored.stderr);
    assert.equal(storedAccessToken(data), token);

    // A running engine restored the session at start and answers the command line.
    const engine = await startEngine(data);
    try {
      const running = veltra(['account', 'status', '--data-dir', data]);
      assert.equal(running.code, 0, running.stderr);
      assert.match(running.stdout, new RegExp(`^Signed in as ${email.replace('.', '\\.')}`));
      const out = veltra(['account', 'sign-out', '--data-dir', data]);
      assert.equal(out.code, 0, out.stderr);
      assert.equal(out.stdout, 'Signed out\n');
      assert.equal(veltra(['account', 'status', '--data-dir', data]).stdout, 'Signed out\n');
      assert.doesNotMatch(engine.log(), /secret-password|eyJ/);
    } finally {
      await engine.stop();
    }
    assert.equal(veltra(['account', 'status', '--data-dir', data]).stdout, 'Signed out\n');
    assert.equal(storedAccessToken(data), null);
    assert.equal((await asUser('/auth/v1/user')).status, 403);
    assert.equal((await asUser('/rest/v1/tasks?select=*')).status, 401);

    // Signing in again, the password from the environment.
    const back = veltra(['account', 'sign-in', email, '--data-dir', data], { env: { VELTRA_PASSWORD: 'secret-password' } });
    assert.equal(back.code, 0, back.stderr);
    assert.equal(back.stdout, `Signed in as ${email}\n`);
  });

  test("the service's refusals in the user's words, and nothing changes", () => {
    const data = dir();
    const email = freshEmail();
    assert.equal(veltra(['account', 'sign-up', email, '--data-dir', data], { input: 'secret-password\n' }).code, 0);
    assert.equal(veltra(['account', 'sign-out', '--data-dir', data]).code, 0);
    const cases = [
      [['sign-in', email], 'wrong-password\n', 'Wrong email or password.'],
      [['sign-in', freshEmail()], 'secret-password\n', 'Wrong email or password.'],
      [['sign-up', email], 'secret-password\n', 'This email is already registered.'],
      [['sign-up', freshEmail()], '123\n', 'Password is too weak (at least 6 characters).'],
    ];
    for (const [args, input, message] of cases) {
      const refused = veltra(['account', ...args, '--data-dir', data], { input });
      assert.equal(refused.code, 1, `${args}: ${refused.stdout}${refused.stderr}`);
      assert.equal(refused.stderr, `veltra account: ${message}\n`);
    }
    assert.equal(veltra(['account', 'status', '--data-dir', data]).stdout, 'Signed out\n');
    const noPassword = veltra(['account', 'sign-in', email, '--data-dir', data]);
    assert.equal(noPassword.code, 2);
    assert.match(noPassword.stderr, /no password/);
  });

  test('an unreachable backend is a network error; without a key the account does not exist', () => {
    const data = dir();
    const unreachable = veltra(['account', 'sign-in', freshEmail(), '--data-dir', data], {
      input: 'secret-password\n',
      env: { VELTRA_CLOUD_URL: 'http://127.0.0.1:9' },
    });
    assert.equal(unreachable.code, 1);
    assert.equal(unreachable.stderr, 'veltra account: Network error — check your connection.\n');

    const withoutKey = { VELTRA_CLOUD_URL: '', VELTRA_CLOUD_KEY: '' };
    const status = veltra(['account', 'status', '--data-dir', data], { env: withoutKey });
    assert.equal(status.code, 0);
    assert.match(status.stdout, /not configured/);
    const signIn = veltra(['account', 'sign-in', 'a@example.com', '--data-dir', data], {
      input: 'secret-password\n',
      env: withoutKey,
    });
    assert.equal(signIn.code, 1);
    assert.equal(signIn.stderr, 'veltra account: Cloud sync is not configured.\n');
  });
});
