// `veltra backup export` and `veltra backup import` on the command line: on a
// data directory no engine holds and through a running engine; the exit codes
// and what each prints.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { freshDir, startEngine } from '../harness.mjs';

const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build-test/src/host/veltra', import.meta.url));
const dirs = [];

function dir(prefix) {
  const made = freshDir(prefix);
  dirs.push(made);
  return made;
}

function veltra(args, input = '') {
  const run = spawnSync(kBinary, args, {
    input,
    encoding: 'utf8',
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: 'en_US.UTF-8', TZ: 'Europe/Berlin' },
    timeout: 120000,
  });
  return { code: run.status, stdout: run.stdout, stderr: run.stderr };
}

function projectNames(dataDir) {
  const { code, stdout } = veltra(['tool', 'list_projects', '--data-dir', dataDir]);
  assert.equal(code, 0, stdout);
  return JSON.stringify(JSON.parse(stdout));
}

describe('veltra backup', () => {
  after(() => {
    for (const made of dirs) rmSync(made, { recursive: true, force: true });
  });

  test('export and import without a running engine, with and without confirmation', () => {
    const files = dir('veltra-cli-files-');
    const source = dir('veltra-cli-source-');
    const file = join(files, 'backup.json');
    const exported = veltra(['backup', 'export', file, '--data-dir', source]);
    assert.equal(exported.code, 0, exported.stderr);
    assert.match(exported.stdout, /^Exported 7 projects, \d+ folders?, 28 tasks, \d+ pictures? to .*backup\.json\n$/);
    assert.equal(JSON.parse(readFileSync(file, 'utf8')).schemaVersion, 1);

    const target = dir('veltra-cli-target-');
    veltra(['tool', 'create_project', JSON.stringify({ name: 'Only here' }), '--data-dir', target]);
    const before = projectNames(target);
    assert.match(before, /Only here/);

    const declined = veltra(['backup', 'import', file, '--data-dir', target], 'n\n');
    assert.equal(declined.code, 1);
    assert.match(declined.stdout, /Replace all data\?/);
    assert.match(declined.stderr, /nothing was imported/);
    const noAnswer = veltra(['backup', 'import', file, '--data-dir', target]);
    assert.equal(noAnswer.code, 1);
    assert.equal(projectNames(target), before);

    const confirmed = veltra(['backup', 'import', file, '--data-dir', target], 'y\n');
    assert.equal(confirmed.code, 0, confirmed.stderr);
    assert.match(confirmed.stdout, /the workspace now holds 7 projects, \d+ folders?, 28 tasks, \d+ pictures?/);
    assert.equal(projectNames(target), projectNames(source));
  });

  test('unacceptable files exit 1 with the reason and change nothing', () => {
    const files = dir('veltra-cli-files-');
    const target = dir('veltra-cli-target-');
    projectNames(target);  // the first start seeds the workspace
    const before = projectNames(target);
    const cases = [
      ['missing.json', null, /cannot read/],
      ['empty.json', '', /is empty/],
      ['newer.json', JSON.stringify({ schemaVersion: 2 }), /newer version of Veltra \(schema 2, supported 1\)/],
      ['broken.json', '{"projects": [', /Invalid backup: not JSON/],
      ['twice.json', JSON.stringify({ projects: [{ id: 'a' }, { id: 'a' }] }), /repeats the id "a"/],
    ];
    for (const [name, text, reason] of cases) {
      const file = join(files, name);
      if (text !== null) writeFileSync(file, text);
      const run = veltra(['backup', 'import', file, '--yes', '--data-dir', target]);
      assert.equal(run.code, 1, `${name}: ${run.stderr}`);
      assert.match(run.stderr, reason, name);
    }
    assert.equal(projectNames(target), before);
  });

  test('through a running engine', async () => {
    const files = dir('veltra-cli-files-');
    const engine = await startEngine(dir('veltra-cli-running-'));
    try {
      const file = join(files, 'running.json');
      const exported = veltra(['backup', 'export', file, '--data-dir', engine.dataDir]);
      assert.equal(exported.code, 0, exported.stderr);
      const backup = JSON.parse(readFileSync(file, 'utf8'));
      backup.projects = backup.projects.filter((project) => project.id === 'proj-ws');
      backup.projects[0].name = 'Restored by the command line';
      writeFileSync(file, JSON.stringify(backup));
      const imported = veltra(['backup', 'import', file, '-y', '--data-dir', engine.dataDir]);
      assert.equal(imported.code, 0, imported.stderr);
      assert.match(imported.stdout, /now holds 1 project,/);
      assert.match(projectNames(engine.dataDir), /Restored by the command line/);
    } finally {
      await engine.stop();
    }
  });

  test('veltra import markdown makes a project of a file, named after it or as told', () => {
    const files = dir('veltra-cli-files-');
    const data = dir('veltra-cli-markdown-');
    const file = join(files, 'Trip notes.md');
    writeFileSync(file, '# Packing\n\n- [ ] passport\n- [x] tickets\n\nSee **you** there.\n');
    const imported = veltra(['import', 'markdown', file, '--data-dir', data]);
    assert.equal(imported.code, 0, imported.stderr);
    assert.match(imported.stdout, /as the project "Trip notes" \(/);
    const named = veltra(['import', 'markdown', file, '--name', 'Packing list', '--data-dir', data]);
    assert.equal(named.code, 0, named.stderr);
    const listed = JSON.parse(veltra(['tool', 'list_projects', '--data-dir', data]).stdout).result;
    const trip = listed.find((project) => project.name === 'Trip notes');
    assert.ok(trip, JSON.stringify(listed));
    assert.ok(listed.some((project) => project.name === 'Packing list'), JSON.stringify(listed));
    const body = veltra(['tool', 'get_project', JSON.stringify({ projectId: trip.id }), '--data-dir', data]);
    assert.match(body.stdout, /passport/);
    assert.match(body.stdout, /you/);

    const missing = veltra(['import', 'markdown', join(files, 'nothing.md'), '--data-dir', data]);
    assert.notEqual(missing.code, 0);
    assert.match(missing.stderr, /nothing\.md/);
  });
});
