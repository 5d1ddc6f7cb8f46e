#!/usr/bin/env bash
# Card copy benchmark: a card of N photos in DCIM/1nnQDCAM folders (200 per folder, 200 KB
# each, a few days apart) copied by the library's Copy button under Wine, once keeping the
# card's folders and once into date folders, against `cp -r` of the same tree natively.
# Prints files per second and the ratio. A measurement, not a test.
# Usage: card-copy.sh BUILD PREFIX [N]   (BUILD: the windows build folder; PREFIX: a Wine prefix)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
prefix=$2
files=${3:-2000}
per_folder=200
size=200000
target=0.8

work=$build/bench/card
rm -rf "$work"
mkdir -p "$work/card" "$work/host"
win() { local p=$1; echo "Z:${p//\//\\}"; }

# The card: one random photo body, written under every name, the folders a day apart.
head -c "$size" /dev/urandom >"$work/photo.jpg"
for ((i = 0; i < files; ++i)); do
  folder=$work/card/DCIM/$((100 + i / per_folder))QDCAM
  [ -d "$folder" ] || mkdir -p "$folder"
  name=$(printf 'IMG_%04d.JPG' $((i + 1)))
  cp "$work/photo.jpg" "$folder/$name"
  touch -d "2026-06-$((1 + i / per_folder)) 12:00 UTC" "$folder/$name"
done

for f in ksqdMCtl.exe ksqdFCtl.dll KsDbgOut.dll ksqddctl.dll KsImgPDF.dll ksqdsrch.dll; do
  cp "$build/bin/$f" "$work/host/"
done
settings() {  # destination folder-mode
  printf '[Device]\nStoDevName = QDMAKER QD3-MFC Storage\n[0x8000002]\nCLTDestFolder = %s\nFolderMode = %s\nFullDateName = 1\nJPG = 1\nOverWrite = 1\n' \
    "$(win "$1")" "$2"
}
settings "$work/out-kept" 0 >"$work/host/kept.ini"
settings "$work/out-dated" 1 >"$work/host/dated.ini"

now() { date +%s.%N; }
export KSQDSRCH_DRIVE='L:\' KSQDSRCH_CALLLOG="$(win "$work/search.log")"
# shellcheck disable=SC2016  # the inner script expands its own arguments
"$repo/tools/wine-session.sh" "$prefix" bash -c '
  now() { date +%s.%N; }
  # Drive L: is the card; the prefix exists once the session has started.
  ln -sfn "$5" "$4/dosdevices/l:"
  cd "$2"
  for layout in kept dated; do
    export KSQDDCTL_SETTINGS="$3\\$layout.ini" KSDBGOUT_LOG="$3\\trace-$layout.log"
    start=$(now)
    "$1" "$4" ksqdMCtl.exe 8000002 >"result-$layout.txt"
    printf "%s\t%s\n" "$layout" "$(awk -v a="$start" -v b="$(now)" "BEGIN { print b - a }")"
  done' _ "$repo/tools/wine-run.sh" "$work/host" "$(win "$work/host")" "$prefix" "$work/card" >"$work/ours.txt"

start=$(now)
cp -r "$work/card" "$work/out-cp"
cp_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

copied() { find "$1" -type f | wc -l; }
echo
echo "Card copy: $files photos of $size bytes in $(ls "$work/card/DCIM" | wc -l) DCIM folders, through the Copy"
echo "button under Wine (ksqdMCtl.exe, trace on) against cp -r of the same tree."
printf '%-14s %13s %15s %7s %7s  %s\n' layout "ours files/s" "cp -r files/s" ratio target result
while IFS=$'\t' read -r layout seconds; do
  got=$(copied "$work/out-$layout")
  grep -q 'DispatchFuncMessage(0x8000002) = 0x0' "$work/host/result-$layout.txt" || got="$got (result: $(tr -d '\r' <"$work/host/result-$layout.txt" | grep Dispatch))"
  awk -v l="$layout" -v n="$files" -v s="$seconds" -v c="$cp_seconds" -v t="$target" -v got="$got" 'BEGIN {
    ours = n / s; theirs = n / c; r = ours / theirs
    printf "%-14s %13.1f %15.1f %6.2fx %6.2fx  %s, %s files copied\n", (l == "kept" ? "card folders" : "date folders"),
           ours, theirs, r, t, (r >= t ? "met" : "missed"), got
  }'
done <"$work/ours.txt"
