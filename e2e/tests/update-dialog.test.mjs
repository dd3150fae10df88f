// The update dialog in Chromium: offered at start-up, "Later", offered again
// by the settings' manual check, a failed "Update now" with its failure line,
// then a download with its progress bar (Escape does nothing meanwhile) up to
// "Restart now". Without an endpoint the settings say updates are not configured.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { freshDir, screenshot, startApp, veltraBinary } from '../harness.mjs';
import { copyProgram, makeKey, sign, startUpdateServer, writeNewVersion } from '../update-fixtures.mjs';

let work;
let server;
let app;
let bytes;

function dialog() {
  return app.page.getByRole('dialog', { name: 'Update available' });
}

async function openSettings(page) {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  return page.getByRole('region', { name: 'Updates' });
}

before(async () => {
  work = freshDir('veltra-e2e-update-ui-');
  const key = makeKey(work, 'trusted');
  const packageFile = join(work, 'package');
  writeNewVersion(packageFile, '9.9.9');
  bytes = readFileSync(packageFile);
  const tampered = Buffer.from(bytes);
  tampered[0] ^= 1;
  server = await startUpdateServer();
  server.state.packages = { current: { bytes: tampered } };
  server.publish('9.9.9', 'current', sign(packageFile, key), 'Faster.\nSafer.');
  const program = copyProgram(veltraBinary(), work);
  app = await startApp({
    engine: { binary: program, env: { VELTRA_UPDATE_URL: server.manifestUrl, VELTRA_UPDATE_PUBLIC_KEY: key.publicKey } },
  });
});

after(async () => {
  await app?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the update is offered at start-up, postponed, offered again, fails, then downloads to the restart', async () => {
  const { page } = app;
  await dialog().waitFor();
  assert.match(await dialog().innerText(), /Version 9\.9\.9 is available · Current version: 0\.3\.1/);
  assert.match(await dialog().innerText(), /Release notes\s+Faster\.\nSafer\./);
  await screenshot(page, 'update-dialog');
  await dialog().getByRole('button', { name: 'Later' }).click();
  await dialog().waitFor({ state: 'detached' });

  const section = await openSettings(page);
  await section.getByText('Current version: 0.3.1').waitFor();
  await section.getByRole('button', { name: 'Check for updates' }).click();
  await dialog().waitFor();

  // The tampered package is refused by the engine.
  await dialog().getByRole('button', { name: 'Update now' }).click();
  await dialog().getByText('Update failed. Please try again later.').waitFor();
  assert.equal(await dialog().getByRole('button', { name: 'Update now' }).isVisible(), true);

  // Trying again clears the failure line and shows the download's progress.
  server.state.packages.current = { bytes, slowMs: 3000 };
  await dialog().getByRole('button', { name: 'Update now' }).click();
  await dialog().getByText(/Downloading… (49|50)%/).waitFor();
  // Half the package is in: Escape does nothing while the rest comes.
  await page.keyboard.press('Escape');
  assert.equal(await dialog().getByRole('progressbar').isVisible(), true);
  assert.equal(await dialog().getByText('Update failed. Please try again later.').count(), 0);
  assert.equal(await dialog().getByRole('button').count(), 0);
  await screenshot(page, 'update-downloading');
  await dialog().getByText('Update downloaded. Restart to apply.').waitFor();
  assert.deepEqual(await dialog().getByRole('button').allInnerTexts(), ['Restart now']);
});

test('without an endpoint the settings say updates are not configured', async () => {
  const plain = await startApp();
  try {
    const section = await openSettings(plain.page);
    await section.getByText('Updates are not configured in this build.').waitFor();
    await section.getByText('Current version: 0.3.1').waitFor();
    assert.equal(await section.getByRole('button', { name: 'Check for updates' }).count(), 0);
    assert.equal(await plain.page.getByRole('dialog', { name: 'Update available' }).count(), 0);
  } finally {
    await plain.close();
  }
});
