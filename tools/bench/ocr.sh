#!/usr/bin/env bash
# Recognition benchmark: the engines' recogniser under Wine, its English model loaded once as
# for a job, on the virtual scanner's A4 pages (300 and 200 dpi; colour, grey and 1-bit) and
# on a page of ordinary prose (tools/bench/prose.txt) set by ImageMagick in Liberation Serif
# 11 pt; each page's word accuracy (tools/word-accuracy.py) and seconds against the targets
# (98 % at 300 dpi, 95 % at 200 dpi, 2 s a page). A measurement: nothing fails on a miss.
# Usage: ocr.sh BUILD PREFIX   (BUILD: a configured windows build folder; ocr_bench is built)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "$1")
prefix=$2
work=$build/bench/ocr
rm -rf "$work"
mkdir -p "$work"
win() { local p=$1; echo "Z:${p//\//\\}"; }
cmake --build "$build" --target ocr_bench >/dev/null
magick=/usr/bin/convert-im6.q16
[ -x "$magick" ] || magick=/usr/bin/convert

"$here/../wine-run.sh" "$prefix" "$build/bin/ocr_bench.exe" --make "$(win "$work")"
for dpi in 300 200; do
  # The text block 6.5 inches wide on an A4 page, an inch from the top and the left.
  "$magick" -density "$dpi" -units PixelsPerInch -background white -fill black -font Liberation-Serif \
    -pointsize 11 -size "$((dpi * 13 / 2))x" "caption:$(cat "$here/prose.txt")" \
    -gravity northwest -extent "$((dpi * 8268 / 1000 - dpi))x$((dpi * 11693 / 1000 - dpi))" \
    -gravity southeast -extent "$((dpi * 8268 / 1000))x$((dpi * 11693 / 1000))" \
    -type truecolor "BMP3:$work/prose_${dpi}_colour.bmp"
  cp "$here/prose.txt" "$work/prose_${dpi}_colour.ref.txt"
done

pages=()
for bmp in "$work"/*.bmp; do pages+=("$(win "$bmp")"); done
"$here/../wine-run.sh" "$prefix" "$build/bin/ocr_bench.exe" "${pages[@]}" >"$work/times.txt"

echo "Recognition under Wine (English model loaded once: $(awk -F'\t' '$1 == "model" { print $2 }' "$work/times.txt") ms)"
printf '  %-22s %10s %12s %8s  %s\n' page accuracy words seconds target
worst_time=0
while IFS=$'\t' read -r name ms; do
  [ "$name" != model ] || continue
  stem=$work/${name%.bmp}
  read -r percent counts _ < <(python3 "$here/../word-accuracy.py" "$stem.ref.txt" "$stem.txt")
  dpi=${name#*_}
  dpi=${dpi%%_*}
  want=98
  [ "$dpi" = 300 ] || want=95
  verdict=met
  awk -v a="${percent%\%}" -v w="$want" -v t="$ms" 'BEGIN { exit !(a >= w && t <= 2000) }' || verdict=MISSED
  printf '  %-22s %10s %12s %8.2f  %s %% and 2 s: %s\n' "${name%.bmp}" "$percent" "$counts" \
    "$(awk -v t="$ms" 'BEGIN { print t / 1000 }')" "$want" "$verdict"
done <"$work/times.txt"
