#!/usr/bin/env bash
# Adds to the Wine prefix named by WINEPREFIX the drives that GameDiscoveryTest
# expects: a game installation on A: and B: (which the scan must never look
# at), in the Steam location on E: and in the EA Games location on F:. Each
# drive is a folder linked in as dosdevices/<letter>:. Wine reads its drives
# when its server starts, so this runs before any program of the test run.
set -euo pipefail
: "${WINEPREFIX:?must name the Wine prefix made for this test run}"
drives=$WINEPREFIX/klem-test-drives
ea='Program Files/EA Games/The Sims 4'
steam='Program Files (x86)/Steam/steamapps/common/The Sims 4'

add_game() {
  local letter=$1 location=$2
  mkdir -p "$drives/$letter/$location/Game/Bin"
  : > "$drives/$letter/$location/Game/Bin/TS4_x64.exe"
  ln -sfn "$drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
}

add_game a "$ea"
add_game b "$ea"
add_game e "$steam"
add_game f "$ea"
