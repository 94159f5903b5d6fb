# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A page moving its window 200 times in a row: each place reads back at once,
# and the X window and the page's view end at the last one.
run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E move READY' 30 || return
    check_reports burst view
    local wid
    wid="$(window_named 'Pontis E2E move')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E move'"
    else
        # The bottom-left corner at (332, 44), y up: in X terms the top edge
        # lies 44 + height above the screen's bottom.
        local want_y=$(($(screen_height) - 44 - 300))
        at_last_place() {
            [ "$(window_field "$wid" 'Absolute upper-left X')" = 332 ] && [ "$(window_field "$wid" 'Absolute upper-left Y')" = "$want_y" ] \
                && [ "$(window_field "$wid" Width)" = 400 ] && [ "$(window_field "$wid" Height)" = 300 ]
        }
        if wait_until 5 at_last_place; then
            say "ok: X window 400x300 at 332,$want_y"
        else
            fail "the X window is $(window_field "$wid" Width)x$(window_field "$wid" Height) at" \
                "$(window_field "$wid" 'Absolute upper-left X'),$(window_field "$wid" 'Absolute upper-left Y'); wanted 400x300 at 332,$want_y"
        fi
    fi
    stop_host
}
