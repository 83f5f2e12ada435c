#!/usr/bin/env bash
# The level check finds each kind of breach: on a copy of the sources, one
# breach is planted at a time, and the check must fail and name it. A planted
# line that is no breach (a comment, a string) must add nothing.
#
#   planted-breaches-test.sh <project folder>
set -euo pipefail
project=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp -r "$project/app" "$project/wizard" "$project/log" "$project/engine" "$work/tree/"
  cp "$project/scripts/check-levels.sh" "$work/tree/scripts/"
}

run_check() {
  local status=0
  bash "$work/tree/scripts/check-levels.sh" "$work/tree" >"$work/$1" 2>&1 || status=$?
  echo "$status"
}

fresh_copy
run_check before.txt >/dev/null

# name | file | line planted at its end ("" to create the file) | what the check must say
cases=(
  "upward include in the engine|engine/base/PathText.cpp|#include \"game/GameLocations.h\"|engine/base/PathText.cpp (engine/base) includes engine/game/GameLocations.h (engine/game), a level above it"
  "front-end below the wizard|wizard/BackgroundRun.cpp|#include \"UnattendedRun.h\"|wizard/BackgroundRun.cpp (wizard) includes app/UnattendedRun.h (app), a level above it"
  "a system's half outside the seam|engine/files/FileOperations.cpp|#include \"platform/windows/WindowsHandle.h\"|engine/files/FileOperations.cpp includes engine/platform/windows/WindowsHandle.h, which only the platform seam may include"
  "the POSIX half from a front-end|app/UnattendedRun.cpp|#include \"platform/posix/WinePrefix.h\"|app/UnattendedRun.cpp includes engine/platform/posix/WinePrefix.h, which only the platform seam may include"
  "a disk query outside the seam|engine/game/InstallTables.cpp|bool Planted(const std::filesystem::path& p) { return std::filesystem::exists(p); }|engine/game/InstallTables.cpp:LAST asks std::filesystem about the disk outside the platform seam"
  "a folder walked outside the seam|log/LogText.cpp|void Planted() { for (const auto& e : fs::directory_iterator(\".\")) (void)e; }|log/LogText.cpp:LAST asks std::filesystem about the disk outside the platform seam"
  "a file on no level|engine/Stray.cpp||engine/Stray.cpp lies in no level's folder"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file planted expected <<<"$row"
  fresh_copy
  if [ -z "$planted" ]; then
    : >"$work/tree/$file"
  else
    printf '%s\n' "$planted" >>"$work/tree/$file"
  fi
  expected=${expected//LAST/$(wc -l <"$work/tree/$file")}
  status=$(run_check after.txt)
  [ "$status" = 1 ] || fail "$name: the check ended with $status, not 1"
  grep -qxF "$expected" "$work/after.txt" || fail "$name: the check did not say \"$expected\"; it said: $(cat "$work/after.txt")"
done

# What is no breach: the seam including its own halves and asking the disk,
# a disk call in a comment or a string.
no_breaches=(
  "engine/platform/FileSystem.cpp|#include \"platform/posix/WinePrefix.h\""
  "engine/platform/Platform.cpp|bool Planted(const std::filesystem::path& p) { return std::filesystem::exists(p); }"
  "engine/game/InstallTables.cpp|// std::filesystem::remove(p) would follow a link"
  "engine/game/InstallTables.cpp|const char* const Planted = \"Simulate: std::filesystem::rename(\";"
  "engine/procedures/InstallMod.cpp|#include \"game/GameLocations.h\""
)
for row in "${no_breaches[@]}"; do
  IFS='|' read -r file planted <<<"$row"
  fresh_copy
  printf '%s\n' "$planted" >>"$work/tree/$file"
  run_check after.txt >/dev/null
  # The check's last line counts the breaches; every other line must be as before.
  if ! diff <(grep -v 'breaches of the level rules\|level rules kept' "$work/before.txt") \
            <(grep -v 'breaches of the level rules\|level rules kept' "$work/after.txt") >/dev/null; then
    fail "\"$planted\" in $file was taken for a breach: $(diff "$work/before.txt" "$work/after.txt" || true)"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures of the planted cases went wrong"
  exit 1
fi
echo "every planted breach was found, and nothing else"
