#!/usr/bin/env bash
# Runs the interface's unit tests (Vitest) and the end-to-end tests (Chromium
# driving a real `veltra serve`); expects build/src/host/veltra to exist, or
# VELTRA_BIN to name another build. Ends with one "N passed, N failed" line.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

install() {
  if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
    npm ci --no-audit --no-fund >/dev/null || exit 1
  fi
}

echo "[test-ui] interface unit tests"
cd "$root/ui" && install
npx vitest run --reporter=default --reporter=json --outputFile="$results/vitest.json"
unit_status=$?

echo "[test-ui] end-to-end tests"
export VELTRA_BIN="${VELTRA_BIN:-$root/build/src/host/veltra}"
cd "$root/e2e" && install
node --test --test-concurrency=1 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$results/e2e.tap" \
  tests/
e2e_status=$?

counts=$(node -e '
  const fs = require("fs");
  let passed = 0, failed = 0;
  try {
    const v = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
    passed += v.numPassedTests; failed += v.numFailedTests;
  } catch { failed += 1; }
  try {
    const tap = fs.readFileSync(process.argv[2], "utf8");
    passed += Number((/^# pass (\d+)/m.exec(tap) || [0, 0])[1]);
    failed += Number((/^# fail (\d+)/m.exec(tap) || [0, 1])[1]);
  } catch { failed += 1; }
  console.log(`${passed} ${failed}`);
' "$results/vitest.json" "$results/e2e.tap")
read -r passed failed <<<"$counts"
echo "ui: $passed passed, $failed failed"
if [[ $unit_status -ne 0 || $e2e_status -ne 0 || $failed -ne 0 ]]; then exit 1; fi
