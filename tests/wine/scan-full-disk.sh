#!/usr/bin/env bash
# Mounts a small tmpfs as drive X: of the test prefix, runs scan_full_disk_tests on it and
# reads every file the cases left with the Linux tools. Where the machine allows no mount
# (not root, or a container without the capability) it skips with ctest's skip code.
# Usage: scan-full-disk.sh WINE_RUN PREFIX TEST_EXE DISK_DIR OUT_DIR
set -uo pipefail
wine_run=$1 prefix=$2 test_exe=$3 disk=$4 out=$5
skipped=77
drive=$prefix/dosdevices/x:
source "$(dirname "$0")/check-expect.sh"

# Also ends a mount that a killed run left behind.
release() {
  rm -f "$drive"
  if mountpoint -q "$disk"; then umount "$disk" 2>/dev/null || umount -l "$disk"; fi
}
release
trap release EXIT
trap "exit 1" INT TERM HUP
mkdir -p "$disk"
if ! mount -t tmpfs -o size=1m fctl-full-disk "$disk" 2>/dev/null; then
  echo "scan-full-disk: this machine allows no tmpfs mount here; skipped"
  exit $skipped
fi
ln -sfn "$disk" "$drive"
rm -rf "$out"
mkdir -p "$out"
FCTL_FULL_DISK=1 "$wine_run" "$prefix" "$test_exe" || exit 1

quietly() { "$@" >/dev/null 2>&1; }
for file in "$out"/*/*; do
  [ -e "$file" ] || continue
  what=${file#"$out"/}
  case $file in
    *.pdf) expect "$what passes qpdf --check" quietly qpdf --check "$file" ;;
    *.tif) expect "$what reads with tiffinfo -D" quietly tiffinfo -D "$file" ;;
    *) expect "$what reads whole with ImageMagick" quietly "$identify" -regard-warnings "$file" ;;
  esac
done
expect "single-page outputs before the full page are left, nothing else" \
  [ "$(cd "$out" && ls */* 2>/dev/null | cut -d/ -f1 | sort | uniq -c | tr -s ' ' | tr '\n' ,)" = \
    " 1 type0p2, 2 type0p3, 1 type12p2, 2 type12p3, 1 type3p2, 2 type3p3, 1 type4p2, 2 type4p3," ]
expect_summary
