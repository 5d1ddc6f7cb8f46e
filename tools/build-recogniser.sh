#!/usr/bin/env bash
# Cross-builds Leptonica and Tesseract as static i686 MinGW libraries from Debian's unpacked
# sources; run by tools/deb-src-build.sh as the build step of cmake/Recogniser.cmake, with the
# win32-threads compilers, since the engine DLLs link that runtime.
# Usage: build-recogniser.sh SRC WORK INSTALL TOOLCHAIN
set -euo pipefail
src=$1 work=$2 install=$3 toolchain=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/deb-src-cmake.sh"

# Its command-line program links Ws2_32, which a case-sensitive file system does not find.
mkdir -p "$work/lib"
ln -sf "$(i686-w64-mingw32-gcc-win32 -print-file-name=libws2_32.a)" "$work/lib/libWs2_32.a"

flags="-O2 -msse2 -mfpmath=sse"
common=(-DCMAKE_C_FLAGS_RELEASE="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$flags -DNDEBUG"
  -DBUILD_SHARED_LIBS=OFF -DSW_BUILD=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)

# Pages reach Leptonica in memory, so it needs none of its image codecs.
deb_src_cmake leptonlib "${common[@]}" -DBUILD_PROG=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON -DLIBWEBP_SUPPORT=OFF -DOPENJPEG_SUPPORT=OFF
# -march=native would build dotproduct.cpp for this machine; the SIMD kernels are chosen at run time.
# GCC's win32 thread model has no std::mutex: std_mutex.h gives one to every source.
deb_src_cmake tesseract "${common[@]}" -DLeptonica_DIR="$install/lib/cmake/leptonica" -DBUILD_TRAINING_TOOLS=OFF \
  -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF -DGRAPHICS_DISABLED=ON -DENABLE_OPENCL=OFF \
  -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DINSTALL_CONFIGS=OFF \
  -DCMAKE_CXX_FLAGS="-include $here/recogniser/std_mutex.h" -DCMAKE_EXE_LINKER_FLAGS="-L$work/lib"
