#!/usr/bin/env bash
# The installer without a window, as a process, for a game in the Wine prefix
# of a launcher (Lutris, Heroic with a Proton build, Bottles' Flatpak), with
# an unrelated ~/.wine beside it and no WINEPREFIX: found with no folder
# given and followed from the folders given, the run works in the game's
# prefix alone. The prefix query of run-demo.sh gives the same answer.
#
#   launcher-prefixes-test.sh <KLEMInstaller> <klem_wine_prefix> <make-demo-sandbox.sh> <demo d3d11.dll>
program=$1
query=$2
make_sandbox=$3
mod_dll=$4
source "$(dirname "$0")/../gui/script-checks.sh"

export USER=klemdemo LANG=C.UTF-8
unset LC_ALL LC_MESSAGES WINEPREFIX

# One prefix with the game, its documents and the system's d3d11.dll, and
# the payload; each case copies the prefix to where its launcher keeps it.
"$make_sandbox" --fresh "$mod_dll" "$work/demo" >/dev/null
payload=$work/demo/payload
output=$work/output

# A home with ~/.wine: a prefix of its own without the game or a d3d11.dll.
new_home() {
  export HOME=$work/$1
  mkdir -p "$HOME/.wine/drive_c/windows/system32"
  cp "$work/demo/prefix/user.reg" "$HOME/.wine/user.reg"
  printf 'WINE REGISTRY Version 2\n' > "$HOME/.wine/system.reg"
}

place_game_prefix() { # <prefix folder>
  mkdir -p "$(dirname "$1")"
  cp -a "$work/demo/prefix" "$1"
}

runs() { # <expected status> <arguments...>
  local expected=$1 status
  shift
  (cd "$payload" && timeout 60 "$program" --unattended "$@") >"$output" 2>&1
  status=$?
  [ "$status" = "$expected" ] && return 0
  echo "  exit status $status, expected $expected; it printed:"
  sed 's/^/    /' "$output"
  return 1
}

printed() { grep -qF -- "$1" "$output" || { echo "  not printed: $1"; sed 's/^/    /' "$output"; return 1; }; }
no_errors() { ! grep -q '^error:' "$output" || { grep '^error:' "$output"; return 1; }; }
load_order_set() { grep -qxF '"d3d11"="native,builtin"' "$1/user.reg"; }
unchanged() { cmp -s "$work/demo/prefix/user.reg" "$1"; }

queried() { # <expected prefix>
  local answer
  answer=$(cd "$payload" && "$query" 2>/dev/null)
  [ "$answer" = "$1" ] || { echo "  the query answered '$answer', expected '$1'"; return 1; }
}

# <name> <prefix folder> <launcher's settings file> <its text>
launcher_case() {
  local name=$1 prefix=$2 settings=$3 text=$4
  local game="$prefix/drive_c/Program Files/EA Games/The Sims 4"
  local documents="$prefix/drive_c/users/$USER/Documents/Electronic Arts/The Sims 4"

  new_home "home-$name"
  place_game_prefix "$prefix"
  if [ -n "$settings" ]; then
    mkdir -p "$(dirname "$settings")"
    printf '%s\n' "$text" > "$settings"
  fi

  check "$name: the prefix query names the game's prefix" queried "$prefix"
  check "$name: found with no folder given, installed" runs 0 --mode install --yes
  check "$name: ... the Direct3D 11 check read the game's prefix" no_errors
  check "$name: ... the load order is in the game's user.reg" load_order_set "$prefix"
  check "$name: ... ~/.wine is untouched" unchanged "$HOME/.wine/user.reg"
  check "$name: uninstalled" runs 0 --mode uninstall
  check "$name: the folders given, installed" runs 0 --mode install --yes --game-dir "$game" \
    --documents-dir "$documents"
  check "$name: ... without an error" no_errors
  check "$name: ... the load order is in the game's user.reg" load_order_set "$prefix"
  check "$name: ... ~/.wine is untouched" unchanged "$HOME/.wine/user.reg"

  # WINEPREFIX names ~/.wine: the game's folder wins, and the log says so.
  export WINEPREFIX=$HOME/.wine
  check "$name: WINEPREFIX elsewhere, the folders given: uninstalled" runs 0 --mode uninstall \
    --game-dir "$game" --documents-dir "$documents"
  unset WINEPREFIX
  check "$name: ... the prefix taken and WINEPREFIX named" printed \
    "info: Using the Wine prefix \"$prefix\", which holds the game, instead of \"$HOME/.wine\" that WINEPREFIX names."
  check "$name: ... ~/.wine is untouched" unchanged "$HOME/.wine/user.reg"
}

launcher_case Lutris "$work/home-Lutris/Games/the-sims-4" \
  "$work/home-Lutris/.local/share/lutris/games/the-sims-4-1700000000.yml" \
  "$(printf 'game:\n  exe: %s\n  prefix: %s\nsystem: {}\n' \
      "$work/home-Lutris/Games/the-sims-4/drive_c/Program Files/EA Games/The Sims 4/Game/Bin/TS4_x64.exe" \
      "$work/home-Lutris/Games/the-sims-4")"
launcher_case Heroic "$work/home-Heroic/Games/Heroic/Prefixes/default/The Sims 4/pfx" \
  "$work/home-Heroic/.config/heroic/GamesConfig/sims4.json" \
  "{\"sims4\": {\"winePrefix\": \"$work/home-Heroic/Games/Heroic/Prefixes/default/The Sims 4\",
    \"wineVersion\": {\"bin\": \"/opt/proton/proton\", \"name\": \"Proton\", \"type\": \"proton\"}}, \"version\": \"v0\"}"
launcher_case Bottles "$work/home-Bottles/.var/app/com.usebottles.bottles/data/bottles/bottles/Sims" "" ""

# The game in the Lutris prefix, the documents in ~/.wine's: a question that
# stops the run unless --yes answers it.
new_home home-two
place_game_prefix "$HOME/Games/the-sims-4"
other_documents="$HOME/.wine/drive_c/users/$USER/Documents/Electronic Arts/The Sims 4"
mkdir -p "$other_documents/Mods"
printf 'forcedx9 = 1\n' > "$other_documents/Options.ini"
two=(--game-dir "$HOME/Games/the-sims-4/drive_c/Program Files/EA Games/The Sims 4"
     --documents-dir "$other_documents")
# (An uninstallation: without --yes an installation stops first where no
# Direct3D 11 device answers.)
check "two prefixes: the run stops without --yes" runs 1 --mode uninstall "${two[@]}"
check "... saying which" printed "error: The Sims 4 installation directory and documents directory are in two different Wine prefixes, \"$HOME/Games/the-sims-4\" and \"$HOME/.wine\". Stopping; run again with --yes to use them anyway."
check "two prefixes with --yes: installed" runs 0 --mode install --yes "${two[@]}"
check "... with a warning" printed "warning: The Sims 4 installation directory and documents directory are in two different Wine prefixes"

finish
