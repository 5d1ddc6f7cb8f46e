#!/usr/bin/env bash
# Cross-builds the image codecs (libjpeg-turbo, libtiff, libpng) as static i686 MinGW
# libraries from Debian's unpacked sources; run by tools/deb-src-build.sh as the build step
# of cmake/Codecs.cmake. zlib is Debian's MinGW binary (libz-mingw-w64-dev).
# Usage: build-codecs.sh SRC WORK INSTALL TOOLCHAIN
set -euo pipefail
src=$1 work=$2 install=$3 toolchain=$4
source "$(dirname "${BASH_SOURCE[0]}")/deb-src-cmake.sh"

# The three builds are independent; libpng finds zlib in the MinGW sysroot.
deb_src_cmake libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON &
jpeg=$!
deb_src_cmake tiff -DBUILD_SHARED_LIBS=OFF -Dcxx=OFF -Djpeg=OFF -Dzlib=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
  -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
  -Dtiff-contrib=OFF -Dtiff-docs=OFF &
tiff=$!
deb_src_cmake libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON &
png=$!
failed=0
for job in $jpeg $tiff $png; do
  wait "$job" || failed=1
done
exit $failed
