# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# What pages read of the host, checked against the X server: a context menu
# without a location opens where `xdotool` put the pointer (two places, so
# nothing is remembered from before); maximize fills the screen the server
# reports; a menu item reads back each label it was given.

# The host's mapped pop-up menus.
popup_menus() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_POPUP_MENU' && echo "$id"
    done
}

run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E reads READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E reads')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E reads'"
        stop_host
        return
    fi
    local point x y menu_wid closed=0
    for point in "640 360" "870 540"; do
        read -r x y <<<"$point"
        xdotool mousemove --sync "$x" "$y"
        menu_wid=""
        popped() { menu_wid="$(popup_menus | head -n 1)"; [ -n "$menu_wid" ]; }
        # The key is lost while the menu before still holds the keyboard; pressed again then.
        local tries
        for tries in 1 2 3; do
            xdotool windowfocus --sync "$wid" key --clearmodifiers p
            wait_until 4 popped && break
        done
        if [ -z "$menu_wid" ]; then
            fail "pointer $x,$y: no context menu appeared"
            continue
        fi
        local left top
        left="$(window_field "$menu_wid" 'Absolute upper-left X')"
        top="$(window_field "$menu_wid" 'Absolute upper-left Y')"
        if [ "$left,$top" = "$x,$y" ]; then
            say "ok: context menu at the pointer $x,$y"
        else
            fail "pointer at $x,$y, context menu at $left,$top"
        fi
        xdotool key Escape
        closed=$((closed + 1))
        gone() { [ "$(grep -c 'E2E reads menu closed' "$host_log")" -ge "$closed" ] && [ -z "$(popup_menus)" ]; }
        wait_until 10 gone || fail "pointer $x,$y: the context menu did not close"
    done

    maximized() { log_has 'E2E maximize (PASS|FAIL)'; }
    for tries in 1 2 3; do
        xdotool windowfocus --sync "$wid" key --clearmodifiers m
        wait_until 4 maximized && break
    done
    local dimensions geometry
    dimensions="$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' | head -n 1)"
    filled() { geometry="$(window_field "$wid" 'Absolute upper-left X'),$(window_field "$wid" 'Absolute upper-left Y') $(window_field "$wid" Width)x$(window_field "$wid" Height)"; [ "$geometry" = "0,0 $dimensions" ]; }
    if wait_until 10 filled; then
        say "ok: maximized to the screen's $dimensions"
    else
        fail "maximized window at $geometry, the screen is $dimensions"
    fi
    check_reports menu-read-back menu-host-item maximize
    stop_host
}
