#!/usr/bin/env bash
# Checks the program's levels. A level is a folder; a file may include files
# of its own level and of the levels below it, never above. Besides:
# - only the platform seam includes its systems' own halves (posix/, windows/);
# - only the seam asks std::filesystem about the disk or changes it, so that
#   every such question goes where the rules for links and open folders hold.
#
#   check-levels.sh [project folder]
#
# Prints each breach; the status is 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The levels, lowest first.
levels=(engine/base engine/platform engine/launchers engine/files engine/game engine/procedures log wizard app)
seam=engine/platform
# Where an include is looked for, as the build's include folders are.
include_roots=(engine log wizard app)

breaches=0
breach() {
  echo "$*"
  breaches=$((breaches + 1))
}

# The place of a file in the list of levels; empty when it lies in none.
level_of() {
  local i
  for i in "${!levels[@]}"; do
    case $1 in "${levels[$i]}"/*) echo "$i"; return ;; esac
  done
}

# The file an include names: beside the includer first, then in each root.
resolve() {
  local file=$1 included=$2 folder candidate
  for folder in "$(dirname "$file")" "${include_roots[@]}"; do
    for candidate in "$folder/$included" "$folder/$included.in"; do
      if [ -f "$candidate" ]; then
        echo "${candidate%.in}"
        return
      fi
    done
  done
}

# What std::filesystem does on the disk, as opposed to path arithmetic.
disk_calls='exists|status|symlink_status|is_directory|is_regular_file|is_symlink|is_empty|is_other|file_size|last_write_time|equivalent|canonical|weakly_canonical|read_symlink|space|current_path|temp_directory_path|hard_link_count|remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink|create_directory_symlink|create_hard_link|permissions|resize_file'
disk_types='directory_iterator|recursive_directory_iterator'
disk_use="\b(fs|filesystem)::(($disk_calls)[[:space:]]*\(|($disk_types)\b)"

mapfile -t files < <(find app wizard log engine -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sort)
for file in "${files[@]}"; do
  own=$(level_of "$file")
  if [ -z "$own" ]; then
    breach "$file lies in no level's folder"
    continue
  fi
  while IFS= read -r included; do
    target=$(resolve "$file" "$included")
    [ -n "$target" ] || continue # a system or library header
    theirs=$(level_of "$target")
    if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
      breach "$file (${levels[$own]}) includes $target (${levels[$theirs]}), a level above it"
    fi
    case $file:$target in
      "$seam"/*) ;;
      *:"$seam"/posix/* | *:"$seam"/windows/*)
        breach "$file includes $target, which only the platform seam may include" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  case $file in
    "$seam"/*) ;;
    *)
      # Comments and string literals are not calls.
      while IFS=: read -r number _; do
        breach "$file:$number asks std::filesystem about the disk outside the platform seam"
      done < <(sed -e 's#//.*##' -e 's/"\([^"\\]\|\\.\)*"/""/g' "$file" | grep -nE "$disk_use" || true) ;;
  esac
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches breaches of the level rules"
  exit 1
fi
echo "level rules kept by ${#files[@]} files"
