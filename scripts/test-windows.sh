#!/usr/bin/env bash
# Cross-builds the Windows program and its test suites with mingw-w64 into
# build/windows and runs them with CTest, each test under Wine (the toolchain's
# emulator) on a virtual display, in a Wine prefix made for this run alone.
#
# Environment:
#   KLEM_WINDOWS_BUILD_DIR  build folder (default build/windows)
#   KLEM_WXMSW_CACHE        where the wxWidgets and GoogleTest builds are cached
#   KLEM_BUILD_GUI          ON (default) or OFF: OFF builds the engine and its tests only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"
build=${KLEM_WINDOWS_BUILD_DIR:-$root/build/windows}
gui=${KLEM_BUILD_GUI:-ON}
host=x86_64-w64-mingw32

log() { echo "test-windows: $*" >&2; }
seconds() { date +%s; }

# A fresh prefix with the test drives in place; its server then stays up for
# the whole run, so each test program starts quickly. Wine links the user's
# documents folder and its siblings to $HOME, so HOME is a folder inside the
# prefix: the tests' files never reach the real home folder.
new_wine_prefix() {
  local prefix
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/klem-wine.XXXXXX")
  mkdir "$prefix/home"
  export HOME=$prefix/home
  WINEPREFIX=$prefix wine wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  WINEPREFIX=$prefix "$root/tests/windows/wine-drives.sh"
  WINEPREFIX=$prefix wineserver -p </dev/null >/dev/null 2>&1
  echo "$prefix"
}

main() {
  "$root/scripts/install-deps.sh"
  local started cache wx gtest
  started=$(seconds)
  cache=$(klem_cache_dir)

  local cmake_options=(
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
    -DCMAKE_BUILD_TYPE=Release
    -DKLEM_BUILD_GUI="$gui"
  )
  if [ "$gui" = ON ]; then
    wx=$(KLEM_WXMSW_CACHE=$cache "$root/scripts/build-wxmsw.sh" | tail -n1)
    cmake_options+=(-DwxWidgets_CONFIG_EXECUTABLE="$wx/bin/wx-config" -DKLEM_WINDOWS_PREFIXES="$wx")
  fi
  gtest=$(KLEM_WXMSW_CACHE=$cache "$root/scripts/build-googletest-mingw.sh" | tail -n1)
  cmake_options+=(-DGTest_DIR="$gtest/lib/cmake/GTest")
  log "toolchain ready after $(( $(seconds) - started )) s"

  cmake -S "$root" -B "$build" -G Ninja "${cmake_options[@]}"
  cmake --build "$build" -j2
  log "built after $(( $(seconds) - started )) s"

  # No Mono or Gecko installers, no desktop menu entries.
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  WINEPREFIX=$(new_wine_prefix)
  export WINEPREFIX HOME=$WINEPREFIX/home
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
  log "Wine prefix $WINEPREFIX ready after $(( $(seconds) - started )) s"

  xvfb-run -a -s '-screen 0 1600x1200x24' \
    ctest --test-dir "$build" --output-on-failure -j2
  log "finished after $(( $(seconds) - started )) s"
}

main "$@"
