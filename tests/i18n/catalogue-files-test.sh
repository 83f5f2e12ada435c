#!/usr/bin/env bash
# The catalogue files in po/:
#   - each <language>.po passes msgfmt --check, with every message translated,
#     none fuzzy and none left over from an older template;
#   - each holds exactly the messages of the template;
#   - the template holds exactly the messages the sources mark today
#     (scripts/extract-messages.sh extracts them again).
#
#   catalogue-files-test.sh <checkout>
set -u
root=$1
po=$root/po
template=$po/KLEMInstaller.pot
source "$(dirname "$0")/../gui/script-checks.sh"

# Every message of the first file is in the second, and the other way round.
same_messages() { # <a> <b>
  msgcmp --use-untranslated "$1" "$2" >"$work/cmp.log" 2>&1 &&
    msgcmp --use-untranslated "$2" "$1" >>"$work/cmp.log" 2>&1 || { cat "$work/cmp.log"; false; }
}

"$root/scripts/extract-messages.sh" "$work/current.pot"
check "the template is current with the sources" same_messages "$template" "$work/current.pot"

catalogues=("$po"/*.po)
check "there are catalogues" test -e "${catalogues[0]}"
for catalogue in "${catalogues[@]}"; do
  language=$(basename "$catalogue" .po)
  statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$catalogue" 2>&1)
  status=$?
  echo "$language: $statistics"
  check "$language passes msgfmt --check" test "$status" -eq 0
  check "$language has no untranslated or fuzzy message" \
    grep -Eq '^[0-9]+ translated messages?\.$' <<<"$statistics"
  check "$language holds no message left from an older template" \
    test -z "$(msgattrib --only-obsolete "$catalogue")"
  check "$language holds the template's messages" same_messages "$catalogue" "$template"
  check "$language names its language in its header" \
    grep -q "^\"Language: $language\\\\n\"$" "$catalogue"
done

finish
