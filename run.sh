#!/usr/bin/env bash
# Installs what is missing, builds Veltra and starts it. Arguments go to veltra.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build-ui.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF
exec "$root/build/src/host/veltra" "$@"
