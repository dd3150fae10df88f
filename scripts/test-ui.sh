#!/usr/bin/env bash
# Runs the interface's unit tests (Vitest) and the end-to-end tests (Chromium
# driving a real `veltra serve`); expects build-test/src/host/veltra (the test build) to exist, or
# VELTRA_BIN to name another build. Ends with one "N passed, N failed" line;
# VELTRA_UI_COUNTS names a file that receives "passed failed" as well.
# The end-to-end files run VELTRA_E2E_WORKERS at a time (default: one per core),
# each with its own engine, data directory and browser. Arguments name
# end-to-end files to run instead of all of them.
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
export VELTRA_BIN="${VELTRA_BIN:-$root/build-test/src/host/veltra}"
# Leaks at exit are the C++ tests' concern; here they would only slow each stop.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
cd "$root/e2e" && install
files=("$@")
((${#files[@]})) || files=(tests/)
node --test --test-concurrency="${VELTRA_E2E_WORKERS:-$(nproc)}" \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$results/e2e.tap" \
  "${files[@]}"
e2e_status=$?

# End-to-end files whose tests failed run once more on their own. A file that
# passes then is reported by name as unsteady and its first failures do not
# count; a fault that fails twice fails the stage.
tap_counts='
  const tap = require("fs").readFileSync(process.argv[1], "utf8");
  const pass = Number((/^# pass (\d+)/m.exec(tap) || [0, 0])[1]);
  const fail = Number((/^# fail (\d+)/m.exec(tap) || [0, 1])[1]);
  console.log(`${pass} ${fail}`);'
if [[ $e2e_status -ne 0 && -f "$results/e2e.tap" ]]; then
  mapfile -t failing < <(node -e '
    const lines = require("fs").readFileSync(process.argv[1], "utf8").split("\n");
    const files = new Set();
    let inFailure = false;
    for (const line of lines) {
      if (/^\s*not ok /.test(line)) inFailure = true;
      else if (/^\s*ok /.test(line)) inFailure = false;
      const at = /^\s*location: .(.*\.test\.mjs):\d+:\d+.$/.exec(line);
      if (inFailure && at) { files.add(at[1]); inFailure = false; }
    }
    console.log([...files].join("\n"));' "$results/e2e.tap")
  if ((${#failing[@]})) && ((${#failing[@]} <= 3)); then
    echo "[test-ui] running again on their own: ${failing[*]}"
    node --test --test-concurrency=1 \
      --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=tap --test-reporter-destination="$results/e2e-again.tap" \
      "${failing[@]}"
    if [[ $? -eq 0 ]]; then
      read -r first_pass first_fail < <(node -e "$tap_counts" "$results/e2e.tap")
      echo "[test-ui] UNSTEADY: failed once, then passed on their own: ${failing[*]}"
      # Every test of the run passed in the end; the totals say so.
      { echo "# pass $((first_pass + first_fail))"; echo "# fail 0"; } >"$results/e2e.tap"
      e2e_status=0
    fi
  fi
fi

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
[[ -n "${VELTRA_UI_COUNTS:-}" ]] && echo "$passed $failed" >"$VELTRA_UI_COUNTS"
if [[ $unit_status -ne 0 || $e2e_status -ne 0 || $failed -ne 0 ]]; then exit 1; fi
