#!/usr/bin/env bash
# Builds wxWidgets for MSW (static, Unicode, release) with mingw-w64 from
# Debian's own source package of the wxWidgets that libwxgtk3.2-dev comes from,
# and installs it into a cache keyed by that package's version. A second run
# finds the finished cache and returns at once.
#
# The toolkit's own translations (the source's locale/*.po) are kept in the
# cache too, in locale-po/ beside the build, for the program to build in; a
# finished cache without them gets them from the source package, without
# building again.
#
# Prints the installation prefix (which holds bin/wx-config) as its last line.
#
#   build-wxmsw.sh --translations
# prints instead, as its last line, a folder holding the source's locale/*.po
# alone: the cached build's where it is finished, else one fetched from the
# source package without building (the Linux release builds them in).
#
# Environment:
#   KLEM_CROSS_CACHE   folder holding the cached builds (see scripts/common.sh)
#   KLEM_WXMSW_JOBS    parallel make jobs (default 2)
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

host=x86_64-w64-mingw32
source_package=wxwidgets3.2
reference_binary=libwxgtk3.2-dev
jobs=${KLEM_WXMSW_JOBS:-2}

workdir= # the source and build tree of this run, removed when the script ends

log() { echo "build-wxmsw: $*" >&2; }

# The Debian version of the wxWidgets source that the GTK build on this machine
# was made from, so that both builds are of the same code.
debian_version() {
  local version
  version=$(dpkg-query -W -f='${source:Version}' "$reference_binary" 2>/dev/null || true)
  if [ -z "$version" ]; then
    version=$(apt-cache show --no-all-versions "$reference_binary" 2>/dev/null \
      | sed -n 's/^Version: //p' | head -n1)
  fi
  [ -n "$version" ] || { log "cannot tell the version of $reference_binary"; exit 1; }
  echo "$version"
}

# deb-src entries made from the machine's own deb entries, so the source comes
# from the same archive as the installed packages.
write_source_entries() {
  local target=$1
  local sources
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -e "$sources" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$sources" > "$target/$(basename "$sources")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$target/from-sources-list.list"
  fi
}

fetch_source() {
  local version=$1 workdir=$2
  local aptdir=$workdir/apt
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  write_source_entries "$aptdir/sources.list.d"
  local apt_options=(
    -o Dir::Etc::sourcelist=/dev/null
    -o Dir::Etc::sourceparts="$aptdir/sources.list.d"
    -o Dir::State::Lists="$aptdir/lists"
    -o Dir::Cache="$aptdir/cache"
    -o APT::Sandbox::User=root
  )
  log "fetching the source index"
  apt-get "${apt_options[@]}" -qq update >&2
  log "fetching $source_package $version"
  (cd "$workdir" && apt-get "${apt_options[@]}" -qq source "$source_package=$version" >&2)
}

configure_flags() {
  local prefix=$1
  echo --prefix="$prefix" --host="$host" --build="$(gcc -dumpmachine)" \
    --with-msw --disable-shared --disable-debug --enable-unicode \
    --without-libpng --without-libjpeg --without-libtiff --without-zlib \
    --without-expat --without-liblzma --without-opengl --disable-zipstream \
    --disable-xrc --disable-aui --disable-ribbon --disable-propgrid \
    --disable-richtext --disable-stc --disable-webview --disable-mediactrl \
    --disable-sound --disable-svg --disable-precomp-headers
}

build_into() {
  local prefix=$1 workdir=$2
  local srcdir
  srcdir=$(find "$workdir" -mindepth 1 -maxdepth 1 -type d -name 'wxwidgets*' | head -n1)
  [ -n "$srcdir" ] || { log "the source package did not unpack"; exit 1; }
  mkdir -p "$workdir/build"
  cd "$workdir/build"
  log "configuring"
  # shellcheck disable=SC2046
  CC=$host-gcc-posix CXX=$host-g++-posix WINDRES=$host-windres \
    "$srcdir/configure" $(configure_flags "$prefix") >"$workdir/configure.log" 2>&1 \
    || { tail -n 40 "$workdir/configure.log" >&2; exit 1; }
  log "building with $jobs jobs"
  make -j"$jobs" >"$workdir/make.log" 2>&1 || { tail -n 40 "$workdir/make.log" >&2; exit 1; }
  make install >"$workdir/install.log" 2>&1 || { tail -n 40 "$workdir/install.log" >&2; exit 1; }
}

# Copies the source's locale/*.po into the cache, through a temporary folder
# so that an interrupted copy leaves nothing that looks finished.
keep_translations() {
  local prefix=$1 workdir=$2
  local srcdir
  srcdir=$(find "$workdir" -mindepth 1 -maxdepth 1 -type d -name 'wxwidgets*' | head -n1)
  [ -n "$srcdir" ] && compgen -G "$srcdir/locale/*.po" >/dev/null ||
    { log "the source package has no locale/*.po"; exit 1; }
  rm -rf "$prefix/locale-po.partial"
  mkdir -p "$prefix/locale-po.partial"
  cp "$srcdir"/locale/*.po "$prefix/locale-po.partial/"
  rm -rf "$prefix/locale-po"
  mv "$prefix/locale-po.partial" "$prefix/locale-po"
  log "kept the toolkit's translations in $prefix/locale-po"
}

# The translations alone, kept in a folder of their own beside the builds,
# fetched once per version.
translations_only() {
  local cache=$1 version=$2 prefix=$3
  if [ -f "$prefix/.klem-complete" ] && [ -d "$prefix/locale-po" ]; then
    echo "$prefix/locale-po"
    return
  fi
  local kept=$cache/wxstd-po-$version
  exec 8>"$cache/.wxstd-po-$version.lock"
  flock 8
  if [ ! -d "$kept/locale-po" ]; then
    workdir=$(mktemp -d "${TMPDIR:-/var/tmp}/klem-wxmsw.XXXXXX")
    trap 'rm -rf "$workdir"' EXIT
    fetch_source "$version" "$workdir"
    keep_translations "$kept" "$workdir"
  fi
  echo "$kept/locale-po"
}

main() {
  local cache
  cache=$(klem_cache_dir)
  local version
  version=$(debian_version)
  local prefix=$cache/wxmsw-$version
  local stamp=$prefix/.klem-complete
  mkdir -p "$cache"
  if [ "${1:-}" = "--translations" ]; then
    translations_only "$cache" "$version" "$prefix"
    return
  fi

  # One build at a time per cache; a run that waited finds the finished one.
  exec 9>"$cache/.wxmsw-$version.lock"
  flock 9

  # The stamp holds the configure flags of the finished build: a build made
  # with other flags is made again.
  local flags
  flags=$(configure_flags "$prefix")
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$flags" ]; then
    if [ ! -d "$prefix/locale-po" ]; then
      log "the cached build has no translations: fetching them"
      workdir=$(mktemp -d "${TMPDIR:-/var/tmp}/klem-wxmsw.XXXXXX")
      trap 'rm -rf "$workdir"' EXIT
      fetch_source "$version" "$workdir"
      keep_translations "$prefix" "$workdir"
    fi
    log "cached: $prefix"
    echo "$prefix"
    return
  fi

  workdir=$(mktemp -d "${TMPDIR:-/var/tmp}/klem-wxmsw.XXXXXX")
  trap 'rm -rf "$workdir"' EXIT
  rm -rf "$prefix"
  fetch_source "$version" "$workdir"
  (build_into "$prefix" "$workdir")
  keep_translations "$prefix" "$workdir"
  "$prefix/bin/wx-config" --version >/dev/null
  echo "$flags" > "$stamp"
  log "installed into $prefix"
  echo "$prefix"
}

main "$@"
