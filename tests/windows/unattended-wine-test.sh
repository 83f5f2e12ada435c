#!/usr/bin/env bash
# Runs the Windows program without a window under Wine, with no display,
# through the scenarios of unattended-scenarios.sh, with the game's folders
# given on the command line. Runs in a Wine prefix of its own: the first
# program of a prefix started without a display starts Wine's desktop without
# one, and that desktop stays for every later program of the prefix, whose
# windows then cannot be made.
#
#   unattended-wine-test.sh <KLEMInstaller.exe> <klem_idle_program.exe> <a loadable DLL> [another program's DLL]
program=$1
idle_program=$2
mod_dll=$3
foreign_dll=${4:-}
source "$(dirname "$0")/../gui/script-checks.sh"
source "$(dirname "$0")/../app/unattended-scenarios.sh"
source "$(dirname "$0")/../../scripts/common.sh"
klem_new_wine_prefix "$work/prefix"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

installer=(timeout 120 wine "$program")
host_path() { winepath -w "$1" 2>/dev/null; }

# A game and its documents folder; a payload.
game="$work/The Sims 4"
documents="$work/Documents/Electronic Arts/The Sims 4"
mkdir -p "$game/Game/Bin" "$documents/Mods" "$work/payload/KLEM" "$work/payload/KLEM Mod"
cp "$idle_program" "$game/Game/Bin/TS4_x64.exe"
printf '[Options]\r\nforcedx9 = 1\r\n' >"$documents/Options.ini"
cp "$mod_dll" "$work/payload/d3d11.dll"
printf 'symbols' >"$work/payload/d3d11.pdb"
printf '[KLEM]\r\n' >"$work/payload/KLEM/Settings.ini"
printf 'package' >"$work/payload/KLEM Mod/KLEM.package"
cd "$work/payload" || exit 1
directories=(--game-dir "$(host_path "$game")" --documents-dir "$(host_path "$documents")")

check "a documents directory that cannot be found is bad usage (status 2)" \
  runs_with 2 --unattended --mode uninstall --game-dir "$(host_path "$game")"
check "... and said so" printed \
  "error: Unable to determine your Sims 4 documents directory; give it with --documents-dir."

# A copy of a small program runs as the game's executable.
start_game() {
  wine "$game/Game/Bin/TS4_x64.exe" >/dev/null 2>&1 &
  game_process=$!
}
stop_game() {
  kill "$game_process"
  wait "$game_process" 2>/dev/null
}

run_scenarios

# Another program's d3d11.dll in the game's folder (a DLL whose version
# resource names "Other Overlay 5.9.2") is kept by the installation and given
# back, byte for byte, by the uninstallation.
if [ -n "$foreign_dll" ]; then
  cp "$foreign_dll" "$game/Game/Bin/d3d11.dll"
  check "another program's DLL: the installation completes (status 0)" \
    runs_with 0 --unattended --mode install --yes --keep-options "${directories[@]}"
  check "... keeping it, and saying whose it is" printed \
    "warning: d3d11.dll in the game's folder belongs to Other Overlay 5.9.2; keeping it as \"$(host_path "$game")\\Game\\Bin\\d3d11.dll.backup\""
  check "... under its backup name" cmp -s "$foreign_dll" "$game/Game/Bin/d3d11.dll.backup"
  check "... with the mod's DLL in its place" cmp -s "$mod_dll" "$game/Game/Bin/d3d11.dll"
  check "the uninstallation gives it back (status 0)" runs_with 0 --unattended --mode uninstall "${directories[@]}"
  check "... byte for byte" cmp -s "$foreign_dll" "$game/Game/Bin/d3d11.dll"
  check "... leaving no backup behind" test ! -e "$game/Game/Bin/d3d11.dll.backup"
fi

# A payload folder whose path is 262 characters or more: Wine starts the
# program in its Windows folder instead, which holds no payload. The run says
# so rather than that the DLL does not load, and changes nothing.
long_payload=$work/$(printf 'a%.0s' {1..120})/$(printf 'b%.0s' {1..120})/payload
mkdir -p "$(dirname "$long_payload")"
cp -r "$work/payload" "$long_payload"
rm -f "$game/Game/Bin/d3d11.dll"
check "an installation from a payload folder Wine cannot start in is bad usage (status 2)" \
  from_folder "$long_payload" runs_with 2 --unattended --mode install --yes "${directories[@]}"
check "... saying the mod's files are not in the folder it started in" printed_starting \
  "error: The mod's files (d3d11.dll, KLEM, KLEM Mod) are not in "
check "... and changing nothing" test ! -e "$game/Game/Bin/d3d11.dll"

finish
