# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# The page calls every member under Pontis with random, hostile arguments
# (seeded: PONTIS_FUZZ_SEED, PONTIS_FUZZ_CALLS). Neither process may crash,
# no call may hang, plain values never raise, other objects keep their
# identity, and the shell still answers afterwards.
run_case() {
    local seed="${PONTIS_FUZZ_SEED:-20261218}" calls="${PONTIS_FUZZ_CALLS:-20000}"
    local copy="$work/fuzz_bundle"
    cp -r "$case_dir/bundle" "$copy"
    printf 'window.fuzzParams = { seed: %d, calls: %d, trace: %s };\n' "$seed" "$calls" "${PONTIS_FUZZ_TRACE:-false}" \
        >"$copy/resources/public/params.js"
    # Whatever a member writes by a relative name lands in the work folder,
    # and so does the core of a process that crashes (core_pattern "core").
    ulimit -c unlimited 2>/dev/null
    pushd "$work" >/dev/null || return
    start_host "$copy"
    popd >/dev/null || return
    wait_line 'E2E fuzz-ready' 60 || { stop_host; return; }
    # Progress must keep coming: a call that never returns stops it. The
    # whole-run limit is only a backstop, wide enough for a loaded machine.
    local seen=-1 now deadline=$(($(now_ms) + ${PONTIS_FUZZ_BUDGET_S:-240} * 1000))
    while ! log_has 'E2E fuzz (PASS|FAIL)'; do
        if ! host_alive; then fail "the host ended during the fuzz"; return; fi
        now="$(grep -oE 'E2E fuzz-progress [0-9]+' "$host_log" | tail -n 1 | grep -oE '[0-9]+$')"
        if [ "${now:-0}" != "$seen" ]; then
            seen="${now:-0}"
            local stalled_since
            stalled_since="$(now_ms)"
        elif [ $(($(now_ms) - stalled_since)) -gt 30000 ]; then
            fail "no progress for 30s after $seen calls (a call did not return)"
            break
        fi
        if [ "$(now_ms)" -ge "$deadline" ]; then fail "the fuzz did not end in time (at $seen calls)"; break; fi
        sleep 0.5
    done
    local crashes
    crashes="$(grep -c 'The web process ended' "$host_log")"
    [ "$crashes" -eq 0 ] || fail "the web process ended $crashes times"
    report_cores
    say "figures: $(grep -oE 'E2E fuzz (PASS|FAIL).*' "$host_log" | head -n 1) web-process crashes $crashes"
    # The shell still answers: its window is there and quits cleanly.
    # The shell still answers: the page's last call renames the X window (which
    # may be minimised, and without a window manager stays unmapped).
    titled() { [ -n "$(xdotool search --name '^Pontis E2E fuzz done$' 2>/dev/null | head -n 1)" ]; }
    if ! wait_until 10 titled; then
        fail "no window titled 'Pontis E2E fuzz done' after the fuzz; the host's windows: $(xdotool search --pid "$host_pid" 2>/dev/null |
            while read -r id; do printf '[%s] ' "$(xdotool getwindowname "$id" 2>/dev/null)"; done)"
    fi
    check_reports fuzz
    stop_host
}

# The stack of every core a crashed process left, read by gdb; the core is
# kept beside the failed logs.
report_cores() {
    local core program
    while IFS= read -r core; do
        file -b "$core" | grep -q 'core file' || continue
        program="$(file -b "$core" | sed -nE "s/.*execfn: '([^']+)'.*/\1/p")"
        fail "a process crashed: ${program:-unknown program} (core $(basename "$core"))"
        if command -v gdb >/dev/null && [ -n "$program" ]; then
            gdb -batch -nx -ex 'bt 40' -ex 'bt full 6' "$program" "$core" 2>&1 |
                grep -vE '^(\[New LWP|warning:|Reading symbols)' | head -n 120 | sed 's/^/    /'
        fi
        [ -n "${PONTIS_E2E_ARTIFACTS:-}" ] && cp "$core" "$PONTIS_E2E_ARTIFACTS/fuzz-${PONTIS_FUZZ_SEED:-default}-$(basename "$core")" 2>/dev/null
    done < <(find "$work" -xdev -maxdepth 4 -type f -name 'core*' 2>/dev/null)
}
