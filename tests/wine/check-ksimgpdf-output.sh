#!/usr/bin/env bash
# Reads the PDFs that ksimgpdf_tests left in DIR with programs that read PDF for a living:
# qpdf's structure check, pdfinfo's pages and sizes, pdfimages' list of the images stored.
set -uo pipefail
dir=$1
source "$(dirname "$0")/check-expect.sh"

# Column-aligned reports with every run of blanks made one space.
squeezed() { "$@" 2>&1 | tr -s ' '; }

has() {  # text, command...
  local text=$1
  shift
  squeezed "$@" | grep -qF -- "$text"
}

pages_are() { [ "$(qpdf --show-npages "$dir/$1" 2>/dev/null)" = "$2" ]; }

for pdf in two-pages forced-second-page forced-close late-setting bad; do
  expect "$pdf.pdf passes qpdf --check" qpdf --check "$dir/$pdf.pdf"
done
expect "two-pages.pdf has 2 pages" pages_are two-pages.pdf 2
expect "page 1 is 310 x 438 pixels at 300 dpi" has "Page 1 size: 74.4 x 105.12 pts" pdfinfo -f 1 -l 2 "$dir/two-pages.pdf"
expect "page 2 is 212 x 275 pixels at 200 dpi" has "Page 2 size: 76.32 x 99 pts" pdfinfo -f 1 -l 2 "$dir/two-pages.pdf"
expect "page 1 holds the colour JPEG" has " 1 0 image 310 438 rgb 3 8 jpeg" pdfimages -list "$dir/two-pages.pdf"
expect "page 2 holds the grey JPEG" has " 2 1 image 212 275 gray 1 8 jpeg" pdfimages -list "$dir/two-pages.pdf"
expect "the forced failure of page 2 left page 1" pages_are forced-second-page.pdf 1
expect "a forced close failure still finished the PDF" pages_are forced-close.pdf 1
expect "the write failed while the setting asked for it" pages_are late-setting.pdf 1
# Poppler refuses a PDF without pages; qpdf reads it.
expect "refused pages left an empty PDF" pages_are bad.pdf 0

expect_summary
