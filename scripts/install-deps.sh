#!/usr/bin/env bash
# Installs, from Debian's archive, every package that building, running and
# testing the installer needs. Does nothing when they are all present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libwxgtk3.2-dev libvulkan-dev
  libgtk-3-dev  # names and relations for screen readers, through ATK
  python3-pyatspi dbus-x11 at-spi2-core openbox xdotool  # the accessibility test reads the windows as a screen reader does, and presses keys
  nlohmann-json3-dev  # the reader of the Heroic launcher's settings
  libyaml-cpp-dev  # the reader of the Lutris launcher's settings (the Linux program)
  xvfb xauth
  mingw-w64 wine wine64
  dpkg-dev zip icoutils imagemagick
  fonts-liberation  # Liberation Mono stands in for the log panel's Courier New
  strace util-linux  # fault injection: killed and failed system calls, private mounts
  clang-14 libclang-rt-14-dev  # libFuzzer with the address and undefined-behaviour sanitizers
  nsis  # the installer the Windows copy benchmark is measured against
  gettext  # xgettext and msgfmt: the template and the catalogues built into the program
  zlib1g-dev libz-mingw-w64-dev  # the catalogues are built in compressed (the build machine's zlib and the Windows one)
  wx3.2-i18n  # the toolkit's own words in the system's catalogue, for the Linux program
  fonts-noto-cjk  # Japanese, Korean and Chinese letters in the windows on Linux and under Wine
  patchelf  # the Linux release archive: the program's run path to its lib/ folder
  debootstrap  # the minimal Debian root the Linux release archive is tried in
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}; run this as root to install them." >&2
    exit 1
  fi
  echo "install-deps: updating the package lists" >&2
  apt-get update -qq
  echo "install-deps: installing ${#missing[@]} packages (a few minutes on a fresh machine): ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  echo "install-deps: installed" >&2
fi
