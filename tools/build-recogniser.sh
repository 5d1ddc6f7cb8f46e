#!/usr/bin/env bash
# Cross-builds Leptonica and Tesseract as static i686 MinGW libraries from the Debian source
# packages that tools/install-deps.sh fetched into /var/cache/fctl-deb-src: OUT_DIR/src holds
# the unpacked sources, OUT_DIR/install the result. A stamp keyed by the source versions, this
# script, its mutex header and the toolchain file makes later runs do nothing.
# Compiled by the win32-threads compiler, since the engine DLLs link that runtime.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${FCTL_DEB_SRC:-/var/cache/fctl-deb-src}
toolchain=$repo/cmake/mingw-i686.cmake
mutex_h=$repo/tools/recogniser/std_mutex.h
root=$(realpath -m "$1")
src=$root/src
work=$root/work
install=$root/install
logs=$root/logs
stamp=$install/recogniser.stamp
packages=(leptonlib tesseract)

dscs=()
for p in "${packages[@]}"; do
  dsc=$(compgen -G "$cache/$p/*.dsc" | sort -V | tail -n 1) || {
    echo "build-recogniser: no sources of $p in $cache/$p; run tools/install-deps.sh" >&2
    exit 1
  }
  dscs+=("$dsc")
done
key=$( (basename -a "${dscs[@]}"; cat "${BASH_SOURCE[0]}" "$toolchain" "$mutex_h") | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  touch "$stamp"
  exit 0
fi
started=$SECONDS
rm -rf "$src" "$work" "$install"
mkdir -p "$src" "$work" "$install" "$logs"

for i in "${!packages[@]}"; do
  dpkg-source --no-check -x "${dscs[$i]}" "$src/${packages[$i]}" >"$logs/unpack-${packages[$i]}.log" 2>&1
done

cat >"$work/toolchain.cmake" <<TOOLCHAIN
include($toolchain)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
list(APPEND CMAKE_FIND_ROOT_PATH $install)
TOOLCHAIN

# Its command-line program links Ws2_32, which a case-sensitive file system does not find.
mkdir -p "$work/lib"
ln -sf "$(i686-w64-mingw32-gcc-win32 -print-file-name=libws2_32.a)" "$work/lib/libWs2_32.a"

flags="-O2 -msse2 -mfpmath=sse"
build() {
  local name=$1
  shift
  {
    cmake -S "$src/$name" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" -DCMAKE_PREFIX_PATH="$install" \
      -DCMAKE_C_FLAGS_RELEASE="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$flags -DNDEBUG" \
      -DBUILD_SHARED_LIBS=OFF -DSW_BUILD=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON "$@" &&
      cmake --build "$work/$name" -j "${FCTL_JOBS:-4}" &&
      cmake --install "$work/$name"
  } >"$logs/$name.log" 2>&1 || {
    tail -n 40 "$logs/$name.log" >&2
    echo "build-recogniser: $name failed, see $logs/$name.log" >&2
    return 1
  }
}

# Pages reach Leptonica in memory, so it needs none of its image codecs.
build leptonlib -DBUILD_PROG=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON \
  -DLIBWEBP_SUPPORT=OFF -DOPENJPEG_SUPPORT=OFF
# -march=native would build dotproduct.cpp for this machine; the SIMD kernels are chosen at run time.
build tesseract -DLeptonica_DIR="$install/lib/cmake/leptonica" -DBUILD_TRAINING_TOOLS=OFF \
  -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF -DGRAPHICS_DISABLED=ON -DENABLE_OPENCL=OFF \
  -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DINSTALL_CONFIGS=OFF \
  -DCMAKE_CXX_FLAGS="-include $mutex_h" -DCMAKE_EXE_LINKER_FLAGS="-L$work/lib"

rm -rf "$work"
echo "$key" >"$stamp"
echo "build-recogniser: built in $((SECONDS - started)) s into $install" >&2
