// What the self-update tests serve: a throwaway minisign key pair (and a
// second, untrusted one), packages signed with Debian's `minisign`, and a
// loopback HTTP server for the manifest and the packages.
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, linkSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';

/** Makes a key pair without a password in `dir`; returns its file names and the public key's Base64 text. */
export function makeKey(dir, name) {
  const pub = join(dir, `${name}.pub`);
  const key = join(dir, `${name}.key`);
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', key], { stdio: 'ignore' });
  return { pub, key, publicKey: readFileSync(pub).toString('base64') };
}

/** The text of the .minisig file `minisign` makes for `file` with `key`. */
export function sign(file, key, comment = 'veltra test update') {
  execFileSync('minisign', ['-S', '-s', key.key, '-m', file, '-t', comment], { stdio: 'ignore' });
  return readFileSync(`${file}.minisig`, 'utf8');
}

/**
 * The "new version": a script that answers `--version` with `version`, and
 * otherwise records the arguments and data directory it was started with in
 * `relaunched.txt` beside itself, so a test sees the relaunch.
 */
export function writeNewVersion(file, version) {
  writeFileSync(
    file,
    `#!/bin/sh\nif [ "$1" = "--version" ]; then echo ${version}; exit 0; fi\n` +
      `{ printf '%s\\n' "$@"; echo "data=$VELTRA_DATA_DIR"; } > "$(dirname "$0")/relaunched.txt"\n`,
  );
  chmodSync(file, 0o755);
}

/** A copy of the program under test in `dir` (a hard link when it can), so an update replaces only the copy. */
export function copyProgram(binary, dir) {
  const copy = join(dir, 'veltra');
  try {
    linkSync(binary, copy);
  } catch {
    copyFileSync(binary, copy);
    chmodSync(copy, 0o755);
  }
  return copy;
}

/**
 * A loopback server: `/latest.json` answers `state.manifest`; `/pkg/<name>`
 * answers `state.packages[name]` ({bytes, truncate?, slowMs?}): `truncate`
 * announces the full length but sends only the first half and hangs up;
 * `slowMs` sends the body in two halves that far apart.
 */
export async function startUpdateServer() {
  const state = { manifest: null, packages: {}, requests: [] };
  const server = createServer((request, response) => {
    state.requests.push(request.url);
    if (request.url === '/latest.json') {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      return response.end(JSON.stringify(state.manifest));
    }
    const found = state.packages[request.url.replace('/pkg/', '')];
    if (!request.url.startsWith('/pkg/') || !found) {
      response.writeHead(404);
      return response.end();
    }
    const { bytes } = found;
    const half = bytes.subarray(0, Math.floor(bytes.length / 2));
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
    if (found.truncate) {
      response.write(half, () => response.destroy());
      return;
    }
    if (!found.slowMs) return response.end(bytes);
    response.write(half);
    setTimeout(() => response.end(bytes.subarray(half.length)), found.slowMs);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    state,
    origin,
    manifestUrl: `${origin}/latest.json`,
    /** Publishes `version` with the package `name` and its signature text. */
    publish(version, name, signature, notes = '') {
      state.manifest = {
        version,
        notes,
        date: '2026-12-18T09:00:00Z',
        platforms: { 'linux-x86_64': { url: `${origin}/pkg/${name}`, signature } },
      };
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
