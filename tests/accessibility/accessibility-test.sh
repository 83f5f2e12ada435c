#!/usr/bin/env bash
# The install wizard read as a screen reader reads it (AT-SPI), on the demo
# sandbox, on a virtual display with a session bus and an accessibility bus
# of its own (read-wizard.py says what is checked). Skips (77) where the
# machine lacks what it needs, saying what.
#
#   accessibility-test.sh <KLEMInstaller> <make-demo-sandbox.sh> <demo d3d11.dll>
set -u
program=$1
make_sandbox=$2
demo_dll=$3
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "skipped: $*"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "Python's pyatspi is missing (python3-pyatspi)"
command -v dbus-daemon >/dev/null || skip "dbus-daemon is missing (dbus)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "the accessibility bus launcher is missing (at-spi2-core)"
[ -n "${DISPLAY:-}" ] || skip "no display"
command -v xdotool >/dev/null || skip "xdotool is missing, which presses the keys"
command -v openbox >/dev/null || skip "openbox is missing, which gives the windows the keyboard focus"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home USER=klemdemo LANG=C.UTF-8 LANGUAGE=en
unset LC_ALL LC_MESSAGES
mkdir -p "$HOME"
dbus_pid=$(dbus-daemon --session --address="unix:path=$work/bus" --fork --print-pid) ||
  skip "the session bus did not start"
pids+=("$dbus_pid")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1

openbox >/dev/null 2>&1 &
pids+=($!)

"$make_sandbox" --fresh "$demo_dll" "$work/demo" >/dev/null || exit 1
export WINEPREFIX=$work/demo/prefix
cd "$work/demo/payload" || exit 1
GTK_MODULES=gail:atk-bridge "$program" --mode install >"$work/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/read-wizard.py" "$(basename "$program")"
status=$?
game="$WINEPREFIX/drive_c/Program Files/EA Games/The Sims 4"
if [ "$status" -eq 0 ] && ! cmp -s "$demo_dll" "$game/Game/Bin/d3d11.dll"; then
  echo "FAILED: the installation the wizard ran did not place the mod's DLL"
  status=1
fi
[ "$status" -eq 0 ] || sed 's/^/  program: /' "$work/program.log"
exit "$status"
