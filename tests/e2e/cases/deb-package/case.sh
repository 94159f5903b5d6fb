# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# `pontis --package --format deb` builds a package that, unpacked into a
# throwaway root, runs from there: the shell finds its extension beside
# itself (no build path, no PONTIS_EXTENSION_DIR) and shows the bundle's window.

run_case() {
    local out="$work/deb" root="$work/root" deb
    if ! "$pontis" --package "$case_dir/bundle" --format deb --output "$out" >"$work/package.out" 2>&1; then
        fail "--package failed: $(cat "$work/package.out")"
        return
    fi
    deb="$(ls "$out"/*.deb 2>/dev/null | head -n 1)"
    [ -n "$deb" ] || { fail "no .deb in $out"; return; }
    say "measured: $(basename "$deb") is $(stat -c %s "$deb") bytes"

    local control depends missing=""
    control="$(dpkg-deb -f "$deb")"
    depends="$(dpkg-deb -f "$deb" Depends)"
    for want in "Package: org.pontis.e2e.package" "Version: 2.1.0" "Description: Pontis E2E Package - A packaged test app"; do
        grep -qxF "$want" <<<"$control" || fail "control lacks '$want'"
    done
    # libssl3 (libcrypto) and libnotify4 are opened at first use: no binary names them.
    for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsqlite3-0 libssl3 libnotify4; do
        grep -qE "(^|, )$lib(,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
    done
    # Every dependency is a package this machine has (the shell runs here).
    for p in ${depends//,/ }; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && say "ok: Depends names installed packages ($(wc -w <<<"${depends//,/ }") of them)" || fail "Depends names packages not installed:$missing"

    dpkg-deb -x "$deb" "$root"
    local entry="$root/usr/share/applications/org.pontis.e2e.package.desktop"
    for want in "Exec=/usr/bin/org.pontis.e2e.package %u" "Icon=org.pontis.e2e.package" "Categories=Utility;" \
        "Comment=A packaged test app" "MimeType=x-scheme-handler/pontise2e;" "StartupWMClass=org.pontis.e2e.package"; do
        grep -qxF "$want" "$entry" 2>/dev/null || fail "desktop entry lacks '$want'"
    done
    [ -f "$root/usr/share/icons/hicolor/128x128/apps/org.pontis.e2e.package.png" ] && say "ok: icon in hicolor" || fail "no hicolor icon"

    # The installed launcher, with nothing pointing into the build.
    unset PONTIS_EXTENSION_DIR PONTIS_DEMO_BUNDLE
    # A package made by a sanitized shell holds a sanitized shell: its
    # processes need the runtime first, as the sanitized host has it.
    local preload=""
    if grep -rlq --include='*.so' __asan_init "$root/usr/lib" 2>/dev/null; then
        preload="$(gcc -print-file-name=libasan.so)"
    fi
    if [ -n "$preload" ]; then
        # The sanitized host's own options (its wrapper is $pontis), leak
        # check and suppressions included: the packaged host is checked the same way.
        local reports
        eval "$(grep -E '^(reports=|export (ASAN|LSAN|UBSAN)_OPTIONS=)' "$pontis")"
        [ -n "${ASAN_OPTIONS:-}" ] || fail "no sanitizer options in $pontis"
    fi
    LD_PRELOAD="$preload" "$root/usr/bin/org.pontis.e2e.package" --verbose >"$work/host.out" 2>>"$host_log" &
    host_pid=$!
    wait_line "E2E package HAS Pontis from $root/usr/share/org.pontis.e2e.package/bundle" 30 || return
    say "ok: the installed app's page has Pontis"
    local wid
    wait_until 10 test -n "$(window_named 'Pontis E2E package')" || { fail "no window titled 'Pontis E2E package'"; return; }
    wid="$(window_named 'Pontis E2E package')"
    local class
    class="$(xprop -id "$wid" WM_CLASS 2>/dev/null)"
    [[ "$class" == *'"org.pontis.e2e.package"'* ]] && say "ok: window class matches StartupWMClass" || fail "WM_CLASS is '$class'"
    stop_host
}
