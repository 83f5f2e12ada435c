#!/usr/bin/env bash
# Runs the built installer without a window, as a process with no display at
# all (no X or Wayland server), and checks every exit status: 0 when the
# procedure completed, 1 when it failed or stopped, 2 for bad usage or a
# directory that could not be found. The installations are made on the demo
# sandbox.
#
#   unattended-process-test.sh <KLEMInstaller> <make-demo-sandbox.sh> <demo d3d11.dll>
installer=$1
make_sandbox=$2
demo_dll=$3
source "$(dirname "$0")/../gui/script-checks.sh"
source "$(dirname "$0")/unattended-checks.sh"

export USER=klemdemo HOME=$work/home LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
mkdir -p "$HOME"

run_installer() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$installer" "$@" >"$work/out" 2>"$work/errors"
}

# --- Help and usage: no display needed, the toolkit never starts.
check "--help ends with status 0" runs_with 0 --unattended --help
for option in --mode --simulate --unattended --game-dir --documents-dir --keep-options --yes --log --help; do
  check "--help describes $option" grep -qe "^  \(-., \|    \)$option" "$work/out"
done
check "a mode is required (status 2)" runs_with 2 --unattended
check "... and said so" said "error: --unattended needs --mode install or --mode uninstall."
check "an unknown mode is bad usage" runs_with 2 --unattended --mode Install
check "an unknown option is bad usage" runs_with 2 --unattended -m install --no-such-option
check "... and named" said 'error: Unknown option "--no-such-option".'

# --- A prefix without the game: the directories cannot be found.
mkdir -p "$work/empty-prefix"
export WINEPREFIX=$work/empty-prefix
check "directories not found: status 2" runs_with 2 --unattended --mode uninstall
check "... the game directory reported" printed \
  "error: Unable to determine your Sims 4 installation directory; give it with --game-dir."

# --- The demo sandbox.
"$make_sandbox" --fresh "$demo_dll" "$work/demo" >/dev/null
export WINEPREFIX=$work/demo/prefix
game="$WINEPREFIX/drive_c/Program Files/EA Games/The Sims 4"
documents="$WINEPREFIX/drive_c/users/$USER/Documents/Electronic Arts/The Sims 4"
cd "$work/demo/payload" || exit 1

# The game runs, as Wine leaves a program's path in its command line.
WINEPREFIX=$WINEPREFIX bash -c \
  'exec -a "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe" sleep 60' &
game_process=$!
check "the game is seen running" game_seen_running --unattended --mode install --yes
check "the running game fails the run (status 1)" runs_with 1 --unattended --mode install --yes
check "... and says so" printed "error: The Sims 4 is running. Close the game, then run the installer again."
check "... before anything changed" test ! -e "$game/Game/Bin/d3d11.dll"
kill "$game_process"
wait "$game_process" 2>/dev/null

# Without Vulkan the Direct3D 11 check finds no support: --yes goes on there.
check "an installation completes (status 0)" runs_with 0 --unattended --mode install --yes --log "$work/install.log"
check "... to its last line" last_line_is "info: Installation complete. Looks like everything worked ok."
check "... with the mod's DLL beside the game" cmp -s "$demo_dll" "$game/Game/Bin/d3d11.dll"
check "... and Options.ini edited" grep -q "forcedx9 = 0" "$documents/Options.ini"
check "... and Wine told to load the mod's DLL" grep -qxF '"d3d11"="native,builtin"' "$WINEPREFIX/user.reg"
# The log file holds the same messages without their levels, no final line break.
sed 's/^[a-z]*: //' "$work/out" | head -c -1 >"$work/expected.log"
check "... the log file holding the messages as the log panel saves them" cmp -s "$work/expected.log" "$work/install.log"

# A reader that goes away early (here after the first line) must not end the
# run halfway through: it completes, and its log file is whole.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$installer" --unattended --mode install --yes --log "$work/piped.log" \
  | head -n 1 >/dev/null
statuses=("${PIPESTATUS[@]}")
check "a closed standard output does not end the run (status ${statuses[0]})" test "${statuses[0]}" = 0
check "... which logs to its end" grep -q "Installation complete. Looks like everything worked ok.$" "$work/piped.log"

# A read-only Options.ini cannot be edited: the run goes on to its end and
# says by its status that the job is not done.
chmod a-w "$documents/Options.ini"
check "an error the run went on past ends it with status 1" runs_with 1 --unattended --mode install --yes
check "... the error being the options file" printed \
  "error: Unable to modify configuration file \"$documents/Options.ini\": unable to open file."
check "... and the run going on to its last line" \
  last_line_is "info: Installation complete. Looks like everything worked ok."
chmod u+w "$documents/Options.ini"

check "--keep-options leaves Options.ini untouched (status 0)" runs_with 0 --unattended -m install --yes --keep-options
check "... no edit logged" bash -c "! grep -q 'Modifying Sims 4 Options.ini' '$work/out'"

elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
check "a given directory that does not look right stops the run (status 1)" \
  runs_with 1 --unattended --mode uninstall --game-dir "$elsewhere"
check "... saying how to go on" printed \
  "error: \"$elsewhere\" does not appear to be a valid Sims 4 installation directory. Stopping; run again with --yes to use it anyway."
check "a given directory that is not there is bad usage (status 2)" \
  runs_with 2 --unattended --mode uninstall --documents-dir "$work/nowhere"
check "a log file that cannot be written is bad usage (status 2)" \
  runs_with 2 --unattended --mode uninstall --log "$elsewhere"

check "a simulated uninstallation completes (status 0)" runs_with 0 --unattended --mode uninstall --simulate
check "... and changes nothing" test -e "$game/Game/Bin/d3d11.dll"
check "the uninstallation completes (status 0)" runs_with 0 --unattended --mode uninstall
check "... to its last line" last_line_is "info: Uninstallation complete. Thanks for trying KLEM."
check "... with the mod's DLL gone" test ! -e "$game/Game/Bin/d3d11.dll"
check "uninstalling what is not installed fails (status 1)" runs_with 1 --unattended --mode uninstall
check "... at its first removal" printed "error: Uninstaller failed!: Unable to remove file: file doesn't exist"

finish
