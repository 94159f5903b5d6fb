# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A badge that is no number shows as a "(badge) " prefix of the window's
# title on the X server, keeps it when the page sets a new title, and goes
# with removeBadge. A NUL in a badge or title shows as U+FFFD and cuts
# nothing off.
shown_title() { xdotool getwindowname "$1" 2>/dev/null; }
title_is() { [ "$(shown_title "$1")" = "$2" ]; }

run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E badge-step 0 ' 30 || return
    local wid=""
    wait_until 20 eval 'wid="$(window_named "\\(new\\) Inbox")"; [ -n "$wid" ]' || {
        fail "no window titled '(new) Inbox'"
        stop_host
        return
    }
    local step expected
    local replacement=$'\xef\xbf\xbd'
    for step in 1 2 3; do
        case "$step" in
        1) expected="(new) Inbox 2" ;;
        2) expected="Inbox 2" ;;
        3) expected="(a${replacement}b) In${replacement}box" ;;
        esac
        xdotool windowfocus --sync "$wid" key --clearmodifiers space
        wait_line "E2E badge-step $step " 10 || break
        wait_until 15 title_is "$wid" "$expected" || fail "after step $step the title is '$(shown_title "$wid")', not '$expected'"
    done
    log_has 'E2E badge-step 2 badge (undefined|null)' || fail "the badge was still read after removeBadge"
    stop_host
}
