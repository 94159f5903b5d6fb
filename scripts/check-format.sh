#!/usr/bin/env bash
# Checks that every C and C++ file git tracks is formatted as .clang-format
# says. `scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tool="${CLANG_FORMAT:-clang-format}"
version="$("$tool" --version | grep -o 'version [0-9]*' | grep -o '[0-9]*')"
if [ "$version" != 14 ]; then
  # Each major version breaks some lines its own way; the tree is held to one.
  echo "check-format: clang-format 14 is wanted, $tool is version $version" >&2
  exit 1
fi
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" -i
  exit 0
fi
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" --dry-run --Werror 2>"$report"; then
  grep -o '^[^:]*:[0-9]*' "$report" | sort -u | head -40 | sed 's/^/check-format: not formatted: /' >&2
  echo "check-format: run scripts/check-format.sh --fix (or clang-format -i FILE)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
