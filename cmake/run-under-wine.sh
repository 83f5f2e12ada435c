#!/usr/bin/env bash
# Runs a cross-built program under Wine for CTest and passes on its exit status.
# - The program's C runtime ends lines with CR LF; CTest and GoogleTest's test
#   discovery expect LF, so the CRs are dropped.
# - Wine may start helper processes (explorer, services) that inherit the
#   program's output and outlive it; collecting the output in files instead of
#   handing Wine CTest's pipes lets CTest see the end of the output when the
#   program ends.
set -u
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
wine "$@" >"$output" 2>"$errors"
status=$?
sed 's/\r$//' "$output"
sed 's/\r$//' "$errors" >&2
exit "$status"
