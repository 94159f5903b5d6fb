# shellcheck shell=bash
# What every end-to-end case shares: its own X server, a throwaway user,
# the host under test and bounded waits. Sourced by e2e.sh.

work="$(mktemp -d "${TMPDIR:-/tmp}/pontis-e2e.XXXXXX")"
failures=0
xvfb_pid=""
host_pid=""
host_log="$work/host.log"

say() { printf 'e2e %s: %s\n' "$case_name" "$*"; }
fail() {
    say "FAIL: $*"
    failures=$((failures + 1))
}

now_ms() { local t="${EPOCHREALTIME/./}"; echo $((t / 1000)); }

cleanup() {
    [ -n "$host_pid" ] && kill -KILL "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$failures" -gt 0 ] && [ -f "$host_log" ]; then
        say "last lines of the host's log:"
        tail -n 40 "$host_log" | sed 's/^/    /'
        [ -n "${PONTIS_E2E_ARTIFACTS:-}" ] && cp "$host_log" "$PONTIS_E2E_ARTIFACTS/$case_name.log" 2>/dev/null
    fi
    if [ -n "${PONTIS_E2E_KEEP:-}" ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Polls until the command succeeds or `seconds` pass; answers its status.
wait_until() {
    local seconds="$1"
    shift
    local deadline=$(($(now_ms) + seconds * 1000))
    until "$@"; do
        [ "$(now_ms)" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server writes its display number once it accepts connections.
    if ! wait_until 10 test -s "$work/display"; then
        fail "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# A clean user: no saved window frames, preferences or storage of earlier runs.
isolate_user() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY
    export GDK_BACKEND=x11 NO_AT_BRIDGE=1
}

start_host() {
    "$pontis" --verbose "$@" >"$work/host.out" 2>>"$host_log" &
    host_pid=$!
}

# Running, not merely waiting to be reaped.
is_running() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null)"
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}
host_alive() { is_running "$host_pid"; }

log_has() { grep -qE -- "$1" "$host_log"; }

# Waits for a log line; stops early when the host has ended.
wait_line() {
    local pattern="$1" seconds="$2"
    local deadline=$(($(now_ms) + seconds * 1000))
    until log_has "$pattern"; do
        if ! host_alive; then
            log_has "$pattern" && return 0
            fail "the host ended while waiting for /$pattern/"
            return 1
        fi
        if [ "$(now_ms)" -ge "$deadline" ]; then
            fail "no line /$pattern/ within ${seconds}s"
            return 1
        fi
        sleep 0.1
    done
}

# Asks the host to quit as the desktop would and expects a clean exit. A
# sanitized host checks its whole heap for leaks on the way out, which after
# a long session (the page fuzz) takes a while on its own.
quit_seconds() { case "$(basename "$pontis")" in *sanitized*) echo 60 ;; *) echo 15 ;; esac; }
stop_host() {
    local seconds
    seconds="$(quit_seconds)"
    kill -TERM "$host_pid" 2>/dev/null
    if ! wait_until "$seconds" eval '! is_running "$host_pid"'; then
        fail "the host did not quit within ${seconds}s of SIGTERM"
        kill -KILL "$host_pid" 2>/dev/null
    fi
    wait "$host_pid"
    local status=$?
    host_pid=""
    [ "$status" -eq 0 ] || fail "the host exited with status $status after SIGTERM"
}

# Asks the page for one step and waits for it to run: a page that takes
# steps (bundles/desktop) polls for a file step-<name> in the home folder,
# runs the step when it appears and says so again once it is gone.
declare -A step_runs
step() {
    local n=$((${step_runs[$1]:-0} + 1))
    step_runs[$1]=$n
    touch "$HOME/step-$1"
    wait_line "E2E step $1 ran $n\$" 10
    rm -f "$HOME/step-$1"
    wait_line "E2E step $1 gone $n\$" 10
}

# Every FAIL line is a failure, and every named case must have passed.
check_reports() {
    local line
    while IFS= read -r line; do
        fail "page: ${line#*E2E }"
    done < <(grep -oE 'E2E [^ ]+ FAIL.*' "$host_log")
    for name in "$@"; do
        if log_has "E2E $name PASS"; then
            say "ok: $name ($(grep -oE "E2E $name PASS.*" "$host_log" | head -n 1 | sed "s/^E2E $name PASS *//"))"
        elif ! log_has "E2E $name FAIL"; then
            fail "page: no report of $name"
        fi
    done
}

# The host's visible window of the given title (empty when there is none).
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

window_info() { xwininfo -id "$1" 2>/dev/null; }
window_field() { window_info "$1" | sed -n "s/^ *$2: *//p" | head -n 1; }

screen_height() { xwininfo -root | sed -n 's/^ *Height: *//p'; }

# Whether process $1 descends from process $2, read from /proc without forks,
# so loops stay quick on a machine with many web processes.
descends_from() {
    local up="$1" ppid
    while [ -n "$up" ] && [ "$up" -gt 1 ]; do
        [ "$up" = "$2" ] && return 0
        read -r _ _ _ ppid _ <"/proc/$up/stat" 2>/dev/null || return 1
        up="$ppid"
    done
    return 1
}

# The engine's processes of the host under test, one pid a line.
host_web_processes() {
    local pid
    for pid in $(pgrep -f WebKitWebProcess); do descends_from "$pid" "$host_pid" && echo "$pid"; done
}
host_network_process() {
    local pid
    for pid in $(pgrep -f WebKitNetworkProcess); do descends_from "$pid" "$host_pid" && echo "$pid"; done | head -n 1
}
