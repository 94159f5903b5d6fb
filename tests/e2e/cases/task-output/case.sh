# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
#
# A Task's large output becomes the page's string while the page keeps
# running: the page's own timers take turns between the end of the program
# and its callback, and the string is the whole output (the page checks and
# reports).

run_case() {
    local app="$work/task-output-bundle"
    cp -r "$case_dir/bundle" "$app"
    printf 'var pidFile = %s;\n' "$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$work/program.pid")" \
        >"$app/resources/public/where.js"
    start_host "$app"
    wait_line 'E2E task-output (PASS|FAIL)' 120
    check_reports task-output
    host_alive || fail "the shell ended"
    stop_host
}
