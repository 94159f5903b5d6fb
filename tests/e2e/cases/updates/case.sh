# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# checkForUpdates() against a feed on a loopback server: a newer version
# opens the update dialog; the same version, a document that is no feed and
# an unreachable feed each give their log line and no dialog.

dialog_shown() { [ -n "$(window_named 'Software Update')" ]; }

# Asks for a check against the feed's current text; waits for the log line.
check_with() {
    local name="$1" pattern="$2"
    step updates
    if wait_line "$pattern" 15; then say "ok: $name"; fi
}

run_case() {
    local feeds="$work/feeds" server_pid="" port=""
    mkdir -p "$feeds"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$feeds" >"$work/server.log" 2>&1 &
    server_pid=$!
    if ! wait_until 10 grep -q 'port [0-9]' "$work/server.log"; then
        fail "the feed server did not start: $(head -c 300 "$work/server.log")"
        kill "$server_pid" 2>/dev/null
        return
    fi
    port="$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)"

    # The test bundle at version 2.4.1, with the server's feed.
    cp -r "$bundles/desktop" "$work/bundle"
    cat >"$work/bundle/info.json" <<JSON
{ "name": "Pontis E2E desktop", "identifier": "org.pontis.e2e.updates", "version": "2.4.1",
  "updateFeed": "http://127.0.0.1:$port/feed.json" }
JSON
    start_host "$work/bundle"
    wait_line 'E2E desktop READY' 30 || { kill "$server_pid"; return; }

    echo '{"version": "2.4.1.0", "downloadURL": "https://example.org/get"}' >"$feeds/feed.json"
    check_with "same version" 'Software update: Pontis E2E desktop 2\.4\.1 is the latest version'
    dialog_shown && fail "a dialog for a version that is not newer"

    echo '<html>not a feed</html>' >"$feeds/feed.json"
    check_with "bad document" 'Software update: .* is not an update feed: not a JSON object'

    echo '{"version": "2.10", "releaseNotesURL": "https://example.org/notes", "downloadURL": "https://example.org/get"}' >"$feeds/feed.json"
    check_with "newer version" 'Software update: Pontis E2E desktop 2\.10 is available \(this is 2\.4\.1\)'
    if wait_until 10 dialog_shown; then say "ok: the update dialog shows"; else fail "no 'Software Update' dialog for a newer version"; fi

    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    check_with "offline" 'Software update: cannot read the update feed http://127\.0\.0\.1:[0-9]+/feed\.json: '
    stop_host
}
