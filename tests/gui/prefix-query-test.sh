#!/usr/bin/env bash
# The prefix query that scripts/run-demo.sh asks instead of searching itself:
# it names the prefix the installer reads and says whether the game is there
# (the launchers' prefixes: tests/app/launcher-prefixes-test.sh).
#
#   prefix-query-test.sh <klem_wine_prefix>
query=$1
source "$(dirname "$0")/script-checks.sh"

# A prefix in which the installer finds the game through the registry.
make_game_prefix() {
  local prefix=$1
  local game="$prefix/drive_c/Program Files/EA Games/The Sims 4"
  mkdir -p "$game/Game/Bin" "$prefix/dosdevices"
  ln -s ../drive_c "$prefix/dosdevices/c:"
  printf 'MZ' > "$game/Game/Bin/TS4_x64.exe"
  printf '%s\n' 'WINE REGISTRY Version 2' '' '[Software\\Maxis\\The Sims 4] 1700000000' \
    '"Install Dir"="C:\\Program Files\\EA Games\\The Sims 4\\"' > "$prefix/system.reg"
}

make_game_prefix "$work/wine-game"
mkdir -p "$work/wine-empty" "$work/home-empty"
make_game_prefix "$work/home-steam/.local/share/Steam/steamapps/compatdata/1222670/pfx"

# The game in a second Steam library (another disk, an SD card), its Proton
# prefix beside it; the Steam folder in the home lists that library.
library=$work/disk/SteamLibrary
mkdir -p "$work/home-library/.local/share/Steam/steamapps" "$library/steamapps/compatdata/1222670/pfx" \
  "$library/steamapps/common/The Sims 4/Game/Bin"
printf 'MZ' > "$library/steamapps/common/The Sims 4/Game/Bin/TS4_x64.exe"
printf '"AppState"\n{\n\t"appid"\t"1222670"\n\t"installdir"\t"The Sims 4"\n}\n' \
  > "$library/steamapps/appmanifest_1222670.acf"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t"%s"\n\t\t"apps"\n\t\t{\n\t\t\t"1222670"\t"1"\n\t\t}\n\t}\n}\n' \
  "$work/home-library/.local/share/Steam" "$library" \
  > "$work/home-library/.local/share/Steam/steamapps/libraryfolders.vdf"

# <WINEPREFIX or - for unset> <HOME> <expected output> <expected status>:
# whether the query answers so, and what it said when it does not.
answers() {
  local wineprefix=$1 home=$2 expected=$3 expected_status=$4
  local output status
  if [ "$wineprefix" = - ]; then
    output=$(env -u WINEPREFIX HOME="$home" "$query")
  else
    output=$(WINEPREFIX=$wineprefix HOME="$home" "$query")
  fi
  status=$?
  [ "$output" = "$expected" ] && [ "$status" = "$expected_status" ] && return 0
  echo "  printed '$output' with status $status, expected '$expected' with status $expected_status"
  return 1
}

check "WINEPREFIX with the game" answers "$work/wine-game" "$work/home-steam" "$work/wine-game" 0
check "WINEPREFIX without the game, the game in Steam's prefix" answers "$work/wine-empty" "$work/home-steam" \
  "$work/home-steam/.local/share/Steam/steamapps/compatdata/1222670/pfx" 0
check "WINEPREFIX without the game, nor any other prefix" answers "$work/wine-empty" "$work/home-empty" \
  "$work/wine-empty" 1
check "Steam's Proton prefix with the game" answers - "$work/home-steam" \
  "$work/home-steam/.local/share/Steam/steamapps/compatdata/1222670/pfx" 0
check "the game in another Steam library: the prefix beside it" answers - "$work/home-library" \
  "$library/steamapps/compatdata/1222670/pfx" 0
check "nothing anywhere: ~/.wine" answers - "$work/home-empty" "$work/home-empty/.wine" 1

finish
