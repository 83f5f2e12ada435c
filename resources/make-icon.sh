#!/usr/bin/env bash
# Renders KLEMInstaller-icon.svg into the multi-size application icon
# KLEMInstaller.ico (16 to 256 pixels) with ImageMagick and icoutils.
# Run it again after changing the drawing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# /usr/bin/convert is ImageMagick itself, whatever else is earlier on PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert

"$convert" -background none -density 288 "$here/KLEMInstaller-icon.svg" -resize 256x256 -depth 8 -define png:color-type=6 "$work/master.png"
sizes=(16 20 24 32 40 48 64 128)
icons=()
for size in "${sizes[@]}"; do
  "$convert" "$work/master.png" -filter Lanczos -resize "${size}x${size}" -define png:color-type=6 "$work/$size.png"
  icons+=("$work/$size.png")
done
# The 256-pixel image is kept as PNG inside the icon, as Windows expects.
icotool --create --output="$here/KLEMInstaller.ico" "${icons[@]}" --raw="$work/master.png"
icotool --list "$here/KLEMInstaller.ico"
