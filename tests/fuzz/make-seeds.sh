#!/usr/bin/env bash
# Remakes the seeds that come from real programs: registry files written by
# wineboot and `wine reg add` (cut down to a few keys of each kind), the demo
# d3d11.dll built with mingw-w64, and the images made with the PE reader's test
# builder (among them the reproducer of a name table in one long run of text).
# The seeds typed by hand (options files, Windows paths) and the reproducers of
# other past findings are left as they are. Usage: make-seeds.sh [BUILD-FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/linux}
corpus=$here/corpus

work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME"

wine wineboot -i >/dev/null 2>&1
nbsp=$(printf '\u00a0')
sims='HKLM\SOFTWARE\Maxis\The Sims 4'
wine reg add "$sims" /v 'Install Dir' /t REG_SZ /d "C:\\Program Files\\EA Games\\Les${nbsp}Sims${nbsp}4\\" /f
wine reg add "$sims" /v 'Locale' /t REG_SZ /d 'fr_FR' /f
wine reg add "$sims" /v 'Version' /t REG_DWORD /d 42 /f
wine reg add "$sims" /ve /t REG_SZ /d 'The "Sims" 4 \ default' /f
wine reg add "$sims" /v 'Data' /t REG_BINARY /d 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f /f
wine reg add "$sims" /v 'Path' /t REG_EXPAND_SZ /d '%ProgramFiles%\EA Games\The Sims 4' /f
wine reg add "$sims" /v 'Packs' /t REG_MULTI_SZ /d 'EP01\0GP02' /f
wine reg add "$sims" /v 'Install Dir' /t REG_SZ /d 'D:\Games\The Sims 4\' /reg:32 /f
wine reg add 'HKCU\Software\Maxis\The Sims 4' /v "Tab	Line" /t REG_SZ /d "tab	and \"quote\" $(printf '\U0001F600')" /f
wineserver -w

# The file's header and the keys named (as written in the file), each whole.
keep_keys() {
  KEYS=$2 awk '
    BEGIN { n = split(ENVIRON["KEYS"], list, "\n"); for (i = 1; i <= n; i++) wanted["[" list[i] "]"] = 1; keeping = 1 }
    /^\[/ { name = $0; sub(/\] [0-9]+$/, "]", name); keeping = (name in wanted) }
    keeping { print }
  ' "$1"
}

keep_keys "$WINEPREFIX/system.reg" 'Software\\Maxis\\The Sims 4
Software\\Wow6432Node\\Maxis\\The Sims 4
Software\\Wow6432Node\\Microsoft\\Clients
Software\\Microsoft\\Windows NT\\CurrentVersion
System\\CurrentControlSet\\Control\\Session Manager\\Environment
System\\CurrentControlSet\\Enum\\ROOT\\WINE\\WINEBUS' >"$corpus/wine_registry/system.reg"
keep_keys "$WINEPREFIX/user.reg" 'Software\\Maxis\\The Sims 4
Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders
Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders' >"$corpus/wine_registry/user.reg"

x86_64-w64-mingw32-gcc -shared -O2 -s -o "$corpus/pe_image/demo-d3d11.dll" "$root/resources/demo/d3d11_demo.c"
# DLLs with version resources, as the tests build them (tests/support/versioned).
cmake --build "$build" --target klem_versioned_dlls
for name in other-overlay frame-limiter unlisted-table; do
  cp "$build/tests/support/versioned/dlls/$name.dll" "$corpus/pe_image/version-$name.dll"
done
cmake --build "$build" --target klem_fuzz_pe_seed
"$build/tests/fuzz/klem_fuzz_pe_seed" "$corpus/pe_image"
