#!/usr/bin/env bash
# Builds the installer and starts it.
#
# On a fresh Debian 12 machine, run as root: installs what is needed from
# Debian's archive (scripts/install-deps.sh), builds, and starts the installer.
#
# Where the game is:
#   - WINEPREFIX is set, or Steam's Proton prefix of The Sims 4 (app 1222670)
#     exists: the installer finds the game there by itself and takes the mod's
#     files from the current directory, as it does on Windows;
#   - otherwise: a demo sandbox under build/demo/ (a folder shaped like a Wine
#     prefix with the game installed, and a demo payload) stands in, made by
#     scripts/make-demo-sandbox.sh. It is kept between runs, so an
#     installation can be looked at and uninstalled again; KLEM_DEMO_FRESH=1
#     starts from a new one.
#
# Extra arguments go to the installer, e.g. --simulate or --mode install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KLEM_BUILD_DIR:-$root/build/linux}
sandbox=$root/build/demo

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target KLEMInstaller klem_demo_dll
installer=$build/app/KLEMInstaller

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The installer is a graphical program and there is no display (DISPLAY is not set)." >&2
  echo "Built: $installer" >&2
  exit 1
fi
export USER=${USER:-$(id -un)}

# The same places the installer itself looks at for the game's prefix.
proton_prefix=
for steam in "$HOME/.steam/steam" "$HOME/.local/share/Steam"; do
  if [ -d "$steam/steamapps/compatdata/1222670/pfx" ]; then
    proton_prefix=$steam/steamapps/compatdata/1222670/pfx
    break
  fi
done

if [ -n "${WINEPREFIX:-}" ] || [ -n "$proton_prefix" ]; then
  echo "Using the game's prefix ${WINEPREFIX:-$proton_prefix}; the mod's files come from $(pwd)."
  exec "$installer" "$@"
fi

fresh=()
if [ "${KLEM_DEMO_FRESH:-0}" = 1 ]; then
  fresh=(--fresh)
fi
"$root/scripts/make-demo-sandbox.sh" "${fresh[@]}" "$build/demo/d3d11.dll" "$sandbox"
echo "No game found on this machine: using the demo sandbox in $sandbox."
export WINEPREFIX=$sandbox/prefix
cd "$sandbox/payload"
# The sandbox holds the game's English documents folder; the installer picks
# the folder's name from the locale.
LC_ALL=C.UTF-8 exec "$installer" "$@"
