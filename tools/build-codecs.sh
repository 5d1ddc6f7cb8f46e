#!/usr/bin/env bash
# Cross-builds the image codecs (libjpeg-turbo, libtiff, libpng) as static i686 MinGW
# libraries from Debian's source packages: BUILD_DIR/codecs/src holds the sources,
# BUILD_DIR/codecs/install the result. A stamp there makes later runs do nothing until this
# script or the toolchain file changes. zlib is Debian's MinGW binary (libz-mingw-w64-dev).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$repo/cmake/mingw-i686.cmake
root=$(realpath -m "$1")/codecs
src=$root/src
work=$root/work
install=$root/install
logs=$root/logs
stamp=$install/codecs.stamp
packages=(libjpeg-turbo tiff libpng1.6)

key=$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  exit 0
fi
started=$SECONDS

# A deb-src twin of every Debian entry the machine already uses, unless one is there.
have_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

add_deb_src() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-codecs: no deb-src entries in the apt sources; run as root once to add them" >&2
    exit 1
  fi
  local sources
  sources=$(awk 'BEGIN { RS = ""; FS = OFS = "\n"; ORS = "\n\n" }
                 { deb = 0; debian = 0
                   for (i = 1; i <= NF; i++) {
                     if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/) { deb = 1; $i = "Types: deb-src" }
                     if ($i ~ /^URIs:.*debian/) debian = 1
                   }
                   if (deb && debian) print }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$sources" ] && printf '%s\n' "$sources" >/etc/apt/sources.list.d/fctl-deb-src.sources
  local lines
  lines=$(sed -nE 's/^[[:space:]]*deb([[:space:]].*debian.*)$/deb-src\1/p' /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$lines" ] && printf '%s\n' "$lines" >/etc/apt/sources.list.d/fctl-deb-src.list
  if [ -z "$sources" ] && [ -z "$lines" ]; then
    echo "build-codecs: no Debian apt source to add a deb-src twin for" >&2
    exit 1
  fi
  apt-get update -qq
}

# The newest version whose files the mirror serves: a security update's sources may not be
# there even when its binaries are.
fetch_one() {
  local p=$1 v
  for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -rVu); do
    if (cd "$src" && apt-get source --download-only -qq "$p=$v") >>"$logs/fetch.log" 2>&1; then
      rm -rf "${src:?}/$p"
      dpkg-source -x "$src/${p}_${v#*:}.dsc" "$src/$p" >>"$logs/fetch.log" 2>&1
      echo "$v" >"$src/$p/.unpacked"
      return
    fi
  done
  cat "$logs/fetch.log" >&2
  echo "build-codecs: cannot fetch the sources of $p" >&2
  exit 1
}

fetch() {
  mkdir -p "$src"
  local p
  for p in "${packages[@]}"; do
    [ -f "$src/$p/.unpacked" ] && continue
    have_deb_src || add_deb_src
    fetch_one "$p"
  done
}

# configure, build and install one package; output goes to its log.
build() {
  local name=$1
  shift
  {
    cmake -S "$src/$name" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" -DCMAKE_PREFIX_PATH="$install" "$@" &&
      cmake --build "$work/$name" &&
      cmake --install "$work/$name"
  } >"$logs/$name.log" 2>&1 || {
    tail -n 40 "$logs/$name.log" >&2
    echo "build-codecs: $name failed, see $logs/$name.log" >&2
    return 1
  }
}

rm -rf "$work" "$install"
mkdir -p "$work" "$install" "$logs"
fetch

# The three builds are independent; libpng finds zlib in the MinGW sysroot.
build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON &
jpeg=$!
build tiff -DBUILD_SHARED_LIBS=OFF -Dcxx=OFF -Djpeg=OFF -Dzlib=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
  -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
  -Dtiff-contrib=OFF -Dtiff-docs=OFF &
tiff=$!
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON &
png=$!
failed=0
for job in $jpeg $tiff $png; do
  wait "$job" || failed=1
done
[ $failed -eq 0 ] || exit 1

rm -rf "$work"
echo "$key" >"$stamp"
echo "build-codecs: built in $((SECONDS - started)) s into $install" >&2
