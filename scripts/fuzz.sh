#!/usr/bin/env bash
# Fuzzes each reader of outside input for SECONDS (60 unless given): configures
# and builds build/fuzz with clang-14, libFuzzer and the address and
# undefined-behaviour sanitizers, then runs every fuzz target on a scratch copy
# of its seed corpus (tests/fuzz/corpus/<target>; the committed corpus never
# grows by itself). A finding's reproducer and the run's log are left in
# build/fuzz/findings/; the exit status is non-zero when any target found
# something. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${KLEM_FUZZ_BUILD_DIR:-$root/build/fuzz}
corpus=$root/tests/fuzz/corpus
# Small DLLs of Wine's own, read where Wine installed them, join the PE seeds.
wine_dlls=(/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/{sfc,normaliz,version}.dll)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DKLEM_FUZZ=ON -DKLEM_BUILD_GUI=OFF
cmake --build "$build" -j2 --target klem_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=$build/findings
mkdir -p "$findings"
# A smaller quarantine for freed memory keeps the readers' many small
# allocations from paging: four times the runs, use after free still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=()
for seeds in "$corpus"/*/; do
  name=$(basename "$seeds")
  fuzzer=$build/tests/fuzz/klem_fuzz_$name
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: no target klem_fuzz_$name for $seeds" >&2
    failed+=("$name (no target)")
    continue
  fi
  rm -rf "${findings:?}/$name"
  mkdir -p "$scratch/$name" "$findings/$name"
  cp -R "$seeds". "$scratch/$name/"
  if [ "$name" = pe_image ]; then
    for dll in "${wine_dlls[@]}"; do
      [ -f "$dll" ] && cp "$dll" "$scratch/$name/wine-$(basename "$dll")"
    done
  fi
  log=$findings/$name.log
  echo "fuzz: $name for ${seconds}s (log: $log)"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$findings/$name/" "$scratch/$name" >"$log" 2>&1; then
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz: $name: FINDING, reproducer in $findings/$name/:" >&2
    ls "$findings/$name" >&2
    grep -m3 -E 'ERROR|Invariant broken|runtime error' "$log" >&2 || true
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
