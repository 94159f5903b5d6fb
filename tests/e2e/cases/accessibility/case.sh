# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Accessibility follows the desktop. The stand-in launcher hands out the
# session bus as the accessibility bus, so whoever joins it is seen there: the
# web process by its accessible name, the host's toolkit and the web process
# by their registration calls. With accessibility and the screen reader off,
# nobody joins; with either on, both do.

a11y_names() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.ListNames |
        grep -oE "'[^']*\.WebProcess-[^']*'" || true
}

# Starts the host on the accessibility bundle beside a launcher whose status
# flags are LAUNCHER ("IS_ENABLED SCREEN_READER_ENABLED"); EXPECT: on or off.
run_with_launcher() {
    local launcher="$1" expect="$2" launcher_pid name="${1// /-}"
    # shellcheck disable=SC2086
    "${PONTIS_A11Y_LAUNCHER:?}" $launcher >"$work/launcher-$name.log" 2>&1 &
    launcher_pid=$!
    wait_until 10 grep -q 'LAUNCHER READY' "$work/launcher-$name.log" || { fail "the stand-in launcher ($launcher) did not start"; return; }
    dbus-monitor --session "member='GetRegisteredEvents'" >"$work/monitor-$name.log" 2>&1 &
    local monitor=$!
    : >"$host_log"
    start_host "$case_dir/bundle"
    wait_line 'E2E a11y LOADED' 30 || { kill "$monitor" $launcher_pid 2>/dev/null; return; }
    registrations() { grep -c 'member=GetRegisteredEvents' "$work/monitor-$name.log"; }
    if [ "$expect" = on ]; then
        wait_until 15 eval '[ -n "$(a11y_names)" ]' || fail "launcher $launcher: the web process never joined the accessibility bus"
        wait_until 15 eval '[ "$(registrations)" -ge 2 ]' || fail "launcher $launcher: $(registrations) registration(s) on the accessibility bus, not the host's and the web process's"
        log_has 'Accessibility: on' || fail "launcher $launcher: the host did not log its choice"
    else
        # The page has loaded and settled: whoever would join has done so.
        sleep 1
        [ -z "$(a11y_names)" ] || fail "launcher $launcher: the web process joined the accessibility bus: $(a11y_names)"
        [ "$(registrations)" -eq 0 ] || fail "launcher $launcher: $(registrations) registration(s) on the accessibility bus"
        log_has 'Accessibility: off' || fail "launcher $launcher: the host did not log its choice"
    fi
    stop_host
    kill "$monitor" $launcher_pid 2>/dev/null
    wait "$monitor" $launcher_pid 2>/dev/null
    say "ok: launcher $launcher: accessibility $expect"
}

run_case() {
    # The desktop decides here, not the test environment's switch.
    unset NO_AT_BRIDGE
    run_with_launcher "0 0" off
    run_with_launcher "0 1" on
    run_with_launcher "1 0" on
}
