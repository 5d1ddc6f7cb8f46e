#!/usr/bin/env bash
# Button path benchmark: N A4 pages at 300 dpi scanned by the virtual scanner and converted
# by one press of scan to file through the panel host under Wine, per format, against the
# native tools on the same pages. The press's conversion time comes from its trace: from
# the first page's "Convert File Start." to the end of ScanTo::ConvertFile. Then where a
# page's time goes, from the trace. A measurement, not a test.
# Usage: button-path.sh BUILD PREFIX [N]   (BUILD: the windows build folder; default 10)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
prefix=$(realpath "$2")
pages=${3:-10}

work=$build/bench/button
rm -rf "$work"
mkdir -p "$work/host" "$work/temp" "$work/theirs"
win() { local p=$1; echo "Z:${p//\//\\}"; }
for f in ksqdMCtl.exe ksqdFCtl.dll KsDbgOut.dll ksqddctl.dll KsImgPDF.dll ksqdtwn.dll ksqdwia.dll; do
  cp "$build/bin/$f" "$work/host/"
done

# name, colour type (3 colour, 0 black and white), file type. The BMP presses keep the
# scanner's pages for the native tools.
presses="bmp-colour 3 0
bmp-mono 0 0
jpeg 3 3
pdf 3 14
packbits 3 9
g4 0 10"
while read -r name colour type; do
  printf '[0x1000008]\nScanResolution = 300\nColorType = %s\nPaperSizeID = 0\nFileType = %s\nFileNameFormat = Page\nFinalFolderPath = %s\n' \
    "$colour" "$type" "$(win "$work/out-$name")" >"$work/host/$name.ini"
done <<<"$presses"

export KSQDSCAN_SHEETS=$pages TMP TEMP
TMP=$(win "$work/temp") TEMP=$TMP
# shellcheck disable=SC2016  # the inner script expands its own arguments
"$repo/tools/wine-session.sh" "$prefix" bash -c '
  cd "$2"
  for name in $4; do
    export KSQDDCTL_SETTINGS="$3\\$name.ini" KSDBGOUT_LOG="$3\\trace-$name.log"
    "$1" "$5" ksqdMCtl.exe /peak 1000008 | tr -d "\r" >"result-$name.txt"
  done' _ "$repo/tools/wine-run.sh" "$work/host" "$(win "$work/host")" "$(cut -d' ' -f1 <<<"$presses" | xargs)" \
  "$prefix"

shopt -s nullglob
colour=("$work"/out-bmp-colour/*.bmp)
mono=("$work"/out-bmp-mono/*.bmp)
magick=$(command -v convert-im6.q16 || command -v convert)
# tiffcp reads only TIFF: uncompressed copies, made before any clock runs.
for bmp in "${colour[@]}" "${mono[@]}"; do "$magick" "$bmp" -compress none "${bmp%.bmp}.tif"; done

now() { date +%s.%N; }
declare -A theirs
timed() {  # name command...
  local name=$1 start
  shift
  start=$(now)
  "$@"
  theirs[$name]=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
}
to_jpeg() { for f in "${colour[@]}"; do cjpeg -quality 75 -outfile "$work/theirs/$(basename "${f%.bmp}").jpg" "$f"; done; }
to_pdf() { to_jpeg && img2pdf -o "$work/theirs/theirs.pdf" "$work"/theirs/*.jpg; }
tiffs() { local f; for f in "$@"; do printf '%s\n' "${f%.bmp}.tif"; done; }
timed jpeg to_jpeg
rm -f "$work"/theirs/*.jpg
timed pdf to_pdf
mapfile -t colour_tiffs < <(tiffs "${colour[@]}")
mapfile -t mono_tiffs < <(tiffs "${mono[@]}")
timed packbits tiffcp -c packbits "${colour_tiffs[@]}" "$work/theirs/packbits.tif"
timed g4 tiffcp -c g4 "${mono_tiffs[@]}" "$work/theirs/g4.tif"

echo
echo "Button path: $pages A4 300 dpi pages scanned by the virtual scanner and converted by one press of"
echo "scan to file (ksqdMCtl.exe, trace on), the conversion timed from the trace; theirs on the same pages:"
echo "cjpeg -quality 75 and cjpeg + img2pdf per page, tiffcp -c packbits / -c g4 as one process over all."
for name in jpeg pdf packbits g4; do
  printf 'theirs\t%s\t%s\n' "$name" "${theirs[$name]}"
  printf 'peak\t%s\t%s\t%s\n' "$name" "$(sed -n 's/^peak working set \([0-9]*\) bytes$/\1/p' "$work/host/result-$name.txt")" \
    "$(sed -n 's/^working set \([0-9]*\) bytes$/\1/p' "$work/host/result-$name.txt")"
  printf 'result\t%s\t%s\n' "$name" "$(sed -n 's/^DispatchFuncMessage(0x1000008) = //p' "$work/host/result-$name.txt")"
  tr -d '\r' <"$work/host/trace-$name.log" | sed "s/^/trace\t$name\t/"
done | awk -F'\t' -v pages="$pages" -v raw=$((2480 * 3507 * 3)) -f "$repo/tools/bench/button-path.awk"
