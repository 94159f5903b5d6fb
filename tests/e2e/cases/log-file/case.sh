# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# Both processes log into the app's file under the XDG state folder of its
# identifier; --verbose writes every level.

run_case() {
    local file="$HOME/.local/state/org.pontis.e2e/pontis.log"
    start_host "$default_bundle"
    wait_line 'E2E page READY' 30 || return
    stop_host
    if [ ! -s "$file" ]; then
        fail "no log file at $file"
        return
    fi
    local checks=(
        " debug pontis\[[0-9]+\] Log file: $file\$|the host's debug line"
        " info pontis-web\[[0-9]+\] JavaScript console: |a web-process line"
    )
    local check
    for check in "${checks[@]}"; do
        if grep -qE -- "${check%%|*}" "$file"; then say "ok: ${check#*|}"; else fail "${check#*|}: no line /${check%%|*}/ in $file"; fi
    done
    [ "$(stat -c %a "$file")" = 600 ] && say "ok: the file is the user's only" || fail "log file mode $(stat -c %a "$file")"
}
