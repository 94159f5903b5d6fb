# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Hands links to the running shell through a second start.
send_link() {
    local status
    timeout 20 "$pontis" "$default_bundle" "$1" >>"$work/second.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the second start with $1 exited with status $status"
}

map_state_is() { [ "$(window_field "$1" 'Map State')" = "$2" ]; }

run_case() {
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E main'"
        stop_host
        return
    fi

    # The escaped JSON a browser hands over.
    send_link 'lorvex:%7B%22action%22%3A%22hide_window%22%7D'
    if wait_until 10 map_state_is "$wid" IsUnMapped; then say "ok: hide_window"; else fail "hide_window: map state $(window_field "$wid" 'Map State')"; fi

    # Another scheme, the JSON as it is.
    send_link 'lorvexdev:{"action":"show_window"}'
    if wait_until 10 map_state_is "$wid" IsViewable; then say "ok: show_window"; else fail "show_window: map state $(window_field "$wid" 'Map State')"; fi

    # A sign-in answer whose text holds a quote, a double quote, a backslash,
    # a line break and an attempt to end the string literal early.
    send_link "lorvex://callback?oauth_token=a%27b%22c%5Cd%0Ae+f%27)%3Bwindow.injected%3D1%3B%2F%2F"
    # The same kind of text unescaped, as a shell command line gives it.
    send_link $'lorvexbrisel://raw?q=it\'s "x" \\ y\nz'
    wait_line 'E2E signin (PASS|FAIL)' 10
    wait_line 'E2E signin-raw (PASS|FAIL)' 10
    check_reports signin signin-raw

    # Links of schemes the bundle does not declare never reach the page.
    send_link "javascript:app.auth.callbackOAuth('//callback-javascript')"
    send_link 'http://127.0.0.1:9/?lorvex://callback'
    send_link 'file:///etc/passwd'
    if wait_line 'Link refused: "file:"' 10 && log_has 'Link refused: "javascript:"' && log_has 'Link refused: "http:"'; then
        say "ok: links of other schemes refused"
    else
        fail "links of other schemes were not refused with a log line"
    fi
    if log_has 'E2E signin-unexpected'; then fail "a link of another scheme reached the page"; fi
    host_alive || fail "the first shell ended"
    stop_host
}
