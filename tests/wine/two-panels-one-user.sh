#!/usr/bin/env bash
# One user's two panels pressing two scan-to-file buttons of one file-name format at the same
# moment: two panel hosts in one Wine prefix, sharing its temporary folder, press 15 times
# each, one at 75 dpi into OUT/first-out, the other at 50 dpi into OUT/second-out. The
# temporary names of one press are its own: each folder holds every page of its own button
# and none of the other's.
# Usage: two-panels-one-user.sh TOOLS PREFIX BINDIR OUT
set -uo pipefail
tools=$1 prefix=$2 bin=$3 out=$4
source "$tools/demo/common.sh"
source "$(dirname "$0")/check-expect.sh"
source "$(dirname "$0")/panel-pair.sh"
scans=15
sheets=2
start=$out/start

rm -rf "$out"
mkdir -p "$out/first-out" "$out/second-out" "$out/temp"
cat > "$out/ksqddctl.ini" <<EOF
; Two scan-to-file buttons, A4 colour, one JPEG per page, named alike by date and counter.
[0x1000008]
ScanResolution = 75
ColorType = 3
PaperSizeID = 0
FileType = 3
FileNameFormat = Scan
FinalFolderPath = $(windows_path "$out/first-out")
[0x1000108]
ScanResolution = 50
ColorType = 3
PaperSizeID = 0
FileType = 3
FileNameFormat = Scan
FinalFolderPath = $(windows_path "$out/second-out")
EOF

# One panel in OUT/SIDE pressing BUTTON, with the prefix's one temporary folder.
panel() {  # SIDE BUTTON
  local side=$1 button=$2
  install_panel "$out/$side" "$bin" "$out/ksqddctl.ini"
  TMP=$(windows_path "$out/temp") TEMP=$TMP
  export KSQDSCAN_SHEETS=$sheets
  cd "$out/$side/panel" || exit 2
  mapfile -t presses < <(yes "$button" | head -n "$scans")
  exec "$tools/wine-run.sh" "$prefix" ksqdMCtl.exe /wait "$(windows_path "$start")" "${presses[@]}" \
    </dev/null > "$out/$side/host.log" 2>&1
}
(panel first 0x1000008) &
first_host=$!
(panel second 0x1000108) &
second_host=$!

release_panels "$out" "$first_host" "$second_host"

declare -A size=([first]="620x876" [second]="413x584") button=([first]=0x1000008 [second]=0x1000108)
for side in first second; do
  expect_presses_answered "$out" "$side" "${button[$side]}" "$scans"
  mapfile -t names < <(ls -A "$out/$side-out")
  expect "$((scans * sheets)) files in $side-out (${#names[@]})" [ ${#names[@]} = $((scans * sheets)) ]
  for name in "${names[@]}"; do
    expect "$side-out/$name is a whole ${size[$side]} JPEG of its own button" \
      [ "$("$identify" -regard-warnings -format '%m %wx%h' "$out/$side-out/$name" 2>/dev/null)" = "JPEG ${size[$side]}" ]
  done
done
expect "no page left in the temporary folder" [ -z "$(ls -A "$out/temp")" ]
expect_summary
