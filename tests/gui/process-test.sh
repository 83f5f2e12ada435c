#!/usr/bin/env bash
# Runs the built installer as a process, on the X display of the test:
#   - --help and an unknown option end by themselves, with the usage text and
#     without any window;
#   - closing the mode dialog, or either wizard, ends the process with exit
#     status 255 (-1);
#   - the windows read the desktop's language (LANG), or the one --lang
#     names, and English for a language the installer does not ship.
#
#   process-test.sh <KLEMInstaller> <klem_close_window>
set -u
installer=$1
close_window=$2
failures=0

check() { # <description> <condition...>
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAILED: $description"
    failures=$((failures + 1))
  fi
}

# English unless a run says otherwise.
export LC_ALL=C.UTF-8 LANGUAGE=

# An empty prefix: nothing to find, nothing the run could change.
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/prefix" "$sandbox/payload"
export WINEPREFIX=$sandbox/prefix
cd "$sandbox/payload"

usage_run() { # <arguments...>: runs without a display reply, 20 s at most
  output=$(timeout 20 "$installer" "$@" 2>&1)
  status=$?
}

usage_run --help
check "--help ends by itself (status $status)" test "$status" -ne 124
check "--help prints the usage with both options" grep -q -- "-m, --mode=<str>.*" <<<"$output"
check "--help lists --simulate" grep -q -- "-s, --simulate" <<<"$output"

for option in --unattended --game-dir --documents-dir --keep-options --yes --log; do
  check "--help lists $option" grep -q -- "^ *$option" <<<"$output"
done

usage_run --game-dir somewhere --mode install
check "an option of a run without a window ends the wizard's run by itself (status $status)" test "$status" -ne 124
check "... saying it needs --unattended" grep -q -- "--game-dir works only with --unattended" <<<"$output"

usage_run --no-such-option
check "an unknown option ends by itself (status $status)" test "$status" -ne 124
check "an unknown option is reported" grep -q "no-such-option" <<<"$output"

usage_run --mode
check "a missing mode value ends by itself (status $status)" test "$status" -ne 124

closed_run() { # <window title> <installer arguments...>
  local title=$1
  shift
  "$installer" "$@" >"$sandbox/run.log" 2>&1 &
  local pid=$!
  if ! "$close_window" "$title" 30; then
    kill "$pid" 2>/dev/null
  fi
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
  fi
  wait "$pid"
  status=$?
}

closed_run "What's Up?"
check "closing the mode dialog ends with status 255 (got $status)" test "$status" -eq 255

closed_run "Uninstall Wizard" --mode uninstall
check "cancelling the uninstall wizard ends with status 255 (got $status)" test "$status" -eq 255

closed_run "KLEM Install Wizard" -m install --simulate
check "cancelling the install wizard ends with status 255 (got $status)" test "$status" -eq 255

# Desktops in other languages: the C library need not have their locales.
LC_ALL= LANG=de_DE.UTF-8 closed_run "Was steht an?"
check "a German desktop asks the mode question in German (status $status)" test "$status" -eq 255
LC_ALL= LANG=de_DE.UTF-8 closed_run "KLEM-Installationsassistent" -m install --simulate
check "... and shows the German install wizard (status $status)" test "$status" -eq 255
LC_ALL= LANG=ja_JP.UTF-8 closed_run "KLEM インストールウィザード" -m install --simulate
check "a Japanese desktop shows the Japanese install wizard (status $status)" test "$status" -eq 255
LC_ALL= LANG=pt_BR.UTF-8 closed_run "Assistente de desinstalação" --mode uninstall
check "a Brazilian Portuguese desktop shows the Portuguese uninstall wizard (status $status)" test "$status" -eq 255
LC_ALL= LANG=el_GR.UTF-8 closed_run "KLEM Install Wizard" -m install --simulate
check "a desktop in a language not shipped shows English (status $status)" test "$status" -eq 255
LC_ALL= LANG=de_DE.UTF-8 closed_run "KLEM インストールウィザード" --lang ja -m install --simulate
check "--lang ja shows Japanese on a German desktop (status $status)" test "$status" -eq 255

usage_run --lang xx -m install
check "--lang with a language not shipped ends by itself (status $status)" test "$status" -ne 124
check "... naming the languages there are" grep -q -- '--lang takes one of en, cs, da, de' <<<"$output"
usage_run --help
check "--help lists --lang with its languages" grep -q -- '--lang=<str>.*Languages: en, cs, da, de, es' <<<"$output"

exit $((failures > 0))
