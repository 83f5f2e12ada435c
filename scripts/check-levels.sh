#!/usr/bin/env bash
# Checks the level rule of docs/ARCHITECTURE.md: each file of the program
# includes only files of its own level or the levels below it, and nothing is
# defined for a lower level above it. The engine's levels are read from the
# page's numbered list (each file named there in backquotes, "platform/" for
# the seam's folder); above the engine lie log/, then wizard/, then app/.
# Every file of engine/ must be named there.
#
#   check-levels.sh [project folder]
#
# Prints each breach; the status is 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A level
# The engine's numbered list, from "1. **" to the line after it that starts
# no item and continues none.
while IFS=$'\t' read -r number name; do
  [ -n "${level[$name]:-}" ] || level[$name]=$number
done < <(awk '
  /^[0-9]+\. \*\*/ { item = $1 + 0; inlist = 1 }
  inlist && /^$/ { inlist = 0 }
  inlist {
    line = $0
    while (match(line, /`[^`]+`/)) {
      print item "\t" substr(line, RSTART + 1, RLENGTH - 2)
      line = substr(line, RSTART + RLENGTH)
    }
  }' docs/ARCHITECTURE.md)

breaches=0
breach() {
  echo "$*"
  breaches=$((breaches + 1))
}

# The level of a file of the program; empty for one the page does not place.
level_of() {
  local file=$1 stem name
  case $file in
    app/*) echo 9 ;;
    wizard/*) echo 8 ;;
    log/*) echo 7 ;;
    engine/platform/*) echo "${level[platform/]:-}" ;;
    engine/*)
      stem=${file#engine/}
      stem=${stem%.in}
      stem=${stem%.*}
      name=$(basename "${file%.in}")
      echo "${level[$stem]:-${level[$stem.h]:-${level[$name]:-}}}" ;;
  esac
}

# Where an include of file resolves, as the build's include folders do.
resolve() {
  local file=$1 included=$2 folder
  for folder in "$(dirname "$file")" engine log wizard app; do
    for candidate in "$folder/$included" "$folder/$included.in"; do
      if [ -f "$candidate" ]; then
        echo "${candidate%.in}"
        return
      fi
    done
  done
}

mapfile -t files < <(find app wizard log engine -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sort)
for file in "${files[@]}"; do
  # The seam's names are defined in its own folder only.
  case $file in
    engine/platform/*) ;;
    *)
      if grep -nE '^[[:space:]]*namespace[[:space:]]+platform\b|^[^/#[:space:]][^(]*[[:space:]*&]platform::[A-Za-z_:]+\(' "$file" \
          | grep -vE '^[0-9]+:[[:space:]]*(return|using|const|static|auto|if|for|while)\b' >/dev/null; then
        breach "$file defines names of the platform seam, which is below it"
      fi ;;
  esac
  own=$(level_of "${file%.in}")
  if [ -z "$own" ]; then
    breach "$file: on no level of docs/ARCHITECTURE.md"
    continue
  fi
  while IFS= read -r included; do
    target=$(resolve "$file" "$included")
    [ -n "$target" ] || continue # a system or library header
    theirs=$(level_of "$target")
    if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
      breach "$file (level $own) includes $target (level $theirs)"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches breaches of the level rule"
  exit 1
fi
echo "level rule kept by ${#files[@]} files"
