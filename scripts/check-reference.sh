#!/usr/bin/env bash
# The reference in the tree matches what the build generated, and every event
# the code dispatches is in the list of page events.
#     scripts/check-reference.sh GENERATED_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
generated="$1"
status=0
for pair in "pontis.d.ts:types/pontis.d.ts" "API.md:docs/API.md"; do
    built="$generated/${pair%%:*}" kept="$root/${pair#*:}"
    if ! diff -u "$kept" "$built" >/dev/null 2>&1; then
        echo "${pair#*:} is stale; run: ninja -C build update_reference" >&2
        diff -u "$kept" "$built" | head -n 40 >&2 || true
        status=1
    fi
done
# Names of events given as literals to the dispatching calls.
dispatched="$(grep -rhoE 'trigger_(dom_)?event(_with_args)?\("[^"]+"' "$root/src" | sed -E 's/.*\("//; s/"$//' | sort -u)"
for event in $dispatched; do
    if ! grep -q "{ \"$event\"," "$root/src/commands/page/page_events.cpp"; then
        echo "the event \"$event\" is dispatched but not in src/commands/page/page_events.cpp" >&2
        status=1
    fi
done
exit "$status"
