#!/usr/bin/env bash
# The Windows program's installation under Wine, timed against the two ways
# the same 5,000 files reach a folder without it: an NSIS installer built from
# them (silent mode) and xcopy. The program is timed as InstallMod called in
# the benchmark's process and as the whole program (KLEMInstaller.exe
# --unattended --mode install --yes, start to exit). All run in one Wine
# prefix made for this run, on a virtual display, from one benchmark program
# (bench/WindowsInstallBenchmark.cpp), which prints min / median / max of
# each, each ratio run by run and of the medians with its aim; the status is
# 1 when an aim is missed.
#
#   bash scripts/bench-windows.sh           the comparison
#   bash scripts/bench-windows.sh --count   Wine server requests per copied file
#       of the three ways (traced on payloads of 200 and 400 files, the
#       difference divided by 200), and the Win32 calls the installation makes
#       per copied file, by name
#
# Environment:
#   KLEM_BENCH_BUILD_DIR  cross build of the benchmark (default build/bench-windows)
#   KLEM_BENCH_RUNS       runs of each way (default and least 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=common.sh
source "$root/scripts/common.sh"
build=${KLEM_BENCH_BUILD_DIR:-$root/build/bench-windows}
runs=${KLEM_BENCH_RUNS:-5}
payload_files=5000

work= # this run's prefix, payloads and outputs, removed at the end

log() { echo "bench-windows: $*" >&2; }

cleanup() {
  [ -n "$work" ] || return 0
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

build_benchmark() {
  "$root/scripts/install-deps.sh"
  local wx
  wx=$("$root/scripts/build-wxmsw.sh" | tail -n1)
  klem_configure_windows "$build" "$wx" -DKLEM_BUILD_GUI=ON -DKLEM_BUILD_TESTS=OFF -DKLEM_BUILD_BENCHMARKS=ON \
    >/dev/null
  cmake --build "$build" --target klem_bench_install_windows klem_bench_d3d11 KLEMInstaller >/dev/null
}

# A prefix of its own, its server kept up between the programs of the run.
new_prefix() {
  klem_new_wine_prefix "$work/prefix"
}

start_server() {
  wineserver -p </dev/null >/dev/null 2>&1
}

# The mod's payload with files files in all, shaped as the release's: the DLL
# and its symbols, the settings, and the rest split between the documents
# folder and the mod folder in subfolders of 100 files.
make_payload() {
  local payload=$1 files=$2 i folder content
  mkdir -p "$payload/KLEM"
  cp "$build/bench/klem_bench_d3d11.dll" "$payload/d3d11.dll"
  printf '%4096s' '' | tr ' ' p >"$payload/d3d11.pdb"
  printf '[KLEM]\nEnabled=1\n' >"$payload/KLEM/Settings.ini"
  content=$(printf '%2048s' '' | tr ' ' k)
  for ((i = 3; i < files; ++i)); do
    if ((i % 2)); then folder="$payload/KLEM/data/part$((i / 100))"; else folder="$payload/KLEM Mod/part$((i / 100))"; fi
    [ -d "$folder" ] || mkdir -p "$folder"
    printf '%s' "$content" >"$folder/file_$i.bin"
  done
}

# A plain NSIS installer of the payload: every file into the folder given
# with /D=, nothing else.
make_installer() {
  local payload=$1 installer=$2
  cat >"$work/payload.nsi" <<'EOF'
Target amd64-unicode
Name "KLEM benchmark payload"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$TEMP\klem-bench-payload"
Section
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD}/*"
SectionEnd
EOF
  makensis -V1 "-DPAYLOAD=$payload" "-DOUTFILE=$installer" "$work/payload.nsi" >/dev/null
}

# Runs a Windows program under Wine on the virtual display; its output (CR LF
# line ends dropped) on stdout, its status as the function's. The output goes
# through files: Wine's helper processes may keep inherited pipes open.
run_windows() {
  local status=0
  "${klem_virtual_display[@]}" wine "$@" >"$work/out" 2>"$work/err" || status=$?
  sed 's/\r$//' "$work/out"
  sed 's/\r$//' "$work/err" >&2
  return "$status"
}

compare() {
  local bench='C:\klem-bench'
  local payload=$WINEPREFIX/drive_c/klem-bench/payload
  log "making the payload of $payload_files files"
  make_payload "$payload" "$payload_files"
  log "building its NSIS installer"
  make_installer "$payload" "$WINEPREFIX/drive_c/klem-bench/payload-installer.exe"
  start_server
  log "timing $runs runs of each way"
  local status=0
  cp "$build/app/KLEMInstaller.exe" "$WINEPREFIX/drive_c/klem-bench/KLEMInstaller.exe"
  run_windows "$build/bench/klem_bench_install_windows.exe" \
    "$bench\payload" "$bench\payload-installer.exe" "$bench\KLEMInstaller.exe" "$bench\runs" "$runs" || status=$?
  return "$status"
}

# The requests of the threads that open a file whose name holds marker
# (Windows path, backslashes doubled as in the trace), one name per line:
# the installation copies on threads of its own beside the one that walks.
thread_requests() {
  local trace=$1 marker=$2 threads
  threads=$(grep -F "name=L\"\\\\??\\\\$marker" "$trace" | grep -o '^[0-9a-f]*' | sort -u | paste -sd'|' || true)
  [ -n "$threads" ] || { log "no request names $marker in $trace"; exit 2; }
  grep -P "^($threads): [a-z_0-9]+\((?!\) = )" "$trace" | sed -E 's/^[0-9a-f]+: ([a-z_0-9]+)\(.*/\1/'
}

# Traces a program with the server's request log (the server is restarted so
# that it traces); prints the requests of the thread that writes below marker.
trace_requests() {
  local marker=$1
  shift
  wineserver -k 2>/dev/null || true
  wineserver -w
  WINEDEBUG=+server run_windows "$@" 2>"$work/trace" >/dev/null
  thread_requests "$work/trace" "$marker"
}

# The Win32 calls the program itself makes (from its own image) inside
# InstallMod, which it marks with a call of OutputDebugStringW before and
# after; one name per line.
trace_calls() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  WINEDEBUG=+relay,+loaddll run_windows "$@" 2>"$work/trace" >/dev/null
  local base
  base=$(grep -m1 -oP 'Loaded L"[^"]*klem_bench_install_windows\.exe" at \K[0-9A-Fa-fx]+' "$work/trace")
  [ -n "$base" ] || { log "the program's image is not in the trace"; exit 2; }
  perl -ne 'BEGIN { $base = hex(shift) }
    next unless /^[0-9a-f]+:Call ([\w.]+)\(.*ret=([0-9a-f]+)$/ && hex($2) >= $base && hex($2) < $base + 0x10000000;
    if ($1 eq "KERNEL32.OutputDebugStringW") { $marks++; next }
    print "$1\n" if $marks == 1' \
    "$base" "$work/trace"
}

# Per copied file: the difference between the two payloads' counts, per name.
per_file() {
  local small=$1 large=$2 files=$3
  LC_ALL=C join -a1 -a2 -e0 -o 0,1.2,2.2 <(LC_ALL=C sort "$small" | uniq -c | awk '{print $2, $1}') \
    <(LC_ALL=C sort "$large" | uniq -c | awk '{print $2, $1}') |
    awk -v files="$files" '{ d = ($3 - $2) / files; total += d; if (d >= 0.05 || d <= -0.05) printf "  %-32s %6.2f\n", $1, d }
                           END { printf "  %-32s %6.2f\n", "all", total }'
}

count() {
  local sizes=(200 400) size
  start_server
  for size in "${sizes[@]}"; do
    local folder=$WINEPREFIX/drive_c/klem-bench/count$size
    make_payload "$folder/payload" "$size"
    make_installer "$folder/payload" "$folder/payload-installer.exe"
  done
  for size in "${sizes[@]}"; do
    local bench="C:\\klem-bench\\count$size" marker="C:\\\\klem-bench\\\\count$size"
    log "tracing the three ways on $size files"
    trace_requests "$marker\\\\install" "$build/bench/klem_bench_install_windows.exe" --once \
      "$bench\\payload" "$bench\\install" >"$work/install-$size"
    trace_requests "$marker\\\\xcopy" xcopy /E /I /Q "$bench\\payload" "$bench\\xcopy" >"$work/xcopy-$size"
    trace_requests "$marker\\\\nsis" "$bench\\payload-installer.exe" /S "/D=$bench\\nsis" >"$work/nsis-$size"
    trace_calls "$build/bench/klem_bench_install_windows.exe" --once \
      "$bench\\payload" "$bench\\calls" >"$work/calls-$size"
  done
  local extra=$((sizes[1] - sizes[0]))
  echo "Wine server requests per copied file (from $extra more files):"
  local way
  for way in install xcopy nsis; do
    echo "$way:"
    per_file "$work/$way-${sizes[0]}" "$work/$way-${sizes[1]}" "$extra"
  done
  echo "Win32 calls of the installation per copied file (from its own code):"
  per_file "$work/calls-${sizes[0]}" "$work/calls-${sizes[1]}" "$extra"
}

main() {
  local mode=compare
  case "${1:-}" in
    "") ;;
    --count) mode=count ;;
    *) echo "usage: $0 [--count]" >&2; exit 2 ;;
  esac
  build_benchmark
  work=$(mktemp -d "${TMPDIR:-/tmp}/klem-bench.XXXXXX")
  new_prefix
  mkdir -p "$WINEPREFIX/drive_c/klem-bench"
  "$mode"
}

main "$@"
