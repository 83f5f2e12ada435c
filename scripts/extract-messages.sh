#!/usr/bin/env bash
# Extracts every text of the program's windows from the sources into a
# template (.pot) with xgettext: the texts looked up with wxGetTranslation and
# those marked with wxTRANSLATE where they are defined, to be looked up where
# they are shown. The engine's and the log's lines stay English and are not
# extracted.
#
#   extract-messages.sh OUTPUT.pot     (any working folder)
set -euo pipefail
output=$(realpath -m "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Sorted file names and a fixed creation date: the same sources give the same file.
mapfile -t sources < <(ls app/*.cpp log/*.cpp wizard/*.cpp | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --add-comments=TRANSLATORS: \
  --keyword=wxGetTranslation --keyword=wxTRANSLATE --keyword=_ \
  --package-name=KLEMInstaller --foreign-user --sort-by-file \
  -o "$output.tmp" "${sources[@]}" 2> >(grep -v -e 'msgid-bugs-address' -e 'MSGID_BUGS_ADDRESS' -e '--msgid-bugs-address command line option' >&2)
sed -i 's/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: 2019-01-01 00:00+0000\\n"/' "$output.tmp"
mv "$output.tmp" "$output"
