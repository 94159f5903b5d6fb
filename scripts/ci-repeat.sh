#!/usr/bin/env bash
# Runs the CI job RUNS times in a row on a fresh clone of COMMIT and prints one
# line per run (passed or failed, seconds, machine load), stopping at the
# first failure; the whole output of each run stays under WORK/runs.
#   ci-repeat.sh [RUNS] [COMMIT] [WORK]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-10}"
commit="$(git -C "$root" rev-parse "${2:-HEAD}")"
work="${3:-$(mktemp -d "${TMPDIR:-/tmp}/pontis-ci-repeat.XXXXXX")}"
mkdir -p "$work/runs"
rm -rf "$work/clone"
git clone --quiet "$root" "$work/clone" && git -C "$work/clone" checkout --quiet "$commit" || exit 1
echo "commit $commit, $runs runs, output under $work/runs"
passed=0
for run in $(seq 1 "$runs"); do
    start=$SECONDS
    if (cd "$work/clone" && .ci/run) >"$work/runs/$run.log" 2>&1; then
        result=passed
        passed=$((passed + 1))
    else
        result=failed
    fi
    echo "run $run: $result in $((SECONDS - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
    [ "$result" = failed ] && break
done
echo "$passed of $runs runs passed in a row"
[ "$passed" -eq "$runs" ]
