# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. The engine's network process is
# killed: the page keeps working and still loads a resource of its bundle.

# Asks the page for a bundle resource and waits for its report.
probe() {
    local n="$1"
    xdotool windowfocus --sync "$wid" key n
    wait_line "E2E net-probe-$n (PASS|FAIL)" 15
}

run_case() {
    start_host "$here/guard_bundle"
    wait_line 'E2E guard READY' 30 || return
    wid=""
    wait_until 10 eval 'wid="$(xdotool search --onlyvisible --name "^Pontis E2E guard\$" 2>/dev/null | head -n 1)"; [ -n "$wid" ]' \
        || { fail "no window titled 'Pontis E2E guard'"; return; }
    probe 1 || return
    local network
    network="$(host_network_process)"
    if [ -z "$network" ]; then
        fail "no network process of the host"
        return
    fi
    kill -KILL "$network"
    wait_until 5 eval '! is_running "$network"'
    say "killed the network process ($network)"
    probe 2 || return
    probe 3 || return
    host_alive || fail "the host ended after its network process was killed"
    check_reports net-probe-1 net-probe-2 net-probe-3
    local again
    again="$(host_network_process)"
    [ -n "$again" ] && [ "$again" != "$network" ] && say "ok: a new network process ($again) serves the page"
    stop_host
}
