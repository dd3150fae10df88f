// PDF export of a text project: from its actions menu in the browser (a
// download) and with `veltra export pdf|markdown` on the command line, on a
// data directory no engine holds and through a running engine.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { engineRequest, eventually, freshDir, startApp, startEngine } from '../harness.mjs';

const kBinary = process.env.VELTRA_BIN ?? fileURLToPath(new URL('../../build-test/src/host/veltra', import.meta.url));
const kProject = 'Plan - Q3';
const dirs = [];

function dir(prefix) {
  const made = freshDir(prefix);
  dirs.push(made);
  return made;
}

function veltra(args) {
  const run = spawnSync(kBinary, args, {
    encoding: 'utf8',
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: 'en_US.UTF-8' },
    timeout: 120000,
  });
  return { code: run.status, stdout: run.stdout, stderr: run.stderr };
}

// The text of a PDF file, or null when poppler's pdftotext is not installed.
function pdfText(file) {
  if (!existsSync('/usr/bin/pdftotext')) return null;
  const run = spawnSync('/usr/bin/pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

function assertPdfHolds(file, texts) {
  assert.equal(readFileSync(file).subarray(0, 5).toString('latin1'), '%PDF-');
  const text = pdfText(file);
  if (text === null) return;
  let last = -1;
  for (const expected of texts) {
    const at = text.indexOf(expected);
    assert.ok(at > last, `"${expected}" in order in:\n${text}`);
    last = at;
  }
}

after(() => {
  for (const made of dirs) rmSync(made, { recursive: true, force: true });
});

describe('PDF export from the project menu', () => {
  let app;
  let page;
  let projectId;

  before(async () => {
    app = await startApp();
    ({ page } = app);
    const origin = new URL(app.engine.url).origin;
    projectId = await engineRequest(page, 'addProject', { name: kProject, kind: 'text' });
    await engineRequest(page, 'document.save', {
      projectId,
      spans: [],
      content: {
        type: 'doc',
        content: [
          { type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: kProject }] },
          { type: 'paragraph', content: [{ type: 'text', text: 'First ' }, { type: 'text', text: 'bold', marks: [{ type: 'bold' }] }] },
          { type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: 'Итоги квартала' }] },
          { type: 'codeBlock', content: [{ type: 'text', text: 'let x = 1;' }] },
        ],
      },
    });
    await page.goto('about:blank');
    await page.goto(`${origin}/#/project/${projectId}`);
    await eventually(async () => (await page.locator('.text-editor .ProseMirror h2').count()) === 1, 'the document');
  });

  after(() => app?.close());

  test('"Export to .pdf" downloads the PDF under its file name with the document text', async () => {
    await page.getByRole('button', { name: 'Project actions' }).click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'Export to .pdf' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'Plan _ Q3.pdf');
    const file = await download.path();
    assertPdfHolds(file, [kProject, 'First bold', 'Итоги квартала', 'let x = 1;']);
    assert.equal(pdfText(file)?.split(kProject).length ?? 2, 2, 'the title once');
  });
});

describe('veltra export', () => {
  test('pdf and markdown of a project, and the failures, without a running engine', () => {
    const dataDir = dir('veltra-export-data-');
    const files = dir('veltra-export-files-');
    const pdf = join(files, 'plan.pdf');
    const exported = veltra(['export', 'pdf', 'proj-ws', pdf, '--data-dir', dataDir]);
    assert.equal(exported.code, 0, exported.stderr);
    assert.match(exported.stdout, /^Exported ".+" as PDF to .*plan\.pdf \(\d+ bytes\)\n$/);
    assertPdfHolds(pdf, []);

    const markdown = join(files, 'plan.md');
    const written = veltra(['export', 'markdown', 'proj-ws', markdown, '--data-dir', dataDir]);
    assert.equal(written.code, 0, written.stderr);
    assert.match(readFileSync(markdown, 'utf8'), /^# .+\n\n/);

    const unknown = veltra(['export', 'pdf', 'no-such-project', join(files, 'none.pdf'), '--data-dir', dataDir]);
    assert.equal(unknown.code, 1);
    assert.match(unknown.stderr, /PDF export failed: unknown text project: no-such-project/);
    assert.equal(existsSync(join(files, 'none.pdf')), false);

    const unwritable = veltra(['export', 'pdf', 'proj-ws', join(files, 'missing', 'x.pdf'), '--data-dir', dataDir]);
    assert.equal(unwritable.code, 1);
    assert.match(unwritable.stderr, /PDF export failed: /);
  });

  test('through a running engine', async () => {
    const engine = await startEngine(dir('veltra-export-running-'));
    try {
      const pdf = join(dir('veltra-export-files-'), 'running.pdf');
      const exported = veltra(['export', 'pdf', 'proj-ws', pdf, '--data-dir', engine.dataDir]);
      assert.equal(exported.code, 0, exported.stderr);
      assertPdfHolds(pdf, []);
    } finally {
      await engine.stop();
    }
  });
});
