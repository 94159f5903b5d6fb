# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The demo defines the page functions the shell calls: they run, and no
# call raises an error before or after the demo's hooks load.
run_case() {
    start_host "$demo_bundle"
    # The window becomes key while the page still loads, before its hooks
    # exist: that call must pass silently. The demo is up once its cards are.
    wait_line 'Demo event: Pontis\.load\.complete' 30
    local wid
    wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1)"
    if [ -n "$wid" ]; then
        # Away and back: the window becomes key again and the hook runs again.
        local root count
        root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
        count="$(grep -c 'Demo hook: app.native.fixCapitan()' "$host_log")"
        xdotool mousemove 1435 895
        xdotool windowfocus "$root"
        sleep 0.3
        xdotool windowfocus "$wid"
        if wait_until 10 eval '[ "$(grep -c "Demo hook: app.native.fixCapitan()" "$host_log")" -gt "$count" ]'; then
            say "ok: fixCapitan runs each time the window becomes key"
        else
            fail "fixCapitan did not run again when the window became key"
        fi
    else
        fail "the demo shows no window"
    fi
    if log_has 'ReferenceError|TypeError'; then fail "an error in the demo: $(grep -m 1 -E 'ReferenceError|TypeError' "$host_log")"; else say "ok: no errors"; fi
    stop_host
}
