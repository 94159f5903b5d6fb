# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The status item registers with the panel's watcher and a click from the
# panel (its Activate call) reaches the page's callback.
run_case() {
    "${PONTIS_SNI_WATCHER:?}" >"$work/watcher.log" 2>&1 &
    local watcher=$!
    if ! wait_until 10 grep -q 'WATCHER READY' "$work/watcher.log"; then
        fail "the watcher did not start"
        kill "$watcher" 2>/dev/null
        return
    fi
    start_host "$here/status_bundle"
    wait_line 'E2E status-created (PASS|FAIL)' 30
    if wait_until 10 grep -q 'REGISTERED' "$work/watcher.log"; then
        local item
        item="$(sed -n 's/^REGISTERED //p' "$work/watcher.log" | head -n 1)"
        local title
        title="$(gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
            --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Title 2>&1)"
        [ "$title" = "(<'E2E tray'>,)" ] || fail "the item's title over D-Bus is $title"
        gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
            --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null 2>&1 || fail "Activate was refused"
        wait_line 'E2E status-click (PASS|FAIL)' 10
    else
        fail "no status item registered with the watcher"
    fi
    check_reports status-created status-click
    stop_host
    kill "$watcher" 2>/dev/null
}
