#!/usr/bin/env bash
# Runs the built shell. Without a display it starts Xvfb, waits for the
# window, saves a screenshot to build/demo.png and keeps running until
# interrupted (or for PONTIS_DEMO_SECONDS seconds when that is set).
# Without a session bus it starts a private one as the tests do (no service
# activation), with settings kept in memory, so the run prints no D-Bus or
# dconf warnings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pontis="$root/build/src/host/pontis"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${PONTIS_LAUNCH_IN_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
  export PONTIS_LAUNCH_IN_SESSION=1 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
  exec dbus-run-session --config-file="$root/tests/e2e/session.conf" -- bash "${BASH_SOURCE[0]}" "$@"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$pontis" "$@"
fi

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $pontis_pid 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"
"$pontis" --verbose "$@" &
pontis_pid=$!
sleep "${PONTIS_SCREENSHOT_DELAY:-4}"
if command -v import >/dev/null; then
  import -window root "$root/build/demo.png" && echo "Screenshot: $root/build/demo.png"
fi
if [ -n "${PONTIS_DEMO_SECONDS:-}" ]; then
  sleep "$PONTIS_DEMO_SECONDS"
else
  echo "Pontis runs on the virtual display $display (pid $pontis_pid); press Ctrl-C to stop."
  wait "$pontis_pid"
fi
