#!/usr/bin/env bash
# The real shell's costs on a virtual display, each beside its reference from
# the same run:
#   desktop_bench.sh PONTIS REFERENCE PINGPONG [RUNS]
# - start-up: exec until the page's load event, for the bare GTK + WebKitGTK
#   program (REFERENCE) and the shell's hello bundle showing the same page, and
#   for the demo bundle; runs interleaved, medians of RUNS;
# - memory: proportional set size of every process (host or program, web and
#   network processes) once each has loaded and settled, medians; and the CPU
#   time all of them used until the load event;
# - calls measured inside the bench page: a member of the namespace against
#   the engine's bare C API function and value, blocking round trips to the
#   host against two processes in socket ping-pong (PINGPONG), Window.move;
# - bulk data into page strings: a Task's 256 MiB of output against
#   `cat | cat`, File.read of 100 MiB against `cat > /dev/null`; then one
#   Task output of 1 GiB (PONTIS_BENCH_BIG_BYTES) with the web process's
#   peak memory and the page's longest main-thread stall, beside one copy of
#   that size into fresh memory in a bare process (pontis_fresh_copy_bench,
#   found beside PINGPONG): the engine makes the final string that way.
# PONTIS_BENCH_PARTS (default "startup calls bulk") picks parts.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage="usage: desktop_bench.sh PONTIS REFERENCE PINGPONG [RUNS]"
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
pontis="$(absolute "${1:?$usage}")"
reference="$(absolute "${2:?$usage}")"
pingpong="$(absolute "${3:?$usage}")"
fresh_copy="$(dirname "$pingpong")/pontis_fresh_copy_bench"
runs="${4:-7}"
parts="${PONTIS_BENCH_PARTS:-startup calls bulk}"

if [ -z "${PONTIS_BENCH_IN_SESSION:-}" ]; then
    PONTIS_BENCH_IN_SESSION=1 exec dbus-run-session --config-file="$here/../tests/e2e/session.conf" -- bash "${BASH_SOURCE[0]}" "$@"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pontis-bench.XXXXXX")"
xvfb_pid=""
host_pid=""
cleanup() {
    [ -n "$host_pid" ] && kill -KILL "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
die() {
    echo "desktop_bench: $*" >&2
    exit 1
}

now_us() { echo "${EPOCHREALTIME/./}"; }

wait_until() {
    local seconds="$1"
    shift
    local deadline=$(($(now_us) + seconds * 1000000))
    until "$@"; do
        [ "$(now_us)" -ge "$deadline" ] && return 1
        sleep 0.02
    done
}

Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_until 10 test -s "$work/display" || die "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11

# Each line of the output with the moment it arrived, in microseconds.
stamp_lines() {
    local line
    while IFS= read -r line; do
        printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"
    done
}

log_has() { grep -qE -- "$2" "$1" 2>/dev/null; }
line_time() { grep -E -- "$2" "$1" | head -n 1 | cut -d' ' -f1; }

# Starts PROGRAM ARGS...; the lines it (and its helpers) print that carry the
# page's figures or a problem go to $1 (a log line may quote a whole file).
start_program() {
    local log="$1"
    shift
    "$@" > >(grep --line-buffered -a -E 'BENCH |rror|arning|annot' | stamp_lines >"$log") 2>&1 &
    host_pid=$!
}

start_host() {
    local log="$1"
    shift
    start_program "$log" "$pontis" --verbose "$@"
}

stop_host() {
    kill -TERM "$host_pid" 2>/dev/null
    wait "$host_pid" 2>/dev/null
    host_pid=""
}

pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }

# The program's own and its engine helpers' proportional set sizes, in kB:
# "TOTAL own web network".
memory_of() {
    local own web=0 network=0 child name
    own="$(pss_kb "$1")"
    for child in $(pgrep -P "$1"); do
        name="$(cat "/proc/$child/comm" 2>/dev/null)"
        case "$name" in
        WebKitWebProces*) web=$((web + $(pss_kb "$child"))) ;;
        WebKitNetworkPr*) network=$((network + $(pss_kb "$child"))) ;;
        esac
    done
    echo "$((own + web + network)) $own $web $network"
}

# CPU time the program and its engine helpers have used so far, in ms:
# "TOTAL own web network" (a figure the machine's other load hardly moves).
cpu_ms() { awk '{ printf "%d", $1 / 1000000 }' "/proc/$1/schedstat" 2>/dev/null || echo 0; }
cpu_of() {
    local own web=0 network=0 child name
    own="$(cpu_ms "$1")"
    for child in $(pgrep -P "$1"); do
        name="$(cat "/proc/$child/comm" 2>/dev/null)"
        case "$name" in
        WebKitWebProces*) web=$((web + $(cpu_ms "$child"))) ;;
        WebKitNetworkPr*) network=$((network + $(cpu_ms "$child"))) ;;
        esac
    done
    echo "$((own + web + network)) $own $web $network"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.0f", us / 1000 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
mib_s() { awk -v bytes="$1" -v s="$2" 'BEGIN { if (s > 0) printf "%.0f", bytes / 1048576 / s; else print "n/a" }'; }
list() { tr '\n' ' ' | sed 's/ $//'; }

echo "machine: $(nproc) CPUs, $(uptime | sed 's/.*load average/load average/')"

# ---- start-up and memory, interleaved
startup() {
    local demo="$work/demo" hello="$work/hello" settle=1.5
    cp -r "$here/../bundles/demo" "$demo"
    sed -i 's|</body>|<script>window.addEventListener("load", () => console.log("BENCH load"));</script>\n</body>|' "$demo/resources/public/index.html"
    grep -q 'BENCH load' "$demo/resources/public/index.html" || die "cannot mark the demo's load event"
    cp -r "$here/reference/hello" "$hello"
    local page="$hello/resources/public/index.html"

    local run variant log start
    for run in $(seq "$runs"); do
        for variant in reference hello demo; do
            log="$work/start-$variant-$run.log"
            start="$(now_us)"
            case "$variant" in
            reference) start_program "$log" "$reference" "$page" ;;
            hello) start_host "$log" "$hello" ;;
            demo) start_host "$log" "$demo" ;;
            esac
            wait_until 60 log_has "$log" 'BENCH load' || die "$variant, run $run: no load event within 60s: $(tail -n 5 "$log")"
            echo $(($(line_time "$log" 'BENCH load') - start)) >>"$work/startup-$variant"
            cpu_of "$host_pid" >>"$work/cpu-$variant"
            sleep "$settle"
            memory_of "$host_pid" >>"$work/memory-$variant"
            stop_host
        done
    done

    local ref_us hello_us demo_us
    ref_us="$(median <"$work/startup-reference")"
    hello_us="$(median <"$work/startup-hello")"
    demo_us="$(median <"$work/startup-demo")"
    all() { while read -r us; do ms "$us"; echo; done <"$work/startup-$1" | list; }
    printf 'exec to the page'"'"'s load event, median of %s interleaved runs (ms):\n' "$runs"
    printf '  reference hello (bare GTK + WebKitGTK) %6s   (%s)\n' "$(ms "$ref_us")" "$(all reference)"
    printf '  Pontis hello                           %6s   (%s)  %s x reference (goal <= 0.8)\n' "$(ms "$hello_us")" "$(all hello)" "$(ratio "$hello_us" "$ref_us")"
    printf '  Pontis demo                            %6s   (%s)  %s x Pontis hello (goal <= 1.1), %s x reference\n' "$(ms "$demo_us")" "$(all demo)" \
        "$(ratio "$demo_us" "$hello_us")" "$(ratio "$demo_us" "$ref_us")"

    # The run whose total is the median, with its parts.
    median_memory() { sort -n "$work/memory-$1" | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }
    local ref_cpu hello_cpu demo_cpu
    ref_cpu="$(sort -n "$work/cpu-reference" | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')"
    hello_cpu="$(sort -n "$work/cpu-hello" | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')"
    demo_cpu="$(sort -n "$work/cpu-demo" | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')"
    cpu_parts() { set -- $1; printf '%6s ms  (own %s, web %s, network %s)' "$1" "$2" "$3" "$4"; }
    printf 'CPU time of all processes at the load event, median run:\n'
    printf '  reference hello %s\n' "$(cpu_parts "$ref_cpu")"
    printf '  Pontis hello    %s  %s x reference\n' "$(cpu_parts "$hello_cpu")" "$(ratio "${hello_cpu%% *}" "${ref_cpu%% *}")"
    printf '  Pontis demo     %s  %s x Pontis hello\n' "$(cpu_parts "$demo_cpu")" "$(ratio "${demo_cpu%% *}" "${hello_cpu%% *}")"
    local ref_mem hello_mem demo_mem
    ref_mem="$(median_memory reference)" hello_mem="$(median_memory hello)" demo_mem="$(median_memory demo)"
    parts_of() { set -- $1; printf '%6s MB  (own %s, web %s, network %s)' "$(mb "$1")" "$(mb "$2")" "$(mb "$3")" "$(mb "$4")"; }
    printf 'proportional set size of all processes, idle after load, median run:\n'
    printf '  reference hello %s\n' "$(parts_of "$ref_mem")"
    printf '  Pontis hello    %s  %s x reference (goal <= 0.9)\n' "$(parts_of "$hello_mem")" "$(ratio "${hello_mem%% *}" "${ref_mem%% *}")"
    printf '  Pontis demo     %s  %s x reference (goal <= 1.0)\n' "$(parts_of "$demo_mem")" "$(ratio "${demo_mem%% *}" "${ref_mem%% *}")"
}

# ---- calls, in the bench bundle with the bare probe beside the namespace
calls() {
    local log="$work/calls.log"
    "$pingpong" >"$work/pingpong-1"
    PONTIS_BENCH_PROBE=1 start_host "$log" "$here/desktop/bundle"
    wait_until 120 log_has "$log" 'BENCH done' || die "the bench page did not finish within 120s: $(tail -n 5 "$log")"
    stop_host
    "$pingpong" >"$work/pingpong-2"
    value() { grep -oE "BENCH $1 [^ ]+" "$log" | head -n 1 | cut -d' ' -f3; }
    log_has "$log" 'BENCH bare-call-ns' || die "the page has no bare probe (is the extension current?)"
    pingpong_value() { cat "$work"/pingpong-* | awk -v k="$1" '$1 == k { print $2 }' | sort -n | head -n 1; }
    local loop bare member bare_get member_get floor floor_p99 badge
    loop="$(value loop-ns)" bare="$(value bare-call-ns)" member="$(value member-call-ns)"
    bare_get="$(value bare-get-ns)" member_get="$(value member-get-ns)"
    floor="$(pingpong_value pingpong-mean-us)" floor_p99="$(pingpong_value pingpong-p99-us)"
    badge="$(value badge-us)"
    net_ratio() { awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN { if (b - l > 0) printf "%.2f", (a - l) / (b - l); else print "n/a" }'; }

    printf 'page clock step: %s ms\n' "$(value clock-step-ms)"
    printf 'in the web process, per iteration of a page loop:\n'
    printf '  bare loop                                 %8s ns\n' "$loop"
    printf '  bare C API function  __bench.nop()        %8s ns\n' "$bare"
    printf '  bridged member call  Window.showInspector %8s ns   ratio %s (goal <= 1.30), without the loop %s\n' "$member" \
        "$(ratio "$member" "$bare")" "$(net_ratio "$member" "$bare" "$loop")"
    printf '  bare C API value     __bench.flag         %8s ns\n' "$bare_get"
    printf '  bridged property     Window.isMaximized   %8s ns   ratio %s, without the loop %s\n' "$member_get" \
        "$(ratio "$member_get" "$bare_get")" "$(net_ratio "$member_get" "$bare_get" "$loop")"
    printf 'round trips to the host, per call (median of batches):\n'
    printf '  two processes in socket ping-pong %8s us  (p99 %s us; the floor, best of two runs around the page)\n' "$floor" "$floor_p99"
    printf '  Dock.badge (host state)           %8s us  %s x ping-pong (goal <= 1.2)\n' "$badge" "$(ratio "$badge" "$floor")"
    printf '  Window.title(text)                %8s us  (GTK sets the title on the X server)\n' "$(value title-us)"
    printf '  Pontis.idleTime                   %8s us\n' "$(value idle-time-us)"
    printf '  MenuItem.getLabel()               %8s us  %s x ping-pong\n' "$(value item-label-us)" "$(ratio "$(value item-label-us)" "$floor")"
    printf '  Window.move(x, y)                 %8s us  (goal <= 200)\n' "$(value move-us)"
    local each_median each_p99
    each_median="$(value badge-each-median-us)" each_p99="$(value badge-each-p99-us)"
    printf '  Dock.badge, single calls          %8s us  median, p99 %s us: p99 %s x the median (goal <= 3)\n' "$each_median" "$each_p99" \
        "$(ratio "$each_p99" "$each_median")"
}

# ---- bulk data into page strings, beside the pipe and the disk
bulk_bundle() {
    local bundle="$work/bulk-$1"
    cp -r "$here/desktop/bulk" "$bundle"
    sed -i -e "s|@TASK_FILE@|$2|" -e "s|@READ_FILE@|$3|" -e "s|@ROUNDS@|$4|" -e "s|@MODE@|$1|" -e "s|@BIG_BYTES@|$5|" \
        "$bundle/resources/public/bulk.js"
    echo "$bundle"
}

# The web process under the host (the first one).
web_process_of() {
    local child
    for child in $(pgrep -P "$1"); do
        [ "$(cat "/proc/$child/comm" 2>/dev/null)" = WebKitWebProces ] && { echo "$child"; return; }
    done
}
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status" 2>/dev/null; }

bulk() {
    local task_file="$work/task.txt" read_file="$work/read.txt" rounds=3
    local task_bytes=$((256 << 20)) read_bytes=$((100 << 20)) big_bytes="${PONTIS_BENCH_BIG_BYTES:-$((1 << 30))}"
    # Text (the page gets strings) of lower-case letters and digits, which no
    # line the bench looks for can match.
    base64 -w 76 /dev/urandom | tr 'A-Z+/' 'a-z01' | head -c "$task_bytes" >"$task_file"
    head -c "$read_bytes" "$task_file" >"$read_file"

    timed_s() {
        local best="" start end s
        for _ in $(seq "$rounds"); do
            start="$(now_us)"
            bash -c "$1"
            end="$(now_us)"
            echo $((end - start))
        done | median | awk '{ printf "%.4f", $1 / 1e6 }'
    }
    local pipe_s disk_s
    pipe_s="$(timed_s "cat '$task_file' | cat > /dev/null")"
    disk_s="$(timed_s "cat '$read_file' > /dev/null")"

    local log="$work/bulk.log"
    start_host "$log" "$(bulk_bundle rates "$task_file" "$read_file" "$rounds" 0)"
    wait_until 600 log_has "$log" 'BENCH done' || die "the bulk page did not finish within 600s: $(tail -n 5 "$log")"
    stop_host
    value() { grep -oE "BENCH $1 [^ ]+" "$log" | head -n 1 | cut -d' ' -f3; }
    [ "$(value task-length)" = "$task_bytes" ] || die "Task gave the page $(value task-length) characters of $task_bytes"
    [ "$(value file-length)" = "$read_bytes" ] || die "File.read gave the page $(value file-length) characters of $read_bytes"

    local task_rate pipe_rate file_rate disk_rate
    task_rate="$(mib_s "$task_bytes" "$(value task-s)")" pipe_rate="$(mib_s "$task_bytes" "$pipe_s")"
    file_rate="$(mib_s "$read_bytes" "$(value file-s)")" disk_rate="$(mib_s "$read_bytes" "$disk_s")"
    printf 'bulk data into a page string, median of %s (MiB/s):\n' "$rounds"
    printf '  Task capturing 256 MiB      %6s   cat | cat        %6s   %s x the pipe (goal >= 0.5)\n' "$task_rate" "$pipe_rate" "$(ratio "$task_rate" "$pipe_rate")"
    printf '  File.read of 100 MiB        %6s   cat > /dev/null  %6s   %s x (goal >= 0.5)\n' "$file_rate" "$disk_rate" "$(ratio "$file_rate" "$disk_rate")"

    # One very large output in a fresh shell: the web process's peak
    # memory before and after, the page's longest wait, the whole time.
    log="$work/bulk-big.log"
    start_host "$log" "$(bulk_bundle big "$task_file" "$read_file" 1 "$big_bytes")"
    local web="" idle_kb=""
    wait_until 60 eval '[ -n "$(web_process_of "$host_pid")" ]' && web="$(web_process_of "$host_pid")"
    [ -n "$web" ] || die "no web process under the shell"
    sleep 0.5
    idle_kb="$(status_kb "$web" VmHWM)"
    wait_until 900 log_has "$log" 'BENCH done' || die "the big capture did not finish within 900s: $(tail -n 5 "$log")"
    local peak_kb now_kb
    peak_kb="$(status_kb "$web" VmHWM)" now_kb="$(status_kb "$web" VmRSS)"
    stop_host
    [ "$(value big-length)" = "$big_bytes" ] || die "the big capture gave the page $(value big-length) characters of $big_bytes"
    printf 'Task capturing %s MiB into a page string:\n' "$((big_bytes >> 20))"
    printf '  end to end %s s (%s MiB/s); longest main-thread stall %s ms\n' "$(value big-s)" "$(mib_s "$big_bytes" "$(value big-s)")" \
        "$(value big-longest-stall-ms)"
    if [ -x "$fresh_copy" ]; then
        local copies fresh_ms
        copies="$("$fresh_copy" "$big_bytes" 3)"
        fresh_ms="$(echo "$copies" | awk '$1 == "fresh-copy-ms" { print $2 }')"
        printf '  one copy of it in a bare process: into fresh memory %s ms, into memory in use %s ms; the stall is %s x the fresh copy\n' \
            "$fresh_ms" "$(echo "$copies" | awk '$1 == "warm-copy-ms" { print $2 }')" "$(ratio "$(value big-longest-stall-ms)" "$fresh_ms")"
    fi
    printf '  web process peak RSS %s MB (%s MB before the run, %s MB after it): %s x the output\n' "$(mb "$peak_kb")" "$(mb "$idle_kb")" \
        "$(mb "$now_kb")" "$(awk -v p="$peak_kb" -v i="$idle_kb" -v b="$big_bytes" 'BEGIN { printf "%.2f", (p - i) * 1024 / b }')"
}

for part in $parts; do
    case "$part" in
    startup) startup ;;
    calls) calls ;;
    bulk) bulk ;;
    *) die "no part '$part' (startup, calls, bulk)" ;;
    esac
done
echo "machine after: $(uptime | sed 's/.*load average/load average/')"
