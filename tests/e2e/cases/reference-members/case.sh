# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
# What a page of the real app finds under `Pontis` is the generated member list.

run_case() {
    local members="$(dirname "$pontis")/../../reference/members.txt"
    if [ ! -s "$members" ]; then
        fail "no generated member list at $members"
        return
    fi
    start_host "$case_dir/bundle"
    wait_line 'E2E members DONE' 30 || return
    grep -oE 'E2E member [^ ]+' "$host_log" | sed 's/^E2E member //' | sort -u >"$work/page-members.txt"
    sort -u "$members" >"$work/generated-members.txt"
    if diff -u "$work/generated-members.txt" "$work/page-members.txt" >"$work/members.diff"; then
        say "ok: the page enumerates the $(wc -l <"$work/page-members.txt") generated members"
    else
        fail "the page's members differ from the generated list (- generated, + page):"
        sed 's/^/    /' "$work/members.diff" | tail -n +3 | head -n 40
    fi
    stop_host
}
