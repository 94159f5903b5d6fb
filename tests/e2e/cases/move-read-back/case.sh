# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A page reads its window's frame right after moving it: the resize from the
# centre that follows a move past the right edge keeps the centre of the
# fitted frame, so the X window's left edge lies half the growth left of
# where the fitted move put it (its top edge in reach, 48 points from the
# right). The title the page set last is the X window's.
screen_width() { xwininfo -root | sed -n 's/^ *Width: *//p'; }

run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E move-ahead READY' 30 || return
    check_reports moves
    local wid=""
    wait_until 15 eval 'wid="$(window_named "Pontis E2E moved")"; [ -n "$wid" ]' || {
        fail "no visible window titled 'Pontis E2E moved'"
        stop_host
        return
    }
    local want_x=$(($(screen_width) - 48 - 50)) want_y=$(($(screen_height) - 60 - 300))
    in_place() {
        [ "$(window_field "$wid" 'Absolute upper-left X')" = "$want_x" ] && [ "$(window_field "$wid" 'Absolute upper-left Y')" = "$want_y" ] \
            && [ "$(window_field "$wid" Width)" = 500 ] && [ "$(window_field "$wid" Height)" = 300 ]
    }
    if wait_until 10 in_place; then
        say "ok: X window 500x300 at $want_x,$want_y"
    else
        fail "the X window is $(window_field "$wid" Width)x$(window_field "$wid" Height) at" \
            "$(window_field "$wid" 'Absolute upper-left X'),$(window_field "$wid" 'Absolute upper-left Y'); wanted 500x300 at $want_x,$want_y"
    fi
    stop_host
}
