#!/usr/bin/env bash
# Runs the built installer without a window, as a process with no display at
# all (no X or Wayland server), through the scenarios of
# unattended-scenarios.sh on the demo sandbox, where the program finds the
# game's folders in the Wine prefix by itself.
#
#   unattended-process-test.sh <KLEMInstaller> <make-demo-sandbox.sh> <demo d3d11.dll>
program=$1
make_sandbox=$2
mod_dll=$3
source "$(dirname "$0")/../gui/script-checks.sh"
source "$(dirname "$0")/unattended-scenarios.sh"

export USER=klemdemo HOME=$work/home LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
mkdir -p "$HOME"

installer=(timeout 60 "$program")
host_path() { echo "$1"; }
directories=()

# A prefix without the game: the directories cannot be found.
mkdir -p "$work/empty-prefix"
export WINEPREFIX=$work/empty-prefix
check "directories not found: status 2" runs_with 2 --unattended --mode uninstall
check "... the game directory reported" printed \
  "error: Unable to determine your Sims 4 installation directory; give it with --game-dir."

"$make_sandbox" --fresh "$mod_dll" "$work/demo" >/dev/null
export WINEPREFIX=$work/demo/prefix
game="$WINEPREFIX/drive_c/Program Files/EA Games/The Sims 4"
documents="$WINEPREFIX/drive_c/users/$USER/Documents/Electronic Arts/The Sims 4"
cd "$work/demo/payload" || exit 1

# The game runs, as Wine leaves a program's path in its command line.
start_game() {
  WINEPREFIX=$WINEPREFIX bash -c \
    'exec -a "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe" sleep 60' &
  game_process=$!
}
stop_game() {
  kill "$game_process"
  wait "$game_process" 2>/dev/null
}

after_installation() {
  check "... and Wine told to load the mod's DLL" grep -qxF '"d3d11"="native,builtin"' "$WINEPREFIX/user.reg"
}

run_scenarios
finish
