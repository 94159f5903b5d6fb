# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Without a GPU the engine's compositing runs on the software rasteriser's
# threads in the web process; the shell paints pages without it there, and
# PONTIS_COMPOSITING overrides the choice. The page is drawn either way: the
# block's red is on the screen.
rasteriser_threads() { grep -l '^llvmpipe' /proc/"$1"/task/*/comm 2>/dev/null | wc -l; }

# One start of the host: the log line it must write, whether the web process
# may, must or must not render on rasteriser threads.
check_run() {
    local said="$1" threads_wanted="$2" start web wid pixel threads
    start=$(($(cat "$host_log" 2>/dev/null | wc -l) + 1))
    start_host "$case_dir/bundle"
    wait_until 30 eval 'tail -n +$start "$host_log" | grep -q "E2E compositing READY"' || {
        fail "no page of the run ($said)"
        stop_host
        return
    }
    tail -n +$start "$host_log" | grep -q "$said" || fail "the host did not log /$said/"
    web="$(host_web_processes | head -n 1)"
    [ -n "$web" ] || fail "no web process of the host"
    sleep 1
    threads="$(rasteriser_threads "$web")"
    say "$said: $threads rasteriser threads in the web process"
    # Painted pages reach the window as images: the host starts no GL of GTK's.
    if [ "$threads_wanted" = none ] && grep -q 'libGLX_mesa' "/proc/$host_pid/maps" 2>/dev/null; then
        fail "the host loaded the GL driver although pages are painted ($said)"
    fi
    case "$threads_wanted" in
        none) [ "$threads" -eq 0 ] || fail "the web process renders on $threads rasteriser threads ($said)" ;;
        some) [ "$threads" -gt 0 ] || fail "no rasteriser thread although the page composites in software ($said)" ;;
    esac
    wid=""
    wait_until 20 eval 'wid="$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | head -n 1)"; [ -n "$wid" ]' ||
        fail "no window of the page ($said)"
    # The page's top-left block, below the shell's title bar.
    pixel="$(import -window "$wid" -crop 1x1+150+200 txt:- 2>/dev/null | tail -n 1)"
    case "$pixel" in
        *'#FF0000'* | *'(65535,0,0)'* | *'(255,0,0)'*) ;;
        *) fail "the page's block is not on the screen ($said): $pixel" ;;
    esac
    # The WebGL canvas under the block, drawn at a key press: read back by
    # the page, and on the screen.
    local tries
    for tries in 1 2 3; do
        xdotool windowfocus --sync "$wid" key --clearmodifiers space 2>/dev/null
        wait_until 5 eval 'tail -n +$start "$host_log" | grep -q "E2E compositing-webgl"' && break
    done
    tail -n +$start "$host_log" | grep -q "E2E compositing-webgl PASS" ||
        fail "WebGL ($said): $(tail -n +$start "$host_log" | grep -o 'E2E compositing-webgl.*' | head -n 1)"
    sleep 0.3
    pixel="$(import -window "$wid" -crop 1x1+50+350 txt:- 2>/dev/null | tail -n 1)"
    case "$pixel" in
        *'#00FF00'* | *'(0,65535,0)'* | *'(0,255,0)'*) ;;
        *) fail "the WebGL canvas is not on the screen ($said): $pixel" ;;
    esac
    stop_host
}

run_case() {
    if compgen -G '/dev/dri/renderD*' >/dev/null; then
        check_run 'Compositing: on' any
        PONTIS_COMPOSITING=off check_run 'Compositing: off' none
    else
        check_run 'Compositing: off' none
        PONTIS_COMPOSITING=on check_run 'Compositing: on' some
    fi
    PONTIS_COMPOSITING=sometimes check_run 'PONTIS_COMPOSITING: expected "on" or "off", not "sometimes"' any
}
