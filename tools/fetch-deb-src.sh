#!/usr/bin/env bash
# Fetches Debian source packages (download only) into /var/cache/fctl-deb-src/PACKAGE/, adding
# a deb-src twin of the machine's Debian apt entries when there is none. Skips a package whose
# folder already holds a .dsc. Run by tools/install-deps.sh; the build unpacks from there.
set -euo pipefail

cache=${FCTL_DEB_SRC:-/var/cache/fctl-deb-src}

have_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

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
    echo "fetch-deb-src: no Debian apt source to add a deb-src twin for" >&2
    exit 1
  fi
  apt-get update -qq
}

# The newest version whose files the mirror serves: a security update's sources may not be
# there even when its binaries are.
fetch_one() {
  local p=$1 dir=$cache/$1 v
  mkdir -p "$dir"
  for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -rVu); do
    if (cd "$dir" && apt-get source --download-only -qq "$p=$v") >"$dir/fetch.log" 2>&1; then
      return
    fi
  done
  cat "$dir/fetch.log" >&2
  echo "fetch-deb-src: cannot fetch the sources of $p" >&2
  exit 1
}

for p in "$@"; do
  compgen -G "$cache/$p/*.dsc" >/dev/null && continue
  if [ "$(id -u)" -ne 0 ]; then
    echo "fetch-deb-src: the sources of $p are missing; run tools/install-deps.sh as root" >&2
    exit 1
  fi
  have_deb_src || { apt-get update -qq; add_deb_src; }
  apt-cache showsrc "$p" >/dev/null 2>&1 || apt-get update -qq
  fetch_one "$p"
done
