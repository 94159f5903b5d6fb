# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. A page whose web process dies again
# and again before it can load is reloaded with growing pauses, then no more:
# the window stays, the log says why, and the host quits cleanly.

run_case() {
    # The page holds its load for seconds: every kill comes before it finishes.
    start_host "$case_dir/bundle"
    wait_line 'E2E crash-page LOADING' 30 || return
    local stop_line='times in a row before the page loaded; it is not reloaded again'
    # Each page's web process is killed once the page shows it is loading:
    # not earlier, since the engine's UI process aborts when a web process
    # dies before it has reported its pid.
    local deadline=$(($(now_ms) + 60000)) pid next=1
    until log_has "$stop_line" || [ "$(now_ms)" -ge "$deadline" ] || ! host_alive; do
        if [ "$(grep -c 'E2E crash-page LOADING' "$host_log")" -ge "$next" ]; then
            for pid in $(host_web_processes); do kill -KILL "$pid" 2>/dev/null; done
            next=$((next + 1))
        fi
        sleep 0.05
    done
    if ! log_has "$stop_line"; then
        fail "no line /$stop_line/ within 60s"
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
