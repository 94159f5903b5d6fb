# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# A pop-up prints its own page, not the main window's; two windows printing
# at once are each told when their own sheet is done, and each can print
# again. Both print to the test's PDF file.
run_case() {
    export PONTIS_TEST_PRINT_TO="$work/printed.pdf"
    start_host "$case_dir/bundle"
    wait_line 'E2E main-opened (PASS|FAIL)' 30 || return
    wait_line 'E2E popup-again (PASS|FAIL)' 30
    wait_line 'E2E main-again (PASS|FAIL)' 15
    check_reports main-opened popup-alone main-alone main-together popup-together main-again popup-again
    [ -s "$work/printed.pdf" ] && say "ok: printed.pdf is $(stat -c %s "$work/printed.pdf") bytes" || fail "no printed.pdf"
    host_alive || fail "the host ended"
    stop_host
}
