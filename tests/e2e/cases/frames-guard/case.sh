# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. A bundle page frames files outside
# its resource folder (by "..", by "%2e%2e", through a link, by absolute
# URL): none loads, so none can reach `parent.Pontis`; a frame sandboxed
# without its origin gets no `Pontis`, one that keeps its origin does.

run_case() {
    start_host "$bundles/guard"
    wait_line 'E2E guard READY' 30 || return
    check_reports namespace frames-dotdot frames-escaped frames-link frames-absolute frames-sandboxed frames-sandboxed-same-origin
    local refusals
    refusals="$(grep -c "Refused to load a file outside the bundle's resources" "$host_log")"
    if [ "$refusals" -ge 4 ]; then
        say "ok: $refusals loads refused in the web process"
    else
        fail "only $refusals loads refused in the web process; wanted 4"
    fi
    log_has 'Pontis namespace not installed for a sandboxed frame' || fail "no log line for the sandboxed frame"
    stop_host
}
