# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case. Strangers at the real host's socket
# get no answer, and the page goes on: its web process, killed while a crowd
# of strangers holds the socket, comes back and connects with the token.

run_case() {
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return

    local socket folder
    socket="$(ls "$XDG_RUNTIME_DIR"/pontis-*/*.sock 2>/dev/null | head -n 1)"
    if [ -z "$socket" ]; then
        fail "no host socket under $XDG_RUNTIME_DIR"
        return
    fi
    folder="$(dirname "$socket")"
    if [ "$(stat -c %a "$folder")" = 700 ] && [ "$(stat -c %a "$socket")" = 600 ] && [ "$(stat -c %u "$folder")" = "$(id -u)" ]; then
        say "ok: modes (folder $(stat -c %a "$folder"), socket $(stat -c %a "$socket"))"
    else
        fail "modes: folder $(stat -c '%a %u' "$folder"), socket $(stat -c '%a %u' "$socket")"
    fi

    local out rss_before rss_after
    rss_before="$(ps -o rss= -p "$host_pid" | tr -d ' ')"
    if out="$("$PONTIS_STRANGERS" "$socket" attack 5 3200)"; then
        say "ok: strangers ($out)"
    else
        fail "strangers: $out"
    fi
    host_alive || { fail "the host ended under the strangers"; return; }
    # Strangers' frames are refused before they are read: nothing of theirs piles up.
    rss_after="$(ps -o rss= -p "$host_pid" | tr -d ' ')"
    say "host RSS ${rss_before} KiB before, ${rss_after} KiB after"
    [ $((rss_after - rss_before)) -lt 65536 ] || fail "the host grew by $((rss_after - rss_before)) KiB under the strangers"

    # A crowd holds every stranger's place while the page's web process is
    # killed: the new one must still get in.
    "$PONTIS_STRANGERS" "$socket" crowd 64 6 >"$work/crowd.out" &
    local crowd=$!
    sleep 1
    local web
    web="$(host_web_processes | head -n 1)"
    if [ -z "$web" ]; then
        fail "no web process of the host"
    else
        kill -KILL "$web"
        wait_until 30 eval '[ "$(grep -c "E2E page READY" "$host_log")" -ge 2 ]' \
            && say "ok: the page came back while strangers crowded the socket" \
            || fail "the page did not come back after its web process was killed"
    fi
    if wait "$crowd"; then
        say "ok: crowd ($(cat "$work/crowd.out"))"
    else
        fail "crowd: $(cat "$work/crowd.out")"
    fi

    local logged summed
    logged="$(grep -c "Refused a connection without the host's token" "$host_log")"
    summed="$(grep -oE '[0-9]+ more connections refused' "$host_log" | awk '{ n += $1 } END { print n + 0 }')"
    say "refusals: $logged logged, $summed more counted in summaries"
    [ "$logged" -lt 400 ] || fail "refusals flood the log: $logged lines"
    stop_host
}
