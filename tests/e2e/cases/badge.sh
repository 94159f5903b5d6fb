# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A badge that is no number shows as a "(badge) " prefix of the window's
# title on the X server, keeps it when the page sets a new title, and goes
# with removeBadge.
shown_title() { xdotool getwindowname "$1" 2>/dev/null; }
title_is() { [ "$(shown_title "$1")" = "$2" ]; }

run_case() {
    start_host "$here/badge_bundle"
    wait_line 'E2E badge-step 0 ' 30 || return
    local wid=""
    wait_until 20 eval 'wid="$(window_named "\\(new\\) Inbox")"; [ -n "$wid" ]' || {
        fail "no window titled '(new) Inbox'"
        stop_host
        return
    }
    local step expected
    for step in 1 2; do
        expected=$([ "$step" = 1 ] && echo "(new) Inbox 2" || echo "Inbox 2")
        xdotool windowfocus --sync "$wid" key --clearmodifiers space
        wait_line "E2E badge-step $step " 10 || break
        wait_until 15 title_is "$wid" "$expected" || fail "after step $step the title is '$(shown_title "$wid")', not '$expected'"
    done
    log_has 'E2E badge-step 2 badge (undefined|null)' || fail "the badge was still read after removeBadge"
    stop_host
}
