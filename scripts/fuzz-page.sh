#!/usr/bin/env bash
# The long page fuzz: runs the e2e fuzz case in many sessions of the real
# shell (each its own X server, bus and seed), a few side by side, and adds
# up the figures.
#
#   scripts/fuzz-page.sh [BUILD_DIR] [TOTAL_CALLS] [CALLS_PER_SESSION] [JOBS] [FIRST_SEED]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
total="${2:-1000000}"
per_session="${3:-10000}"
jobs="${4:-4}"
first_seed="${5:-1}"
sessions=$(((total + per_session - 1) / per_session))
out="$(mktemp -d /tmp/pontis-fuzz.XXXXXX)"

export PONTIS_EXTENSION_DIR="$build/src/extension" PONTIS_SNI_WATCHER="$build/tests/e2e/pontis_sni_watcher"
export PONTIS_E2E_ARTIFACTS="$out" PONTIS_FUZZ_CALLS="$per_session" PONTIS_FUZZ_BUDGET_S=$((per_session / 50 + 60))

# A sanitized build's host starts through its wrapper, which puts the
# sanitizer runtime first in the web process too.
host="$build/src/host/pontis"
[ -x "$build/tests/e2e/pontis-sanitized" ] && host="$build/tests/e2e/pontis-sanitized"

run_session() {
    local seed="$1"
    PONTIS_FUZZ_SEED="$seed" bash "$root/tests/e2e/e2e.sh" "$host" fuzz >"$out/session-$seed.log" 2>&1
    echo "$seed $?" >>"$out/status"
}

started=$(date +%s)
for ((i = 0; i < sessions; i++)); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    run_session $((first_seed + i)) &
done
wait
elapsed=$(($(date +%s) - started))

calls=0 exceptions=0 slow=0 crashes=0 failed=0 cores=0 reports=0
for log in "$out"/session-*.log; do
    line="$(grep -oE 'figures: E2E fuzz .*' "$log" | head -n 1)"
    calls=$((calls + $(sed -nE 's/.* calls ([0-9]+) .*/\1/p' <<<"$line" | head -n 1 | grep . || echo 0)))
    exceptions=$((exceptions + $(sed -nE 's/.*plain-value exceptions ([0-9]+).*/\1/p' <<<"$line" | grep . || echo 0)))
    slow=$((slow + $(sed -nE 's/.* slow ([0-9]+) .*/\1/p' <<<"$line" | grep . || echo 0)))
    crashes=$((crashes + $(grep -c 'The web process ended' "$log")))
    cores=$((cores + $(grep -c 'FAIL: a process crashed' "$log")))
    reports=$((reports + $(grep -c 'FAIL: sanitizer report' "$log")))
done
failed=$(awk '$2 != 0' "$out/status" | wc -l)
hangs=$(grep -l 'no progress for' "$out"/session-*.log 2>/dev/null | wc -l)
crashed=$(grep -l 'The web process ended' "$out"/session-*.log 2>/dev/null | wc -l)
host_ended=$(grep -l 'the host ended' "$out"/session-*.log 2>/dev/null | wc -l)
echo "sessions $sessions (failed $failed), calls $calls in ${elapsed}s, web-process crashes $crashes in $crashed sessions (a crashed page reloads and runs its seed again), host ended $host_ended," \
    "hangs $hangs, calls over 5 s $slow, plain-value exceptions $exceptions, cores $cores, sanitizer reports $reports; logs in $out"
[ "$failed" -eq 0 ]
