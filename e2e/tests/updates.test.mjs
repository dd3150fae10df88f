// Self-update end to end: a copy of the program checks a loopback manifest,
// refuses packages that are tampered, signed with another key or cut short
// (leaving itself untouched), installs a good one with progress, and relaunches
// as the new version with the same arguments and data directory.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { channelRequests } from '../channel.mjs';
import { eventually, freshDir, startEngine, veltraBinary } from '../harness.mjs';
import { copyProgram, makeKey, sign, startUpdateServer, writeNewVersion } from '../update-fixtures.mjs';

const kNewVersion = '9.9.9';

let work;
let server;
let program;
let engine;
let signature;
let otherSignature;
let runningVersion;

function version(file) {
  return execFileSync(file, ['--version'], { encoding: 'utf8' }).trim();
}

async function checkAndInstall(onEvent) {
  const [offer] = await channelRequests(engine.url, [{ op: 'updates.check' }]);
  assert.equal(offer?.version, kNewVersion);
  return channelRequests(engine.url, [{ op: 'updates.install', args: { handle: offer.handle } }], 20000, onEvent);
}

before(async () => {
  work = freshDir('veltra-e2e-update-');
  const trusted = makeKey(work, 'trusted');
  const other = makeKey(work, 'other');
  const packageFile = join(work, 'package');
  writeNewVersion(packageFile, kNewVersion);
  const bytes = readFileSync(packageFile);
  signature = sign(packageFile, trusted);
  otherSignature = sign(packageFile, other);
  const tampered = Buffer.from(bytes);
  tampered[tampered.length - 2] ^= 1;

  server = await startUpdateServer();
  server.state.packages = {
    good: { bytes },
    tampered: { bytes: tampered },
    truncated: { bytes, truncate: true },
  };
  const bin = freshDir('veltra-e2e-update-bin-');
  program = copyProgram(veltraBinary(), bin);
  runningVersion = version(program);
  engine = await startEngine(undefined, {
    binary: program,
    env: { VELTRA_UPDATE_URL: server.manifestUrl, VELTRA_UPDATE_PUBLIC_KEY: trusted.publicKey },
  });
});

after(async () => {
  await engine?.stop();
  await server?.close();
  for (const dir of [work, engine?.dataDir, program && join(program, '..')]) {
    if (dir) rmSync(dir, { recursive: true, force: true });
  }
});

test('the engine says updates are configured, and offers only a later version', async () => {
  const [info] = await channelRequests(engine.url, [{ op: 'app.info' }]);
  assert.equal(info.updates, true);
  server.publish(runningVersion, 'good', signature);
  assert.deepEqual(await channelRequests(engine.url, [{ op: 'updates.check' }]), [null]);
  server.publish(kNewVersion, 'good', signature, 'Faster.\nSafer.');
  const [offer] = await channelRequests(engine.url, [{ op: 'updates.check' }]);
  assert.deepEqual({ ...offer, handle: typeof offer.handle }, {
    handle: 'string',
    version: kNewVersion,
    currentVersion: runningVersion,
    notes: 'Faster.\nSafer.',
    date: '2026-12-18T09:00:00Z',
  });
  await assert.rejects(
    channelRequests(engine.url, [{ op: 'updates.install', args: { handle: 'stale' } }]),
    /no pending update — run checkForUpdate first/,
  );
});

test('a tampered package, another key and a truncated download are refused; the program is untouched', async () => {
  const cases = [
    { name: 'tampered', signature: () => signature, reason: /signature does not match/ },
    { name: 'good', signature: () => otherSignature, reason: /signed with another key/ },
    { name: 'truncated', signature: () => signature, reason: /download failed/ },
  ];
  // The program file is large: its identity, size and time stand for its bytes
  // (an install renames a new file over it, an in-place write moves the time).
  const identity = () => {
    const { ino, size, mtimeMs } = statSync(program);
    return { ino, size, mtimeMs };
  };
  const before = identity();
  for (const { name, signature: signatureOf, reason } of cases) {
    server.publish(kNewVersion, name, signatureOf());
    await assert.rejects(checkAndInstall(), reason, name);
    assert.deepEqual(identity(), before, `${name}: the program changed`);
    // Nothing is left beside the program: refused downloads are deleted.
    assert.deepEqual(readdirSync(join(program, '..')), ['veltra'], name);
  }
  assert.equal(version(program), runningVersion);
});

test('a good package is installed with progress and the program relaunches as the new version', async () => {
  server.publish(kNewVersion, 'good', signature);
  const progress = [];
  await checkAndInstall((event) => {
    if (event.event === 'progress' && event.op === 'updates.install') progress.push([event.done, event.total]);
  });
  const size = server.state.packages.good.bytes.length;
  assert.deepEqual(progress[0], [0, size]);
  assert.deepEqual(progress.at(-1), [size, size]);
  assert.equal(version(program), kNewVersion);

  await channelRequests(engine.url, [{ op: 'app.relaunch' }]).catch(() => undefined);
  const record = join(program, '..', 'relaunched.txt');
  await eventually(() => existsSync(record) && readFileSync(record, 'utf8').includes('data='), 'the relaunch');
  const lines = readFileSync(record, 'utf8').trim().split('\n');
  assert.deepEqual(lines, ['serve', '--port', '0', '--data-dir', engine.dataDir, `data=${engine.dataDir}`]);
});
