#!/usr/bin/env bash
# The Linux release archive needs nothing beyond GTK 3: it is made from the
# program of this build (scripts/package-linux.sh --from-build) and unpacked,
# beside the mod's files of a demo sandbox, into a minimal Debian root that
# has GTK 3 and nothing of wxWidgets (minimal-root.sh, cached). There, run by
# a user who is not root, the run without a window installs and uninstalls,
# and the wizard's first window comes up on a virtual display, in German and
# in Korean with the toolkit's own words translated (the labels GTK draws,
# read by the ShownLabels module; a screenshot of each is left in the
# screenshot folder).
#
#   linux-archive-test.sh <package-linux.sh> <build folder> <make-demo-sandbox.sh>
#                         <demo d3d11.dll> <ShownLabels module> <screenshot folder>
#
# Status 77 where the machine cannot make the root, or the build has no
# toolkit words to build in (it makes no release archive then).
package=$1
build=$2
make_sandbox=$3
mod_dll=$4
labels_module=$5
shots=$6
here=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS

if ! grep -q '^KLEM_WXSTD_PO_DIR:PATH=.' "$build/CMakeCache.txt"; then
  echo "SKIPPED: this build builds in no toolkit translations, so it makes no release archive" \
    "(configure it with -DKLEM_WXSTD_PO_DIR=\$(scripts/build-wxmsw.sh --translations | tail -n1), as scripts/test.sh does)"
  exit 77
fi
source "$here/../gui/script-checks.sh"

rootfs=$("$here/minimal-root.sh")
status=$?
if [ "$status" = 77 ]; then
  echo "SKIPPED: no minimal Debian root on this machine (the reason is above)"
  exit 77
fi
[ "$status" = 0 ] || { echo "FAILED: the minimal Debian root could not be made"; exit 1; }
echo "the minimal root is ready after $((SECONDS - started)) s"

# --- The archive, from this build's program.
archive=$work/KLEMInstaller-linux-x86_64.tar.gz
check "the archive is made from this build" "$package" --from-build "$build" --output "$archive"
[ -f "$archive" ] || { finish; exit 1; }
build_id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
check "... its program is this build's, the one the other suites test" \
  test -n "$(build_id "$build/app/KLEMInstaller")" -a \
  "$(build_id "$build/app/KLEMInstaller")" = "$(build_id "$work/unpacked/KLEMInstaller")"
check "... beside its lib/ folder and the text on how to use it" \
  test -x "$work/unpacked/KLEMInstaller" -a -f "$work/unpacked/lib/libwx_gtk3u_core-3.2.so.0" -a \
  -f "$work/unpacked/How to use.txt"
# A copy of one of these would stand in for the player's own system library.
check "... lib/ holding none of the C library, the C++ runtime, GLib, X11 or GTK 3" \
  test -z "$(cd "$work/unpacked/lib" && ls -d libc.so.* libm.so.* libstdc++.so.* libgcc_s.so.* libglib-2.0.so.* \
    libgobject-2.0.so.* libgio-2.0.so.* libX11.so.* libxcb.so.* libgtk-3.so.* libgdk-3.so.* libpango-1.0.so.* \
    libcairo.so.* libgdk_pixbuf-2.0.so.* libz.so.* 2>/dev/null)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "... which names this version and the C library it needs" \
  bash -c "! grep -q '@[A-Z]*@' '$work/unpacked/How to use.txt' &&
    grep -qxF 'KLEM Installer $version for Linux' '$work/unpacked/How to use.txt' &&
    grep -qE '^It needs .* glibc [0-9]+\.[0-9]+ or newer and a C\+\+$' '$work/unpacked/How to use.txt' &&
    grep -qE '^runtime \(libstdc\+\+\) with GLIBCXX_[0-9.]+ or newer' '$work/unpacked/How to use.txt'"

# --- The root: the test's own folder in it, removed at the end.
inside=$(mktemp -d "$rootfs/tmp/klem-archive.XXXXXX")
trap 'rm -rf "$work" "$inside"' EXIT
in_root_path() { echo "${1#"$rootfs"}"; }
wx_in_root=$(find "$rootfs" -path "$inside" -prune -o -name 'libwx*' -print)
check "the root has nothing of wxWidgets" test -z "$wx_in_root"
check "... and GTK 3" test -e "$rootfs/usr/lib/x86_64-linux-gnu/libgtk-3.so.0"

export USER=player
"$make_sandbox" --fresh "$mod_dll" "$inside/demo" >/dev/null
payload=$inside/demo/payload
prefix=$inside/demo/prefix
game="$prefix/drive_c/Program Files/EA Games/The Sims 4"
documents="$prefix/drive_c/users/$USER/Documents/Electronic Arts/The Sims 4"
# Unpacked beside the mod's files, and run, by a player who is not root
# (nobody), as the text on how to use it says.
player=65534
mkdir -p "$inside/home"
chown -R "$player:$player" "$inside"
check "the archive unpacks beside the mod's files" \
  setpriv --reuid="$player" --regid="$player" --clear-groups tar -xzf - -C "$payload" <"$archive"
[ -x "$payload/KLEMInstaller" ] || { finish; exit 1; }

# <command...>: runs in the root, in the payload folder, with a player's
# environment and no more, for two minutes at most; /proc is mounted for the
# run alone.
root_environment=(HOME="$(in_root_path "$inside/home")" USER="$USER" LANG=C.UTF-8 PATH=/usr/bin:/bin
                  WINEPREFIX="$(in_root_path "$prefix")")
# root_command sets `command` to it, one process: timeout, which ends the
# program when it ends itself.
root_command() {
  command=(timeout 120 unshare -m --propagation private
           sh -c 'mount -t proc proc "$0/proc" && user=$1 && shift && exec chroot --userspec="$user:$user" "$0" "$@"'
           "$rootfs" "$player" /usr/bin/env -i -C "$(in_root_path "$payload")" "${root_environment[@]}" "$@")
}
in_root() {
  local command
  root_command "$@"
  "${command[@]}"
}

in_root ldd ./KLEMInstaller >"$work/ldd" 2>&1
check "in the root, the loader finds every library the program needs" \
  bash -c "grep -q libwx_baseu '$work/ldd' && ! grep -q 'not found' '$work/ldd'"
every_library_from_the_archive() {
  local library name path
  for library in "$payload"/lib/*; do
    name=$(basename "$library")
    path=$(awk -v name="$name" '$1 == name { print $3 }' "$work/ldd")
    case $path in
      "$(in_root_path "$payload")"/lib/"$name" | "$(in_root_path "$payload")"/./lib/"$name") ;;
      *) echo "$name is loaded from ${path:-nowhere}"; return 1 ;;
    esac
  done
}
check "... each of lib/ from the archive" every_library_from_the_archive

# --- The run without a window, with no display at all.
runs_with() { # <status> <arguments...>
  local expected=$1
  shift
  in_root ./KLEMInstaller "$@" >"$work/out" 2>&1
  local status=$?
  [ "$status" = "$expected" ] || { echo "status $status:"; tail -n 20 "$work/out"; return 1; }
}
last_line_is() { [ "$(tail -n 1 "$work/out")" = "$1" ]; }

check "an unattended installation completes (status 0)" runs_with 0 --unattended --mode install --yes --log install.log
check "... to its last line" last_line_is "info: Installation complete. Looks like everything worked ok."
check "... with the mod's DLL beside the game" cmp -s "$payload/d3d11.dll" "$game/Game/Bin/d3d11.dll"
check "... its folder in Mods" cmp -s "$payload/KLEM Mod/KLEM.package" "$documents/Mods/KLEM Mod/KLEM.package"
check "... Options.ini edited" grep -q "forcedx9 = 0" "$documents/Options.ini"
check "... and its log file written" grep -q "Installation complete. Looks like everything worked ok.$" "$payload/install.log"
check "... by the player, who is not root" test "$(stat -c %u "$payload/install.log")" = "$player"
installed=0
[ -e "$game/Game/Bin/d3d11.dll" ] && [ -e "$documents/Mods/KLEM Mod" ] && installed=1
check "an unattended uninstallation completes (status 0)" runs_with 0 --unattended --mode uninstall --yes
check "... to its last line" last_line_is "info: Uninstallation complete. Thanks for trying KLEM."
check "... the mod's DLL gone" test "$installed" = 1 -a ! -e "$game/Game/Bin/d3d11.dll"
check "... its folder in Mods gone, the player's mod kept" \
  test "$installed" = 1 -a ! -e "$documents/Mods/KLEM Mod" -a -f "$documents/Mods/Resource.cfg"

# --- The wizard on a virtual display. The X server runs outside the root;
# the program reaches it through its abstract socket, which a root shares.
Xvfb -displayfd 5 -screen 0 1280x960x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work" "$inside"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")
# The Korean letters come from the machine's CJK font: a font is a desktop's,
# no library.
mkdir -p "$inside/fonts"
cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$inside/fonts/" 2>/dev/null ||
  echo "note: no NotoSansCJK-Regular.ttc on this machine: the Korean screenshot shows no Korean letters"
cat >"$inside/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$(in_root_path "$inside/fonts")</dir>
  <cachedir>$(in_root_path "$inside/fontconfig-cache")</cachedir>
</fontconfig>
FONTS
cp "$labels_module" "$inside/shown-labels.so"
mkdir -p "$shots"
rm -f "$shots"/wizard-*.png
without_display=("${root_environment[@]}")

# <language>: starts the install wizard in that language, waits until its
# first page is on the screen, keeps the labels it shows in
# $work/labels-<language> and the screen in <screenshot folder>/wizard-<language>.png,
# and ends it.
shows_wizard() {
  local language=$1
  local labels=$inside/labels-$language
  root_environment=("${without_display[@]}" DISPLAY="$display"
                    GTK_MODULES="$(in_root_path "$inside/shown-labels.so")"
                    KLEM_SHOWN_LABELS="$(in_root_path "$labels")"
                    FONTCONFIG_FILE="$(in_root_path "$inside/fonts.conf")")
  local command
  root_command ./KLEMInstaller --mode install --lang "$language"
  "${command[@]}" >"$work/gui-$language.out" 2>&1 &
  local program=$!
  root_environment=("${without_display[@]}")
  local shown=0 running=0
  for _ in $(seq 300); do
    [ -f "$labels" ] && { shown=1; break; }
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program" 2>/dev/null && running=1
  [ "$shown" = 1 ] && import -display "$display" -window root "$shots/wizard-$language.png"
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  if [ "$shown" != 1 ] || [ "$running" != 1 ]; then
    echo "no window came up:"
    tail -n 20 "$work/gui-$language.out"
    return 1
  fi
  cp "$labels" "$work/labels-$language"
}
shows() { # <language> <kind> <text>
  grep -qxF "$(printf '%s\t%s' "$2" "$3")" "$work/labels-$1" 2>/dev/null ||
    { echo "$1: no $2 \"$3\" among:"; cat "$work/labels-$1" 2>/dev/null; return 1; }
}
drawn() { # the screenshot is not all one colour
  [ "$(identify -format '%[fx:standard_deviation > 0]' "$shots/wizard-$1.png" 2>/dev/null)" = 1 ]
}

check "the install wizard comes up in German" shows_wizard de
check "... titled in the program's words" shows de window "KLEM-Installationsassistent"
check "... with the toolkit's Back in German" shows de button "< Zurück"
check "... and its Next" shows de button "Weiter >"
check "... drawn on the screen" drawn de
check "the install wizard comes up in Korean" shows_wizard ko
check "... with the toolkit's Back in Korean" shows ko button "< 뒤로"
check "... and its Next" shows ko button "다음(N) >"
check "... drawn on the screen" drawn ko
echo "screenshots: $shots/wizard-de.png, $shots/wizard-ko.png; $((SECONDS - started)) s in all"
finish
