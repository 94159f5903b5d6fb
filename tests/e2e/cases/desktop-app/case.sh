# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The App and Window members a desktop shows: the page's own user agent,
# every frame's load, no errors from the shell's calls into a page without
# `app`, the attention request, full screen past a maximum size, printing.

# The urgency flag (bit 8) of the window's WM_HINTS.
urgent() {
    local flags
    flags="$(xprop -id "$1" -f WM_HINTS 32c ' $0' WM_HINTS 2>/dev/null | awk '{print $2}')"
    [ -n "$flags" ] && [ $((flags & 256)) -ne 0 ]
}
not_urgent() { ! urgent "$1"; }

geometry() { echo "$(window_field "$1" Width)x$(window_field "$1" Height)+$(window_field "$1" 'Absolute upper-left X')+$(window_field "$1" 'Absolute upper-left Y')"; }

run_case() {
    export PONTIS_TEST_PRINT_TO="$work/printed.pdf"
    start_host "$bundles/desktop"
    wait_line 'E2E desktop READY' 30 || return
    check_reports user-agent load-frames
    if log_has "ReferenceError"; then fail "the shell's calls raised: $(grep -m 1 ReferenceError "$host_log")"; else say "ok: no ReferenceError from the shell's calls"; fi

    local wid root
    wid="$(window_named 'Pontis E2E desktop')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E desktop'"
        stop_host
        return
    fi
    root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"

    # Each request asks again: the hint goes when the user comes to the window.
    # Away from the window means the focus elsewhere and the pointer outside
    # it (GTK counts a pointer over it as focus when the root has the focus).
    xdotool mousemove 1435 895
    xdotool windowfocus "$root"
    step bounce
    if wait_until 5 urgent "$wid"; then say "ok: bounce sets the urgency hint"; else fail "bounce: no urgency hint ($(xprop -id "$wid" -f WM_HINTS 32c ' $0' WM_HINTS))"; fi
    xdotool windowfocus "$wid"
    if wait_until 5 not_urgent "$wid"; then say "ok: activation clears it"; else fail "bounce: the hint stays after activation"; fi
    xdotool windowfocus "$root"
    step bounce
    if wait_until 5 urgent "$wid"; then say "ok: a second bounce sets it again"; else fail "second bounce: no urgency hint"; fi
    xdotool windowfocus "$wid"

    # Full screen covers the screen although the window may not grow past 900 x 650.
    local before screen
    before="$(geometry "$wid")"
    screen="$(xwininfo -root | sed -n 's/^ *Width: *//p')x$(screen_height)+0+0"
    step fullscreen
    if wait_until 10 eval '[ "$(geometry "$wid")" = "$screen" ]'; then say "ok: full screen is $screen"; else fail "full screen: $(geometry "$wid"), wanted $screen"; fi
    step fullscreen
    if wait_until 10 eval '[ "$(geometry "$wid")" = "$before" ]'; then say "ok: back to $before"; else fail "after full screen: $(geometry "$wid"), wanted $before"; fi
    wait_line 'E2E fullscreen-read (PASS|FAIL)' 10
    check_reports fullscreen-read
    local hints
    capped() { hints="$(xprop -id "$wid" WM_NORMAL_HINTS)"; grep -q 'maximum size: 900 by 650' <<<"$hints"; }
    if wait_until 5 capped; then say "ok: the maximum size holds again"; else fail "after full screen the maximum size is gone: $(tr '\n' ' ' <<<"$hints")"; fi

    # A bundle without an update feed says so.
    step updates
    if wait_line 'Software update: no update feed' 10; then say "ok: no update feed"; fi

    # The page printed to the test's PDF file, on the application's paper.
    step print
    wait_line 'E2E print (PASS|FAIL)' 20
    check_reports print
    if wait_until 10 test -s "$work/printed.pdf"; then
        local width
        width="$(pdfinfo "$work/printed.pdf" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]*\) x.*/\1/p')"
        case "$width" in
        595* | 612*) say "ok: printed.pdf, pages $width points wide" ;;
        *) fail "printed.pdf has pages $width points wide: $(pdfinfo "$work/printed.pdf" 2>&1 | tr '\n' ' ')" ;;
        esac
        pdftotext "$work/printed.pdf" - 2>/dev/null | grep -q 'Printed text of the desktop page' || fail "printed.pdf lacks the page's text"
    else
        fail "no printed.pdf"
    fi
    stop_host
}
