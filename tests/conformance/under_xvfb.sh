#!/usr/bin/env bash
# Runs a program on an X server of its own (1440 x 900, no window manager)
# as a clean user: its own home, configuration and runtime folders. The
# server goes when the program ends; the program's status is the answer.
set -uo pipefail
work="$(mktemp -d "${TMPDIR:-/tmp}/pontis-xvfb.XXXXXX")"
xvfb_pid=""
finish() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# The server writes its display number once it accepts connections.
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "under_xvfb: Xvfb did not start: $(head -c 300 "$work/xvfb.log")" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
# No session bus: nothing is started for one (an unreachable address fails at once).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
