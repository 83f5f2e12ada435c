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

# An interrupt during the installation (here SIGTERM at its first rename; Ctrl+C
# sends SIGINT, handled the same): the run stops at its next safe point, puts
# back what it changed, and ends with status 1. The prefix, the game and its
# documents inside it, is then byte for byte as before.
prefix_tree() {
  (cd "$WINEPREFIX" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
if strace -f -qq -o /dev/null -e inject=getpid:retval=1 true 2>/dev/null; then
  before=$(prefix_tree)
  installer=(timeout 60 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2
    -e inject=rename,renameat,renameat2:signal=TERM:when=1 "$program")
  check "an interrupted installation ends with status 1" runs_with 1 --unattended --mode install --yes
  check "... saying it stopped" printed "warning: The installation was stopped before it completed, as asked."
  check "... and that it put everything back" \
    last_line_is "info: Everything this installation changed has been put back."
  check "... leaving the prefix as it was" test "$(prefix_tree)" = "$before"
else
  echo "skipped: the interrupt (strace cannot trace a process here)"
fi
finish
