#!/usr/bin/env bash
# Installs what is missing, builds, and runs the shell on the demo bundle.
# Without a display it starts Xvfb and saves a screenshot to build/demo.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/scripts/launch.sh" "$@"
