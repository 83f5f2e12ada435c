#!/usr/bin/env bash
# Both wizards with a large text on small screens (ScreenFitTest.cpp says
# what is checked), each screen a virtual display of its own with a window
# manager that frames the windows and a panel's worth of the screen kept
# free at the bottom, as a desktop keeps it. Skips (77), saying why, where
# the machine lacks what it needs.
#
#   large-text-test.sh <klem_wizard_tests>
set -u
tests=$1

skip() { echo "skipped: $*"; exit 77; }
command -v xvfb-run >/dev/null || skip "xvfb-run is missing (xvfb)"
command -v openbox >/dev/null || skip "openbox is missing, which frames the windows"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A bottom margin keeps the windows off a panel's place: the client area the
# desktop tells the program is the screen less that margin.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>48</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML

# screen, text scale: a laptop's screen at 200 %, and a netbook's, on which
# the pages must scroll.
cases=("1366x768 2" "1024x600 2")
status=0
for case in "${cases[@]}"; do
  read -r screen scale <<<"$case"
  echo "== screen $screen, GDK_DPI_SCALE=$scale"
  GDK_DPI_SCALE=$scale xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    openbox --config-file "$1" >/dev/null 2>&1 &
    manager=$!
    sleep 1
    "$2" --gtest_filter="ScreenFit*"
    result=$?
    kill "$manager"
    exit "$result"' large-text "$work/rc.xml" "$tests" || status=1
done
exit "$status"
