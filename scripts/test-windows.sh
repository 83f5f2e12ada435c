#!/usr/bin/env bash
# Cross-builds the Windows program and its test suites with mingw-w64 into
# build/windows and runs them with CTest, each test under Wine (the toolchain's
# emulator) on a virtual display, in a Wine prefix made for this run alone.
#
# Environment:
#   KLEM_WINDOWS_BUILD_DIR  build folder (default build/windows)
#   KLEM_CROSS_CACHE        where the wxWidgets and GoogleTest builds are cached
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
# the whole run, so each test program starts quickly.
new_wine_prefix() {
  klem_new_wine_prefix "$(mktemp -d "${TMPDIR:-/tmp}/klem-wine.XXXXXX")"
  "$root/tests/windows/wine-drives.sh"
  wineserver -p </dev/null >/dev/null 2>&1
}

main() {
  "$root/scripts/install-deps.sh"
  local started cache wx gtest
  started=$(seconds)
  cache=$(klem_cache_dir)

  wx=
  if [ "$gui" = ON ]; then
    wx=$(KLEM_CROSS_CACHE=$cache "$root/scripts/build-wxmsw.sh" | tail -n1)
  fi
  gtest=$(KLEM_CROSS_CACHE=$cache "$root/scripts/build-googletest-mingw.sh" | tail -n1)
  log "toolchain ready after $(( $(seconds) - started )) s"

  klem_configure_windows "$build" "$wx" -DKLEM_BUILD_GUI="$gui" -DGTest_DIR="$gtest/lib/cmake/GTest"
  cmake --build "$build" -j2
  log "built after $(( $(seconds) - started )) s"

  new_wine_prefix
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
  log "Wine prefix $WINEPREFIX ready after $(( $(seconds) - started )) s"

  "${klem_virtual_display[@]}" \
    ctest --test-dir "$build" --output-on-failure -j2
  log "finished after $(( $(seconds) - started )) s"
}

main "$@"
