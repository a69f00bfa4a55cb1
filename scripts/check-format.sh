#!/usr/bin/env bash
# Checks that C++ sources keep the code format of .clang-format (Debian's clang-format).
# Usage: check-format.sh [file ...]; without files it checks every .cpp and .h of the tree.
# A file named *.in is checked as the file without that suffix (for test fixtures).
# Prints "misformatted: <file>" for each file that differs and exits 1 when any does.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
clang_format="$(command -v clang-format || true)"
if [ -z "$clang_format" ]; then
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root" || exit 2
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
  else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
  fi
fi
# One clang-format process per batch of files, batches side by side; --dry-run reports each
# place that would change as "<file>:<line>:<col>: error: code should be clang-formatted".
check_batch() {
  local file
  for file in "$@"; do
    case "$file" in
      *.in)
        "$clang_format" --style="file:$root/.clang-format" --assume-filename="${file%.in}" < "$file" |
          cmp -s - "$file" || echo "misformatted: $file"
        ;;
      *) plain+=("$file") ;;
    esac
  done
  [ ${#plain[@]} -eq 0 ] && return 0
  "$clang_format" --style="file:$root/.clang-format" --dry-run --Werror "${plain[@]}" 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/misformatted: \1/p' | sort -u
}
export -f check_batch
export clang_format root
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" bash -c 'plain=(); check_batch "$@"' _)
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "check-format: ${#files[@]} files keep the code format"
