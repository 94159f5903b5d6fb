# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A pop-up opens where the page asked, with a namespace of its own, and
# goes when the page closes it.
run_case() {
    start_host "$here/popup_bundle"
    wait_line 'E2E popup-namespace (PASS|FAIL)' 30 || return
    local wid=""
    # The host's second window, made after the main one.
    find_popup() {
        wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | sort -n | tail -n +2 | tail -n 1)"
        [ -n "$wid" ]
    }
    if wait_until 10 find_popup; then
        # Settled geometry: the page gave 300 x 200 at (50, 60) from the bottom.
        settled() {
            [ "$(window_field "$wid" Width)" = 300 ] && [ "$(window_field "$wid" Height)" = 200 ] \
                && [ "$(window_field "$wid" 'Absolute upper-left X')" = 50 ] \
                && [ "$(window_field "$wid" 'Absolute upper-left Y')" = $(($(screen_height) - 60 - 200)) ]
        }
        wait_until 10 settled || fail "the pop-up is not 300x200 at (50, 60): $(window_info "$wid" | tr -s ' ' | tr '\n' ' ')"
    else
        fail "no second window for the pop-up"
    fi
    wait_line 'E2E popup-loaded (PASS|FAIL)' 10
    check_reports popup-opened popup-namespace popup-loaded
    stop_host
}
