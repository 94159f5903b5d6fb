#!/usr/bin/env bash
# End-to-end cases of the real shell on a virtual display, each on its own
# X server and session bus:
#
#   e2e.sh PONTIS_BINARY CASE      CASE: the name of a folder in cases/
#
# A case is a folder cases/<name>: case.sh defines `run_case`, and bundle/,
# when there is one, is the bundle only that case runs ($case_dir/bundle).
# Bundles that several cases run are in bundles/ ($bundles/<name>, with
# $default_bundle the one most cases run). The helpers a case may use are
# in lib.sh.
# The test page reports "E2E <name> PASS|FAIL" lines through the console; the
# host copies them to its standard error. A case fails on any FAIL, on a
# missing PASS, on a check of its own, or when a bounded wait runs out.
# PONTIS_E2E_ARTIFACTS names a folder for screenshots and failed logs;
# PONTIS_E2E_KEEP=1 keeps the work folder.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
pontis="${1:?usage: e2e.sh PONTIS_BINARY CASE}"
case_name="${2:?usage: e2e.sh PONTIS_BINARY CASE}"
pontis="$(cd "$(dirname "$pontis")" && pwd)/$(basename "$pontis")"
case_dir="$here/cases/$case_name"
bundles="$here/bundles"
default_bundle="$bundles/default"
demo_bundle="$here/../../bundles/demo"

# A private session bus without service activation: single-instance links
# travel over it, and no portal or accessibility service starts on the side.
# (A case that needs no bus unsets DBUS_SESSION_BUS_ADDRESS itself.)
if [ -z "${PONTIS_E2E_IN_SESSION:-}" ]; then
    PONTIS_E2E_IN_SESSION=1 exec dbus-run-session --config-file="$here/session.conf" -- bash "${BASH_SOURCE[0]}" "$@"
fi

case_file="$case_dir/case.sh"
if [ ! -f "$case_file" ]; then
    echo "e2e $case_name: FAIL: unknown case (no $case_file)"
    exit 1
fi

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck disable=SC1090
source "$case_file"

start_display
isolate_user
# A sanitized host (see CMakeLists.txt) writes its processes' reports here.
export PONTIS_SANITIZER_REPORTS="$work/sanitizer"
mkdir -p "$PONTIS_SANITIZER_REPORTS"
run_case
if [ -n "$(ls -A "$PONTIS_SANITIZER_REPORTS")" ]; then
    # A dying web process may still be writing its report.
    sleep 3
    for report in "$PONTIS_SANITIZER_REPORTS"/*; do
        fail "sanitizer report $(basename "$report"):"
        head -n 60 "$report" | sed 's/^/    /'
        [ -n "${PONTIS_E2E_ARTIFACTS:-}" ] && cp "$report" "$PONTIS_E2E_ARTIFACTS/$case_name.$(basename "$report")" 2>/dev/null
    done
fi

if [ "$failures" -gt 0 ]; then
    say "$failures failure(s)"
    exit 1
fi
say "passed"
