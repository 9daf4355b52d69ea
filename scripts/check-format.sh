#!/usr/bin/env bash
# Checks that every C++ file in the tree is as clang-format (the one
# scripts/setup.sh installs) would write it, by the root's .clang-format.
#   bash scripts/check-format.sh         list the files that differ; fail if any
#   bash scripts/check-format.sh --fix   rewrite them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: bash scripts/setup.sh" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ "${#differ[@]}" -gt 0 ]; then
  echo "not formatted as .clang-format says ($(clang-format --version)):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  echo "fix: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
