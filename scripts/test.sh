#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests in a
# normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the end-to-end tests of the real app under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

echo "== TypeScript for the declarations' check (tools/package-lock.json)"
npm ci --prefix "$root/tools" --no-audit --no-fund

jobs="$(nproc)"
echo "== build"
"$root/scripts/build.sh" "$root/build"
echo "== unit tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE e2e

echo "== sanitizer build and unit tests"
"$root/scripts/build.sh" "$root/build-asan" -DPONTIS_SANITIZE=ON -DPONTIS_DESKTOP=OFF -DPONTIS_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE e2e

if ctest --test-dir "$root/build" -N -L e2e | grep -q "Total Tests: [1-9]"; then
  echo "== end-to-end tests"
  # Each case has its own X server, bus and user, so cases run side by side.
  ctest --test-dir "$root/build" --output-on-failure -j 4 -L e2e
fi
