# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.

# A start that must end at once with a non-zero status and the given message.
expect_refusal() {
    local what="$1" pattern="$2"
    shift 2
    local out="$work/refusal.log" status
    timeout 20 "$pontis" "$@" >"$out" 2>&1
    status=$?
    if [ "$status" -eq 124 ]; then
        fail "$what: still running after 20s"
    elif [ "$status" -eq 0 ]; then
        fail "$what: exit status 0"
    elif ! grep -qE -- "$pattern" "$out"; then
        fail "$what: exit status $status but no message /$pattern/: $(head -c 300 "$out")"
    else
        say "ok: $what (status $status: $(grep -E -- "$pattern" "$out" | head -n 1))"
    fi
}

run_case() {
    expect_refusal "missing bundle folder" '^pontis: no bundle folder at .*/no-such-bundle$' --verbose "$work/no-such-bundle"
    mkdir -p "$work/empty-bundle/resources/public"
    cp "$default_bundle/info.json" "$work/empty-bundle/"
    expect_refusal "bundle without public/index.html" '^pontis: the bundle .* has no resources/public/index.html$' --verbose "$work/empty-bundle"
    expect_refusal "unknown switch" '^pontis: unknown switch --frobnicate' --frobnicate "$default_bundle"
}
