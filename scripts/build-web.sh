#!/usr/bin/env bash
# Builds the web version into build-web/site: game.js, game.wasm, game.data (tables, fonts), the
# page, its manifest and icons, and the service worker for offline play. SDL2 and Box2D are built
# from Debian's source packages once and kept under ~/.cache. Prints the site's path last.
# Serve it with: scripts/serve-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
scripts/setup-web.sh
prefix=$(scripts/web/build-deps.sh | tail -1)

build=build-web
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DRINGBLADE_WEB_PREFIX="$prefix" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target ringblade_wasm >&2

site="$build/site"
rm -rf "$site"
mkdir -p "$site/icons"
cp "$build/game.js" "$build/game.wasm" "$build/game.data" "$site/"
# The packer names game.data by a random identifier that nothing reads back (no package cache is
# kept): named by its contents instead, two builds of one commit give the same game.js.
data_id=$(sha256sum "$site/game.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]+\"/\"package_uuid\":\"$data_id\"/" "$site/game.js"
cp web/page/index.html web/page/manifest.webmanifest "$site/"
# The icons are the game's own art, drawn once by scripts/web/make-icons.sh and kept in the tree.
cp web/page/icons/icon-192.png web/page/icons/icon-512.png web/page/icons/icon-maskable-512.png "$site/icons/"

# The worker's version is the hash of everything it keeps, so any change makes a new version.
files=(./ index.html manifest.webmanifest game.js game.wasm game.data icons/icon-192.png icons/icon-512.png
  icons/icon-maskable-512.png)
version=$(cd "$site" && cat index.html manifest.webmanifest game.js game.wasm game.data icons/*.png | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" web/page/sw.js >"$site/sw.js"

# What a phone downloads, compressed as a server would send it.
total=0
for f in "${files[@]:1}" sw.js; do
  size=$(gzip -9 -c "$site/$f" | wc -c)
  total=$((total + size))
done
echo "build-web: version $version, gzip download $total bytes ($(awk "BEGIN{printf \"%.2f\", $total/1048576}") MiB)" >&2
echo "$root/$site"
