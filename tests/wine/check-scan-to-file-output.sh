#!/usr/bin/env bash
# Reads what scan_to_file_tests left in DIR with the Linux tools: the PDF's structure, pages
# and page sizes, the multi-page TIFFs' pages and compression, and with ImageMagick the
# single-page outputs' size, resolution, pixels and JPEG quality.
set -uo pipefail
dir=$1
source "$(dirname "$0")/check-expect.sh"

# Lines holding the text, with every run of blanks made one space, counted.
count_is() {  # expected, text, command...
  local expected=$1 text=$2
  shift 2
  [ "$("$@" 2>&1 | tr -s ' ' | grep -cF -- "$text")" = "$expected" ]
}

pdf=$dir/pdf/type14_00000.pdf
expect "the PDF passes qpdf --check" qpdf --check "$pdf"
expect "the PDF has 3 pages" [ "$(qpdf --show-npages "$pdf" 2>/dev/null)" = 3 ]
# 177 x 118 pixels at 50 dpi.
expect "every page is 254.88 x 169.92 pts" count_is 3 "size: 254.88 x 169.92 pts" pdfinfo -f 1 -l 3 "$pdf"
expect "every page holds one colour JPEG" count_is 3 "image 177 118 rgb 3 8 jpeg" pdfimages -list "$pdf"

tiff=$dir/tiff/type8_00000.tif
expect "the uncompressed TIFF has 3 pages" count_is 3 "Compression Scheme: None" tiffinfo "$tiff"
expect "its pages are 177 x 118" count_is 3 "Image Width: 177 Image Length: 118" tiffinfo "$tiff"
g4=$dir/tiff/type11_00000.tif
expect "the Group 4 TIFF has 3 pages" count_is 3 "Compression Scheme: CCITT Group 4" tiffinfo "$g4"
expect "its pages are 1 bit" count_is 3 "Bits/Sample: 1" tiffinfo "$g4"

# By full path, as $identify.
compare=/usr/bin/compare-im6.q16

# "width height dpi" of the first frame, the resolution in dots per inch, rounded.
size_and_dpi() {  # file
  "$identify" -format '%w %h %x %y %U\n' "$1[0]" 2>/dev/null | awk '
    { scale = $5 == "PixelsPerCentimeter" ? 2.54 : 1
      printf "%d %d %d %d\n", $1, $2, $3 * scale + 0.5, $4 * scale + 0.5 }'
}

# Pixels that differ between two images, as compare -metric AE counts them.
differing_pixels() {  # file, reference
  "$compare" -metric AE "$1" "$2" null: 2>&1
}

single=$dir/single
bmp=$single/type0_00000.bmp
# 0 BMP, 12 PNG, 4 uncompressed, 5 PackBits and 6 Group 4 TIFF.
for type in 0 12 4 5 6; do
  file=$(ls "$single"/type${type}_00000.* 2>/dev/null)
  expect "type $type output is 177 x 118 at 50 dpi" [ "$(size_and_dpi "$file")" = "177 118 50 50" ]
done
for row in "4:None" "5:PackBits" "6:CCITT Group 4"; do
  type=${row%%:*}
  expect "type $type TIFF is ${row#*:}" count_is 1 "Compression Scheme: ${row#*:}" tiffinfo "$single/type${type}_00000.tif"
done
# The BMP output is the scanned page losslessly converted.
for type in 12 4 5; do
  file=$(ls "$single"/type${type}_00000.* 2>/dev/null)
  expect "type $type output has the BMP's pixels" [ "$(differing_pixels "$file" "$bmp")" = 0 ]
done
expect "the multi-page TIFF's first page has the BMP's pixels" [ "$(differing_pixels "$tiff[0]" "$bmp")" = 0 ]
# Quality factor 30 is libjpeg's quality 75.
quality=$("$identify" -format '%Q' "$single/type3_00000.jpg" 2>/dev/null)
near_75() { [ "${1:-0}" -ge 73 ] && [ "${1:-0}" -le 77 ]; }
expect "the JPEG's estimated quality is near 75 (got $quality)" near_75 "$quality"

# What a failing page left: each file opens whole with the tool for its kind, and only the
# single-page outputs made before the failing page are there.
failures=$dir/failures
for file in "$failures"/*; do
  [ -e "$file" ] || continue
  case $file in
    *.pdf) expect "$(basename "$file") passes qpdf --check" qpdf --check "$file" ;;
    *.tif) expect "$(basename "$file") reads with tiffinfo -D" tiffinfo -D "$file" ;;
    *) expect "$(basename "$file") reads whole with ImageMagick" "$identify" -regard-warnings "$file" ;;
  esac
done
expect "single-page outputs before the failing page are left, nothing else" \
  [ "$(ls "$failures" | sed -E 's/_[0-9]+\.[a-z]+$//' | sort | uniq -c | tr -s ' ' | tr '\n' ,)" = \
    " 1 fail0p2_, 2 fail0p3_, 1 fail12p2_, 2 fail12p3_, 1 fail3p2_, 2 fail3p3_, 1 fail4p2_, 2 fail4p3_," ]

expect_summary
