# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
#
# Kills the whole shell (host and every process under it) with SIGKILL at
# random moments while its page writes preferences and files, restarts it,
# and checks after every kill that each write the page saw complete is
# there, that the store opens and passes SQLite's integrity check and that no
# file is half written (also for a reader beside the writer). A kill between
# a write's link and its rename may leave that write's one hidden name
# beside its file; the file's next write removes it, so there is never more
# than one per file and none once every file has been written again.
#   PONTIS_DURABILITY_KILLS (default 50), PONTIS_DURABILITY_SEED

# The process and everything started under it, deepest first.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        descendants "$child"
        echo "$child"
    done
}

kill_whole_app() {
    local pids
    pids="$(descendants "$host_pid") $host_pid"
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null
    wait "$host_pid" 2>/dev/null
    # shellcheck disable=SC2086
    wait_until 10 eval "! ps -o pid= -p '$(echo $pids | tr ' ' ',')' >/dev/null" || fail "processes of the shell outlived SIGKILL"
    host_pid=""
}

# Whole files only, read over and over beside the writer.
start_reader() {
    python3 - "$1" "$work/reader.out" <<'PY' &
import os, re, sys, signal
folder, out = sys.argv[1], sys.argv[2]
reads = torn = 0
padding = 'x' * 32768
def done(*_):
    with open(out, 'w') as f:
        f.write(f'{reads} {torn}\n')
    sys.exit(0)
signal.signal(signal.SIGTERM, done)
while True:
    for slot in range(8):
        try:
            with open(os.path.join(folder, f'f{slot}.txt')) as f:
                text = f.read()
        except FileNotFoundError:
            continue
        reads += 1
        m = re.match(r'gen (\d+)\n', text)
        if not m or text != f'gen {m.group(1)}\n{padding}\nend {m.group(1)}\n':
            torn += 1
PY
    reader_pid=$!
}

integrity_of() {
    python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' "$1" 2>&1
}

run_case() {
    local kills="${PONTIS_DURABILITY_KILLS:-50}" seed="${PONTIS_DURABILITY_SEED:-$$}"
    RANDOM="$seed"
    local app="$work/durability-bundle" data="$work/data"
    mkdir -p "$data"
    cp -r "$case_dir/bundle" "$app"
    printf 'var dataFolder = %s;\n' "$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$data")" >"$app/resources/public/folder.js"
    start_reader "$data"

    local -a acked_pref acked_gen
    local slot acked_counter=0 lost=0 torn=0 leftovers=0 intact=0 acks=0 cycle
    for slot in 0 1 2 3 4 5 6 7; do acked_pref[$slot]=0; acked_gen[$slot]=-1; done
    for ((cycle = 0; cycle <= kills; cycle++)); do
        host_log="$work/host-$cycle.log"
        # A sanitized host that is killed never checks for leaks; only the
        # last one, which quits, needs the full unwinder.
        if [ "$cycle" -lt "$kills" ]; then export PONTIS_SANITIZER_QUICK_UNWIND=1; else unset PONTIS_SANITIZER_QUICK_UNWIND; fi
        start_host "$app"
        if ! wait_line 'E2E state ' 40; then
            kill_whole_app
            break
        fi
        # What the last run left: nothing it acknowledged may be missing.
        local state counter prefs gens file_torn opened
        state="$(grep -oE 'E2E state .*' "$host_log" | head -n 1)"
        counter="$(sed -E 's/.*counter=([0-9-]+).*/\1/' <<<"$state")"
        prefs="$(sed -E 's/.*prefs=([0-9,-]+).*/\1/' <<<"$state")"
        gens="$(sed -E 's/.*gens=([0-9,-]+).*/\1/' <<<"$state")"
        file_torn="$(sed -E 's/.*torn=([0-9]+).*/\1/' <<<"$state")"
        opened="$(sed -E 's/.*opened=([0-9]+).*/\1/' <<<"$state")"
        IFS=, read -r -a pref_values <<<"$prefs"
        IFS=, read -r -a gen_values <<<"$gens"
        [ "$opened" = 1 ] || { fail "cycle $cycle: the store did not open: $state"; lost=$((lost + 1)); }
        [ "$counter" -ge "$acked_counter" ] || { fail "cycle $cycle: counter $counter < acknowledged $acked_counter"; lost=$((lost + 1)); }
        for slot in 0 1 2 3 4 5 6 7; do
            if [ "${pref_values[$slot]}" -lt "${acked_pref[$slot]}" ]; then
                fail "cycle $cycle: preference p$slot is ${pref_values[$slot]}, acknowledged ${acked_pref[$slot]}"
                lost=$((lost + 1))
            fi
            if [ "${gen_values[$slot]}" -lt "${acked_gen[$slot]}" ]; then
                fail "cycle $cycle: file f$slot holds write ${gen_values[$slot]}, acknowledged ${acked_gen[$slot]}"
                lost=$((lost + 1))
            fi
        done
        torn=$((torn + file_torn))
        if [ "$cycle" -eq "$kills" ]; then
            # Every file written twice more, then a clean end: no name is left.
            wait_line "E2E ack $((counter + 16))\$" 60
            break
        fi

        # Let it write for a random while, then kill everything at once.
        sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
        kill_whole_app
        local n
        while read -r n; do
            acks=$((acks + 1))
            [ "$n" -gt "$acked_counter" ] && acked_counter="$n"
            slot=$((n % 8))
            [ "$n" -gt "${acked_pref[$slot]}" ] && acked_pref[$slot]="$n"
            [ "$n" -gt "${acked_gen[$slot]}" ] && acked_gen[$slot]="$n"
        done < <(grep -oE 'E2E ack [0-9]+' "$host_log" | awk '{print $3}')
        local left others store check
        left="$(find "$data" -name '.*.pontis-new' | wc -l)"
        others="$(find "$data" -name '.*.pontis-*' ! -name '.*.pontis-new' | wc -l)"
        [ "$left" -gt "$leftovers" ] && leftovers="$left"
        [ "$left" -le 8 ] || fail "cycle $cycle: $left hidden names beside 8 files"
        [ "$others" -eq 0 ] || fail "cycle $cycle: $others temporary files of another kind beside the files"
        store="$(find "$XDG_CONFIG_HOME" -type f -name '*durability*' ! -name '*-wal' ! -name '*-shm' ! -name '*-journal' | head -n 1)"
        check="$(integrity_of "$store")"
        if [ "$check" = ok ]; then intact=$((intact + 1)); else fail "cycle $cycle: integrity_check of '$store': $check"; fi
    done
    stop_host
    local remaining
    remaining="$(find "$data" -name '.*.pontis-*' | wc -l)"
    [ "$remaining" -eq 0 ] || fail "$remaining temporary names remain after every file was written again"
    kill -TERM "$reader_pid" 2>/dev/null
    wait "$reader_pid"
    local reads=0 torn_reads=0
    read -r reads torn_reads <"$work/reader.out"
    [ "$torn_reads" -eq 0 ] || fail "$torn_reads of $reads reads beside the writer saw a half-written file"
    [ "$torn" -eq 0 ] || fail "$torn files found half written after a kill"
    [ "$acks" -gt 0 ] || fail "no write was acknowledged in $kills runs"
    [ "$cycle" -eq "$kills" ] || fail "only $cycle of $kills kills ran"
    say "seed $seed: kills $cycle, acknowledged writes $acks, lost $lost, torn files $torn, hidden names after a kill at most $leftovers (none at the end: $remaining), integrity ok $intact/$cycle, reads beside the writer $reads, torn reads $torn_reads"
}
