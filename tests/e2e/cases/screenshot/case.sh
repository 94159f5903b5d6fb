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

    # Only the first screen's cards are in the page at its load; the others
    # join once it is drawn. The last service's chip in the header (reached
    # with one Tab for the header's button, then one per card) scrolls the
    # page to the last card, so the lower half of the window changes almost
    # everywhere; a card that never joined leaves nothing to scroll to.
    local cards lower="$work/demo-lower.png" after="$work/demo-after.png" changed=0
    cards="$(grep -c '^    card({' "$demo_bundle/resources/public/app.js")"
    convert "$shot" -gravity south -crop 100%x50%+0+0 +repage "$lower"
    xdotool windowfocus --sync "$wid"
    for _ in $(seq $((cards + 1))); do xdotool key Tab; done
    xdotool key Return
    scrolled() {
        import -window "$wid" "$after" 2>/dev/null || return 1
        convert "$after" -gravity south -crop 100%x50%+0+0 +repage "$after"
        changed="$(compare -metric AE "$lower" "$after" null: 2>&1 | cut -d' ' -f1)"
        local pixels
        pixels="$(identify -format '%[fx:w*h]' "$lower")"
        awk -v c="$changed" -v p="$pixels" 'BEGIN { exit !(c > p / 4) }'
    }
    if wait_until 10 scrolled; then
        say "ok: the last card's chip scrolls to it ($changed pixels of the lower half changed)"
    else
        fail "the last card's chip did not scroll the page ($changed pixels of the lower half changed)"
    fi
    stop_host
}
