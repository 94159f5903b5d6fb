# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. The engine's network process is
# killed: the page keeps working and still loads resources of its bundle.
# A load the web process starts before it has seen its network connection
# close is lost inside the engine ("WebKit encountered an internal error"),
# so the first probe after the kill may fail that way and no other.

# Asks the page for a bundle resource and waits for its report.
probe() {
    local n="$1"
    xdotool windowfocus --sync "$wid" key n
    wait_line "E2E net-probe-$n (PASS|FAIL)" 15
}

run_case() {
    start_host "$bundles/guard"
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
    probe 4 || return
    host_alive || fail "the host ended after its network process was killed"
    if log_has 'E2E net-probe-2 FAIL'; then
        if log_has 'WebKit encountered an internal error'; then
            say "the first load after the kill was lost inside the engine"
        else
            fail "the first load after the kill failed: $(grep -m1 "E2E net-probe-2" "$host_log")"
        fi
    fi
    check_reports net-probe-1 net-probe-3 net-probe-4
    local again
    again="$(host_network_process)"
    [ -n "$again" ] && [ "$again" != "$network" ] && say "ok: a new network process ($again) serves the page"
    stop_host
}
