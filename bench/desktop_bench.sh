#!/usr/bin/env bash
# The real shell's costs on a virtual display:
#   desktop_bench.sh PONTIS_BINARY [RUNS]
# - start-up: exec of the host until the demo page's load event (median of RUNS);
# - memory: proportional set size of the host, web and network processes with the demo loaded;
# - calls measured inside the bench page: a member of the namespace against
#   the engine's bare C API function and value, and blocking round trips to the host.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
pontis="${1:?usage: desktop_bench.sh PONTIS_BINARY [RUNS]}"
runs="${2:-7}"
pontis="$(cd "$(dirname "$pontis")" && pwd)/$(basename "$pontis")"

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
        sleep 0.05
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
export GDK_BACKEND=x11 WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1

# Each line of the log with the moment it arrived, in microseconds.
stamp_lines() {
    local line
    while IFS= read -r line; do
        printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"
    done
}

log_has() { grep -qE -- "$2" "$1"; }
line_time() { grep -E -- "$2" "$1" | head -n 1 | cut -d' ' -f1; }

# Starts the host; its log goes to $1.
start_host() {
    local log="$1"
    shift
    "$pontis" --verbose "$@" 2> >(stamp_lines >"$log") >/dev/null &
    host_pid=$!
}

stop_host() {
    kill -TERM "$host_pid" 2>/dev/null
    wait "$host_pid" 2>/dev/null
    host_pid=""
}

pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# ---- start-up, on a copy of the demo that logs its load event
demo="$work/demo"
cp -r "$here/../bundles/demo" "$demo"
sed -i 's|</body>|<script>window.addEventListener("load", () => console.log("BENCH load"));</script>\n</body>|' "$demo/resources/public/index.html"
grep -q 'BENCH load' "$demo/resources/public/index.html" || die "cannot mark the demo's load event"

startups=()
memory=""
for run in $(seq "$runs"); do
    log="$work/start-$run.log"
    start="$(now_us)"
    start_host "$log" "$demo"
    wait_until 30 log_has "$log" 'BENCH load' || die "run $run: no load event within 30s"
    startups+=($(($(line_time "$log" 'BENCH load') - start)))
    if [ "$run" -eq "$runs" ]; then
        # Memory once the page has settled.
        sleep 2
        memory="host $(pss_kb "$host_pid")"
        # The engine's helpers are the host's children (so is the log's stamper).
        for child in $(pgrep -P "$host_pid"); do
            name="$(cat "/proc/$child/comm" 2>/dev/null)"
            case "$name" in
            WebKitWebProces*) memory+=", web $(pss_kb "$child")" ;;
            WebKitNetworkPr*) memory+=", network $(pss_kb "$child")" ;;
            esac
        done
    fi
    stop_host
done

# ---- calls, in the bench bundle with the bare probe beside the namespace
log="$work/calls.log"
PONTIS_BENCH_PROBE=1 start_host "$log" "$here/desktop/bundle"
wait_until 120 log_has "$log" 'BENCH done' || die "the bench page did not finish within 120s: $(tail -n 5 "$log")"
stop_host
value() { grep -oE "BENCH $1 [^ ]+" "$log" | head -n 1 | cut -d' ' -f3; }
log_has "$log" 'BENCH bare-call-ns' || die "the page has no bare probe (is the extension current?)"

# ---- report
startup_ms="$(printf '%s\n' "${startups[@]}" | median | awk '{ printf "%.0f", $1 / 1000 }')"
all_ms="$(printf '%s\n' "${startups[@]}" | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 / 1000 }')"
loop="$(value loop-ns)" bare="$(value bare-call-ns)" member="$(value member-call-ns)"
bare_get="$(value bare-get-ns)" member_get="$(value member-get-ns)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
net_ratio() { awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN { if (b - l > 0) printf "%.2f", (a - l) / (b - l); else print "n/a" }'; }

printf 'start-up, exec to the demo page'"'"'s load event: %s ms median of %s (%s)\n' "$startup_ms" "$runs" "$all_ms"
printf 'proportional set size with the demo loaded (kB): %s\n' "$memory"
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
printf '  Dock.badge (host state)  %8s us  (goal <= 40)\n' "$(value badge-us)"
printf '  Window.title(text)       %8s us  (GTK sets the title on the X server)\n' "$(value title-us)"
printf '  Pontis.idleTime        %8s us\n' "$(value idle-time-us)"
printf '  Window.move(x, y)      %8s us  (two requests, window placement and saved frame)\n' "$(value move-us)"
