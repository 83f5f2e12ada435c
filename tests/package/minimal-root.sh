#!/usr/bin/env bash
# Makes, once, a minimal Debian root with GTK 3 and nothing of wxWidgets: the
# system a player's desktop is, at the least, for the Linux release archive.
# It is `debootstrap --variant=minbase` of the build machine's own Debian
# release from the archive its apt uses, plus libgtk-3-0 without the packages
# apt merely recommends, kept in the cache folder (scripts/common.sh) so that
# later runs find it at once. The archive's address is read from the
# machine's apt sources each time and left nowhere in the root.
#
#   minimal-root.sh          prints the root's folder as its last line
#
# Status 77 where the machine cannot make one (not root, no debootstrap, the
# archive out of reach), with the reason on standard error.
set -euo pipefail
# shellcheck source=../../scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"

log() { echo "minimal-root: $*" >&2; }
cannot() { log "cannot make a minimal Debian root: $*"; exit 77; }

# The address of the machine's Debian archive: the first deb entry of its apt
# sources (deb822 files first, then sources.list), never its security archive.
debian_archive() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk '
      /^[[:space:]]*$/ { if (deb && uri && !security) { print uri; exit } deb = 0; uri = ""; security = 0; next }
      /^Types:/ && / deb( |$)/ { deb = 1 }
      /^URIs:/ { uri = $2 }
      /^Suites:/ && /-security/ { security = 1 }
      END { if (deb && uri && !security) print uri }
    ' "$file" | head -n1
  done | head -n1
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" && $0 !~ /-security/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; exit } }' \
      /etc/apt/sources.list
  fi
}

[ "$(id -u)" -eq 0 ] || cannot "it needs root rights (debootstrap, chroot, mounts)"
command -v debootstrap >/dev/null || cannot "debootstrap is not installed (scripts/install-deps.sh installs it)"
command -v unshare >/dev/null || cannot "unshare (util-linux) is not installed"
unshare -m --propagation private true 2>/dev/null ||
  cannot "this machine allows no private mount namespace (unshare -m), in which the root's /proc is mounted"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || cannot "this machine's Debian release has no code name in /etc/os-release"
archive=$(debian_archive | head -n1)
[ -n "$archive" ] || cannot "the machine's apt sources name no Debian archive"

# What the root is made of: a root made otherwise is made again.
packages=libgtk-3-0
recipe="debootstrap --variant=minbase $codename; apt-get install --no-install-recommends $packages"
cache=$(klem_cache_dir)
rootfs=$cache/minimal-root-$codename-gtk3
mkdir -p "$cache"
exec 9>"$cache/.minimal-root-$codename.lock"
flock 9
if [ -f "$rootfs/.klem-complete" ] && [ "$(cat "$rootfs/.klem-complete")" = "$recipe" ]; then
  log "cached: $rootfs"
  echo "$rootfs"
  exit 0
fi

# apt in the root is told what the machine's apt is told about the archive's
# dates (a snapshot archive's Release files are past their Valid-Until).
apt_options=()
for option in Acquire::Check-Valid-Until Acquire::Check-Date; do
  value=$(apt-config dump "$option" | sed -n "s/^$option \"\(.*\)\";$/\1/p")
  [ -z "$value" ] || apt_options+=(-o "$option=$value")
done

# A root left half made (a run killed midway) names the archive: it goes with
# the run.
partial=$rootfs.partial
work=$(mktemp -d)
trap 'rm -rf "$work" "$partial"' EXIT
rm -rf "$partial"
# What the tools print is shown without the archive's address.
show() { sed "s|$archive|<the Debian archive>|g" "$1" | tail -n 20 >&2; }
started=$SECONDS
log "debootstrap --variant=minbase $codename (about a minute)"
if ! debootstrap --variant=minbase "$codename" "$partial" "$archive" >"$work/debootstrap.log" 2>&1; then
  show "$work/debootstrap.log"
  rm -rf "$partial"
  if grep -qiE 'Failed getting release file|Temporary failure resolving|Could not resolve|Connection (refused|failed|timed out)|unable to fetch' \
      "$work/debootstrap.log"; then
    cannot "the Debian archive of the machine's apt sources is out of reach"
  fi
  log "debootstrap failed"
  exit 1
fi
log "installing $packages (about a minute)"
# dconf's packages configure only with /proc mounted; the mount ends with the
# private namespace.
if ! unshare -m --propagation private sh -c '
    mount -t proc proc "$1/proc" && shift &&
    chroot "$0" apt-get -qq "$@" update &&
    chroot "$0" env DEBIAN_FRONTEND=noninteractive apt-get -qq -y --no-install-recommends "$@" install '"$packages"' &&
    chroot "$0" apt-get clean' "$partial" "$partial" "${apt_options[@]}" >"$work/apt.log" 2>&1; then
  show "$work/apt.log"
  rm -rf "$partial"
  log "installing $packages failed"
  exit 1
fi
# The root keeps no trace of the archive's address: its apt sources and the
# lists named after it go.
rm -f "$partial/etc/apt/sources.list"
rm -rf "$partial/var/lib/apt/lists"/* "$partial/var/log/apt" "$partial/var/log/bootstrap.log"
if grep -rlsF "$archive" "$partial/etc" "$partial/var" >"$work/traces"; then
  sed "s|^$partial||" "$work/traces" >&2
  rm -rf "$partial"
  log "files of the root still name the Debian archive"
  exit 1
fi
echo "$recipe" > "$partial/.klem-complete"
rm -rf "$rootfs"
mv "$partial" "$rootfs"
log "made $rootfs in $((SECONDS - started)) s ($(du -sm "$rootfs" | cut -f1) MB)"
echo "$rootfs"
