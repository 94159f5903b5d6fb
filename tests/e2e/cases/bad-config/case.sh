# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# Mistakes in a bundle's files are told with file, key and what was expected,
# and the shell still runs on what it can use.

make_bundle() {
    local dir="$1" config="$2"
    mkdir -p "$dir/resources/public"
    printf '{ "name": "Bad Config", "identifier": "org.pontis.e2e.badconfig" }\n' >"$dir/info.json"
    printf '%s\n' "$config" >"$dir/resources/public/config.json"
    printf '<!doctype html><title>bad config</title><script>console.log("E2E page " + (window.Pontis ? "HAS" : "LACKS") + " Pontis")</script>\n' \
        >"$dir/resources/public/index.html"
}

expect_line() {
    if log_has "$1"; then say "ok: $2"; else fail "$2: no line /$1/"; fi
}

run_case() {
    local bundle_dir="$work/bad-config" config_path
    make_bundle "$bundle_dir" '{ "plugins": { "Dokc": "Dokc", "Dock": "Dock" },
  "window": { "widht": 700, "title": "Pontis E2E bad config", "position": "middle" } }'
    config_path="$(cd "$bundle_dir" && pwd -P)/resources/public/config.json"
    start_host "$bundle_dir"
    wait_line 'E2E page HAS Pontis' 30 || return
    expect_line "$config_path: unknown key \`window.widht\`; did you mean \`window.width\`\\?" "misspelt window key"
    expect_line "$config_path: \`plugins\` names the unknown command \`Dokc\`; did you mean \`Dock\`\\?" "misspelt command"
    expect_line "$config_path: \`window.position\` is \"middle\"" "bad position"
    # The rest of the file still applies: the window has its title.
    if wait_until 10 test -n "$(window_named 'Pontis E2E bad config')"; then
        say "ok: the window runs with the configured title"
    else
        fail "no window titled 'Pontis E2E bad config'"
    fi
    stop_host

    : >"$host_log"
    make_bundle "$bundle_dir" '{ "plugins": { "Dock": "Dock" },
  "window": { "title": "x", } }'
    start_host "$bundle_dir"
    wait_line 'E2E page HAS Pontis' 30 || return
    expect_line "$config_path:2:29: not valid JSON" "parse error with line and column"
    stop_host
}
