#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the C++ tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, the interface tests, the
# end-to-end tests against a real `veltra serve`, and the desktop window under a
# virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"
"$root/scripts/build-ui.sh"

echo "[test] C++ tests (ASan + UBSan)"
"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_DESKTOP=OFF \
  -DVELTRA_BUILD_FUZZ=ON
# (the fuzz targets run here too, over their seed corpus plus seeded mutations)
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Coverage-guided fuzzing needs clang and its own build; opt in with
# VELTRA_FUZZ_SECONDS=<seconds per target>.
if [ -n "${VELTRA_FUZZ_SECONDS:-}" ]; then
  echo "[test] libFuzzer, ${VELTRA_FUZZ_SECONDS}s per target"
  "$root/scripts/fuzz.sh" "$VELTRA_FUZZ_SECONDS"
fi

echo "[test] the program (release build)"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF

# The sanitizers make a 5 MB import take minutes, so the C++ tests above import a
# tenth of it; the whole file is imported here, optimised.
echo "[test] large Markdown import (release build)"
cmake -S "$root" -B "$root/build" -DVELTRA_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" --target documents_tests
"$root/build/tests/documents_tests" --gtest_filter='ImportRobustness.*'

echo "[test] desktop window under a virtual display"
"$root/scripts/test-desktop.sh" "$root/build/src/host/veltra"

echo "[test] interface and end-to-end tests"
"$root/scripts/test-ui.sh"
