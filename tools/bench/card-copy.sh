#!/usr/bin/env bash
# Card copy benchmark, a measurement, not a test. Two cards on drive L: of the prefix, each
# copied by the library's Copy button through the panel host under Wine, against `cp -r` of
# the same tree natively:
# - N photos of 200 KB in DCIM/1nnQDCAM folders (200 a folder, a day apart), once keeping the
#   card's folders and once into date folders: files per second, and the button's own time
#   per file beyond the shell's copy (from the trace: the press's start of the copy to the
#   shell call, that is the checks, both walks, both lists and their trace lines);
# - P photos of real size (BENCH_CARD_PHOTOS, default 300, of BENCH_CARD_PHOTO_BYTES, default
#   4 MB), keeping the card's folders: the button's time against cp -r and against the
#   tree's size read at 90 MB/s (a UHS-I card), which tells whether the card or the
#   software bounds the button.
# Usage: card-copy.sh BUILD PREFIX [N]   (BUILD: the windows build folder; PREFIX: a Wine
# prefix, absolute: drive L: is linked inside it)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD PREFIX [N]" >&2
  exit 2
fi
case $2 in
  /*) ;;
  *) echo "$0: the prefix must be an absolute path (drive L: is a link inside it), not '$2'" >&2; exit 2 ;;
esac
build=$(realpath "$1")
prefix=$2
files=${3:-2000}
photos=${BENCH_CARD_PHOTOS:-300}
photo_bytes=${BENCH_CARD_PHOTO_BYTES:-4000000}
per_folder=200
size=200000
target=0.8
own_target_ms=1.0
card_rate=90000000

work=$build/bench/card
rm -rf "$work"
mkdir -p "$work/host"
win() { local p=$1; echo "Z:${p//\//\\}"; }

# A card: COUNT copies of one random body of BYTES, PER to a folder, the folders a day apart.
make_card() {  # folder count bytes per
  local card=$1 count=$2 bytes=$3 per=$4 i folder name
  head -c "$bytes" /dev/urandom >"$work/body"
  for ((i = 0; i < count; ++i)); do
    folder=$card/DCIM/$((100 + i / per))QDCAM
    [ -d "$folder" ] || mkdir -p "$folder"
    name=$(printf 'IMG_%04d.JPG' $((i + 1)))
    cp "$work/body" "$folder/$name"
    touch -d "2026-06-$((1 + i / per % 28)) 12:00 UTC" "$folder/$name"
  done
  rm "$work/body"
}
make_card "$work/card" "$files" "$size" "$per_folder"
make_card "$work/photos" "$photos" "$photo_bytes" 100

for f in ksqdMCtl.exe ksqdFCtl.dll KsDbgOut.dll ksqddctl.dll KsImgPDF.dll ksqdsrch.dll; do
  cp "$build/bin/$f" "$work/host/"
done
settings() {  # destination folder-mode
  printf '[Device]\nStoDevName = QDMAKER QD3-MFC Storage\n[0x8000002]\nCLTDestFolder = %s\nFolderMode = %s\nFullDateName = 1\nJPG = 1\nOverWrite = 1\n' \
    "$(win "$1")" "$2"
}
settings "$work/out-kept" 0 >"$work/host/kept.ini"
settings "$work/out-dated" 1 >"$work/host/dated.ini"
settings "$work/out-photos" 0 >"$work/host/photos.ini"

now() { date +%s.%N; }
export KSQDSRCH_DRIVE='L:\' KSQDSRCH_CALLLOG="$(win "$work/search.log")"
# shellcheck disable=SC2016  # the inner script expands its own arguments
"$repo/tools/wine-session.sh" "$prefix" bash -c '
  now() { date +%s.%N; }
  cd "$2"
  for run in kept:card dated:card photos:photos; do
    layout=${run%%:*}
    # Drive L: is the card; the prefix exists once the session has started.
    ln -sfn "$5/${run#*:}" "$4/dosdevices/l:"
    export KSQDDCTL_SETTINGS="$3\\$layout.ini" KSDBGOUT_LOG="$3\\trace-$layout.log"
    start=$(now)
    "$1" "$4" ksqdMCtl.exe 8000002 >"result-$layout.txt"
    printf "%s\t%s\n" "$layout" "$(awk -v a="$start" -v b="$(now)" "BEGIN { print b - a }")"
  done' _ "$repo/tools/wine-run.sh" "$work/host" "$(win "$work/host")" "$prefix" "$work" >"$work/ours.txt"

timed_cp() {  # from to
  local start
  start=$(now)
  cp -r "$1" "$2"
  awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }'
}
cp_seconds=$(timed_cp "$work/card" "$work/out-cp")
cp_photo_seconds=$(timed_cp "$work/photos" "$work/out-cp-photos")

copied() { find "$1" -type f | wc -l; }
result_of() {  # layout: the press's result, or what went wrong
  if grep -q 'DispatchFuncMessage(0x8000002) = 0x0' "$work/host/result-$1.txt"; then echo ok; else
    echo "result: $(tr -d '\r' <"$work/host/result-$1.txt" | grep Dispatch || echo none)"
  fi
}
# Milliseconds from the copy's first trace line to the shell call, from the trace's clock.
own_ms() {  # layout
  tr -d '\r' <"$work/host/trace-$1.log" | awk -F'\t' '
    function ms(t, p) { split(t, p, ":"); return ((p[1] * 60 + p[2]) * 60 + p[3]) * 1000 }
    /Cardloft::CopyCLTtoFolder\(\) in/ { start = ms($1) }
    /Start CLT File Copy\./ { shell = ms($1) }
    END { if (start == "" || shell == "") print "nan"; else print shell - start }'
}
seconds_of() { awk -F'\t' -v l="$1" '$1 == l { print $2 }' "$work/ours.txt"; }

echo
echo "Card copy: $files photos of $size bytes in $(ls "$work/card/DCIM" | wc -l) DCIM folders, through the Copy"
echo "button under Wine (ksqdMCtl.exe, trace on) against cp -r of the same tree; ours/file is the"
echo "button's own time per file beyond the shell's copy."
printf '%-14s %13s %15s %7s %7s %12s %7s  %s\n' layout "ours files/s" "cp -r files/s" ratio target "ours ms/file" target result
for layout in kept dated; do
  awk -v l="$layout" -v n="$files" -v s="$(seconds_of "$layout")" -v c="$cp_seconds" -v t="$target" \
      -v own="$(own_ms "$layout")" -v ot="$own_target_ms" -v got="$(copied "$work/out-$layout")" \
      -v res="$(result_of "$layout")" 'BEGIN {
    ours = n / s; theirs = n / c; r = ours / theirs; per = own / n
    printf "%-14s %13.1f %15.1f %6.2fx %6.2fx %12.2f %7.2f  %s and %s, %s files copied, %s\n",
           (l == "kept" ? "card folders" : "date folders"), ours, theirs, r, t, per, ot,
           (r >= t ? "met" : "missed"), (per <= ot ? "met" : "missed"), got, res
  }'
done

echo
echo "Photos of real size: $photos of $photo_bytes bytes, card folders kept, against cp -r and the"
echo "tree read at 90 MB/s (a UHS-I card)."
printf '%-10s %9s %9s %10s %10s  %s\n' "" "ours s" "cp -r s" "card s" "ours/card" "bound"
awk -v s="$(seconds_of photos)" -v c="$cp_photo_seconds" -v bytes="$((photos * photo_bytes))" -v rate="$card_rate" \
    -v got="$(copied "$work/out-photos")" -v res="$(result_of photos)" -v n="$photos" 'BEGIN {
  card = bytes / rate; r = s / card
  printf "%-10s %9.2f %9.2f %10.2f %9.2fx  %s, %s of %s files copied, %s\n", "photos", s, c, card, r,
         (r <= 1 ? "the card bounds the button" : "the software bounds the button"), got, n, res
}'
