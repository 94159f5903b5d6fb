# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Web processes the host started (the network process is not one).
web_processes() { pgrep -P "$host_pid" -f WebKitWebProcess | wc -l; }

# A pop-up opens where the page asked, with a namespace of its own bound to
# its own window; closing it releases its page, and hide/unhide brings back
# only the windows that showed.
run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E popup-moved (PASS|FAIL)' 30 || return
    check_reports popup-opened popup-origin popup-namespace popup-loaded popup-moved
    local height
    height="$(screen_height)"
    local main popup
    main="$(window_named 'Pontis E2E popup main')"
    popup=""
    find_popup() { popup="$(window_named 'Pontis E2E popup moved')"; [ -n "$popup" ]; }
    if ! wait_until 10 find_popup; then
        fail "no window took the pop-up page's title"
    else
        moved() {
            [ "$(window_field "$popup" Width)" = 300 ] && [ "$(window_field "$popup" Height)" = 200 ] \
                && [ "$(window_field "$popup" 'Absolute upper-left X')" = 400 ] \
                && [ "$(window_field "$popup" 'Absolute upper-left Y')" = $((height - 300 - 200)) ]
        }
        if wait_until 10 moved; then say "ok: the pop-up moved itself to (400, 300)"; else fail "the pop-up is not 300x200 at (400, 300): $(window_info "$popup" | tr -s ' ' | tr '\n' ' ')"; fi
    fi
    if [ -z "$main" ]; then
        fail "the main window lost its title"
    else
        local main_height
        main_height="$(window_field "$main" Height)"
        if [ "$(window_field "$main" 'Absolute upper-left X')" = 100 ] && [ "$(window_field "$main" 'Absolute upper-left Y')" = $((height - 100 - main_height)) ]; then
            say "ok: the main window stayed at (100, 100)"
        else
            fail "the main window moved: $(window_info "$main" | tr -s ' ' | tr '\n' ' ')"
        fi
    fi
    [ "$(web_processes)" -le 1 ] || fail "the pop-up has a web process of its own ($(web_processes) in all)"

    wait_line 'E2E popup-closed (PASS|FAIL)' 15 || return
    check_reports popup-closed
    gone() { [ -z "$(window_named 'Pontis E2E popup moved')" ]; }
    wait_until 5 gone || fail "the closed pop-up still shows"
    # A released page runs no more timers.
    sleep 0.5
    local ticks
    ticks="$(grep -c 'E2E popup-tick' "$host_log")"
    sleep 1
    [ "$(grep -c 'E2E popup-tick' "$host_log")" = "$ticks" ] || fail "the closed pop-up's page still runs"

    wait_line 'E2E popup-unhidden (PASS|FAIL)' 10 || return
    back() { [ -n "$(window_named 'Pontis E2E popup main')" ]; }
    wait_until 5 back || fail "unhide did not bring the main window back"
    sleep 0.5
    [ "$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l)" = 1 ] \
        || fail "after unhide $(xdotool search --onlyvisible --pid "$host_pid" | wc -l) windows show; wanted only the main one"
    host_alive || fail "the host ended"
    stop_host
}
