# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The save panel proposes the name under the allowed extension; the user
# accepts it with the keyboard and the page gets the path of a text file.
run_case() {
    # The panel opens in the user's documents folder, which must exist.
    mkdir -p "$HOME/Documents"
    start_host "$case_dir/bundle"
    wait_line 'E2E save-panel OPEN' 30 || return
    local dialog=""
    wait_until 15 eval 'dialog="$(window_named "Save a report")"; [ -n "$dialog" ]' || {
        fail "no save panel titled 'Save a report' appeared"
        stop_host
        return
    }
    xdotool windowfocus --sync "$dialog" key --clearmodifiers Return
    wait_line 'E2E save-panel (PASS|FAIL)' 20
    check_reports save-panel
    stop_host
}
