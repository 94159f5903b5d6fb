# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The status item as a panel sees it: a second create leaves exactly one
# registered item, which answers with its title, label and icon; a click
# (Activate) reaches the page's callback; the menu is read over dbusmenu
# (labels, a submenu's label set by the page, states, separators, keys) and a
# "clicked" on an entry runs its callback; the alternate image shows while the
# panel has the menu open; the status menu's key does not fire in the window;
# the reloaded page owns a fresh item.

# The names registered with the watcher that have not gone away.
live_items() {
    local name
    while read -r name; do
        grep -qx "UNREGISTERED $name" "$work/watcher.log" || echo "$name"
    done < <(sed -n 's/^REGISTERED //p' "$work/watcher.log")
}
live_count() { live_items | grep -c .; }
item_property() {
    gdbus call --session --dest "$1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2" 2>&1
}
host_windows() { xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l; }
registered_count() { grep -c '^REGISTERED' "$work/watcher.log"; }

run_case() {
    "${PONTIS_SNI_WATCHER:?}" >"$work/watcher.log" 2>&1 &
    local watcher=$!
    if ! wait_until 20 grep -q 'WATCHER READY' "$work/watcher.log"; then
        fail "the watcher did not start"
        kill "$watcher" 2>/dev/null
        return
    fi
    start_host "$case_dir/bundle"
    wait_line 'E2E status-created (PASS|FAIL)' 30
    # The first item may go before it ever registered; whichever registered,
    # one item is left and it is the second.
    if ! wait_until 20 eval '[ "$(live_count)" -eq 1 ] && [ "$(item_property "$(live_items)" Title)" = "(<'"'E2E tray'"'>,)" ]'; then
        fail "after two creates the watcher has: $(tr '\n' ' ' <"$work/watcher.log")"
    fi
    local item name
    item="$(live_items | head -n 1)"
    for name in $(sed -n 's/^REGISTERED //p' "$work/watcher.log"); do
        [ "$name" = "$item" ] && continue
        gdbus call --session --dest "$name" --object-path /StatusNotifierItem \
            --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Title >/dev/null 2>&1 &&
            fail "the replaced item $name still answers"
    done
    local title
    title="$(item_property "$item" Title)"
    [ "$title" = "(<'E2E tray'>,)" ] || fail "the item's title over D-Bus is $title"
    title="$(item_property "$item" XAyatanaLabel)"
    [ "$title" = "(<'E2E tray'>,)" ] || fail "the item's label over D-Bus is $title"
    # Two pixels, opaque red and half-transparent blue, as ARGB32 in network order.
    local icon
    icon="$(item_property "$item" IconPixmap)"
    [ "$icon" = "(<[(2, 1, [byte 0xff, 0xff, 0x00, 0x00, 0x80, 0x00, 0x00, 0xff])]>,)" ] || fail "the item's icon over D-Bus is $icon"
    gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
        --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null 2>&1 || fail "Activate was refused"
    wait_line 'E2E status-click (PASS|FAIL)' 20
    wait_line 'E2E status-menu READY' 20
    local menu_path layout
    menu_path="$(item_property "$item" Menu | sed -n "s/^(<objectpath '\(.*\)'>,)$/\1/p")"
    [ -n "$menu_path" ] && [ "$menu_path" != / ] || fail "the item names no menu: $(item_property "$item" Menu)"
    # While the panel shows the menu the item shows its alternate image.
    gdbus call --session --dest "$item" --object-path "${menu_path:-/}" \
        --method com.canonical.dbusmenu.Event 0 opened '<0>' 0 >/dev/null 2>&1 || fail "Event opened was refused"
    icon="$(item_property "$item" IconPixmap)"
    [ "$icon" = "(<[(1, 1, [byte 0xff, 0x00, 0xff, 0x00])]>,)" ] || fail "while the menu is open the icon is $icon"
    gdbus call --session --dest "$item" --object-path "${menu_path:-/}" \
        --method com.canonical.dbusmenu.Event 0 closed '<0>' 0 >/dev/null 2>&1
    icon="$(item_property "$item" IconPixmap)"
    [ "$icon" = "(<[(2, 1, [byte 0xff, 0xff, 0x00, 0x00, 0x80, 0x00, 0x00, 0xff])]>,)" ] || fail "after the menu closed the icon is $icon"

    # A panel that asks the item for its menu gets a GTK pop-up on the screen.
    local windows_before
    windows_before="$(host_windows)"
    gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
        --method org.kde.StatusNotifierItem.ContextMenu 40 40 >/dev/null 2>&1 || fail "ContextMenu was refused"
    if wait_until 15 eval '[ "$(host_windows)" -gt "$windows_before" ]'; then
        xdotool key Escape
        wait_until 15 eval '[ "$(host_windows)" -eq "$windows_before" ]' || fail "the pop-up did not close on Escape"
    else
        fail "no pop-up menu appeared for ContextMenu"
    fi

    local wid
    wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1)"
    if [ -n "$wid" ]; then
        xdotool windowfocus --sync "$wid" key --clearmodifiers ctrl+h
        wait_line 'E2E status-key-in-page (PASS|FAIL)' 20
        log_has 'E2E status-menu-click' && fail "the status menu's key fired in the main window"
    else
        fail "the host shows no window"
    fi

    layout="$(gdbus call --session --dest "$item" --object-path "${menu_path:-/}" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' 2>&1)"
    local expect
    for expect in "'label': <'Say__hello'>" "'type': <'separator'>" "'enabled': <false>" "'toggle-state': <1>" \
        "'children-display': <'submenu'>" "'label': <'More things'>" "'label': <'Deeper'>" "[['Control', 'h']]"; do
        grep -qF -- "$expect" <<<"$layout" || fail "the layout lacks $expect"
    done
    local entry
    entry="$(grep -oE "\(([0-9]+), \{[^}]*'label': <'Say__hello'>" <<<"$layout" | grep -oE '^\([0-9]+' | tr -d '(')"
    if [ -z "$entry" ]; then
        fail "no entry 'Say_hello' in the layout"
    else
        local before
        before="$(registered_count)"
        gdbus call --session --dest "$item" --object-path "$menu_path" \
            --method com.canonical.dbusmenu.Event "$entry" clicked '<0>' 0 >/dev/null 2>&1 || fail "Event was refused"
        wait_line 'E2E status-menu-click (PASS|FAIL)' 20
        # The entry's callback reloads the page, which makes an item of its own.
        wait_line 'E2E status-reloaded (PASS|FAIL)' 20
        if wait_until 20 eval '[ "$(registered_count)" -gt "$before" ] && [ "$(live_count)" -eq 1 ]'; then
            title="$(item_property "$(live_items | head -n 1)" Title)"
            [ "$title" = "(<'E2E tray reloaded'>,)" ] || fail "the reloaded page's item has the title $title"
        else
            fail "after the reload the watcher has: $(tr '\n' ' ' <"$work/watcher.log")"
        fi
    fi
    log_has 'CRITICAL|assertion' && fail "the host logged: $(grep -m1 -E 'CRITICAL|assertion' "$host_log")"
    check_reports status-created status-click status-key-in-page status-menu-click status-reloaded
    stop_host
    kill "$watcher" 2>/dev/null
}
