# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Pontis.idleTime is the display's count of the user's idleness: it grows
# while nothing happens and falls back when a key is pressed.
run_case() {
    start_host "$case_dir/bundle"
    wait_line 'E2E idle WAITING' 30 || return
    xdotool key shift
    wait_line 'E2E idle READY' 15 || return
    check_reports idle
    stop_host
}
