#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the C++ tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, the interface tests and the
# end-to-end tests against a real `veltra serve`.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"
"$root/scripts/build-ui.sh"

echo "[test] C++ tests (ASan + UBSan)"
"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_DESKTOP=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [[ -x "$root/scripts/test-ui.sh" ]]; then
  "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF
  "$root/scripts/test-ui.sh"
fi
