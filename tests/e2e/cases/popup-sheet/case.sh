# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The X window a window is transient for (decimal), or nothing.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -oE '0x[0-9a-f]+' | head -n 1; }

# A save panel asked for by a pop-up's page is a sheet of the pop-up's
# window, not of the main one.
run_case() {
    mkdir -p "$HOME/Documents"
    start_host "$case_dir/bundle"
    wait_line 'E2E sheet OPEN' 30 || return
    local dialog="" popup main
    wait_until 15 eval 'dialog="$(window_named "Save from the pop-up")"; [ -n "$dialog" ]' || {
        fail "no save panel titled 'Save from the pop-up' appeared"
        stop_host
        return
    }
    popup="$(window_named 'Pontis E2E sheet popup')"
    main="$(window_named 'Pontis E2E sheet main')"
    local parent
    parent="$(transient_for "$dialog")"
    if [ -z "$popup" ] || [ -z "$main" ]; then
        fail "pop-up ($popup) or main window ($main) not found by title"
    elif [ -n "$parent" ] && [ "$((parent))" = "$popup" ]; then
        say "ok: the panel is a sheet of the pop-up (transient for $parent)"
    else
        fail "the panel is transient for '${parent:-nothing}', the pop-up is $(printf '0x%x' "$popup"), the main window $(printf '0x%x' "$main")"
    fi
    stop_host
}
