#!/usr/bin/env bash
# End-to-end cases of the real shell on a virtual display, each on its own
# X server and session bus:
#
#   e2e.sh PONTIS_BINARY CASE      CASE: page | links | menu | screenshot | bad-input | status-item | popup
#
# The test page reports "E2E <name> PASS|FAIL" lines through the console; the
# host copies them to its standard error. A case fails on any FAIL, on a
# missing PASS, on a check of its own, or when a bounded wait runs out.
# PONTIS_E2E_ARTIFACTS names a folder for screenshots and failed logs;
# PONTIS_E2E_KEEP=1 keeps the work folder.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
pontis="${1:?usage: e2e.sh PONTIS_BINARY CASE}"
case_name="${2:?usage: e2e.sh PONTIS_BINARY CASE}"
pontis="$(cd "$(dirname "$pontis")" && pwd)/$(basename "$pontis")"
bundle="$here/bundle"
demo_bundle="$here/../../bundles/demo"

# A private session bus without service activation: single-instance links
# travel over it, and no portal or accessibility service starts on the side.
if [ -z "${PONTIS_E2E_IN_SESSION:-}" ]; then
    PONTIS_E2E_IN_SESSION=1 exec dbus-run-session --config-file="$here/session.conf" -- bash "${BASH_SOURCE[0]}" "$@"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pontis-e2e.XXXXXX")"
failures=0
xvfb_pid=""
host_pid=""
host_log="$work/host.log"

say() { printf 'e2e %s: %s\n' "$case_name" "$*"; }
fail() {
    say "FAIL: $*"
    failures=$((failures + 1))
}

now_ms() { local t="${EPOCHREALTIME/./}"; echo $((t / 1000)); }

cleanup() {
    [ -n "$host_pid" ] && kill -KILL "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$failures" -gt 0 ] && [ -f "$host_log" ]; then
        say "last lines of the host's log:"
        tail -n 40 "$host_log" | sed 's/^/    /'
        [ -n "${PONTIS_E2E_ARTIFACTS:-}" ] && cp "$host_log" "$PONTIS_E2E_ARTIFACTS/$case_name.log" 2>/dev/null
    fi
    if [ -n "${PONTIS_E2E_KEEP:-}" ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Polls until the command succeeds or `seconds` pass; answers its status.
wait_until() {
    local seconds="$1"
    shift
    local deadline=$(($(now_ms) + seconds * 1000))
    until "$@"; do
        [ "$(now_ms)" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server writes its display number once it accepts connections.
    if ! wait_until 10 test -s "$work/display"; then
        fail "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# A clean user: no saved window frames, preferences or storage of earlier runs.
isolate_user() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY
    export GDK_BACKEND=x11 WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1
}

start_host() {
    "$pontis" --verbose "$@" >"$work/host.out" 2>>"$host_log" &
    host_pid=$!
}

# Running, not merely waiting to be reaped.
is_running() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null)"
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}
host_alive() { is_running "$host_pid"; }

log_has() { grep -qE -- "$1" "$host_log"; }

# Waits for a log line; stops early when the host has ended.
wait_line() {
    local pattern="$1" seconds="$2"
    local deadline=$(($(now_ms) + seconds * 1000))
    until log_has "$pattern"; do
        if ! host_alive; then
            log_has "$pattern" && return 0
            fail "the host ended while waiting for /$pattern/"
            return 1
        fi
        if [ "$(now_ms)" -ge "$deadline" ]; then
            fail "no line /$pattern/ within ${seconds}s"
            return 1
        fi
        sleep 0.1
    done
}

# Asks the host to quit as the desktop would and expects a clean exit.
stop_host() {
    kill -TERM "$host_pid" 2>/dev/null
    if ! wait_until 15 eval '! is_running "$host_pid"'; then
        fail "the host did not quit within 15s of SIGTERM"
        kill -KILL "$host_pid" 2>/dev/null
    fi
    wait "$host_pid"
    local status=$?
    host_pid=""
    [ "$status" -eq 0 ] || fail "the host exited with status $status after SIGTERM"
}

# Every FAIL line is a failure, and every named case must have passed.
check_reports() {
    local line
    while IFS= read -r line; do
        fail "page: ${line#*E2E }"
    done < <(grep -oE 'E2E [^ ]+ FAIL.*' "$host_log")
    for name in "$@"; do
        if log_has "E2E $name PASS"; then
            say "ok: $name ($(grep -oE "E2E $name PASS.*" "$host_log" | head -n 1 | sed "s/^E2E $name PASS *//"))"
        elif ! log_has "E2E $name FAIL"; then
            fail "page: no report of $name"
        fi
    done
}

# The host's visible window of the given title (empty when there is none).
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

window_info() { xwininfo -id "$1" 2>/dev/null; }
window_field() { window_info "$1" | sed -n "s/^ *$2: *//p" | head -n 1; }

screen_height() { xwininfo -root | sed -n 's/^ *Height: *//p'; }

# ---- cases

case_page() {
    start_host "$bundle"
    wait_line 'E2E page READY' 30 || return
    check_reports namespace frames-bundle frames-same-native frames-data frames-srcdoc resize

    # The bottom-left corner at (100, 50) of the page's screen space, y up:
    # in X terms the top edge lies 50 + height above the screen's bottom.
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "move: no visible window titled 'Pontis E2E main'"
    else
        local want_y=$(($(screen_height) - 50 - 600))
        at_place() {
            [ "$(window_field "$wid" 'Absolute upper-left X')" = 100 ] && [ "$(window_field "$wid" 'Absolute upper-left Y')" = "$want_y" ] \
                && [ "$(window_field "$wid" Width)" = 800 ] && [ "$(window_field "$wid" Height)" = 600 ]
        }
        if wait_until 5 at_place; then
            say "ok: move (X window 800x600 at 100,$want_y)"
        else
            fail "move: the window is $(window_field "$wid" Width)x$(window_field "$wid" Height) at" \
                "$(window_field "$wid" 'Absolute upper-left X'),$(window_field "$wid" 'Absolute upper-left Y'); wanted 800x600 at 100,$want_y"
        fi
    fi
    stop_host

    # The last frame is kept for the next start, also when the shell quits
    # right after the change.
    local saved
    saved="$(tr -d ' \n' <"$XDG_CONFIG_HOME/pontis/org.pontis.e2e/window-frames.json" 2>/dev/null)"
    if [[ "$saved" == *'"PontisWindow":[100,50,800,600]'* ]]; then
        say "ok: saved frame"
    else
        fail "saved frame: ${saved:-no file}"
    fi
}

# Hands links to the running shell through a second start.
send_link() {
    local status
    timeout 20 "$pontis" "$bundle" "$1" >>"$work/second.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the second start with $1 exited with status $status"
}

map_state_is() { [ "$(window_field "$1" 'Map State')" = "$2" ]; }

case_links() {
    start_host "$bundle"
    wait_line 'E2E page READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E main'"
        stop_host
        return
    fi

    # The escaped JSON a browser hands over.
    send_link 'lorvex:%7B%22action%22%3A%22hide_window%22%7D'
    if wait_until 10 map_state_is "$wid" IsUnMapped; then say "ok: hide_window"; else fail "hide_window: map state $(window_field "$wid" 'Map State')"; fi

    # Another scheme, the JSON as it is.
    send_link 'lorvexdev:{"action":"show_window"}'
    if wait_until 10 map_state_is "$wid" IsViewable; then say "ok: show_window"; else fail "show_window: map state $(window_field "$wid" 'Map State')"; fi

    # A sign-in answer whose text holds a quote, a double quote, a backslash,
    # a line break and an attempt to end the string literal early.
    send_link "lorvex://callback?oauth_token=a%27b%22c%5Cd%0Ae+f%27)%3Bwindow.injected%3D1%3B%2F%2F"
    # The same kind of text unescaped, as a shell command line gives it.
    send_link $'lorvexbrisel://raw?q=it\'s "x" \\ y\nz'
    wait_line 'E2E signin (PASS|FAIL)' 10
    wait_line 'E2E signin-raw (PASS|FAIL)' 10
    check_reports signin signin-raw
    host_alive || fail "the first shell ended"
    stop_host
}

# Mapped windows of the host, pop-up menus included.
visible_windows() { xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l; }

case_menu() {
    start_host "$bundle"
    wait_line 'E2E page READY' 30 || return
    local wid
    wid="$(window_named 'Pontis E2E main')"
    if [ -z "$wid" ]; then
        fail "no visible window titled 'Pontis E2E main'"
    else
        # The key equivalent the page gave its item, typed into the window.
        xdotool windowfocus --sync "$wid" key --clearmodifiers ctrl+shift+y
        wait_line 'E2E menu-key (PASS|FAIL)' 10
        # The main menu pops up from F10; the page's menu is its last item.
        local count
        count="$(grep -oE 'E2E menu-built PASS main menu items [0-9]+' "$host_log" | grep -oE '[0-9]+$')"
        if [ -n "$count" ]; then
            local before
            before="$(visible_windows)"
            xdotool key F10
            popped() { [ "$(visible_windows)" -gt "$before" ]; }
            wait_until 5 popped || fail "menu-popup: no menu window appeared after F10"
            for _ in $(seq "$count"); do xdotool key Down; done
            xdotool key Right Return
            wait_line 'E2E menu-popup (PASS|FAIL)' 10
        fi
        check_reports menu-built menu-key menu-popup
    fi
    stop_host
}

# A pop-up opens where the page asked, with a namespace of its own, and
# goes when the page closes it.
case_popup() {
    start_host "$here/popup_bundle"
    wait_line 'E2E popup-namespace (PASS|FAIL)' 30 || return
    local wid=""
    # The host's second window, made after the main one.
    find_popup() {
        wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | sort -n | tail -n +2 | tail -n 1)"
        [ -n "$wid" ]
    }
    if wait_until 10 find_popup; then
        # Settled geometry: the page gave 300 x 200 at (50, 60) from the bottom.
        settled() {
            [ "$(window_field "$wid" Width)" = 300 ] && [ "$(window_field "$wid" Height)" = 200 ] \
                && [ "$(window_field "$wid" 'Absolute upper-left X')" = 50 ] \
                && [ "$(window_field "$wid" 'Absolute upper-left Y')" = $(($(screen_height) - 60 - 200)) ]
        }
        wait_until 10 settled || fail "the pop-up is not 300x200 at (50, 60): $(window_info "$wid" | tr -s ' ' | tr '\n' ' ')"
    else
        fail "no second window for the pop-up"
    fi
    wait_line 'E2E popup-loaded (PASS|FAIL)' 10
    check_reports popup-opened popup-namespace popup-loaded
    stop_host
}

# The status item registers with the panel's watcher and a click from the
# panel (its Activate call) reaches the page's callback.
case_status_item() {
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

case_screenshot() {
    start_host "$demo_bundle"
    local wid=""
    find_window() {
        wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1)"
        [ -n "$wid" ]
    }
    if ! wait_until 20 find_window; then
        fail "the demo shows no window"
        stop_host
        return
    fi
    # A blank or unpainted window is one flat colour: its pixels' standard
    # deviation is about 0. The demo's cards and text make it clearly more.
    local shot="$work/demo.png" deviation="0"
    painted() {
        import -window "$wid" "$shot" 2>/dev/null || return 1
        deviation="$(identify -format '%[fx:standard_deviation]' "$shot" 2>/dev/null)"
        awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }'
    }
    if wait_until 20 painted; then
        say "ok: screenshot (standard deviation $deviation, $(identify -format '%wx%h' "$shot"))"
    else
        fail "screenshot: the window stays blank (standard deviation $deviation)"
    fi
    [ -n "${PONTIS_E2E_ARTIFACTS:-}" ] && cp "$shot" "$PONTIS_E2E_ARTIFACTS/demo.png" 2>/dev/null
    stop_host
}

# A start that must end at once with a non-zero status and the given message.
expect_refusal() {
    local what="$1" pattern="$2"
    shift 2
    local out="$work/refusal.log" status
    timeout 20 "$pontis" "$@" >"$out" 2>&1
    status=$?
    if [ "$status" -eq 124 ]; then
        fail "$what: still running after 20s"
    elif [ "$status" -eq 0 ]; then
        fail "$what: exit status 0"
    elif ! grep -qE -- "$pattern" "$out"; then
        fail "$what: exit status $status but no message /$pattern/: $(head -c 300 "$out")"
    else
        say "ok: $what (status $status: $(grep -E -- "$pattern" "$out" | head -n 1))"
    fi
}

case_bad_input() {
    expect_refusal "missing bundle folder" '^pontis: no bundle folder at .*/no-such-bundle$' --verbose "$work/no-such-bundle"
    mkdir -p "$work/empty-bundle/resources/public"
    cp "$bundle/info.json" "$work/empty-bundle/"
    expect_refusal "bundle without public/index.html" '^pontis: the bundle .* has no resources/public/index.html$' --verbose "$work/empty-bundle"
    expect_refusal "unknown switch" '^pontis: unknown switch --frobnicate' --frobnicate "$bundle"
}

start_display
isolate_user
case "$case_name" in
page) case_page ;;
links) case_links ;;
menu) case_menu ;;
screenshot) case_screenshot ;;
bad-input) case_bad_input ;;
status-item) case_status_item ;;
popup) case_popup ;;
*)
    fail "unknown case $case_name"
    ;;
esac

if [ "$failures" -gt 0 ]; then
    say "$failures failure(s)"
    exit 1
fi
say "passed"
