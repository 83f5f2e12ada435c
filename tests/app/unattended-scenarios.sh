# The scenarios of the run without a window, one list for every system the
# program runs on: sourced, after script-checks.sh, by the test that runs the
# built program there (unattended-process-test.sh on Linux,
# unattended-wine-test.sh under Wine). The test defines, before it calls
# run_scenarios:
#   installer          the command that starts the program, as an array
#   host_path <path>   prints a path as the program takes it on its command line
#   directories        the options that name the game's and documents' folders,
#                      as an array (empty where the program finds them itself)
#   game, documents    those folders; mod_dll, the payload's d3d11.dll
#   start_game, stop_game
#                      start a process the program takes for the running game,
#                      and end it
#   after_installation (optional) further checks of a completed installation

# <installer arguments...>: runs the program with no display, its standard
# output into $work/out and its errors into $work/errors (CR LF line ends made
# LF), and ends with the program's status.
run_installer() {
  env -u DISPLAY -u WAYLAND_DISPLAY "${installer[@]}" "$@" >"$work/out.raw" 2>"$work/errors.raw"
  local status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
  sed 's/\r$//' "$work/errors.raw" >"$work/errors"
  return "$status"
}

# <expected status> <installer arguments...>
runs_with() {
  local expected=$1
  shift
  run_installer "$@"
  local status=$?
  [ "$status" = "$expected" ] && return 0
  echo "  status $status, expected $expected; output:"
  sed 's/^/    /' "$work/out" "$work/errors"
  return 1
}
# <folder> <command...>: runs the command with folder as the working folder.
from_folder() { (cd "$1" && shift && "$@"); }
printed() { grep -qxF -- "$1" "$work/out"; }
printed_starting() { awk -v start="$1" 'index($0, start) == 1 { found = 1 } END { exit !found }' "$work/out"; }
said() { grep -qxF -- "$1" "$work/errors"; }
last_line_is() { [ "$(tail -n1 "$work/out")" = "$1" ]; }

# <installer arguments...>: a program started in the background is running
# once the installer sees it: runs a simulated run with these arguments until
# it stops on the running game, for at most 30 seconds.
game_seen_running() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    run_installer "$@" --simulate
    grep -qF "The Sims 4 is running." "$work/out" && return 0
    sleep 0.1
  done
  return 1
}

run_scenarios() {
  # --- Help and usage: the toolkit never starts.
  check "--help ends with status 0" runs_with 0 --unattended --help
  local option
  for option in --mode --simulate --unattended --game-dir --documents-dir --keep-options --yes --log --help; do
    check "--help describes $option" grep -qe "^  \(-., \|    \)$option" "$work/out"
  done
  check "a mode is required (status 2)" runs_with 2 --unattended
  check "... and said so on standard error" said "error: --unattended needs --mode install or --mode uninstall."
  check "an unknown mode is bad usage" runs_with 2 --unattended --mode Install
  check "an unknown option is bad usage" runs_with 2 --unattended -m install --no-such-option
  check "... and named" said 'error: Unknown option "--no-such-option".'

  # --- Started away from the mod's files (here the folder above them): said
  # plainly, before any other question, and nothing changes.
  check "an installation started away from the payload is bad usage (status 2)" \
    from_folder "$work" runs_with 2 --unattended --mode install --yes "${directories[@]}"
  check "... saying only that, with the folder named" test "$(cat "$work/out")" = \
    "error: The mod's files (d3d11.dll, KLEM, KLEM Mod) are not in \"$(host_path "$work")\". Unpack the whole archive, then start the installer from the folder that holds them."
  check "... before anything changed" test ! -e "$game/Game/Bin/d3d11.dll"

  # --- The game runs: nothing changes.
  start_game
  check "the game is seen running" game_seen_running --unattended --mode install --yes "${directories[@]}"
  check "the running game fails the run (status 1)" runs_with 1 --unattended --mode install --yes "${directories[@]}"
  check "... and says so" printed "error: The Sims 4 is running. Close the game, then run the installer again."
  check "... before anything changed" test ! -e "$game/Game/Bin/d3d11.dll"
  stop_game

  # --- An installation. Without Direct3D 11 (no Vulkan device, or Wine
  # without a display) --yes goes on.
  check "an installation completes (status 0)" \
    runs_with 0 --unattended --mode install --yes "${directories[@]}" --log "$(host_path "$work/install.log")"
  check "... to its last line" last_line_is "info: Installation complete. Looks like everything worked ok."
  check "... with the mod's DLL beside the game" cmp -s "$mod_dll" "$game/Game/Bin/d3d11.dll"
  check "... and Options.ini edited" grep -q "forcedx9 = 0" "$documents/Options.ini"
  # The log file holds the same messages without their levels, no final line
  # break, and each run of spaces one space as the panel shows it (the build
  # date of the 1st to the 9th of a month is written "Jan  2 2027").
  sed 's/^[a-z]*: //; s/[[:blank:]]\+/ /g; s/^ //' "$work/out" | head -c -1 >"$work/expected.log"
  check "... the log file holding the messages as the log panel saves them" \
    cmp -s "$work/expected.log" "$work/install.log"
  if declare -F after_installation >/dev/null; then
    after_installation
  fi

  # A reader that goes away early (here after the first line) must not end
  # the run halfway through: it completes, and its log file is whole.
  env -u DISPLAY -u WAYLAND_DISPLAY "${installer[@]}" --unattended --mode install --yes "${directories[@]}" \
    --log "$(host_path "$work/piped.log")" 2>/dev/null | head -n 1 >/dev/null
  local statuses=("${PIPESTATUS[@]}")
  check "a closed standard output does not end the run (status ${statuses[0]})" test "${statuses[0]}" = 0
  check "... which logs to its end" grep -q "Installation complete. Looks like everything worked ok.$" "$work/piped.log"

  # A read-only Options.ini cannot be edited: the run goes on to its end and
  # says by its status that the job is not done.
  chmod a-w "$documents/Options.ini"
  check "an error the run went on past ends it with status 1" \
    runs_with 1 --unattended --mode install --yes "${directories[@]}"
  check "... the error being the options file" printed \
    "error: Unable to modify configuration file \"$(host_path "$documents/Options.ini")\": unable to open file."
  check "... and the run going on to its last line, which says so" \
    last_line_is "info: Installation complete, but with the errors above: the mod may not load until they are fixed."
  chmod u+w "$documents/Options.ini"

  check "--keep-options leaves Options.ini untouched (status 0)" \
    runs_with 0 --unattended -m install --yes --keep-options "${directories[@]}"
  check "... no edit logged" bash -c "! grep -q 'Modifying Sims 4 Options.ini' '$work/out'"

  # --- Directories and files given on the command line.
  local elsewhere=$work/elsewhere
  mkdir -p "$elsewhere"
  check "a given directory that does not look right stops the run (status 1)" \
    runs_with 1 --unattended --mode uninstall --game-dir "$(host_path "$elsewhere")" \
    --documents-dir "$(host_path "$documents")"
  check "... saying how to go on" printed \
    "error: \"$(host_path "$elsewhere")\" does not appear to be a valid Sims 4 installation directory. Stopping; run again with --yes to use it anyway."
  check "a given directory that is not there is bad usage (status 2)" \
    runs_with 2 --unattended --mode uninstall --game-dir "$(host_path "$game")" \
    --documents-dir "$(host_path "$work/nowhere")"
  check "a log file that cannot be written is bad usage (status 2)" \
    runs_with 2 --unattended --mode uninstall "${directories[@]}" --log "$(host_path "$elsewhere")"

  # --- The uninstallation.
  check "a simulated uninstallation, which needs no payload, completes from any folder (status 0)" \
    from_folder "$elsewhere" runs_with 0 --unattended --mode uninstall --simulate "${directories[@]}"
  check "... and changes nothing" test -e "$game/Game/Bin/d3d11.dll"
  check "the uninstallation completes (status 0)" runs_with 0 --unattended --mode uninstall "${directories[@]}"
  check "... to its last line" last_line_is "info: Uninstallation complete. Thanks for trying KLEM."
  check "... with the mod's DLL gone" test ! -e "$game/Game/Bin/d3d11.dll"
  check "uninstalling what is not installed fails (status 1)" \
    runs_with 1 --unattended --mode uninstall "${directories[@]}"
  check "... saying so, with the DLL named" printed_starting "error: Uninstaller failed!: KLEM is not installed here: "
}
