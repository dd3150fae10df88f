#!/usr/bin/env bash
# Builds the fuzz targets with clang + libFuzzer (+ASan/UBSan) in build-fuzz and
# runs each for a bounded time over a copy of its seed corpus.
#   scripts/fuzz.sh [seconds-per-target] [target...]
# Findings are written to build-fuzz/findings/<target>/ (crash-*, timeout-*).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"; shift || true
all=(html_to_document markdown_import bridge_request bridge_listener tool_call channel_message)
if [ "$#" -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

# The engine needs clang 16 or later (C++20 captures of structured bindings).
cxx=""
for candidate in clang++-18 clang++-17 clang++-16; do
  if command -v "$candidate" >/dev/null; then cxx="$candidate"; break; fi
done
if [ -z "$cxx" ]; then
  echo "[fuzz] clang 16+ not found (Debian: clang-16 libclang-rt-16-dev); the portable driver" \
       "runs the targets under ctest instead" >&2
  exit 0
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="${cxx/++/}" -DCMAKE_CXX_COMPILER="$cxx" \
  -DVELTRA_SANITIZE=ON -DVELTRA_FUZZ_LIBFUZZER=ON -DVELTRA_BUILD_FUZZ=ON \
  -DVELTRA_BUILD_TESTS=OFF -DVELTRA_DESKTOP=OFF >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")

failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/corpus/$target/"* "$work/" 2>/dev/null || true
  echo "[fuzz] $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$work" \
      >"$findings/log.txt" 2>&1; then
    echo "[fuzz] $target FAILED; see $findings/log.txt" >&2
    tail -n 40 "$findings/log.txt" >&2
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$findings/log.txt" | tail -n 2 || true
  fi
done
exit "$failed"
