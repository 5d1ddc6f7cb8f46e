#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine. Idempotent and quick
# when everything is present; as a non-root user it prints the install command instead.
set -euo pipefail

packages=(mingw-w64 g++-mingw-w64-i686-posix wine wine32 xvfb xauth cmake ninja-build
          googletest clang libclang-rt-14-dev ghostscript
          nasm libz-mingw-w64-dev dpkg-dev libjpeg62-turbo-dev libtiff-dev libpng-dev zlib1g-dev
          libtiff-tools poppler-utils qpdf imagemagick libjpeg-turbo-progs img2pdf
          tesseract-ocr-eng fonts-liberation unrtf libstb-dev)

missing=()
for p in "${packages[@]}"; do
  arch_p=$p
  [ "$p" = wine32 ] && arch_p=wine32:i386
  dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

# The Debian source packages the build unpacks and cross-builds.
fetch_sources() {
  "$(dirname "${BASH_SOURCE[0]}")/fetch-deb-src.sh" leptonlib tesseract
}

[ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ] && { fetch_sources; exit 0; }

cmd="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing build dependencies. Run as root:" >&2
  echo "  $cmd" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
[ $need_i386 -eq 1 ] && dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fetch_sources
