#!/usr/bin/env bash
# Builds the interface (ui/dist) when ui/ exists; the engine embeds the result.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[[ -f "$root/ui/package.json" ]] || exit 0
cd "$root/ui"
if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
npm run build
