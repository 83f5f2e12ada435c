# Sourced, after script-checks.sh, by the tests that run the installer without
# a window. The test defines run_installer <installer arguments...>: it runs
# the installer with no display, its standard output into $work/out and its
# errors into $work/errors, and ends with the installer's status.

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
printed() { grep -qxF -- "$1" "$work/out"; }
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
said() { grep -qF -- "$1" "$work/errors"; }
