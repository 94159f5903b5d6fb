#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each from its seed corpus.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# SECONDS per harness (default 5, what CI runs); the run is seeded
# (PONTIS_FUZZ_SEED, default 1) and so reproducible for a given time. A
# finding stops its harness with the input saved under build-fuzz/findings/
# and the script fails. Longer runs: scripts/fuzz.sh 600.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-5}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(frames values json base64 links bundle)
dir="$root/build-fuzz"
jobs="${PONTIS_FUZZ_BUILD_JOBS:-6}"

CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$dir" -j "$jobs" >/dev/null

rm -rf "$dir/seeds"
"$dir/pontis_fuzz_seeds" "$dir/seeds"
mkdir -p "$dir/findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for harness in "${harnesses[@]}"; do
    corpus="$dir/corpus/$harness"
    mkdir -p "$corpus" "$dir/seeds/$harness"
    log="$dir/$harness.log"
    if "$dir/fuzz_$harness" -seed="${PONTIS_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/findings/$harness-" -print_final_stats=1 "$corpus" "$dir/seeds/$harness" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "fuzz $harness: ${runs:-?} executions in ${seconds}s, no finding"
    else
        echo "fuzz $harness: FINDING (log: $log, input under $dir/findings/)"
        grep -E "ERROR|SUMMARY|runtime error" "$log" | head -n 5 | sed 's/^/    /'
        status=1
    fi
done
exit "$status"
