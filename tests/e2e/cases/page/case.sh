# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

run_case() {
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return
    check_reports namespace frames-bundle frames-same-native frames-data frames-srcdoc resize

    # The bottom-left corner at (100, 50) of the page's screen space, y up:
    # in X terms the top edge lies 50 + height above the screen's bottom.
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "move: no visible window titled 'Pontis E2E main'"
    else
        local want_y=$(($(screen_height) - 50 - 600))
        at_place() {
            [ "$(window_field "$wid" 'Absolute upper-left X')" = 100 ] && [ "$(window_field "$wid" 'Absolute upper-left Y')" = "$want_y" ] \
                && [ "$(window_field "$wid" Width)" = 800 ] && [ "$(window_field "$wid" Height)" = 600 ]
        }
        if wait_until 5 at_place; then
            say "ok: move (X window 800x600 at 100,$want_y)"
        else
            fail "move: the window is $(window_field "$wid" Width)x$(window_field "$wid" Height) at" \
                "$(window_field "$wid" 'Absolute upper-left X'),$(window_field "$wid" 'Absolute upper-left Y'); wanted 800x600 at 100,$want_y"
        fi
    fi
    stop_host

    # The last frame is kept for the next start, also when the shell quits
    # right after the change.
    local saved
    saved="$(tr -d ' \n' <"$XDG_CONFIG_HOME/pontis/org.pontis.e2e/window-frames.json" 2>/dev/null)"
    if [[ "$saved" == *'"PontisWindow":[100,50,800,600]'* ]]; then
        say "ok: saved frame"
    else
        fail "saved frame: ${saved:-no file}"
    fi
}
