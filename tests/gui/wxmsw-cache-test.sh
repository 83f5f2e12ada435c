#!/usr/bin/env bash
# scripts/build-wxmsw.sh with stand-ins for apt-get, dpkg-query, the source's
# configure and make: the toolkit's translations (the source's locale/*.po)
# are kept in the cache beside a new build; a finished build without them
# gets them from the source package without building again; a cache with both
# is used as it is; a source without translations fails the run and leaves
# nothing that looks kept. With --translations it fetches the translations
# alone, once, and prints their folder, the finished build's where it has
# them.
#
#   wxmsw-cache-test.sh <scripts/build-wxmsw.sh>
script=$1
source "$(dirname "$0")/script-checks.sh"

mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "9.9-test"
FAKE
# "apt-get source" unpacks a source tree whose configure and make record
# their calls; "make install" makes the prefix configure was given, with a
# wx-config. NO_TRANSLATIONS leaves locale/ out of the source.
cat > "$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >> "$CALLS"
for arg; do
  if [ "$arg" = source ]; then
    src=wxwidgets3.2-9.9
    mkdir -p "$src"
    if [ -z "${NO_TRANSLATIONS:-}" ]; then
      mkdir -p "$src/locale"
      echo 'msgid "Next"' > "$src/locale/de.po"
      echo 'msgid "Next"' > "$src/locale/ko_KR.po"
    fi
    cat > "$src/configure" <<'CONFIGURE'
#!/usr/bin/env bash
echo "configure" >> "$CALLS"
for arg; do case $arg in --prefix=*) echo "${arg#*=}" > prefix.txt ;; esac; done
CONFIGURE
    chmod +x "$src/configure"
  fi
done
exit 0
FAKE
cat > "$work/bin/make" <<'FAKE'
#!/usr/bin/env bash
echo "make $*" >> "$CALLS"
if [ "${1:-}" = install ]; then
  prefix=$(cat prefix.txt)
  mkdir -p "$prefix/bin"
  printf '#!/bin/sh\necho 3.2.2\n' > "$prefix/bin/wx-config"
  chmod +x "$prefix/bin/wx-config"
fi
exit 0
FAKE
chmod +x "$work/bin/"*

run() { # runs the script on the cache in $work/cache; sets status, output, calls
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  : > "$work/calls"
  output=$(PATH="$work/bin:$PATH" KLEM_WXMSW_CACHE="$work/cache" TMPDIR="$work/tmp" CALLS="$work/calls" "$script" 2>&1)
  status=$?
  prefix=$(tail -n1 <<<"$output")
}
called() { grep -q "$1" "$work/calls"; }
kept() { [ -f "$prefix/locale-po/de.po" ] && [ -f "$prefix/locale-po/ko_KR.po" ]; }
tmp_empty() { [ -z "$(ls -A "$work/tmp")" ]; }

run
check "cold cache: the run succeeds" [ "$status" -eq 0 ]
check "cold cache: the toolkit is built" called "^make install"
check "cold cache: the translations are kept beside the build" kept
check "cold cache: no work folder left" tmp_empty

rm -rf "$prefix/locale-po"
run
check "a build without translations: the run succeeds" [ "$status" -eq 0 ]
check "... fetches the source" called "apt-get.* source"
check "... builds nothing" eval '! called configure && ! called "^make"'
check "... keeps the translations" kept
check "... leaves no work folder" tmp_empty

run
check "a cache with both: the run succeeds" [ "$status" -eq 0 ]
check "... fetches and builds nothing" [ ! -s "$work/calls" ]

rm -rf "$prefix/locale-po"
output=$(PATH="$work/bin:$PATH" KLEM_WXMSW_CACHE="$work/cache" TMPDIR="$work/tmp" CALLS="$work/calls" \
  NO_TRANSLATIONS=1 "$script" 2>&1)
status=$?
check "a source without translations: the run fails" [ "$status" -ne 0 ]
check "... saying so" grep -q "no locale/\*.po" <<<"$output"
check "... and keeps nothing" [ ! -e "$prefix/locale-po" ]

# --translations: the folder of the translations alone, for the Linux build.
translations() { # <cache> [NAME=VALUE...]: sets status, output, calls, folder
  local cache=$1
  shift
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  : > "$work/calls"
  output=$(env PATH="$work/bin:$PATH" KLEM_WXMSW_CACHE="$cache" TMPDIR="$work/tmp" CALLS="$work/calls" "$@" \
    "$script" --translations 2>&1)
  status=$?
  folder=$(tail -n1 <<<"$output")
}
holds_translations() { [ -f "$folder/de.po" ] && [ -f "$folder/ko_KR.po" ]; }

translations "$work/cold"
check "--translations, cold cache: the run succeeds" [ "$status" -eq 0 ]
check "... printing a folder that holds the translations" holds_translations
check "... fetched from the source" called "apt-get.* source"
check "... building nothing" eval '! called configure && ! called "^make"'
check "... leaving no work folder" tmp_empty
first=$folder
translations "$work/cold"
check "--translations again: the same folder" [ "$status" -eq 0 -a "$folder" = "$first" ]
check "... fetching nothing" [ ! -s "$work/calls" ]

run # the finished build gets its translations back
translations "$work/cache"
check "--translations beside a finished build: the build's own" [ "$status" -eq 0 -a "$folder" = "$prefix/locale-po" ]
check "... fetching nothing" [ ! -s "$work/calls" ]

translations "$work/none" NO_TRANSLATIONS=1
check "--translations of a source without them: the run fails" [ "$status" -ne 0 ]
check "... saying so" grep -q "no locale/\*.po" <<<"$output"
check "... and keeps nothing" [ -z "$(find "$work/none" -name '*.po')" ]

finish
