#!/usr/bin/env bash
# The threaded parts under ThreadSanitizer: the storage queue and durability
# (writer thread), the assistant bridge and its server, the channel server and
# the engine loop. Its own build (build-tsan): TSan cannot be combined with
# AddressSanitizer. Only the three test programs that hold threaded tests are
# built. Optional: ./test.sh runs it with VELTRA_TSAN=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DCMAKE_UNITY_BUILD=ON -DVELTRA_TSAN=ON -DVELTRA_DESKTOP=OFF -DVELTRA_BUILD_TESTS=ON \
  -DVELTRA_BUILD_FUZZ=OFF >/dev/null
cmake --build "$root/build-tsan" --target core_tests bridge_tests host_tests
# The tests whose code runs on more than one thread.
threaded='^(StorageQueue|StoreDurability|AssistantBridge|McpServer|McpServerRobustness|McpStdioAdapter|'
threaded+='ChannelServer|ChannelAccess|ChannelLimits|EngineLoop|AsioTimerSource|StatePatch|BridgeServices|McpOps|'
threaded+='AcknowledgedWrites|DocumentStepsTest)'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$(nproc)" -R "$threaded"
