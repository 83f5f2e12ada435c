# Shared by the scripts: sourced, not run.

# The folder that holds the cached cross-built dependencies (wxWidgets for
# MSW, GoogleTest for Windows): $KLEM_CROSS_CACHE when set (the older name
# KLEM_WXMSW_CACHE is still read), else /var/cache/klem-installer when it can
# be written, else the user's cache.
klem_cache_dir() {
  local system=/var/cache/klem-installer
  local chosen=${KLEM_CROSS_CACHE:-${KLEM_WXMSW_CACHE:-}}
  if [ -n "$chosen" ]; then
    echo "$chosen"
  elif mkdir -p "$system" 2>/dev/null && [ -w "$system" ]; then
    echo "$system"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/klem-installer"
  fi
}

# The virtual X display every graphical run without a display uses.
klem_virtual_display=(xvfb-run -a -s '-screen 0 1600x1200x24')

# <build folder> <wxWidgets prefix or empty> [cmake options...]: configures a
# cross build of the Windows program with mingw-w64; with a wxWidgets prefix
# (scripts/build-wxmsw.sh) the GUI is built against it.
klem_configure_windows() {
  local build=$1 wx=$2
  shift 2
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release)
  if [ -n "$wx" ]; then
    options+=(-DwxWidgets_CONFIG_EXECUTABLE="$wx/bin/wx-config" -DKLEM_WINDOWS_PREFIXES="$wx")
  fi
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" "$@"
}

# <prefix folder>: makes a Wine prefix there for a run of tests or
# benchmarks, with no Mono or Gecko installers and no desktop menu entries,
# and exports WINEPREFIX, HOME, WINEDEBUG and WINEDLLOVERRIDES for it. Wine
# links the user's documents folder and its siblings to $HOME, so HOME is a
# folder inside the prefix: nothing reaches the real home folder.
klem_new_wine_prefix() {
  local prefix=$1
  mkdir -p "$prefix/home"
  export WINEPREFIX=$prefix HOME=$prefix/home
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wine wineboot -i >/dev/null 2>&1
  wineserver -w
}

# The size report of a packaging script: a line for each piece, against its
# aim where it has one; klem_sizes_over becomes 1 once a piece is over.
klem_sizes_over=0
klem_size_line() { # <script> <what> <bytes> [aim]
  local verdict=""
  if [ -n "${4:-}" ]; then
    if [ "$3" -le "$4" ]; then verdict="  (aim: at most $4) ok"; else verdict="  (aim: at most $4) OVER"; klem_sizes_over=1; fi
  fi
  printf '%s: %-32s %9d bytes%s\n' "$1" "$2" "$3" "$verdict"
}

# <build folder>: the bytes of the catalogues packed into its program, the
# byte arrays of the generated sources.
klem_catalogue_bytes() {
  cat "$1"/app/catalogues/Catalogues_*.cpp |
    sed -n 's/^const unsigned char [A-Za-z0-9_]*\[\([0-9]*\)\].*/\1/p' | awk '{ sum += $1 } END { print sum + 0 }'
}
