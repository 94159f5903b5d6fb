# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# The shell changes its own environment for its engine (the display backend,
# accessibility, compositing, the log level); a program the page starts and a
# link's handler get the environment as the user had it. The web process's
# own environment shows the changes were made.

# The variables' state in an environment file (NUL- or line-separated):
# "NAME=value" or "NAME unset".
state_in() {
    local file="$1" name="$2" line
    line="$(tr '\0' '\n' <"$file" | grep -m1 "^$name=")"
    [ -n "$line" ] && echo "$line" || echo "$name unset"
}

run_case() {
    # As a user's session would have them: no accessibility refusal, a
    # Wayland display name (the shell then asks GTK for X11), compositing
    # not told.
    unset NO_AT_BRIDGE GDK_BACKEND WEBKIT_DISABLE_COMPOSITING_MODE WEBKIT_A11Y_BUS_ADDRESS PONTIS_LOG GDK_GL WEBKIT_DISABLE_DMABUF_RENDERER
    export WAYLAND_DISPLAY=pontis-e2e-no-such-display
    # The handler of the probe's links writes what it got.
    local handler="$work/handler.sh"
    printf '#!/bin/sh\nenv > "%s"\n' "$work/handler.env" >"$handler"
    chmod +x "$handler"
    mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
    printf '[Desktop Entry]\nType=Application\nName=Environment probe\nExec=%s %%u\nMimeType=x-scheme-handler/pontisenvprobe;\n' "$handler" \
        >"$XDG_DATA_HOME/applications/pontis-e2e-envprobe.desktop"
    printf '[Default Applications]\nx-scheme-handler/pontisenvprobe=pontis-e2e-envprobe.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

    start_host "$case_dir/bundle"
    wait_line 'E2E environment-link' 30 || return
    check_reports environment-task environment-link
    wait_until 10 test -s "$work/handler.env" || fail "the link's handler never ran"

    local web
    web="$(pgrep -P "$host_pid" -f WebKitWebProcess | head -n 1)"
    [ -n "$web" ] || { fail "no web process"; return; }
    local -A shell_has=(
        [NO_AT_BRIDGE]="NO_AT_BRIDGE=1"
        [GDK_BACKEND]="GDK_BACKEND=x11"
        [WEBKIT_DISABLE_COMPOSITING_MODE]="WEBKIT_DISABLE_COMPOSITING_MODE=1"
        [PONTIS_LOG]="PONTIS_LOG=debug"
        [WEBKIT_A11Y_BUS_ADDRESS]="WEBKIT_A11Y_BUS_ADDRESS="
        [GDK_GL]="GDK_GL=disable"
        [WEBKIT_DISABLE_DMABUF_RENDERER]="WEBKIT_DISABLE_DMABUF_RENDERER=1"
    )
    local name
    for name in "${!shell_has[@]}"; do
        # Without the change in the engine's process, the check below proves nothing.
        [ "$(state_in "/proc/$web/environ" "$name")" = "${shell_has[$name]}" ] \
            || fail "the web process has $(state_in "/proc/$web/environ" "$name"), not ${shell_has[$name]}"
        for file in "$HOME/task.env" "$work/handler.env"; do
            [ -f "$file" ] || continue
            [ "$(state_in "$file" "$name")" = "$name unset" ] || fail "$(basename "$file"): $(state_in "$file" "$name") reached the program"
        done
    done
    for file in "$HOME/task.env" "$work/handler.env"; do
        [ -f "$file" ] || { fail "no $(basename "$file")"; continue; }
        [ "$(state_in "$file" PONTIS_LAUNCH_ENVIRONMENT)" = "PONTIS_LAUNCH_ENVIRONMENT unset" ] || fail "$(basename "$file") has the shell's record"
        [ "$(state_in "$file" WAYLAND_DISPLAY)" = "WAYLAND_DISPLAY=pontis-e2e-no-such-display" ] || fail "$(basename "$file") lost the user's WAYLAND_DISPLAY"
        [ "$(state_in "$file" HOME)" = "HOME=$HOME" ] || fail "$(basename "$file") lost HOME"
    done
    say "ok: the page's program and the link's handler have the user's environment"
    stop_host
}
