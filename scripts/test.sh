#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KLEM_BUILD_DIR:-$root/build/linux}

"$root/scripts/install-deps.sh"
# The toolkit's own words of every language built in, as the Linux release
# archive has them: its test packs this build's program.
wxstd_po=$("$root/scripts/build-wxmsw.sh" --translations | tail -n1)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKLEM_WXSTD_PO_DIR="$wxstd_po"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure

if [ -x "$root/scripts/test-windows.sh" ]; then
  "$root/scripts/test-windows.sh"
fi
