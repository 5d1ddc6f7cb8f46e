#!/usr/bin/env bash
# Reads what scan_to_file_tests left in DIR with the Linux tools: the PDF's structure, pages
# and page sizes, and the multi-page TIFFs' pages and compression.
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

expect_summary
