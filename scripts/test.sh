#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests in a
# normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# a short seeded run of every fuzzing harness, then the end-to-end tests of
# the real app under Xvfb, in both builds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

echo "== TypeScript for the declarations' check (tools/package-lock.json)"
npm ci --prefix "$root/tools" --no-audit --no-fund

jobs="$(nproc)"
echo "== layers"
"$root/scripts/check-layers.sh"
echo "== format"
"$root/scripts/check-format.sh"
echo "== build (warnings are errors)"
"$root/scripts/build.sh" "$root/build" -DPONTIS_WERROR=ON
echo "== unit tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE e2e

echo "== sanitizer build and unit tests"
# The desktop programs too: the end-to-end cases run against them below.
"$root/scripts/build.sh" "$root/build-asan" -DPONTIS_SANITIZE=ON -DPONTIS_DESKTOP=ON -DPONTIS_BENCH=OFF -DPONTIS_WERROR=ON
# With the leak check: the full unwinder lets the suppressions of
# tests/lsan-suppressions.txt name frames of libraries built without frame
# pointers.
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE e2e

echo "== fuzzing: each harness of tests/fuzz for a few seeded seconds"
"$root/scripts/fuzz.sh" "${PONTIS_FUZZ_SECONDS:-5}"

if ctest --test-dir "$root/build" -N -L e2e | grep -q "Total Tests: [1-9]"; then
  echo "== end-to-end tests"
  # Each case has its own X server, bus and user, so cases run side by side.
  ctest --test-dir "$root/build" --output-on-failure -j 4 -L e2e
  echo "== end-to-end tests under the sanitizers"
  # Each case starts the host through build-asan/tests/e2e/pontis-sanitized,
  # which preloads the sanitizer runtime for it and its web processes; any
  # sanitizer report fails the case.
  ctest --test-dir "$root/build-asan" --output-on-failure -j 4 -L e2e
fi
