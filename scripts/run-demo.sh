#!/usr/bin/env bash
# Builds the installer and starts it.
#
# On a fresh Debian 12 machine, run as root: installs what is needed from
# Debian's archive (scripts/install-deps.sh), builds, and starts the installer.
#
# Where the game is, as the installer itself decides (the klem_wine_prefix
# tool built with it answers):
#   - WINEPREFIX is set, or the game is installed in a Wine prefix the
#     installer finds by itself (Steam's Proton prefix of The Sims 4, app
#     1222670, in whichever Steam library holds the game; the prefixes of
#     Heroic, Lutris and Bottles; ~/.wine): the installer runs there and takes
#     the mod's files from the current directory, as it does on Windows;
#   - otherwise: a demo sandbox under build/demo/ (a folder shaped like a Wine
#     prefix with the game installed, and a demo payload) stands in, made by
#     scripts/make-demo-sandbox.sh. It is kept between runs, so an
#     installation can be looked at and uninstalled again; KLEM_DEMO_FRESH=1
#     starts from a new one.
#
#   run-demo.sh [--virtual-display] [installer arguments]
#
# --virtual-display starts the installer on a virtual X display (Xvfb) when
# there is no display. Other arguments go to the installer, e.g. --simulate
# or --mode install; with --unattended it runs without a window and needs no
# display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"
build=${KLEM_BUILD_DIR:-$root/build/linux}
sandbox=$root/build/demo

log() { echo "run-demo: $*" >&2; }

virtual_display=0
if [ "${1:-}" = --virtual-display ]; then
  virtual_display=1
  shift
fi

log "checking the packages it needs (the first run installs them, which takes minutes)"
"$root/scripts/install-deps.sh"
log "configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
log "building"
cmake --build "$build" -j2 --target KLEMInstaller klem_wine_prefix klem_demo_dll
installer=$build/app/KLEMInstaller

# A run without a window (--unattended) needs no display at all.
unattended=0
for argument in "$@"; do
  [ "$argument" = -- ] && break
  [ "$argument" = --unattended ] && unattended=1
done

launch=()
if [ "$unattended" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ "$virtual_display" = 0 ]; then
    echo "The installer is a graphical program and there is no display (DISPLAY is not set)." >&2
    echo "Built: $installer" >&2
    echo "To start it on a virtual display (Xvfb, installed with the other packages), run:" >&2
    echo "  bash scripts/run-demo.sh --virtual-display [installer arguments]" >&2
    echo "It then waits there for clicks that only a program on that display can give." >&2
    exit 1
  fi
  # The display's name is known only inside xvfb-run.
  launch=("${klem_virtual_display[@]}" sh -c
    'echo "run-demo: on the virtual display $DISPLAY; a picture of it:" >&2
     echo "  XAUTHORITY=$XAUTHORITY import -display $DISPLAY -window root shot.png" >&2
     exec "$@"'
    sh)
fi
export USER=${USER:-$(id -un)}

if prefix=$("$build/app/klem_wine_prefix"); then
  log "the game is installed in the Wine prefix $prefix; the mod's files come from $(pwd)"
  exec "${launch[@]}" "$installer" "$@"
elif [ -n "${WINEPREFIX:-}" ]; then
  log "WINEPREFIX is $prefix, where the installer finds no game; it starts there all the same"
  exec "${launch[@]}" "$installer" "$@"
fi

fresh=()
if [ "${KLEM_DEMO_FRESH:-0}" = 1 ]; then
  fresh=(--fresh)
fi
log "making the demo sandbox"
"$root/scripts/make-demo-sandbox.sh" "${fresh[@]}" "$build/demo/d3d11.dll" "$sandbox"
echo "No game found on this machine: using the demo sandbox in $sandbox."
export WINEPREFIX=$sandbox/prefix
cd "$sandbox/payload"
# The sandbox holds the game's English documents folder; the installer picks
# the folder's name from the locale.
LC_ALL=C.UTF-8 exec "${launch[@]}" "$installer" "$@"
