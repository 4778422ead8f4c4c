#!/usr/bin/env bash
# Builds SDL2 and Box2D from Debian's source packages with emscripten, once, into a cache folder
# outside the clone, and prints the install prefix. Later calls find the finished prefix and
# return at once. Usage: build-deps.sh
set -euo pipefail
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cache_root=${RINGBLADE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ringblade-web}
# sed reads to the end: a reader that stops early (head) can kill emcc with a broken pipe.
emcc_version=$(emcc --version | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')
sdl_version=$(apt-cache showsrc libsdl2 | sed -n 's/^Version: //p' | sort -V | tail -1)
box2d_version=$(apt-cache showsrc box2d | sed -n 's/^Version: //p' | sort -V | tail -1)
if [ -z "$sdl_version" ] || [ -z "$box2d_version" ]; then
  echo "build-deps: apt knows no source package of libsdl2 or box2d (run scripts/setup-web.sh)" >&2
  exit 1
fi
# The recipe's own version: bump it when the way the libraries are built changes.
recipe=2
key="emcc-$emcc_version-sdl2-$sdl_version-box2d-$box2d_version-r$recipe"
prefix="$cache_root/$key/prefix"
stamp="$cache_root/$key/done"
mkdir -p "$cache_root/$key"
exec 9>"$cache_root/$key/lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
work="$cache_root/$key/work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
jobs=$(nproc)
# The sources' folder names itself in the libraries (SDL's asserts carry their file): mapped to a
# fixed name, the libraries and so the site are the same bytes whatever the cache folder.
# CMake may hand the compiler the sources' path from the build folder ("../libsdl2-..."), so
# that form is mapped as well.
prefix_map="-ffile-prefix-map=$work=/deps -ffile-prefix-map=..=/deps"
(
  cd "$work"
  echo "build-deps: fetching sources of libsdl2 $sdl_version and box2d $box2d_version" >&2
  apt-get source -qq "libsdl2=$sdl_version" "box2d=$box2d_version" >&2
) 2>&1 | grep -v 'unsandboxed as root' >&2 || true
sdl_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
box2d_src=$(find "$work" -maxdepth 1 -type d -name 'box2d-*' | head -1)
if [ -z "$sdl_src" ] || [ -z "$box2d_src" ]; then
  echo "build-deps: the sources did not unpack into $work" >&2
  exit 1
fi

echo "build-deps: building SDL2 with emscripten (a few minutes, once)" >&2
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$prefix_map" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON >"$work/sdl-configure.log" 2>&1 ||
  { tail -30 "$work/sdl-configure.log" >&2; exit 1; }
cmake --build "$work/sdl-build" -j "$jobs" >"$work/sdl-build.log" 2>&1 ||
  { tail -30 "$work/sdl-build.log" >&2; exit 1; }
cmake --install "$work/sdl-build" >/dev/null

echo "build-deps: building Box2D with emscripten" >&2
emcmake cmake -S "$box2d_src" -B "$work/box2d-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$prefix_map" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
  -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF >"$work/box2d-configure.log" 2>&1 ||
  { tail -30 "$work/box2d-configure.log" >&2; exit 1; }
cmake --build "$work/box2d-build" -j "$jobs" >"$work/box2d-build.log" 2>&1 ||
  { tail -30 "$work/box2d-build.log" >&2; exit 1; }
cmake --install "$work/box2d-build" >/dev/null

rm -rf "$work"
touch "$stamp"
echo "$prefix"
