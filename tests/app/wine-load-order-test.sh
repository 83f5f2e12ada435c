#!/usr/bin/env bash
# Which d3d11.dll the game gets from Wine once the installer has run, in a
# fresh prefix made with wineboot: a stand-in TS4_x64.exe in Game/Bin loads
# d3d11.dll and prints "mod" when it got the payload's DLL (it finds the demo
# DLL's marker export), "built-in" when Wine gave it its own. Without the
# load order the installation sets, Wine ignores the file beside the game.
#
#   wine-load-order-test.sh native|windows <KLEMInstaller> <stand-in TS4_x64.exe> <demo d3d11.dll>
#
# native runs the Linux program, which edits the prefix's user.reg: the file
# keeps every byte but the one section it adds, and gets them all back on
# uninstallation; a running Wine server for the prefix refuses the run.
# windows runs the Windows program under Wine, which sets the value through
# the registry functions. Exits 77 (skipped) without Wine.
kind=$1
installer=$2
stand_in=$3
demo_dll=$4
source "$(dirname "$0")/../gui/script-checks.sh"
source "$(dirname "$0")/unattended-scenarios.sh" # runs_with

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "skipped: Wine is not installed"
  exit 77
fi

export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all USER=klemtest LANG=C.UTF-8
unset WINEDLLOVERRIDES LC_ALL LC_MESSAGES
mkdir -p "$HOME"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
# No Mono or Gecko: the prefix is made in seconds.
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wine wineboot -i >/dev/null 2>&1
wineserver -w

game="$WINEPREFIX/drive_c/Program Files/EA Games/The Sims 4"
bin=$game/Game/Bin
documents="$HOME/Electronic Arts/The Sims 4" # the prefix's Documents is a link to $HOME
payload=$work/payload
mkdir -p "$bin" "$documents/Mods" "$payload/KLEM" "$payload/KLEM Mod"
cp "$stand_in" "$bin/TS4_x64.exe"
printf '[Options]\r\nforcedx9 = 1\r\n' >"$documents/Options.ini"
cp "$demo_dll" "$payload/d3d11.dll"
printf 'symbols' >"$payload/d3d11.pdb"
printf '[KLEM]\r\n' >"$payload/KLEM/Settings.ini"
printf 'package' >"$payload/KLEM Mod/KLEM.package"
cd "$payload" || exit 1

registry=$WINEPREFIX/user.reg
section='[Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides]'

run_installer() { # <mode> <more options...>
  local mode=$1
  shift
  if [ "$kind" = native ]; then
    timeout 60 "$installer" --unattended --mode "$mode" --yes --keep-options \
      --game-dir "$game" --documents-dir "$documents" "$@" >"$work/out" 2>"$work/errors"
  else
    timeout 120 wine "$installer" --unattended --mode "$mode" --yes --keep-options \
      --game-dir 'C:\Program Files\EA Games\The Sims 4' \
      --documents-dir 'C:\users\klemtest\Documents\Electronic Arts\The Sims 4' "$@" >"$work/out" 2>"$work/errors"
  fi
}
installs() { runs_with 0 install "$@"; }
uninstalls() { runs_with 0 uninstall "$@"; }

# What the stand-in game loads, started from Game/Bin with no
# WINEDLLOVERRIDES; Wine's server is let go before the next step.
game_loads() {
  local loaded
  loaded=$(cd "$bin" && wine TS4_x64.exe 2>/dev/null | tr -d '\r')
  wineserver -w
  echo "  the stand-in game says: $loaded"
  [ "${loaded%% *}" = "$1" ]
}
printed() { grep -qF -- "$1" "$work/out"; }
# The registry file once Wine's server has written it.
saved_registry_lacks_override() { wineserver -w; ! grep -qiF "$section" "$registry"; }

check "without the installation the stand-in game gets Wine's own d3d11.dll" game_loads built-in
cp "$registry" "$work/user.reg.before"

if [ "$kind" = native ]; then
  check "a simulated installation completes" installs --simulate
  check "... and leaves user.reg as it was" cmp -s "$registry" "$work/user.reg.before"

  wineserver -p >/dev/null 2>&1 # a Wine server that stays, as while the game or Steam runs
  wineserver_status=$?
  check "a Wine server runs for the prefix ($wineserver_status)" test "$wineserver_status" = 0
  check "a running Wine refuses the installation (status 1)" runs_with 1 install
  check "... and says why" printed "error: Wine is still running in the game's prefix. Close the game and Steam (or run wineserver -k), then run the installer again."
  check "... with user.reg unchanged" cmp -s "$registry" "$work/user.reg.before"
  check "... and nothing installed" test ! -e "$bin/d3d11.dll"
  wineserver -k
  wineserver -w

  check "after wineserver -k the installation completes" installs
  check "... setting the load order" printed "info: Set Wine to load the mod's d3d11.dll for TS4_x64.exe (native, then built-in)"
  size=$(stat -c %s "$work/user.reg.before")
  check "... keeping every byte of user.reg" cmp -s -n "$size" "$registry" "$work/user.reg.before"
  printf '\n%s\n"d3d11"="native,builtin"\n' "$section" >"$work/added"
  check "... but for the one section it adds" cmp -s <(tail -c +"$((size + 1))" "$registry") "$work/added"
  check "the uninstallation completes" uninstalls
  check "... giving user.reg back byte for byte" cmp -s "$registry" "$work/user.reg.before"

  # A load order that puts Wine's own first is replaced, then put back.
  printf '\n%s\n"d3d11"="builtin"\n' "$section" >>"$registry"
  cp "$registry" "$work/user.reg.builtin"
  check "an installation over \"builtin\" completes" installs
  check "... saying what it replaced" printed "\"builtin\"; it is replaced, and the uninstallation puts it back."
  check "... setting native first" grep -qxF '"d3d11"="native,builtin"' "$registry"
  check "the uninstallation puts \"builtin\" back" uninstalls
  check "... byte for byte" cmp -s "$registry" "$work/user.reg.builtin"
  cp "$work/user.reg.before" "$registry"
else
  check "a simulated installation completes" installs --simulate
  check "... and sets nothing" saved_registry_lacks_override

  wine reg add 'HKCU\Software\Wine\AppDefaults\TS4_x64.exe\DllOverrides' /v d3d11 /d builtin /f >/dev/null 2>&1
  check "an installation over \"builtin\" completes" installs
  check "... saying what it replaced" printed "\"builtin\"; it is replaced, and the uninstallation puts it back."
  check "... and the stand-in game gets the mod's d3d11.dll" game_loads mod
  check "the uninstallation puts \"builtin\" back" uninstalls
  wineserver -w
  check "... as user.reg holds it" grep -qxF '"d3d11"="builtin"' "$registry"
  wine reg delete 'HKCU\Software\Wine\AppDefaults\TS4_x64.exe' /f >/dev/null 2>&1
  wineserver -w
fi

check "an installation completes" installs
check "... and the stand-in game gets the mod's d3d11.dll" game_loads mod
check "the uninstallation completes" uninstalls
check "... after which the stand-in game gets Wine's own d3d11.dll" game_loads built-in
check "... and no load order of the installation is left" saved_registry_lacks_override

# Wine reads "*d3d11" before "d3d11", each in the game's key and then in the
# global one; prefix set-up tools write the star's form. A plain "d3d11" in the
# global key comes after the game's own value.
value_is() { # <key> <name> <data>: the value as Wine's registry holds it
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$3\$"
  local found=$?
  wineserver -w
  return $found
}
for setting in 'HKCU\Software\Wine\DllOverrides|*d3d11' \
               'HKCU\Software\Wine\AppDefaults\TS4_x64.exe\DllOverrides|*d3d11' \
               'HKCU\Software\Wine\DllOverrides|d3d11'; do
  key=${setting%|*}
  name=${setting#*|}
  wine reg add "$key" /v "$name" /d builtin /f >/dev/null 2>&1
  wineserver -w
  check "with \"$name\"=\"builtin\" in $key the stand-in game gets Wine's own d3d11.dll" game_loads built-in
  check "... an installation completes" installs
  check "... and the stand-in game gets the mod's d3d11.dll" game_loads mod
  check "... the uninstallation completes" uninstalls
  check "... after which the stand-in game gets Wine's own d3d11.dll again" game_loads built-in
  check "... and \"$name\" is \"builtin\" as before" value_is "$key" "$name" builtin
  wine reg delete "$key" /v "$name" /f >/dev/null 2>&1
  wineserver -w
done
wine reg delete 'HKCU\Software\Wine\AppDefaults\TS4_x64.exe' /f >/dev/null 2>&1 # made by the reg add above
wineserver -w
check "no load order of the installation is left" saved_registry_lacks_override

# A graphics tool's d3d11.dll is kept by the first installation; an update to
# a release whose DLL has no version resource naming the mod (as the demo's)
# must still give the tool's file back, and nothing else.
printf 'MZ a graphics tool of the player' >"$bin/d3d11.dll"
printf 'tool symbols' >"$bin/d3d11.pdb"
check "an installation over a tool's d3d11.dll completes" installs
check "... keeping it" grep -qF "d3d11.dll in the game's folder belongs to another program; keeping it as" "$work/out"
cat "$demo_dll" >"$payload/d3d11.dll"
printf 'padding of a newer release' >>"$payload/d3d11.dll"
printf 'newer symbols' >"$payload/d3d11.pdb"
check "an update to a newer release completes" installs
check "... and the stand-in game gets the mod's d3d11.dll" game_loads mod
check "the uninstallation completes" uninstalls
check "... giving the tool's d3d11.dll back" cmp -s "$bin/d3d11.dll" <(printf 'MZ a graphics tool of the player')
check "... with its symbols" cmp -s "$bin/d3d11.pdb" <(printf 'tool symbols')
check "... and leaving no kept file behind" test -z "$(ls "$bin" | grep -F .backup)"
rm -f "$bin/d3d11.dll" "$bin/d3d11.pdb"
cp "$demo_dll" "$payload/d3d11.dll"

if [ "$kind" = native ]; then
  # A user.reg that is a link to a file shared with another prefix: Wine
  # writes where the link leads, and so does the installation.
  for link in symbolic hard; do
    shared=$work/shared-$link
    mkdir -p "$shared"
    mv "$registry" "$shared/user.reg"
    if [ "$link" = symbolic ]; then ln -s "$shared/user.reg" "$registry"; else ln "$shared/user.reg" "$registry"; fi
    cp "$shared/user.reg" "$work/user.reg.shared"
    check "with a $link link for user.reg an installation completes" installs
    check "... writing the shared file" grep -qxF '"d3d11"="native,builtin"' "$shared/user.reg"
    if [ "$link" = symbolic ]; then
      check "... and user.reg is still the link" test -L "$registry"
    else
      check "... and user.reg is still the shared file" test "$registry" -ef "$shared/user.reg"
    fi
    check "the uninstallation completes" uninstalls
    check "... giving the shared file back byte for byte" cmp -s "$shared/user.reg" "$work/user.reg.shared"
    check "... through the link" test "$registry" -ef "$shared/user.reg"
    # Wine, which writes the file back when the game ends, reads it the same way.
    check "another installation completes" installs
    check "... and the stand-in game gets the mod's d3d11.dll" game_loads mod
    check "... and its uninstallation too" uninstalls
    check "... leaving the link" test "$registry" -ef "$shared/user.reg"
    check "... and no load order of the installation in the shared file" sh -c '! grep -qiF "$1" "$2"' - "$section" "$shared/user.reg"
    rm -f "$registry"
    mv "$shared/user.reg" "$registry"
  done

  # A user.reg larger than the installer reads: the mod cannot be set to
  # load, which is an error for the exit status, not "everything worked ok".
  cp "$registry" "$work/user.reg.small"
  head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' ';' >>"$registry"
  check "an installation with a user.reg too large to read fails (status 1)" runs_with 1 install
  check "... saying so" grep -qF "error: Unable to set Wine to load the mod's d3d11.dll" "$work/out"
  check "... without \"everything worked ok\"" sh -c '! grep -qF "everything worked ok" "$1"' - "$work/out"
  cp "$work/user.reg.small" "$registry"
  check "the uninstallation completes" uninstalls
fi

finish
