#!/usr/bin/env bash
# Builds the Linux release archive build/KLEMInstaller-<version>-linux-x86_64.tar.gz:
# the installer, a lib/ folder with the shared libraries it needs beyond a
# desktop with GTK 3, and a short text on how to use it. Unpacked into the
# folder of the mod's files, it runs there as ./KLEMInstaller, built nowhere.
#
#   package-linux.sh                     configures and builds the program
#                                        (build/linux-package), then packs it
#   package-linux.sh --from-build DIR    packs the program of the build in DIR,
#                                        building nothing (the tests pack the
#                                        build they test)
#   ... --output FILE                    writes the archive there instead
#
# The program carries the toolkit's own words for each of its languages (the
# wxstd catalogues of Debian's wxwidgets3.2 source, which
# scripts/build-wxmsw.sh --translations keeps), as a player's system has them
# in few languages or none. It finds lib/ through its run path, $ORIGIN/lib,
# which the loader also searches for what the libraries there need.
#
# lib/ holds wxWidgets' libraries and what they need that a desktop with GTK 3
# does not bring by itself: every library they link, followed down, except
# the C library, the C++ runtime, and those of GLib, X11 and GTK 3 itself
# (the libraries GTK 3's interface is made of, with zlib and libpng, which
# GTK's images are built on) that GTK 3 loads. Those the player's system has,
# and a copy of ours would stand in for the system's own in every library of
# the process.
#
# Ends with a size report (the stripped program, the catalogues built into
# it, each library of lib/, the archive, against their aims
# KLEM_MAX_PROGRAM_BYTES and KLEM_MAX_ARCHIVE_BYTES) and the newest versions
# of glibc and libstdc++ that any file of the archive asks for; the status is
# 1 when a size is over its aim.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"

from_build=
output=
while [ $# -gt 0 ]; do
  case $1 in
    --from-build) from_build=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    *) echo "usage: $0 [--from-build DIR] [--output FILE]" >&2; exit 2 ;;
  esac
done

fail() { echo "package-linux: $*" >&2; exit 1; }

if [ -n "$from_build" ]; then
  build=$(cd "$from_build" && pwd)
else
  build=${KLEM_PACKAGE_BUILD_DIR:-$root/build/linux-package}
  "$root/scripts/install-deps.sh"
  wxstd_po=$("$root/scripts/build-wxmsw.sh" --translations | tail -n1)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKLEM_BUILD_TESTS=OFF \
    -DKLEM_WXSTD_PO_DIR="$wxstd_po"
  cmake --build "$build" -j2 --target KLEMInstaller
fi
for tool in patchelf readelf strip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ -f "$build/CMakeCache.txt" ] || fail "$build is no configured build"
version=$(cache_value CMAKE_PROJECT_VERSION)
installer=$build/app/KLEMInstaller
[ -x "$installer" ] || fail "the build made no $installer"
# Every language of the program needs the toolkit's words built in: a
# player's system has no wxstd catalogue for most of them.
[ -n "$(cache_value KLEM_WXSTD_PO_DIR)" ] ||
  fail "$build builds in no toolkit translations: configure it with -DKLEM_WXSTD_PO_DIR=\$(scripts/build-wxmsw.sh --translations | tail -n1)"
missing=()
IFS=';' read -r -a languages <<<"$(cache_value KLEM_LANGUAGES)"
for language in "${languages[@]}"; do
  [ -f "$build/app/catalogues/wxstd_$language.mo" ] || missing+=("$language")
done
[ ${#missing[@]} -eq 0 ] || fail "no toolkit translation built in for: ${missing[*]}"

archive=${output:-$root/build/KLEMInstaller-$version-linux-x86_64.tar.gz}
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/lib"

cp "$installer" "$staging/KLEMInstaller"
strip --strip-all "$staging/KLEMInstaller"
# DT_RPATH, not DT_RUNPATH: the loader searches it for the libraries' own
# needs too, so the libraries stay Debian's, unchanged (a run path that
# patchelf adds to one grows it by a tenth).
# shellcheck disable=SC2016 # $ORIGIN is the loader's
patchelf --force-rpath --set-rpath '$ORIGIN/lib' "$staging/KLEMInstaller"

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
# Where the build machine's loader finds each library the program loads.
declare -A found
while read -r name _ path _; do
  [ -n "$path" ] && [ "$path" != "not" ] && found[$name]=$path
done < <(ldd "$installer" | grep '=>')
# What GTK 3 brings by itself: the libraries libgtk-3 loads.
gtk=${found[libgtk-3.so.0]:-}
[ -n "$gtk" ] || fail "the program does not load GTK 3"
declare -A with_gtk=([libgtk-3.so.0]=1)
while read -r name _; do
  with_gtk[$name]=1
done < <(ldd "$gtk" | grep '=>')

# The libraries of the system (above), by the names they are linked by: the C
# library and the C++ runtime, and of GLib, X11 and GTK 3's own libraries
# those that GTK 3 loads itself (wxWidgets also links X11's libSM and libXtst,
# which GTK 3 does without).
of_the_system() {
  case $1 in
    ld-linux-x86-64.so.* | libc.so.* | libm.so.* | libdl.so.* | libpthread.so.* | librt.so.* | libresolv.so.*) return 0 ;;
    libstdc++.so.* | libgcc_s.so.*) return 0 ;;
  esac
  [ -n "${with_gtk[$1]:-}" ] || return 1
  case $1 in
    libglib-2.0.so.* | libgobject-2.0.so.* | libgio-2.0.so.* | libgmodule-2.0.so.* | libgthread-2.0.so.*) ;;
    libX[a-zA-Z0-9]*.so.* | libX11-xcb.so.* | libxcb*.so.*) ;;
    libgtk-3.so.* | libgdk-3.so.* | libgdk_pixbuf-2.0.so.* | libpango-1.0.so.* | libpangocairo-1.0.so.* | \
      libpangoft2-1.0.so.* | libcairo.so.* | libcairo-gobject.so.* | libatk-1.0.so.* | libharfbuzz.so.* | \
      libfontconfig.so.* | libfreetype.so.* | libz.so.* | libpng16.so.*) ;;
    *) return 1 ;;
  esac
}

mapfile -t queue < <(needed "$installer")
declare -A seen
while [ ${#queue[@]} -gt 0 ]; do
  name=${queue[0]}
  queue=("${queue[@]:1}")
  [ -z "${seen[$name]:-}" ] || continue
  seen[$name]=1
  of_the_system "$name" && continue
  path=${found[$name]:-}
  [ -n "$path" ] || fail "the build machine has no $name"
  cp -L "$path" "$staging/lib/$name"
  chmod 644 "$staging/lib/$name"
  mapfile -t -O "${#queue[@]}" queue < <(needed "$path")
done

# The oldest C library the archive runs with: the newest version of it that
# any of its files asks for.
newest_needed() { # <version prefix>
  for file in "$staging/KLEMInstaller" "$staging"/lib/*; do readelf -V "$file"; done |
    sed -n "s/.*Name: $1_\([0-9.]*\).*/\1/p" | sort -V | tail -n1
}
glibc=$(newest_needed GLIBC)
glibcxx=$(newest_needed GLIBCXX)
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" -e "s/@GLIBCXX@/$glibcxx/g" "$root/resources/HowToUse-Linux.txt" \
  >"$staging/How to use.txt"

# Owned by whoever unpacks it, the same bytes for the same files.
mkdir -p "$(dirname "$archive")"
rm -f "$archive"
tar -C "$staging" --owner=0 --group=0 --numeric-owner --sort=name \
  --mtime="@${SOURCE_DATE_EPOCH:-$(stat -c %Y "$installer")}" \
  -cf - KLEMInstaller lib "How to use.txt" | gzip -9n >"$archive"

# The size report.
max_program=${KLEM_MAX_PROGRAM_BYTES:-2000000}
max_archive=${KLEM_MAX_ARCHIVE_BYTES:-7500000}
size_line() { klem_size_line package-linux "$@"; }
catalogue_bytes=$(klem_catalogue_bytes "$build")
size_line "KLEMInstaller, stripped" "$(stat -c %s "$staging/KLEMInstaller")" "$max_program"
size_line "  of it, packed catalogues" "$catalogue_bytes"
size_line "lib/" "$(cat "$staging"/lib/* | wc -c)"
for library in "$staging"/lib/*; do
  size_line "  $(basename "$library")" "$(stat -c %s "$library")"
done
size_line "$(basename "$archive")" "$(stat -c %s "$archive")" "$max_archive"
echo "package-linux: needs glibc $glibc or newer, libstdc++ with GLIBCXX_$glibcxx or newer"
echo "$archive"
exit "$klem_sizes_over"
