# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. A page whose web process dies again
# and again before it can load is reloaded with growing pauses, then no more:
# the window stays, the log says why, and the host quits cleanly.

# The host's web processes (not its network process).
web_processes_of() {
    local pid up
    for pid in $(pgrep -f WebKitWebProcess); do
        up="$pid"
        while [ -n "$up" ] && [ "$up" -gt 1 ]; do
            [ "$up" = "$1" ] && { echo "$pid"; break; }
            up="$(ps -o ppid= -p "$up" 2>/dev/null | tr -d ' ')"
        done
    done
}

run_case() {
    # The page holds its load for seconds: every kill comes before it finishes.
    start_host "$here/crash_bundle"
    wait_line 'E2E crash-page LOADING' 30 || return
    local stop_line='times in a row before the page loaded; it is not reloaded again'
    # Every web process of the host dies as soon as it shows, until the host gives up.
    local deadline=$(($(now_ms) + 30000)) pid
    until log_has "$stop_line" || [ "$(now_ms)" -ge "$deadline" ] || ! host_alive; do
        for pid in $(web_processes_of "$host_pid"); do kill -KILL "$pid" 2>/dev/null; done
        sleep 0.02
    done
    if ! log_has "$stop_line"; then
        fail "no line /$stop_line/ within 30s"
        return
    fi
    say "ok: $(grep -oE 'The web process ended \(crashed\) [0-9]+ times in a row before.*' "$host_log" | head -n 1)"
    local backed_off
    backed_off="$(grep -cE 'times in a row; reloading the page in [0-9]+ ms' "$host_log")"
    [ "$backed_off" = 2 ] && say "ok: $backed_off reloads backed off" || fail "$backed_off reloads backed off; wanted 2"
    # Nothing is reloaded after the host gave up.
    local ended
    ended="$(grep -c 'The web process ended' "$host_log")"
    sleep 3
    [ "$(grep -c 'The web process ended' "$host_log")" = "$ended" ] || fail "the page went on being reloaded"
    [ -n "$(xdotool search --onlyvisible --name '^Pontis E2E crash$' 2>/dev/null | head -n 1)" ] && say "ok: the window stays" \
        || fail "the window is gone"
    stop_host
}
