# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# `pontis --new` writes a bundle that runs at once; `--watch` reloads its page
# in the same window when a resource changes; under --inspector Ctrl+R
# reloads too. Prints the time from --new to the window and the reload latency.

run_case() {
    local app="$work/new-app" started ready edited reloaded wid
    started="$(now_ms)"
    if ! "$pontis" --new "$app" --name "Watch Me" >"$work/new.out" 2>&1; then
        fail "--new failed: $(cat "$work/new.out")"
        return
    fi
    start_host --watch --inspector "$app"
    wait_line 'JavaScript console: .*app ready' 30 || return
    wait_until 10 test -n "$(window_named 'Watch Me')" || { fail "no window titled 'Watch Me'"; return; }
    ready="$(now_ms)"
    wid="$(window_named 'Watch Me')"
    say "measured: --new to a running window in $((ready - started)) ms"

    edited="$(now_ms)"
    sed -i "s/console.log('app ready')/console.log('app edited')/" "$app/resources/public/app.js"
    wait_line 'JavaScript console: .*app edited' 15 || return
    reloaded="$(now_ms)"
    say "measured: edit to reloaded page in $((reloaded - edited)) ms"
    log_has "Reloading the page after a change to .*app.js" && say "ok: the watcher named the changed file" || fail "no reload line naming app.js"
    [ "$(window_named 'Watch Me')" = "$wid" ] && say "ok: the same window stayed" || fail "the window changed across the reload"

    # Ctrl+R on the window reloads once more.
    local before
    before="$(grep -c 'app edited' "$host_log")"
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1
    xdotool key --window "$wid" ctrl+r
    if wait_until 10 eval '[ "$(grep -c "app edited" "$host_log")" -gt "$before" ]'; then
        say "ok: Ctrl+R reloaded the page"
    else
        fail "Ctrl+R did not reload the page"
    fi
    # Ctrl+Shift+I reaches the shell's inspector call, not the page.
    xdotool key --window "$wid" ctrl+shift+i
    wait_line 'Opening the web inspector' 10 && say "ok: Ctrl+Shift+I asked for the inspector"
    stop_host
}
