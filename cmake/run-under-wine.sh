#!/usr/bin/env bash
# Runs a cross-built program under Wine for CTest. The program's C runtime ends
# its lines with CR LF; CTest and GoogleTest's test discovery expect LF, so the
# CRs are dropped from both output streams. The exit status is the program's.
set -u
exec wine "$@" > >(sed -u 's/\r$//') 2> >(sed -u 's/\r$//' >&2)
