#!/usr/bin/env bash
# Runs the Windows program without a window under Wine, with no display, and
# checks every exit status: 0 when the procedure completed, 1 when it failed
# or stopped, 2 for bad usage or a directory that could not be found. Runs in
# a Wine prefix of its own: the first program of a prefix started without a
# display starts Wine's desktop without one, and that desktop stays for every
# later program of the prefix, whose windows then cannot be made.
#
#   unattended-wine-test.sh <KLEMInstaller.exe> <klem_idle_program.exe> <a loadable DLL> [another program's DLL]
installer=$1
idle_program=$2
loadable_dll=$3
foreign_dll=${4:-}
source "$(dirname "$0")/../gui/script-checks.sh"
source "$(dirname "$0")/../app/unattended-checks.sh"
source "$(dirname "$0")/../../scripts/common.sh"
klem_new_wine_prefix "$work/prefix"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

windows_path() { winepath -w "$1" 2>/dev/null; }

# The C runtime's CR LF line ends are made LF.
run_installer() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 wine "$installer" "$@" >"$work/out.crlf" 2>"$work/errors.crlf"
  local status=$?
  sed 's/\r$//' "$work/out.crlf" >"$work/out"
  sed 's/\r$//' "$work/errors.crlf" >"$work/errors"
  return "$status"
}

check "--help ends with status 0" runs_with 0 --unattended --help
for option in --mode --simulate --unattended --game-dir --documents-dir --keep-options --yes --log --help; do
  check "--help describes $option" grep -qe "^  \(-., \|    \)$option" "$work/out"
done
check "a mode is required (status 2)" runs_with 2 --unattended
check "... and said so on standard error" grep -qxF "error: --unattended needs --mode install or --mode uninstall." \
  "$work/errors"

# A game and its documents folder, given on the command line; a payload.
game="$work/The Sims 4"
documents="$work/Documents/Electronic Arts/The Sims 4"
mkdir -p "$game/Game/Bin" "$documents/Mods" "$work/payload/KLEM" "$work/payload/KLEM Mod"
cp "$idle_program" "$game/Game/Bin/TS4_x64.exe"
printf '[Options]\r\nforcedx9 = 1\r\n' >"$documents/Options.ini"
cp "$loadable_dll" "$work/payload/d3d11.dll"
printf 'symbols' >"$work/payload/d3d11.pdb"
printf '[KLEM]\r\n' >"$work/payload/KLEM/Settings.ini"
printf 'package' >"$work/payload/KLEM Mod/KLEM.package"
cd "$work/payload" || exit 1
directories=(--game-dir "$(windows_path "$game")" --documents-dir "$(windows_path "$documents")")

check "a documents directory that cannot be found is bad usage (status 2)" \
  runs_with 2 --unattended --mode uninstall --game-dir "$(windows_path "$game")"
check "... and said so" printed \
  "error: Unable to determine your Sims 4 documents directory; give it with --documents-dir."

# A copy of a small program runs as the game's executable.
wine "$game/Game/Bin/TS4_x64.exe" >/dev/null 2>&1 &
game_process=$!
check "the game is seen running" game_seen_running --unattended --mode install --yes "${directories[@]}"
check "the running game fails the run (status 1)" runs_with 1 --unattended --mode install --yes "${directories[@]}"
check "... and says so" printed "error: The Sims 4 is running. Close the game, then run the installer again."
check "... before anything changed" test ! -e "$game/Game/Bin/d3d11.dll"
kill "$game_process"
wait "$game_process" 2>/dev/null

# Under Wine without a display the Direct3D 11 check may find no support:
# --yes goes on there.
check "an installation completes (status 0)" \
  runs_with 0 --unattended --mode install --yes "${directories[@]}" --log "$(windows_path "$work/install.log")"
check "... to its last line" last_line_is "info: Installation complete. Looks like everything worked ok."
check "... with the mod's DLL beside the game" cmp -s "$loadable_dll" "$game/Game/Bin/d3d11.dll"
check "... and Options.ini edited" grep -q "forcedx9 = 0" "$documents/Options.ini"
sed 's/^[a-z]*: //' "$work/out" | head -c -1 >"$work/expected.log"
check "... the log file holding the messages as the log panel saves them" cmp -s "$work/expected.log" "$work/install.log"

# A reader that goes away early must not end the run halfway through.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 wine "$installer" --unattended --mode install --yes --keep-options \
  "${directories[@]}" --log "$(windows_path "$work/piped.log")" 2>/dev/null | head -n 1 >/dev/null
statuses=("${PIPESTATUS[@]}")
check "a closed standard output does not end the run (status ${statuses[0]})" test "${statuses[0]}" = 0
check "... which logs to its end" grep -q "Installation complete. Looks like everything worked ok.$" "$work/piped.log"

mkdir -p "$work/elsewhere"
check "a given directory that does not look right stops the run (status 1)" \
  runs_with 1 --unattended --mode uninstall --game-dir "$(windows_path "$work/elsewhere")" \
  --documents-dir "$(windows_path "$documents")"
check "a log file that cannot be written is bad usage (status 2)" \
  runs_with 2 --unattended --mode uninstall "${directories[@]}" --log "$(windows_path "$work/elsewhere")"

check "the uninstallation completes (status 0)" runs_with 0 --unattended --mode uninstall "${directories[@]}"
check "... to its last line" last_line_is "info: Uninstallation complete. Thanks for trying KLEM."
check "... with the mod's DLL gone" test ! -e "$game/Game/Bin/d3d11.dll"
check "uninstalling what is not installed fails (status 1)" runs_with 1 --unattended --mode uninstall "${directories[@]}"

# Another program's d3d11.dll in the game's folder (a DLL whose version
# resource names "Other Overlay 5.9.2") is kept by the installation and given
# back, byte for byte, by the uninstallation.
if [ -n "$foreign_dll" ]; then
  cp "$foreign_dll" "$game/Game/Bin/d3d11.dll"
  check "another program's DLL: the installation completes (status 0)" \
    runs_with 0 --unattended --mode install --yes --keep-options "${directories[@]}"
  check "... keeping it, and saying whose it is" printed \
    "warning: d3d11.dll in the game's folder belongs to Other Overlay 5.9.2; keeping it as \"$(windows_path "$game")\\Game\\Bin\\d3d11.dll.backup\""
  check "... under its backup name" cmp -s "$foreign_dll" "$game/Game/Bin/d3d11.dll.backup"
  check "... with the mod's DLL in its place" cmp -s "$loadable_dll" "$game/Game/Bin/d3d11.dll"
  check "the uninstallation gives it back (status 0)" runs_with 0 --unattended --mode uninstall "${directories[@]}"
  check "... byte for byte" cmp -s "$foreign_dll" "$game/Game/Bin/d3d11.dll"
  check "... leaving no backup behind" test ! -e "$game/Game/Bin/d3d11.dll.backup"
fi

finish
