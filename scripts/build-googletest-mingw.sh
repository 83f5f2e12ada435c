#!/usr/bin/env bash
# Builds GoogleTest for Windows with mingw-w64 from the source that Debian's
# googletest package ships, and installs it into a cache keyed by that
# package's version. A second run finds the finished cache and returns at
# once; a failed build leaves neither its work folder nor a cache entry that
# looks finished.
#
# Prints the installation prefix (which holds lib/cmake/GTest) as its last line.
#
# Environment:
#   KLEM_CROSS_CACHE   folder holding the cached builds (see scripts/common.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"

log() { echo "build-googletest: $*" >&2; }

cache=$(klem_cache_dir)
version=$(dpkg-query -W -f='${Version}' googletest)
prefix=$cache/googletest-mingw-$version
mkdir -p "$cache"

# One build at a time per cache; a run that waited finds the finished one.
exec 8>"$cache/.googletest-$version.lock"
flock 8
if [ -f "$prefix/.klem-complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

log "building GoogleTest $version for Windows"
work=$(mktemp -d "${TMPDIR:-/var/tmp}/klem-gtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
step() { # <name> <command...>: runs the command, its output in the work folder's <name>.log
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 || { log "$name failed:"; tail -n 40 "$work/$name.log" >&2; exit 1; }
}
step configure cmake -S /usr/src/googletest -B "$work" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Dgtest_disable_pthreads=OFF
step build cmake --build "$work" -j2
step install cmake --install "$work"
touch "$prefix/.klem-complete"
log "installed into $prefix"
echo "$prefix"
