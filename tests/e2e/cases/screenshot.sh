# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

run_case() {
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
