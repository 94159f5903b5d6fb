# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Without a session bus a second start still hands its links to the running
# shell: over the bundle's socket in the user's private runtime folder.

send_link() {
    local status started
    started="$(now_ms)"
    timeout 20 "$pontis" "$default_bundle" "$@" >>"$work/second.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the second start with $* exited with status $status: $(tail -n 3 "$work/second.log")"
    say "the second start took $(($(now_ms) - started)) ms"
}

map_state_is() { [ "$(window_field "$1" 'Map State')" = "$2" ]; }

run_case() {
    unset DBUS_SESSION_BUS_ADDRESS
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E main'"
        stop_host
        return
    fi

    local folder="$XDG_RUNTIME_DIR/pontis-links"
    if [ "$(stat -c %a "$folder" 2>/dev/null)" = 700 ] && [ -S "$folder/org.pontis.e2e.sock" ]; then
        say "ok: the link socket lies in a folder of mode 700"
    else
        fail "link socket: $(ls -la "$folder" 2>&1 | tr '\n' ' ')"
    fi

    send_link 'lorvex:%7B%22action%22%3A%22hide_window%22%7D'
    if wait_until 10 map_state_is "$wid" IsUnMapped; then say "ok: hide_window"; else fail "hide_window: map state $(window_field "$wid" 'Map State')"; fi
    send_link 'lorvexdev:{"action":"show_window"}'
    if wait_until 10 map_state_is "$wid" IsViewable; then say "ok: show_window"; else fail "show_window: map state $(window_field "$wid" 'Map State')"; fi
    # A sign-in answer with a line break, in one of two links of one start.
    send_link 'lorvexdev:{"action":"none"}' $'lorvexbrisel://raw?q=it\'s "x" \\ y\nz'
    wait_line 'E2E signin-raw (PASS|FAIL)' 10
    check_reports signin-raw
    [ "$(pgrep -c -x pontis -P $$ 2>/dev/null || true)" -le 1 ] || fail "more than one shell runs"
    host_alive || fail "the first shell ended"
    stop_host
    [ -e "$folder/org.pontis.e2e.sock" ] && fail "the link socket is left behind after the shell quit"
}
