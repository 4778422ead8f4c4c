#!/usr/bin/env bash
# Draws the web app's icons from the game's own art, for when that art changes: the desktop
# program renders the first stage without a window, the target's face is cut out of that frame,
# and the icons are cut down to a palette and packed (the site keeps them in web/page/icons, so
# the web build needs no desktop program). Needs ImageMagick, pngquant and optipng.
# Usage: make-icons.sh <ringblade program> [icon folder, default web/page/icons]
set -euo pipefail
program=$1
out=${2:-"$(dirname "$0")/../../web/page/icons"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# 1.5 s in, the first target has settled in the middle of the screen.
"$program" --headless --scene GameScene --seed 3 --run-for 1.6 --data-dir "$work/data" \
  --screenshot "1.5:$work/frame.png" >/dev/null
# The face sits at (270, 330) of the 540 x 960 frame. "any" icons show it filling the square;
# the maskable one keeps it inside the middle 80 % that every launcher mask leaves visible.
convert "$work/frame.png" -crop 290x290+125+185 +repage -filter Lanczos -resize 512x512 "$work/icon-512.png"
convert "$work/frame.png" -crop 290x290+125+185 +repage -filter Lanczos -resize 192x192 "$work/icon-192.png"
convert "$work/frame.png" -crop 350x350+95+162 +repage -filter Lanczos -resize 512x512 "$work/icon-maskable-512.png"
for icon in icon-192 icon-512 icon-maskable-512; do
  # A palette of at most 256 colours keeps the flat art's look at a third of the bytes.
  pngquant --quality=80-95 --speed 1 --strip --force --output "$out/$icon.png" "$work/$icon.png"
  optipng -quiet -o5 "$out/$icon.png"
  [ -s "$out/$icon.png" ] || { echo "make-icons: $icon.png was not drawn" >&2; exit 1; }
done
