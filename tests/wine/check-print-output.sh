#!/usr/bin/env bash
# Measures with ghostscript's bbox device what scan_to_print_tests printed into DIR: each
# page's marked area is the page image, drawn from device pixel (1, 1) of a 300-dpi letter
# page (612 x 792 points, 0.24 points a pixel, origin at the bottom left).
set -uo pipefail
dir=$1
source "$(dirname "$0")/check-expect.sh"

# The HiResBoundingBox of every page, one "x0 y0 x1 y1" line each.
boxes() { gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox "$1" 2>&1 | awk '/^%%HiResBoundingBox:/ {print $2, $3, $4, $5}'; }

# Every one of `pages` boxes within 0.3 points of the expected corners.
boxes_are() {  # file, pages, x0, y0, x1, y1
  local file=$1 pages=$2
  shift 2
  boxes "$file" | awk -v n="$pages" -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" '
    function near(a, b) { return a - b < 0.3 && b - a < 0.3 }
    { seen++; if (!(near($1, x0) && near($2, y0) && near($3, x1) && near($4, y1))) { print "page " seen ": " $0 > "/dev/stderr"; bad++ } }
    END { exit !(seen == n && bad == 0) }'
}

# 1062 x 708 pixels at actual size: 254.88 x 169.92 points after the one-pixel offset.
expect "actual size: three pages at (0.24, 0.24) from the top left, 1062 x 708 pixels" \
  boxes_are "$dir/actual.ps" 3 0.24 621.84 255.12 791.76
# Fitted: 2550 x 1700 pixels; the page's right edge cuts the last pixel column.
expect "fit to page: three pages 2550 x 1700 pixels, to the right edge" \
  boxes_are "$dir/fit.ps" 3 0.24 383.76 612 791.76

expect_summary
