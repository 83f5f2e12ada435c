#!/usr/bin/env bash
# Compiles the C library locales <name>.UTF-8 for each name into a folder, for
# programs run with LOCPATH set to it: the machine's own locales stay as they
# are.
#
#   make-locales.sh <folder> <name>...     (de_DE ja_JP ...)
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
  [ -e "$folder/$name.UTF-8/LC_MESSAGES" ] && continue
  localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8"
done
