#!/usr/bin/env bash
# Type-checks the demo bundle's scripts and the typed test page against
# types/pontis.d.ts with the TypeScript pinned in tools/package.json
# (installed by `npm ci --prefix tools`, which scripts/test.sh runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsc="$root/tools/node_modules/.bin/tsc"
if [ ! -x "$tsc" ]; then
    echo "TypeScript is not installed; run: npm ci --prefix $root/tools" >&2
    exit 77
fi
"$tsc" --noEmit --checkJs --project "$root/tools/tsconfig.json"
