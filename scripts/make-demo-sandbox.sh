#!/usr/bin/env bash
# Builds a demo sandbox for the installer: a folder shaped like a Wine prefix
# with The Sims 4 installed in it, and a payload folder holding the mod's files.
#
#   make-demo-sandbox.sh [--fresh] <demo d3d11.dll> <sandbox folder>
#
# An existing sandbox is kept as it is (so an installation made in it can be
# looked at and uninstalled later) unless --fresh is given. Prints the
# sandbox's prefix and payload folders.
set -euo pipefail

fresh=0
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [--fresh] <demo d3d11.dll> <sandbox folder>" >&2
  exit 2
fi
demo_dll=$1
sandbox=$2
user=${USER:-$(id -un)}

if [ ! -f "$demo_dll" ]; then
  echo "The demo d3d11.dll was not found at $demo_dll (it is built with mingw-w64, target klem_demo_dll)." >&2
  exit 1
fi

prefix=$sandbox/prefix
payload=$sandbox/payload
if [ "$fresh" = 1 ]; then
  rm -rf "$sandbox"
fi

if [ ! -d "$prefix" ]; then
  game='drive_c/Program Files/EA Games/The Sims 4'
  documents="drive_c/users/$user/Documents/Electronic Arts/The Sims 4"

  mkdir -p "$prefix/dosdevices" "$prefix/$game/Game/Bin" "$prefix/$documents/Mods" "$prefix/drive_c/windows/system32"
  ln -s ../drive_c "$prefix/dosdevices/c:"

  # The registry value the installer reads first to find the game.
  cat > "$prefix/system.reg" <<'REG'
WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Maxis\\The Sims 4] 1700000000
#time=1da1b2c3d4e5f60
"Install Dir"="C:\\Program Files\\EA Games\\The Sims 4\\"
REG

  # The current user's registry, where the installer sets Wine's load order
  # of d3d11.dll for the game.
  cat > "$prefix/user.reg" <<'REG'
WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Wine\\DllOverrides] 1700000000
#time=1da1b2c3d4e5f60
"*d3dx9_24"="native,builtin"
REG

  printf 'MZ demo stand-in for the game executable\n' > "$prefix/$game/Game/Bin/TS4_x64.exe"
  printf '[Options]\r\nversion = 5\r\nforcedx9 = 1\r\nfullscreen = 0\r\n' > "$prefix/$documents/Options.ini"
  printf 'A mod that was here before KLEM.\r\n' > "$prefix/$documents/Mods/Resource.cfg"
  # The system's Direct3D 11 library, as Wine and Proton install it.
  cp "$demo_dll" "$prefix/drive_c/windows/system32/d3d11.dll"
fi

if [ ! -d "$payload" ]; then
  mkdir -p "$payload/KLEM" "$payload/KLEM Mod"
  cp "$demo_dll" "$payload/d3d11.dll"
  printf 'Demo debugging symbols of the KLEM d3d11.dll\n' > "$payload/d3d11.pdb"
  printf '[KLEM]\r\nEnabled=1\r\nOverlay=0\r\n' > "$payload/KLEM/Settings.ini"
  printf 'KLEM demo documents file\r\n' > "$payload/KLEM/ReadMe.txt"
  printf 'KLEM demo mod package\r\n' > "$payload/KLEM Mod/KLEM.package"
fi

echo "prefix: $prefix"
echo "payload: $payload"
