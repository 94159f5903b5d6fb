# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The page's web process is killed ten times in a row. Each time the window
# stays, the page is loaded again once, and what the dead page made in the
# host (its menu item, status item and badge) is gone before the new page
# looks: the page counts its items, the watcher counts the status items.

kills=10

web_process() { ps -o pid=,comm= --ppid "$host_pid" 2>/dev/null | awk '$2 ~ /^WebKitWebProces/ { print $1; exit }'; }
loads() { grep -c 'E2E crash-load' "$host_log"; }
registered() { grep -c '^REGISTERED' "$work/watcher.log"; }
gone() { grep -c '^UNREGISTERED' "$work/watcher.log"; }
host_window() { xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1; }
live_items() { echo $(($(registered) - $(gone))); }

run_case() {
    "${PONTIS_SNI_WATCHER:?}" >"$work/watcher.log" 2>&1 &
    local watcher=$!
    if ! wait_until 10 grep -q 'WATCHER READY' "$work/watcher.log"; then
        fail "the watcher did not start"
        kill "$watcher" 2>/dev/null
        return
    fi
    start_host "$case_dir/bundle"
    wait_line 'E2E crash-load' 30 || { kill "$watcher" 2>/dev/null; return; }
    local wid=""
    wait_until 10 eval '[ -n "$(host_window)" ]' && wid="$(host_window)"
    [ -n "$wid" ] || fail "no visible window of the host"
    wait_until 10 eval '[ "$(registered)" -ge 1 ]' || fail "the first status item did not register"
    local round pid
    for round in $(seq "$kills"); do
        pid="$(web_process)"
        if [ -z "$pid" ]; then
            fail "round $round: no web process of the host"
            break
        fi
        kill -KILL "$pid"
        if ! wait_until 20 eval '[ "$(loads)" -ge $((round + 1)) ]'; then
            fail "round $round: the page was not loaded again"
            break
        fi
        wait_until 10 eval '[ "$(registered)" -ge $((round + 1)) ] && [ "$(live_items)" -eq 1 ]' \
            || fail "round $round: $(live_items) status items on the bus instead of 1"
    done
    # Once each time, not more: a late second reload would show here.
    sleep 1
    [ "$(loads)" -eq $((kills + 1)) ] || fail "the page loaded $(loads) times for $kills kills"
    [ "$(live_items)" -eq 1 ] || fail "$(live_items) status items on the bus at the end"
    [ -n "$wid" ] && [ "$(host_window)" = "$wid" ] || fail "the window did not stay"
    local ended forgot
    ended="$(grep -c 'The web process ended (crashed)' "$host_log")"
    forgot="$(grep -c "connection ended; the host forgot" "$host_log")"
    [ "$ended" -eq "$kills" ] || fail "the log tells of $ended web process ends, not $kills"
    [ "$forgot" -eq "$kills" ] || fail "the log tells of $forgot forgotten connections, not $kills"
    host_alive || fail "the host ended"
    check_reports crash-load
    say "seen: $kills kills, $(loads) loads, $(registered) status items registered and $(gone) gone"
    stop_host
    kill "$watcher" 2>/dev/null
}
