#!/usr/bin/env bash
# The build step of cmake/DebSource.cmake: unpacks Debian source packages (as fetched by
# tools/install-deps.sh) into ROOT/src and has SCRIPT build them, all inside ROOT:
#   bash SCRIPT SRC WORK INSTALL TOOLCHAIN [PREFIX...]
# with SRC/PACKAGE the unpacked sources, WORK a scratch folder (removed afterwards), INSTALL
# the result and each PREFIX the result of a set built before (PREFIXES, colon-separated).
# SCRIPT's output goes to ROOT/logs/build.log, whose end is shown when it fails.
# ROOT/stamp holds KEY after a build; a later run with the same KEY does nothing.
# Usage: deb-src-build.sh ROOT KEY SCRIPT TOOLCHAIN PREFIXES DSC...
set -euo pipefail
root=$1 key=$2 script=$3 toolchain=$4
IFS=: read -r -a prefixes <<<"$5"
shift 5
stamp=$root/stamp
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  touch "$stamp"
  exit 0
fi
started=$SECONDS
src=$root/src work=$root/work install=$root/install logs=$root/logs
rm -rf "$src" "$work" "$install" "$stamp"
mkdir -p "$src" "$work" "$install" "$logs"
log=$logs/build.log
: >"$log"
# apt checked the files when it fetched them; no keyring is read here.
for dsc in "$@"; do
  package=$(basename "$dsc" .dsc)
  package=${package%%_*}
  dpkg-source --no-check -x "$dsc" "$src/$package" >>"$log" 2>&1 || {
    cat "$log" >&2
    echo "deb-src-build: cannot unpack $dsc" >&2
    exit 1
  }
done
if ! bash "$script" "$src" "$work" "$install" "$toolchain" "${prefixes[@]}" >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "deb-src-build: $(basename "$script") failed, see $log" >&2
  exit 1
fi
rm -rf "$work"
echo "$key" >"$stamp"
echo "deb-src-build: $(basename "$script") built in $((SECONDS - started)) s into $install"
