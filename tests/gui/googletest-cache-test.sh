#!/usr/bin/env bash
# scripts/build-googletest-mingw.sh with a stand-in cmake: a step that fails
# ends the run with an error, leaves no work folder behind and no cache entry
# that a later run would take as finished; a finished build is found again
# without building.
#
#   googletest-cache-test.sh <scripts/build-googletest-mingw.sh>
script=$1
source "$(dirname "$0")/script-checks.sh"

mkdir -p "$work/bin"
# The stand-in records each call and fails the step named by FAIL_STEP;
# its install step makes the prefix that its configure step was given.
cat > "$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$CALLS"
case $1 in
  -S) step=configure ;;
  --build) step=build ;;
  --install) step=install ;;
esac
if [ "$step" = configure ]; then
  for arg; do case $arg in -DCMAKE_INSTALL_PREFIX=*) echo "${arg#*=}" > "$4/prefix.txt" ;; esac; done
fi
[ "$step" = install ] && mkdir -p "$(cat "$2/prefix.txt")"
if [ "$step" = "${FAIL_STEP:-}" ]; then echo "stand-in $step error"; exit 1; fi
exit 0
FAKE
chmod +x "$work/bin/cmake"

# <fail step or empty>: runs the script on a fresh cache; sets status, output, calls.
run() {
  rm -rf "$work/cache" "$work/tmp" "$work/calls"
  mkdir -p "$work/tmp"
  touch "$work/calls"
  output=$(PATH="$work/bin:$PATH" KLEM_WXMSW_CACHE="$work/cache" TMPDIR="$work/tmp" CALLS="$work/calls" \
    FAIL_STEP=$1 "$script" 2>&1)
  status=$?
}

cached_without_building() { [ "$again" = "$prefix" ] && [ ! -s "$work/calls" ]; }
no_stamp() { [ -z "$(find "$work/cache" -name .klem-complete)" ]; }
tmp_empty() { [ -z "$(ls -A "$work/tmp")" ]; }

for step in configure build install; do
  run "$step"
  check "$step fails: the run fails" [ "$status" -ne 0 ]
  check "$step fails: the error is shown" grep -q "stand-in $step error" <<<"$output"
  check "$step fails: no finished cache entry" no_stamp
  check "$step fails: no work folder left" tmp_empty
done

run ""
prefix=$(tail -n1 <<<"$output")
check "success: the run succeeds" [ "$status" -eq 0 ]
check "success: the prefix is printed last and marked finished" [ -f "$prefix/.klem-complete" ]
check "success: no work folder left" tmp_empty
check "success: three cmake steps" [ "$(wc -l < "$work/calls")" -eq 3 ]
: > "$work/calls"
again=$(PATH="$work/bin:$PATH" KLEM_WXMSW_CACHE="$work/cache" TMPDIR="$work/tmp" CALLS="$work/calls" "$script" 2>/dev/null)
check "second run: the cached prefix, nothing built" cached_without_building

finish
