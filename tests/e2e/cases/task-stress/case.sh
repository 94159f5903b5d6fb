# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
#
# Pontis.Task in the real shell from 108 frames: eight programs that never
# end leave a hundred short ones, background file work and a 64 MiB output
# free, and terminate ends them (the page checks and reports).

# Programs named `name` under the process, at any depth.
programs_named() {
    local parent="$1" name="$2" child count=0
    for child in $(ps -o pid= --ppid "$parent" 2>/dev/null); do
        [ "$(ps -o comm= -p "$child" 2>/dev/null)" = "$name" ] && count=$((count + 1))
        count=$((count + $(programs_named "$child" "$name")))
    done
    echo "$count"
}

run_case() {
    local app="$work/task-bundle"
    cp -r "$case_dir/bundle" "$app"
    printf 'var goFile = %s;\n' "$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$work/go")" >"$app/resources/public/go.js"
    start_host "$app"
    if wait_line 'E2E task-stress sleepers running' 80; then
        local sleeping
        sleeping="$(programs_named "$host_pid" sleep)"
        if [ "$sleeping" -eq 8 ]; then say "ok: the 8 programs that never end run beside the rest"; else fail "$sleeping sleeping programs under the shell, not 8"; fi
    fi
    touch "$work/go"
    wait_line 'E2E task-stress (PASS|FAIL)' 60
    check_reports task-stress
    if wait_until 10 eval '[ "$(programs_named "$host_pid" sleep)" -eq 0 ]'; then say "ok: terminated programs are gone"; else fail "programs outlived terminate"; fi
    host_alive || fail "the shell ended"
    stop_host
}
