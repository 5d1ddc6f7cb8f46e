#!/usr/bin/env bash
# Conversion benchmark: N scanned A4 pages at 300 dpi (colour, grey and 1-bit in turn)
# converted by the library's own path under Wine and by native tools, then one table of
# pages per second, ratios and targets. A measurement, not a test: nothing fails on a miss.
# Then the trace line rate (tools/bench/trace-rate.sh), the button path
# (tools/bench/button-path.sh, BENCH_BUTTON_PAGES pages, default 10), and the card copy
# (tools/bench/card-copy.sh): BENCH_CARD_FILES photos (default 2000) through the Copy button
# in both layouts against cp -r. Last the recognition of the OCR engines (tools/bench/ocr.sh):
# word accuracy and seconds a page.
# Usage: tools/benchmark.sh [N]   (default 20, at least 3; MB here are 10^6 bytes)
# BENCH_BUILD_DIR builds elsewhere than the windows preset's folder.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pages=${1:-20}
# Pages go colour, grey, 1-bit in turn: every format needs at least three.
if ! [[ $pages =~ ^[0-9]+$ ]] || [ "$pages" -lt 3 ]; then
  echo "usage: $0 [N >= 3]" >&2
  exit 2
fi

"$repo/tools/install-deps.sh"

# The conversion's and the trace rate's own programs; the panel host and the stand-ins the
# button path and the card copy run with.
targets="convert_bench trace_bench main_job"
build=${BENCH_BUILD_DIR:-}
if [ -z "$build" ]; then
  build=$repo/build/windows
  (cd "$repo" && cmake --preset windows >/dev/null && cmake --build --preset windows -j6 --target $targets)
else
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j6 --target $targets
fi
build=$(realpath "$build")
work=$build/bench
rm -rf "$work"
mkdir -p "$work/theirs"
winwork="Z:${work//\//\\}"

# The pages are written in a run of their own, so the timed run's peak is the conversion's.
prefix=$build/wineprefix
# shellcheck disable=SC2016  # the inner script expands its own arguments
"$repo/tools/wine-session.sh" "$prefix" bash -c '
  "$1" "$2" "$3" "$4" "$5" --make && "$1" "$2" "$3" "$4" "$5" >"$6"' _ \
  "$repo/tools/wine-run.sh" "$prefix" "$build/bin/convert_bench.exe" "$winwork" "$pages" "$work/ours.txt"

# ImageMagick by its own path: an earlier "convert" on PATH may be something else.
magick=
for candidate in /usr/bin/convert-im6.q16 /usr/bin/convert-im6 /usr/bin/magick /usr/bin/convert; do
  if [ -x "$candidate" ] && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
    magick=$candidate
    break
  fi
done
[ -n "$magick" ] || { echo "benchmark: ImageMagick not found" >&2; exit 1; }

shopt -s nullglob
all=("$work"/pages/page_*.bmp)
photo=("$work"/pages/page_*_colour.bmp "$work"/pages/page_*_grey.bmp)
mono=("$work"/pages/page_*_mono.bmp)

# tiffcp reads only TIFF: uncompressed copies, made before any clock runs.
for bmp in "${all[@]}"; do "$magick" "$bmp" -compress none "${bmp%.bmp}.tif"; done

now() { date +%s.%N; }
declare -A theirs_seconds theirs_pages
timed() {  # name pages command...
  local name=$1 count=$2 start
  shift 2
  start=$(now)
  "$@"
  theirs_seconds[$name]=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  theirs_pages[$name]=$count
}
to_jpeg() { for f in "${photo[@]}"; do cjpeg -quality 75 -outfile "$work/theirs/$(basename "${f%.bmp}").jpg" "$f"; done; }
to_pdf() { to_jpeg && img2pdf -o "$work/theirs/theirs.pdf" "$work"/theirs/*.jpg; }
tiff_each() {  # compression pages...
  local c=$1 f
  shift
  for f in "$@"; do tiffcp -c "$c" "${f%.bmp}.tif" "$work/theirs/$(basename "${f%.bmp}")_$c.tif"; done
}
to_png() { for f in "${all[@]}"; do "$magick" "$f" "$work/theirs/$(basename "${f%.bmp}").png"; done; }

timed jpeg ${#photo[@]} to_jpeg
rm -f "$work"/theirs/*.jpg
timed pdf ${#photo[@]} to_pdf
timed packbits ${#all[@]} tiff_each packbits "${all[@]}"
timed g4 ${#mono[@]} tiff_each g4 "${mono[@]}"
timed png ${#all[@]} to_png
png_bytes=$(cat "$work"/theirs/*.png | wc -c)

{
  for name in jpeg pdf packbits g4 png; do
    printf 'theirs\t%s\t%s\t%s\n' "$name" "${theirs_pages[$name]}" "${theirs_seconds[$name]}"
  done
  printf 'theirs_png_bytes\t%s\n' "$png_bytes"
} >"$work/theirs.txt"

echo
echo "$pages pages, A4 300 dpi: colour, grey, 1-bit in turn. JPEG and PDF on the colour and grey pages,"
echo "PackBits and PNG on all, Group 4 on the 1-bit pages. Theirs: cjpeg -quality 75, cjpeg + img2pdf,"
echo "tiffcp -c packbits / -c g4 from uncompressed TIFF, $magick to PNG (one process per page)."
BENCH_CORES=$(nproc) awk -F'\t' '
  function mark(ok) { return ok ? "met" : "missed" }
  FNR == NR && $1 == "result" { ours[$2] = $3 / $4; ours_bytes[$2] = $5; next }
  FNR == NR && $1 == "peak_working_set" { peak = $2; next }
  FNR == NR && $1 == "raw_page" { raw = $2; next }
  FNR == NR && $1 == "cores" { cores = $2; next }
  FNR == NR && $1 == "stage" { stage[++stages] = $0; next }
  $1 == "theirs" { theirs[$2] = $3 / $4; next }
  $1 == "theirs_png_bytes" { png_bytes = $2 }
  END {
    printf "%d cores (%d to the conversion under Wine)\n\n", ENVIRON["BENCH_CORES"], cores
    split("jpeg pdf packbits g4 png", order, " ")
    label["jpeg"] = "JPEG"; label["pdf"] = "PDF"; label["packbits"] = "TIFF PackBits"
    label["g4"] = "TIFF Group 4"; label["png"] = "PNG"
    target["jpeg"] = 2.0; target["pdf"] = 2.0; target["packbits"] = 1.5; target["g4"] = 1.5; target["png"] = 2.0
    printf "%-14s %12s %14s %7s %8s  %s\n", "format", "ours pages/s", "theirs pages/s", "ratio", "target", "result"
    for (i = 1; i <= 5; ++i) {
      f = order[i]; ratio = ours[f] / theirs[f]
      printf "%-14s %12.2f %14.2f %6.2fx %7.2fx  %s\n", label[f], ours[f], theirs[f], ratio, target[f], mark(ratio >= target[f])
    }
    size = ours_bytes["png"] / png_bytes
    printf "PNG size       ours %d bytes, ImageMagick %d bytes: %.3fx (target <= 1.05x)  %s\n",
           ours_bytes["png"], png_bytes, size, mark(size <= 1.05)
    limit = raw + 30e6
    printf "Peak working set %.1f MB, limit one raw page %.1f MB + 30 MB = %.1f MB  %s\n",
           peak / 1e6, raw / 1e6, limit / 1e6, mark(peak <= limit)
    printf "\nOne page, best of 5 runs, ms: convert is the row conversion the codec needs, write one write of\n"
    printf "the output'"'"'s bytes, encode the rest of the save; whole is load, save and free.\n"
    printf "%-7s %-9s %7s %8s %7s %7s %6s %7s\n", "page", "format", "load", "convert", "encode", "write", "free", "whole"
    for (i = 1; i <= stages; ++i) {
      split(stage[i], s, "\t")
      printf "%-7s %-9s %7.1f %8.1f %7.1f %7.1f %6.1f %7.1f\n", s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]
    }
  }' "$work/ours.txt" "$work/theirs.txt"

"$repo/tools/bench/trace-rate.sh" "$build" "$prefix"
"$repo/tools/bench/button-path.sh" "$build" "$prefix" "${BENCH_BUTTON_PAGES:-10}"

# The card copy: the shell's copy shows its progress window, so it runs with a display.
if [ -n "${DISPLAY:-}" ]; then
  "$repo/tools/bench/card-copy.sh" "$build" "$prefix" "${BENCH_CARD_FILES:-2000}"
else
  xvfb-run -a "$repo/tools/bench/card-copy.sh" "$build" "$prefix" "${BENCH_CARD_FILES:-2000}"
fi
"$repo/tools/bench/ocr.sh" "$build" "$prefix"
