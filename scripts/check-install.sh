#!/usr/bin/env bash
# `cmake --install` into a throwaway prefix gives a shell that runs from
# there: its parts are where it looks for them, relative to itself.
#     scripts/check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/pontis-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
status=0
for file in bin/pontis "${libdir:-lib}/pontis/libpontis-web-extension.so" share/pontis/demo/info.json \
    share/pontis/demo/resources/public/index.html share/pontis/types/pontis.d.ts; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; status=1; }
done
"$prefix/bin/pontis" --version >/dev/null || { echo "the installed shell does not run" >&2; status=1; }
# The installed shell writes new bundles with the declarations it was built with.
"$prefix/bin/pontis" --new "$prefix/app" --name Check >/dev/null
cmp -s "$prefix/app/types/pontis.d.ts" "$prefix/share/pontis/types/pontis.d.ts" || { echo "--new wrote other declarations" >&2; status=1; }
exit "$status"
