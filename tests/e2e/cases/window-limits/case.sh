# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. A page that asks for a 40000x40000
# window gets one no larger than the screen and its web process lives; the
# next start restores that sane frame, and a saved frame that does not fit
# the screens gives way to the configured size.

guard_window() { xdotool search --onlyvisible --name '^Pontis E2E guard$' 2>/dev/null | head -n 1; }

# Starts the host on a fresh log; sets `wid` to its window once it shows.
start_guard() {
    : >"$host_log"
    start_host "$bundles/guard"
    wait_line 'E2E guard READY' 30 || return 1
    wait_until 10 eval 'wid="$(guard_window)"; [ -n "$wid" ]' || { fail "no window titled 'Pontis E2E guard'"; return 1; }
}

frame_text() { echo "$(window_field "$1" Width)x$(window_field "$1" Height) at $(window_field "$1" 'Absolute upper-left X'),$(window_field "$1" 'Absolute upper-left Y')"; }

run_case() {
    local frames="$XDG_CONFIG_HOME/pontis/org.pontis.e2e.guard/window-frames.json"
    local screen_w screen_h
    screen_w="$(xwininfo -root | sed -n 's/^ *Width: *//p')"
    screen_h="$(screen_height)"

    wid=""
    start_guard || return
    xdotool windowfocus --sync "$wid" key r
    wait_line 'E2E huge-resize DONE' 15 || return
    local w h
    w="$(window_field "$wid" Width)"
    h="$(window_field "$wid" Height)"
    if [ -n "$w" ] && [ "$w" -le "$screen_w" ] && [ "$h" -le "$screen_h" ] && [ "$w" -gt 640 ]; then
        say "ok: resize(40000, 40000) gave $(frame_text "$wid") on a ${screen_w}x${screen_h} screen"
    else
        fail "resize(40000, 40000) gave $(frame_text "$wid") on a ${screen_w}x${screen_h} screen"
    fi
    log_has 'The web process ended' && fail "the web process ended after the resize"
    stop_host

    local saved
    saved="$(tr -d ' \n' <"$frames" 2>/dev/null)"
    say "saved: $saved"
    start_guard || return
    if [ "$(window_field "$wid" Width)" = "$w" ] && [ "$(window_field "$wid" Height)" = "$h" ]; then
        say "ok: the next start restored $(frame_text "$wid")"
    else
        fail "the next start shows $(frame_text "$wid"); wanted ${w}x${h}"
    fi
    stop_host

    # Frames that cannot be shown as saved: each start falls back to the configured 640x480.
    local bad
    for bad in '[0,0,32767,32767]' '[5000,5000,800,600]' '[100,-2000,800,600]' '[100,100,10,10]'; do
        printf '{ "PontisWindow": %s }\n' "$bad" >"$frames"
        start_guard || return
        if [ "$(window_field "$wid" Width)" = 640 ] && [ "$(window_field "$wid" Height)" = 480 ] \
            && log_has 'The saved window frame does not fit the screens'; then
            say "ok: saved $bad gave way to $(frame_text "$wid")"
        else
            fail "saved $bad: the window is $(frame_text "$wid")"
        fi
        stop_host
    done
}
