#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine: the packages, and the
# Debian source packages the Windows build compiles, fetched (not unpacked) into
# /var/cache/fctl-deb-src/PACKAGE/ (cmake/DebSource.cmake reads them from there). The only
# script that changes the machine. Idempotent and quick when everything is present; as a
# non-root user it prints what to run instead.
set -euo pipefail

packages=(mingw-w64 g++-mingw-w64-i686-posix wine wine32 xvfb xauth cmake ninja-build
          googletest clang libclang-rt-14-dev ghostscript
          nasm libz-mingw-w64-dev dpkg-dev libjpeg62-turbo-dev libtiff-dev libpng-dev zlib1g-dev
          libtiff-tools poppler-utils qpdf imagemagick libjpeg-turbo-progs img2pdf python3
          chromium chromium-driver python3-selenium
          tesseract-ocr-eng fonts-liberation unrtf libstb-dev)
# Cross-built for the DLL from these (see cmake/Codecs.cmake), and for the OCR engine
# stand-ins (cmake/Recogniser.cmake).
source_packages=(libjpeg-turbo tiff libpng1.6 leptonlib tesseract)
source_cache=/var/cache/fctl-deb-src

missing=()
for p in "${packages[@]}"; do
  arch_p=$p
  [ "$p" = wine32 ] && arch_p=wine32:i386
  dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
# A package's folder appears complete or not at all (fetch_source renames it into place).
missing_sources=()
for p in "${source_packages[@]}"; do
  [ -d "$source_cache/$p" ] || missing_sources+=("$p")
done

[ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ] && [ ${#missing_sources[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing build dependencies. Run as root:" >&2
  if [ ${#missing[@]} -ne 0 ] || [ $need_i386 -eq 1 ]; then
    echo "  dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
  fi
  [ ${#missing_sources[@]} -eq 0 ] ||
    echo "  $(realpath "${BASH_SOURCE[0]}")   # adds deb-src entries, fetches the sources of ${missing_sources[*]} into $source_cache" >&2
  exit 1
fi

apt_get() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }

if [ ${#missing[@]} -ne 0 ] || [ $need_i386 -eq 1 ]; then
  echo "Installing: ${missing[*]}" >&2
  [ $need_i386 -eq 1 ] && dpkg --add-architecture i386
  apt_get update -qq
  DEBIAN_FRONTEND=noninteractive apt_get install -y -qq "${missing[@]}" >/dev/null
fi

have_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# A deb-src twin of every Debian entry the machine already uses.
add_deb_src() {
  local sources lines
  sources=$(awk 'BEGIN { RS = ""; FS = OFS = "\n"; ORS = "\n\n" }
                 { deb = 0; debian = 0
                   for (i = 1; i <= NF; i++) {
                     if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/) { deb = 1; $i = "Types: deb-src" }
                     if ($i ~ /^URIs:.*debian/) debian = 1
                   }
                   if (deb && debian) print }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$sources" ] && printf '%s\n' "$sources" >/etc/apt/sources.list.d/fctl-deb-src.sources
  lines=$(sed -nE 's/^[[:space:]]*deb([[:space:]].*debian.*)$/deb-src\1/p' /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$lines" ] && printf '%s\n' "$lines" >/etc/apt/sources.list.d/fctl-deb-src.list
  if [ -z "$sources" ] && [ -z "$lines" ]; then
    echo "install-deps: no Debian apt source to add a deb-src twin for" >&2
    exit 1
  fi
}

# The newest version whose files the mirror serves (a security update's sources may not be
# there even when its binaries are), fetched beside the cache and renamed into place.
fetch_source() {  # package
  local p=$1 v part=$source_cache/.partial-$1
  for v in $(apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -rVu); do
    rm -rf "$part" && mkdir -p "$part"
    if (cd "$part" && apt_get source --download-only -qq "$p=$v") >"$source_cache/.fetch-$p.log" 2>&1; then
      mv "$part" "$source_cache/$p"
      rm -f "$source_cache/.fetch-$p.log"
      echo "install-deps: fetched the sources of $p $v into $source_cache/$p" >&2
      return
    fi
  done
  rm -rf "$part"
  cat "$source_cache/.fetch-$p.log" >&2 2>/dev/null || true
  echo "install-deps: cannot fetch the sources of $p" >&2
  exit 1
}

if [ ${#missing_sources[@]} -ne 0 ]; then
  mkdir -p "$source_cache"
  if ! have_deb_src; then
    add_deb_src
    apt_get update -qq
  elif [ -z "$(apt-cache showsrc "${missing_sources[0]}" 2>/dev/null)" ]; then
    apt_get update -qq
  fi
  for p in "${missing_sources[@]}"; do fetch_source "$p"; done
fi
