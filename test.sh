#!/usr/bin/env bash
# Installs what is missing, builds the engine once (under
# AddressSanitizer + UndefinedBehaviorSanitizer, desktop window included) and
# runs every test against that build: the C++ tests and fuzz drivers, the
# desktop window under a virtual display, the interface tests and the
# end-to-end tests against a real `veltra serve`, and the backend stand-in's
# tests. Prints the time of each
# stage, then one "N passed, N failed" line for the whole run.
#
#   ./test.sh                     everything
#   VELTRA_STAGES="build ctest"   only the named stages (see docs/testing.md)
#   VELTRA_TSAN=1                 also the ThreadSanitizer stage
#   VELTRA_FUZZ_SECONDS=<n>       also coverage-guided fuzzing, n seconds a target
set -uo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
jobs=$(nproc)
build="$root/build-test"
results="$(mktemp -d)"
# The cloud stage's PostgreSQL runs as the postgres user under $results.
chmod go+x "$results"
cloud_data="$results/cloud"
cleanup() {
  [[ -d "$cloud_data" ]] && "$root/scripts/cloud-stand-in.sh" stop "$cloud_data" >/dev/null 2>&1
  rm -rf "$results"
}
trap cleanup EXIT

stages=()
passed=0
failed=0
status=0
run_started=$SECONDS

wanted() { [[ -z "${VELTRA_STAGES:-}" || " $VELTRA_STAGES " == *" $1 "* ]]; }

# stage <name> <command...>: runs one stage, records its time, and stops the
# run when a stage that later ones depend on (setup, build) fails.
stage() {
  local name="$1"; shift
  wanted "$name" || return 0
  echo "[test] ── $name"
  local started=$SECONDS
  "$@"
  local code=$?
  local took=$((SECONDS - started))
  stages+=("$(printf '%-10s %4d:%02d  %s' "$name" $((took / 60)) $((took % 60)) "$([[ $code -eq 0 ]] && echo ok || echo FAILED)")")
  if ((code != 0)); then
    status=1
    echo "[test] stage $name failed (exit $code)"
    case "$name" in setup | build) summary; exit 1 ;; esac
  fi
  return 0
}

summary() {
  echo
  echo "[test] stage      time   result"
  printf '[test] %s\n' "${stages[@]}"
  local total=$((SECONDS - run_started))
  printf '[test] total      %4d:%02d\n' $((total / 60)) $((total % 60))
  echo "$passed passed, $failed failed"
}

setup() {
  "$root/scripts/install-deps.sh" && "$root/scripts/build-ui.sh"
}

build_engine() {
  # Unoptimised with line tables, except the engine's logic (-O1), whose speed
  # the large import and the fuzz drivers need; each target compiles its files
  # in batches.
  "$root/scripts/build.sh" build-test -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1" \
    "-DVELTRA_OPTIMISED_AREAS=core;documents;views" -DCMAKE_UNITY_BUILD=ON \
    -DVELTRA_SANITIZE=ON -DVELTRA_DESKTOP=ON -DVELTRA_BUILD_TESTS=ON -DVELTRA_BUILD_FUZZ=ON \
    -DVELTRA_PCH=ON
}

# C++ tests, the dictionaries check and the fuzz drivers (seed corpus plus
# seeded mutations), in parallel. Counts come from ctest's JUnit report.
cpp_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^StandIn' --output-junit "$results/ctest.xml"
  local code=$?
  count_junit "$results/ctest.xml"
  return $code
}

count_junit() {
  local counts
  counts=$(node -e '
    const xml = require("fs").readFileSync(process.argv[1], "utf8");
    const count = (status) => (xml.match(new RegExp(`<testcase [^>]*status="${status}"`, "g")) || []).length;
    console.log(`${count("run")} ${count("fail")}`);' "$1" 2>/dev/null) || counts="0 1"
  add_counts "$counts"
}

# Counts of a node test run's TAP report; a missing report counts as a failure.
count_tap() {
  local counts
  counts=$(node -e '
    let tap = "";
    try { tap = require("fs").readFileSync(process.argv[1], "utf8"); } catch {}
    const pass = Number((/^# pass (\d+)/m.exec(tap) || [0, 0])[1]);
    const fail = Number((/^# fail (\d+)/m.exec(tap) || [0, 1])[1]);
    console.log(`${pass} ${fail}`);' "$1" 2>/dev/null) || counts="0 1"
  add_counts "$counts"
}

add_counts() {
  local p f
  read -r p f <<<"$1"
  passed=$((passed + p))
  failed=$((failed + f))
}

desktop() {
  ASAN_OPTIONS=detect_leaks=0 "$root/scripts/test-desktop.sh" "$build/src/host/veltra"
  local code=$?
  add_counts "$([[ $code -eq 0 ]] && echo "1 0" || echo "0 1")"
  return $code
}

ui_tests() {
  VELTRA_BIN="$build/src/host/veltra" VELTRA_UI_COUNTS="$results/ui-counts" "$root/scripts/test-ui.sh"
  local code=$?
  add_counts "$(cat "$results/ui-counts" 2>/dev/null || echo "0 1")"
  return $code
}

# The backend's stand-in on PostgreSQL, started here and stopped again whatever
# the tests do, and its tests with the official JavaScript client. The
# client keeps a process alive 10 s after its realtime socket closed, so the
# files run side by side.
cloud_tests() {
  local env code
  if ! env=$("$root/scripts/cloud-stand-in.sh" start "$cloud_data"); then
    add_counts "0 1"
    return 1
  fi
  (
    set -a
    eval "$env"
    cd "$root/backend/stand-in" &&
      timeout 300 node --test --test-concurrency=3 --test-timeout=60000 --test-reporter=spec --test-reporter-destination=stdout \
        --test-reporter=tap --test-reporter-destination="$results/cloud.tap" test/
  )
  code=$?
  count_tap "$results/cloud.tap"
  # The engine's own cloud tests that talk to the stand-in: the C++ suites
  # named StandIn* and the end-to-end files under e2e/cloud/.
  (
    set -a
    eval "$env"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$build" --output-on-failure -j "$jobs" -R '^StandIn' --no-tests=ignore \
      --output-junit "$results/ctest-cloud.xml"
  ) || code=1
  [[ -f "$results/ctest-cloud.xml" ]] && count_junit "$results/ctest-cloud.xml"
  if compgen -G "$root/e2e/cloud/*.test.mjs" >/dev/null; then
    (
      set -a
      eval "$env"
      VELTRA_BIN="$build/src/host/veltra"
      cd "$root/e2e" &&
        timeout 600 node --test --test-concurrency=2 --test-timeout=120000 --test-reporter=spec --test-reporter-destination=stdout \
          --test-reporter=tap --test-reporter-destination="$results/cloud-e2e.tap" cloud/
    ) || code=1
    count_tap "$results/cloud-e2e.tap"
  fi
  "$root/scripts/cloud-stand-in.sh" stop "$cloud_data" || code=1
  return $code
}

tsan() {
  "$root/scripts/test-tsan.sh"
}

fuzz() {
  "$root/scripts/fuzz.sh" "$VELTRA_FUZZ_SECONDS"
}

stage setup setup
stage build build_engine
stage ctest cpp_tests
stage desktop desktop
stage ui ui_tests
stage cloud cloud_tests
if [[ -n "${VELTRA_TSAN:-}" ]]; then stage tsan tsan; fi
if [[ -n "${VELTRA_FUZZ_SECONDS:-}" ]]; then stage fuzz fuzz; fi

summary
exit $status
