#!/usr/bin/env bash
# Checks that C++ sources keep the code format of .clang-format (Debian's clang-format), and that
# resource scripts keep their own layout.
# Usage: check-format.sh [file ...]; without files it checks every .cpp, .h and .rc of the tree.
# A file named *.in is checked as the file without that suffix (for test fixtures).
# Prints "misformatted: <file>" for each source that differs and "folded resource script:
# <file>:<line>" for each line of a resource script that holds more than one statement, and exits
# 1 when there is any.
#
# Resource scripts (.rc) are not C++: clang-format never sees them (it would fold a dialog onto a
# few lines). They keep one statement per line (a control's statement may go on in a deeper
# indented line), which the check here looks after.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
clang_format="$(command -v clang-format || true)"
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root" || exit 2
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.rc')
  else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \) -print)
  fi
fi
sources=()
scripts=()
for file in "${files[@]}"; do
  case "$file" in
    *.rc | *.rc.in) scripts+=("$file") ;;
    *) sources+=("$file") ;;
  esac
done
if [ ${#sources[@]} -gt 0 ] && [ -z "$clang_format" ]; then
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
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
report=""
if [ ${#sources[@]} -gt 0 ]; then
  report=$(printf '%s\0' "${sources[@]}" | xargs -0 -n 40 -P "$(nproc)" bash -c 'plain=(); check_batch "$@"' _)
fi

# A resource script's line, its strings emptied and its comment dropped, holds a second statement
# when a statement's keyword follows other text (a folded dialog: `92 STYLE ...`, `"Tahoma" BEGIN
# LTEXT ...`, `..., 14 PUSHBUTTON ...`), or when BEGIN or END has anything after it. Resource and
# control types that may follow a name (MENU, ICON, FONT "file", ...) are not among the keywords.
if [ ${#scripts[@]} -gt 0 ]; then
  folded=$(awk '
    {
      line = $0
      gsub(/"([^"\\]|\\.|"")*"/, "\"\"", line)
      sub(/\/\/.*/, "", line)
      keyword = "(STYLE|EXSTYLE|CAPTION|BEGIN|END|LTEXT|RTEXT|CTEXT|EDITTEXT|PUSHBUTTON|DEFPUSHBUTTON|" \
                "PUSHBOX|CONTROL|GROUPBOX|COMBOBOX|LISTBOX|SCROLLBAR|CHECKBOX|AUTOCHECKBOX|STATE3|AUTO3STATE|" \
                "RADIOBUTTON|AUTORADIOBUTTON|MENUITEM|POPUP)"
      if (line ~ ("[^ \t][ \t]+" keyword "([ \t]|$)") || line ~ /[^ \t][ \t]+FONT[ \t]+[0-9]/ ||
          line ~ /^[ \t]*(BEGIN|END)[ \t]+[^ \t]/)
        print "folded resource script: " FILENAME ":" FNR
    }' "${scripts[@]}")
  report="${report:+$report
}$folded"
  report="${report%$'\n'}"
fi

if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "check-format: ${#sources[@]} files keep the code format, ${#scripts[@]} resource scripts their layout"
