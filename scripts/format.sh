#!/usr/bin/env bash
# Formats the C++ sources as .clang-format says, or, with --check, lists the
# files that it would change and fails (the test command runs the check).
#   scripts/format.sh           rewrite the sources in place
#   scripts/format.sh --check   change nothing; status 1 if anything is off
set -eu
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inl')
if [ "${1:-}" = "--check" ]; then
    off=()
    for f in "${files[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || off+=("$f")
    done
    if [ ${#off[@]} -gt 0 ]; then
        echo "not formatted as .clang-format says (scripts/format.sh rewrites them):"
        printf '  %s\n' "${off[@]}"
        exit 1
    fi
    echo "format: ${#files[@]} C++ files as .clang-format says"
else
    clang-format -i "${files[@]}"
fi
