# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# Sounds through GStreamer into a sink that plays in real time to nowhere:
# an MP3 made here and a system sound by name both report their end to the
# page; a file that is no sound is refused (logged) and never reports.
run_case() {
    if ! command -v gst-launch-1.0 >/dev/null || [ ! -f /usr/share/sounds/freedesktop/stereo/complete.oga ]; then
        fail "gst-launch-1.0 or the freedesktop sound theme is missing (scripts/install-deps.sh installs them)"
        return
    fi
    cp -r "$case_dir/bundle" "$work/sound_bundle"
    if ! gst-launch-1.0 -q audiotestsrc num-buffers=10 ! audioconvert ! lamemp3enc ! \
        filesink location="$work/sound_bundle/resources/public/tone.mp3" >"$work/gst.log" 2>&1; then
        fail "no MP3 could be made: $(head -c 300 "$work/gst.log")"
        return
    fi
    export PONTIS_AUDIO_SINK="fakesink sync=true"
    start_host "$work/sound_bundle"
    wait_line 'E2E sound STARTED' 30 || return
    wait_line 'E2E sound-file (PASS|FAIL)' 15
    wait_line 'E2E sound-system (PASS|FAIL)' 15
    wait_until 20 log_has 'Sound: cannot play .*index.html' || fail "the page's HTML file was not refused as a sound"
    check_reports sound-file sound-system
    stop_host
}
