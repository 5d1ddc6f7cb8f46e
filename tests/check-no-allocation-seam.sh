#!/usr/bin/env bash
# The failing operator new of the tests stays in the tests: the shipped DLL holds none of its
# code, and neither the DLL's own objects nor the libraries it links define an allocation
# function, so the DLL's operator new and delete are the runtime's. The seam's own object
# must be found to define them, or the check would prove nothing.
# Usage: check-no-allocation-seam.sh nm ksqdFCtl.dll SEAM-OBJECT OBJECT-OR-ARCHIVE...
set -euo pipefail
nm=$1 dll=$2 seam=$3
shift 3
definitions() {
  "$nm" --defined-only "$1" | awk 'NF==3 && $2 ~ /^[TW]$/ {print $3}' |
    grep -E '^_?_Z(nw[jm]|na[jm]|dlPv|daPv)' || true
}
bad=0
if [ -z "$(definitions "$seam")" ]; then
  echo "the seam's object $seam defines no allocation function: the check is blind"; bad=1
fi
if "$nm" "$dll" | awk '{print $NF}' | grep -q 'testalloc'; then
  echo "$dll holds the tests' allocation seam"; bad=1
fi
for piece in "$@"; do
  defined=$(definitions "$piece")
  if [ -n "$defined" ]; then
    echo "$(basename "$piece") defines allocation functions:"; printf '  %s\n' $defined; bad=1
  fi
done
[ $bad -eq 0 ] && echo "no allocation seam in the DLL or what it links"
exit $bad
