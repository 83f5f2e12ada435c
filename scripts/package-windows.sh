#!/usr/bin/env bash
# Builds the Windows release archive build/KLEMInstaller-<version>-win64.zip:
# the installer, cross-built with mingw-w64 against the
# cached wxWidgets for MSW, and a short text on how to use it. The mod's own
# files (and the demo payload) are not part of it.
#
# Ends with a size report: the stripped program, the catalogues built into
# it, and the archive, against their aims (KLEM_MAX_PROGRAM_BYTES,
# KLEM_MAX_ARCHIVE_BYTES: 7 MB and 2.7 MB); the status is 1 when one is over.
#
# Environment:
#   KLEM_PACKAGE_BUILD_DIR  build folder (default build/windows-package)
#   KLEM_CROSS_CACHE        where the wxWidgets build is cached
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"
build=${KLEM_PACKAGE_BUILD_DIR:-$root/build/windows-package}

"$root/scripts/install-deps.sh"
wx=$("$root/scripts/build-wxmsw.sh" | tail -n1)

klem_configure_windows "$build" "$wx" -DKLEM_BUILD_TESTS=OFF
cmake --build "$build" -j2 --target KLEMInstaller

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
archive=$root/build/KLEMInstaller-$version-win64.zip
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# Where the build puts the program (app/ of the single-configuration build).
installer=$build/app/KLEMInstaller.exe
[ -f "$installer" ] || { echo "package-windows: the build made no $installer" >&2; exit 1; }
cp "$installer" "$staging/KLEMInstaller.exe"
x86_64-w64-mingw32-strip "$staging/KLEMInstaller.exe"
# Windows' Notepad and friends expect CR LF line ends.
sed 's/$/\r/' "$root/resources/HowToUse.txt" > "$staging/How to use.txt"

# The build folder may live elsewhere (KLEM_PACKAGE_BUILD_DIR): the archive's
# folder is made here.
mkdir -p "$(dirname "$archive")"
rm -f "$archive"
(cd "$staging" && zip -q -X -9 "$archive" KLEMInstaller.exe "How to use.txt")

# The size report.
max_program=${KLEM_MAX_PROGRAM_BYTES:-7000000}
max_archive=${KLEM_MAX_ARCHIVE_BYTES:-2700000}
program_bytes=$(stat -c %s "$staging/KLEMInstaller.exe")
archive_bytes=$(stat -c %s "$archive")
catalogue_bytes=$(klem_catalogue_bytes "$build")
size_line() { klem_size_line package-windows "$@"; }
size_line "KLEMInstaller.exe, stripped" "$program_bytes" "$max_program"
size_line "  of it, packed catalogues" "$catalogue_bytes"
size_line "$(basename "$archive")" "$archive_bytes" "$max_archive"
echo "$archive"
exit "$klem_sizes_over"
