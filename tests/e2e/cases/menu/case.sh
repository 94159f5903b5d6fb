# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Mapped windows of the host, pop-up menus included.
visible_windows() { xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l; }

run_case() {
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E main'"
    else
        # The key equivalent the page gave its item, typed into the window.
        xdotool windowfocus --sync "$wid" key --clearmodifiers ctrl+shift+y
        wait_line 'E2E menu-key (PASS|FAIL)' 10
        xdotool windowfocus --sync "$wid" key --clearmodifiers k
        wait_line 'E2E menu-plain-key (PASS|FAIL)' 10
        xdotool windowfocus --sync "$wid" key --clearmodifiers F5
        wait_line 'E2E menu-function-key (PASS|FAIL)' 10
        # The main menu pops up from F10; the page's menu is its last item.
        local count
        count="$(grep -oE 'E2E menu-built PASS main menu items [0-9]+' "$host_log" | grep -oE '[0-9]+$')"
        if [ -n "$count" ]; then
            local before
            before="$(visible_windows)"
            xdotool key F10
            popped() { [ "$(visible_windows)" -gt "$before" ]; }
            wait_until 5 popped || fail "menu-popup: no menu window appeared after F10"
            for _ in $(seq "$count"); do xdotool key Down; done
            xdotool key Right Return
            wait_line 'E2E menu-popup (PASS|FAIL)' 10
        fi
        check_reports menu-built menu-key menu-plain-key menu-function-key menu-popup
    fi
    stop_host
}
