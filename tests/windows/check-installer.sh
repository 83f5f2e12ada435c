#!/usr/bin/env bash
# Checks of the built KLEMInstaller.exe, made on the build host.
#
#   check-installer.sh imports EXE MANIFEST
#     Every DLL that EXE imports ships with Windows. Every one that is not on
#     Windows' KnownDLLs list (and is not comctl32.dll, which the manifest's
#     common-controls dependency supplies) is pinned to System32 by a <file>
#     element of MANIFEST, and every pinned DLL is one that EXE imports.
#   check-installer.sh resources EXE MANIFEST VERSION
#     EXE embeds MANIFEST as its manifest, its first icon (the one Explorer
#     shows) is the application icon from 16 to 256 pixels, and its version
#     resource says VERSION (major.minor).
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The KnownDLLs of Windows 10 and 11: always loaded from System32.
known_dlls="advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll
gdiplus.dll imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll
oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
user32.dll wldap32.dll ws2_32.dll ntdll.dll"
# Further libraries that every Windows installation has in System32.
system_dlls="$known_dlls comctl32.dll uxtheme.dll version.dll winspool.drv winmm.dll oleacc.dll
usp10.dll msimg32.dll dwmapi.dll opengl32.dll bcrypt.dll crypt32.dll secur32.dll dbghelp.dll
rstrtmgr.dll"

in_list() { grep -qiw -- "$1" <<<"$2"; }

imports_of() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u; }

pinned_in() {
  grep -o '<file [^>]*>' "$1" | while read -r element; do
    local name from
    name=$(sed -n 's/.*name="\([^"]*\)".*/\1/p' <<<"$element" | tr 'A-Z' 'a-z')
    from=$(sed -n 's/.*loadFrom="\([^"]*\)".*/\1/p' <<<"$element")
    echo "$name $from"
  done
}

check_imports() {
  local exe=$1 manifest=$2
  local imports pinned
  imports=$(imports_of "$exe")
  [ -n "$imports" ] || fail "no import table read from $exe"
  pinned=$(pinned_in "$manifest")
  local dll
  for dll in $imports; do
    in_list "$dll" "$system_dlls" || fail "$dll is not a library that Windows ships"
    if ! in_list "$dll" "$known_dlls" && [ "$dll" != comctl32.dll ]; then
      grep -q "^$dll " <<<"$pinned" || fail "$dll is imported but not pinned to System32 in the manifest"
    fi
  done
  local name from
  while read -r name from; do
    [ -n "$name" ] || continue
    [ "$from" = '%SystemRoot%\system32\' ] || fail "$name is pinned to '$from', not System32"
    grep -qx "$name" <<<"$imports" || fail "$name is pinned in the manifest but not imported"
    in_list "$name" "$known_dlls" && fail "$name is a KnownDLL and needs no pinning"
  done <<<"$pinned"
  [ "$failures" -eq 0 ] && echo "imports: $(wc -w <<<"$imports") libraries, $(grep -c . <<<"$pinned") pinned"
}

# VS_FIXEDFILEINFO: signature, structure version, then file and product
# versions, each as two 32-bit little-endian words (major<<16|minor, build<<16|revision).
fixed_version_hex() {
  local major=$1 minor=$2
  local word
  word=$(printf '%04x%04x' "$minor" "$major" | sed 's/\(..\)\(..\)\(..\)\(..\)/\2\1\4\3/')
  echo "bd04effe00000100${word}00000000${word}00000000"
}

check_resources() {
  local exe=$1 manifest=$2 version=$3
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN

  wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest" 2>/dev/null || true
  cmp -s "$work/manifest" "$manifest" || fail "the embedded manifest is not $manifest"

  local first_icon
  first_icon=$(wrestool -l --type=14 "$exe" | head -n1)
  grep -q -- "--name='KLEMINSTALLER_ICON'" <<<"$first_icon" || fail "the first icon is not the application icon: $first_icon"
  wrestool -x --type=14 --name=KLEMINSTALLER_ICON "$exe" >"$work/icon.ico" 2>/dev/null || true
  local size
  for size in 16 32 48 256; do
    icotool --list "$work/icon.ico" 2>/dev/null | grep -q -- "--width=$size " || fail "the icon has no ${size}-pixel image"
  done

  wrestool -x --raw --type=16 "$exe" >"$work/version" 2>/dev/null || true
  local hex text
  hex=$(od -An -tx1 -v "$work/version" | tr -d ' \n')
  grep -q "$(fixed_version_hex "${version%%.*}" "${version#*.}")" <<<"$hex" \
    || fail "the fixed file and product versions are not $version.0.0"
  text=$(iconv -f UTF-16LE -t UTF-8 "$work/version" 2>/dev/null | tr '\0' '\n' | grep -v '^$' || true)
  for field in FileVersion ProductVersion; do
    grep -A1 "$field\$" <<<"$text" | tail -n1 | grep -qx "$version" || fail "$field is not \"$version\""
  done
  [ "$failures" -eq 0 ] && echo "resources: manifest, icon and version $version present"
}

case ${1:-} in
  imports) check_imports "$2" "$3" ;;
  resources) check_resources "$2" "$3" "$4" ;;
  *) echo "usage: $0 imports EXE MANIFEST | resources EXE MANIFEST VERSION" >&2; exit 2 ;;
esac
[ "$failures" -eq 0 ]
