# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A page's notification goes to the desktop's notification service on the
# session bus (no server runs here: libnotify's first call, for the server's
# information, is seen on the bus and its refusal is logged); the web process
# maps libnotify only once the page posts, and never libcrypto (no digest).
web_maps_has() { grep -q "$2" "/proc/$1/maps" 2>/dev/null; }

run_case() {
    dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
    local monitor=$!
    start_host "$case_dir/bundle"
    wait_line 'E2E notify READY' 30 || { kill "$monitor"; return; }
    local web wid=""
    web="$(host_web_processes | head -n 1)"
    [ -n "$web" ] || fail "no web process of the host"
    web_maps_has "$web" 'libnotify\.so' && fail "the web process mapped libnotify before any notification"
    wait_until 20 eval 'wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1)"; [ -n "$wid" ]' || fail "no window of the host"
    [ -n "$wid" ] && xdotool windowfocus --sync "$wid" key --clearmodifiers space
    wait_line 'E2E notify POSTED 1' 15
    wait_until 15 grep -q 'destination=org.freedesktop.Notifications .*interface=org.freedesktop.Notifications' "$work/monitor.log" ||
        fail "no call to the notification service on the bus"
    wait_until 15 log_has 'Cannot show a notification: .*org.freedesktop.Notifications' || fail "the service's refusal was not logged"
    web_maps_has "$web" 'libnotify\.so' || fail "the web process did not map libnotify for the notification"
    web_maps_has "$web" 'libcrypto\.so' && fail "the web process mapped libcrypto without a digest"
    kill "$monitor" 2>/dev/null
    stop_host
}
